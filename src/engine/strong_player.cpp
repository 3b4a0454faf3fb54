#include "engine/strong_player.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/computer_player.h"
#include "engine/engine.h"
#include "engine/headless_view.h"
#include "engine/random.h"
#include "melds/meld_tests.h"
#include "model/cards.h"
#include "model/program_data.h"

namespace kavalo {

namespace {

// CPU time of this thread: a decision's cost stays meaningful on a busy machine.
double thread_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// A seat of the look-ahead's table: the computer players' rules, except for one answer given
// beforehand (the choice being weighed), which is the first one of its kind asked.
class ForcedPlayer : public Player {
  public:
    enum class Ask { None, Call, Meld, Discard };

    void force_call(bool accept) {
        ask_ = Ask::Call;
        accept_ = accept;
    }
    void force_meld(MeldStep step) {
        ask_ = Ask::Meld;
        step_ = step;
    }
    void force_discard(int32_t slot) {
        ask_ = Ask::Discard;
        slot_ = slot;
    }

    bool plays_itself() const override { return true; }
    bool accept_call(const SeatView& seat, CallKind kind) override {
        if (ask_ != Ask::Call) return rules_.accept_call(seat, kind);
        ask_ = Ask::None;
        return accept_;
    }
    void begin_meld_phase(const SeatView& seat) override { rules_.begin_meld_phase(seat); }
    MeldStep next_meld(const SeatView& seat) override {
        if (ask_ != Ask::Meld) return rules_.next_meld(seat);
        ask_ = Ask::None;
        return step_;
    }
    int32_t choose_discard(const SeatView& seat) override {
        if (ask_ != Ask::Discard) return rules_.choose_discard(seat);
        ask_ = Ask::None;
        return slot_;
    }

  private:
    ComputerPlayer rules_;
    Ask ask_ = Ask::None;
    bool accept_ = false;
    MeldStep step_;
    int32_t slot_ = 0;
};

class NoClock : public Clock {
  public:
    std::string date_text() override { return {}; }
    std::string time_text() override { return {}; }
};

// A meld step with the cards the meld tests chose for it, sorted: two steps that lay the same
// cards the same way are one choice.
struct MeldChoice {
    MeldStep step;
    std::array<int32_t, 4> cards{};
    bool operator==(const MeldChoice& o) const {
        return step.kind == o.step.kind && cards == o.cards;
    }
};

MeldChoice meld_choice(const GameState& g, MeldStep step) {
    MeldChoice m{step, {}};
    const int32_t p = g.turn;
    auto take = [&](const auto& slots, int n) {
        for (int j = 1; j <= n; ++j) {
            const int32_t s = slots(j);
            m.cards[static_cast<size_t>(j - 1)] = s >= 1 && s <= kSlots ? g.hand(p, s) : 0;
        }
    };
    switch (step.kind) {
        case kMeldKan:
            take(g.kan_slot, 4);
            break;
        case kMeldPon:
            take(g.pon_slot, 3);
            break;
        case kMeldChi:
            take(g.chi_slot, 3);
            break;
        case kMeldSeven:
            take(g.seven_slot, 4);
            break;
        default:
            m.cards[0] = step.slot >= 1 && step.slot <= kSlots ? g.hand(p, step.slot) : 0;
            break;
    }
    std::sort(m.cards.begin(), m.cards.end());
    return m;
}

}  // namespace

// The look-ahead's own table: an engine with a headless view, seated with the rules' players,
// its own random source for the draws, and the sampler of the unseen cards.
class StrongPlayer::Lookahead {
  public:
    Lookahead(uint64_t seed, int rollouts)
        : sampler_(seed), draws_(seed), engine_(pd_, view_, draws_, clock_), rollouts_(rollouts) {
        for (int p = 1; p <= kPlayers; ++p) {
            auto player = std::make_unique<ForcedPlayer>();
            seats_[static_cast<size_t>(p)] = player.get();
            engine_.set_player(p, std::move(player));
        }
    }

    // Index of the choice 0..n-1 with the best mean outcome for the seat, the game played out
    // from `point`; force(player, i) makes the seat's player give choice i. Ties go to the
    // lower index. -1 when the unseen cards do not add up (nothing can be sampled).
    template <class Force>
    int best(const SeatView& seat, int n, TurnPoint point, CallKind call, Force&& force) {
        if (n < 1 || !take_visible(seat, point)) return -1;
        const int32_t me = seat.seat();
        ForcedPlayer& player = *seats_[static_cast<size_t>(me)];
        const int worlds = std::max(kMinWorlds, rollouts_ / n);
        sums_.assign(static_cast<size_t>(n), 0);
        for (int w = 0; w < worlds; ++w) {
            deal();
            const uint64_t draw_seed = sampler_();
            for (int i = 0; i < n; ++i) {
                engine_.state() = world_;
                draws_.reseed(draw_seed);
                force(player, i);
                engine_.play_out(point, call);
                const GameState& end = engine_.state();
                const bool won = end.winner == me && end.stock_out_count != 2;
                sums_[static_cast<size_t>(i)] +=
                    engine_.data().game_score(me) - (won ? kWinWeight : 0);
            }
        }
        return static_cast<int>(std::min_element(sums_.begin(), sums_.end()) - sums_.begin());
    }

  private:
    // Fewest sampled worlds per decision, however many choices it has.
    static constexpr int kMinWorlds = 60;
    // A game won counts as a charge this much below nothing: going out matters far more than
    // holding fewer points, yet between equal chances the smaller charge still decides.
    static constexpr int kWinWeight = 1000;
    // Deals of one hand tried until it holds nothing the rules would have laid down.
    static constexpr int kHandTries = 40;

    // The table as the seat sees it, and the cards it cannot see: those in no place it can
    // see (its hand, the discard pile, the melds). False when they do not fill the other
    // hands and the stock exactly.
    bool take_visible(const SeatView& seat, TurnPoint point) {
        seat.copy_visible(world_);
        GameState& g = world_;
        me_ = seat.seat();
        // The working arrays of the meld tests may hold other seats' slots: not the seat's to
        // know, and rewritten by every test anyway.
        g.other_suit.fill(0);
        g.kan_slot.fill(0);
        g.pon_slot.fill(0);
        g.chi_slot.fill(0);
        g.seven_slot.fill(0);
        g.tuke_slot = 0;
        g.tuke_kind = 0;
        g.select_mode = 0;
        g.bgm_on = false;
        g.bgm_file.clear();
        g.banner_text.clear();
        // An offer is taken up from the seat after the discarder, where the tests begin.
        if (point == TurnPoint::Offer) g.turn = g.saved_turn;

        std::array<bool, kCards + 1> seen{};
        for (int s = 1; s <= kSlots; ++s) seen[static_cast<size_t>(seat.hand(s))] = true;
        for (int i = 1; i <= seat.discard_count(); ++i) {
            seen[static_cast<size_t>(seat.discard(i))] = true;
        }
        unseen_.clear();
        for (int c = 1; c <= kCards; ++c) {
            if (!seen[static_cast<size_t>(c)] && !seat.on_table(c)) unseen_.push_back(c);
        }
        int hidden = seat.stock_left();
        for (int p = 1; p <= kPlayers; ++p) {
            if (p != me_) hidden += seat.hand_count(p);
        }
        if (hidden != static_cast<int>(unseen_.size()) || seat.stock_left() < 0) return false;
        group_.fill(false);
        for (int d = 1; d <= 8; ++d) group_[static_cast<size_t>(seat.group_rank(d))] = true;
        group_[0] = false;
        // Everything is out of the stock but the unseen cards, which deal() places.
        g.used_card.fill(-1);
        return true;
    }

    // Whether a hand holds what the rules lay down at once: a 7, three of a rank, a run of
    // three, or (once the seat has a meld) a card to lay off. Another seat's hand seldom does
    // after its turn, so such deals are tried again.
    bool holds_meld(const int32_t* cards, int n, bool lays_off) const {
        std::array<int, 14> ranks{};
        std::array<bool, kCards + 3> have{};
        for (int i = 0; i < n; ++i) {
            const int32_t c = cards[i];
            if (is_seven(c) || ++ranks[static_cast<size_t>(rank_of(c))] >= 3) return true;
            if (lays_off && (group_[static_cast<size_t>(rank_of(c))] || extends_run(world_, c))) {
                return true;
            }
            have[static_cast<size_t>(c)] = true;
        }
        for (int i = 0; i < n; ++i) {
            const auto c = static_cast<size_t>(cards[i]);
            if (rank_of(cards[i]) <= 11 && have[c + 1] && have[c + 2]) return true;
        }
        return false;
    }

    // A fresh deal of the unseen cards: each other hand in turn (dealt again while it holds a
    // meld, up to kHandTries times), the rest in the stock.
    void deal() {
        GameState& g = world_;
        const size_t total = unseen_.size();
        auto draw_into = [&](size_t i) {
            std::uniform_int_distribution<size_t> pick(i, total - 1);
            std::swap(unseen_[i], unseen_[pick(sampler_)]);
        };
        size_t k = 0;
        for (int p = 1; p <= kPlayers; ++p) {
            if (p == me_) continue;
            const auto count = static_cast<size_t>(g.hand_count(p));
            for (int t = 0; t < kHandTries; ++t) {
                for (size_t i = k; i < k + count; ++i) draw_into(i);
                if (!holds_meld(&unseen_[k], static_cast<int>(count), g.has_meld(p) == 1)) break;
            }
            for (size_t s = 1; s <= kSlots; ++s) {
                g.hand(p, static_cast<int>(s)) = s <= count ? unseen_[k + s - 1] : 0;
            }
            k += count;
            SORT(g, p);  // as every hand stands between turns
        }
        for (size_t i = 0; i < total; ++i) g.used_card(unseen_[i]) = i < k ? -1 : 0;
    }

    std::mt19937_64 sampler_;
    SeededRandom draws_;
    ProgramData pd_;
    HeadlessView view_;
    NoClock clock_;
    Engine engine_;
    std::array<ForcedPlayer*, kPlayers + 1> seats_{};
    int rollouts_;
    int32_t me_ = 0;
    GameState world_;
    std::vector<int32_t> unseen_;
    std::vector<int64_t> sums_;
    std::array<bool, 14> group_{};  // ranks with a group on the table
};

StrongPlayer::StrongPlayer(uint64_t seed, int rollouts)
    : look_(std::make_unique<Lookahead>(seed, rollouts)) {}

StrongPlayer::~StrongPlayer() = default;

namespace {
// Times one decision that needed the look-ahead.
class DecisionTimer {
  public:
    explicit DecisionTimer(DecisionStats& stats) : stats_(stats), start_(thread_ms()) {}
    ~DecisionTimer() {
        const double ms = thread_ms() - start_;
        ++stats_.decisions;
        stats_.total_ms += ms;
        stats_.max_ms = std::max(stats_.max_ms, ms);
    }
    DecisionTimer(const DecisionTimer&) = delete;
    DecisionTimer& operator=(const DecisionTimer&) = delete;

  private:
    DecisionStats& stats_;
    double start_;
};
}  // namespace

bool StrongPlayer::accept_call(const SeatView& seat, CallKind kind) {
    DecisionTimer timer(stats_);
    // Choice 0 makes the call, as the rules do.
    const int i = look_->best(seat, 2, TurnPoint::Offer, kind,
                              [](ForcedPlayer& p, int choice) { p.force_call(choice == 0); });
    stats_.unsampled += i < 0;
    return i != 1;
}

MeldStep StrongPlayer::next_meld(const SeatView& seat) {
    const int32_t me = seat.seat();
    GameState g;
    seat.copy_visible(g);
    g.turn = me;

    // The rules' next step first (ties go to it), then every other step the meld tests allow,
    // then ending the phase.
    std::vector<MeldChoice> choices;
    auto add = [&](MeldStep step) {
        const MeldChoice m = meld_choice(g, step);
        if (std::find(choices.begin(), choices.end(), m) == choices.end()) choices.push_back(m);
    };
    auto test = [&](MeldStep step) {
        const int32_t c = step.slot >= 1 && step.slot <= kSlots ? g.hand(me, step.slot) : 0;
        switch (step.kind) {
            case kMeldKan:
                return c != 0 && KAN_CHK(g, 2, c, step.slot) != 0;
            case kMeldPon:
                return c != 0 && PON_CHK(g, 2, c, step.slot) != 0;
            case kMeldChi:
                return c != 0 && TIE_CHK(g, c, step.slot) != 0;
            case kMeldSeven:
                return SEVEN_CHK(g) != 0;
            case kMeldTukeGroup:
            case kMeldTukeRun: {
                if (c == 0 || g.has_meld(me) != 1) return false;
                const int32_t fits = TUKERU_CHK(g, step.slot);
                return fits == step.kind || fits == kMeldTukeEither;
            }
            default:
                return false;
        }
    };
    {
        ComputerPlayer rules;
        rules.begin_meld_phase(seat);
        const MeldStep first = rules.next_meld(seat);
        if (test(first)) add(first);
    }
    for (int s = 1; s <= kSlots; ++s) {
        for (const MeldKind kind : {kMeldKan, kMeldPon, kMeldChi, kMeldTukeGroup, kMeldTukeRun}) {
            const MeldStep step{kind, s};
            if (test(step)) add(step);
        }
    }
    if (test({kMeldSeven, 0})) add({kMeldSeven, 0});
    if (choices.empty()) return {};
    choices.push_back({});  // end the phase

    DecisionTimer timer(stats_);
    const int n = static_cast<int>(choices.size());
    const int i = look_->best(seat, n, TurnPoint::MeldPhase, CallKind::Tietoi,
                              [&](ForcedPlayer& p, int choice) {
                                  p.force_meld(choices[static_cast<size_t>(choice)].step);
                              });
    stats_.unsampled += i < 0;
    return i < 0 ? choices.front().step : choices[static_cast<size_t>(i)].step;
}

int32_t StrongPlayer::choose_discard(const SeatView& seat) {
    // The rules' discard first (ties go to it), then the other cards held.
    std::vector<int32_t> slots;
    {
        ComputerPlayer rules;
        const int32_t first = rules.choose_discard(seat);
        if (first >= 1 && first <= kSlots && seat.hand(first) != 0) slots.push_back(first);
    }
    for (int s = 1; s <= kSlots; ++s) {
        if (seat.hand(s) != 0 && std::find(slots.begin(), slots.end(), s) == slots.end()) {
            slots.push_back(s);
        }
    }
    if (slots.size() <= 1) return slots.empty() ? 0 : slots.front();

    DecisionTimer timer(stats_);
    const int i = look_->best(
        seat, static_cast<int>(slots.size()), TurnPoint::Discard, CallKind::Tietoi,
        [&](ForcedPlayer& p, int choice) { p.force_discard(slots[static_cast<size_t>(choice)]); });
    stats_.unsampled += i < 0;
    return slots[static_cast<size_t>(std::max(i, 0))];
}

}  // namespace kavalo
