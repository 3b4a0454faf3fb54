#include "engine/strong_player.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/splitmix64.h"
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

// 7s in the seat's hand.
int sevens_held(const SeatView& seat) {
    int n = 0;
    for (int s = 1; s <= kSlots; ++s) n += is_seven(seat.hand(s)) ? 1 : 0;
    return n;
}

// A seat of the look-ahead's table: the computer players' rules, except for one answer given
// beforehand (the choice being weighed), which is the first one of its kind asked.
class ForcedPlayer : public Player {
  public:
    enum class Ask { None, Call, Meld, Discard };

    void force_call(bool accept) {
        ask_ = Ask::Call;
        accept_ = accept;
        way_ = -1;
    }
    void force_meld(const Move& move) {
        ask_ = Ask::Meld;
        move_ = move;
        way_ = -1;
    }
    void force_discard(int32_t slot) {
        ask_ = Ask::Discard;
        slot_ = slot;
        way_ = -1;
    }

    // Counts the turns played (one discard each) into `turns`.
    explicit ForcedPlayer(int64_t& turns) : turns_(&turns) {}

    // With a call forced, also the way of making it (an index into the ways offered).
    void force_call_cards(int way) { way_ = way; }
    // The seat keeps its 7s in hand for the rest of the play-out, except when laying them lets
    // it go out (one card left to discard).
    void keep_sevens(bool keep) { keep_sevens_ = keep; }

    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override {
        if (ask_ != Ask::Call) return rules_.choose_call(seat, moves);
        ask_ = Ask::None;
        if (!accept_) return Move::pass();
        const int way = way_;
        way_ = -1;
        // moves ends with the pass.
        return way >= 0 && static_cast<size_t>(way) + 1 < moves.size()
                   ? moves[static_cast<size_t>(way)]
                   : moves.front();
    }
    void begin_meld_phase(const SeatView& seat) override { rules_.begin_meld_phase(seat); }
    Move next_meld(const SeatView& seat) override {
        if (ask_ == Ask::Meld) {
            ask_ = Ask::None;
            return move_;
        }
        const Move move = rules_.next_meld(seat);
        if (!keep_sevens_ || move.kind != MoveKind::Seven) return move;
        // The 7s come last but for the lay-offs, so the rules go on with those.
        return seat.hand_count(seat.seat()) - sevens_held(seat) <= 1 ? move
                                                                     : rules_.next_meld(seat);
    }
    Move choose_discard(const SeatView& seat) override {
        ++*turns_;
        if (ask_ != Ask::Discard) return rules_.choose_discard(seat);
        ask_ = Ask::None;
        return Move::discard(slot_);
    }

  private:
    ComputerPlayer rules_;
    int64_t* turns_;
    Ask ask_ = Ask::None;
    int way_ = -1;  // forced way of making the call, -1 = the rules' way
    bool keep_sevens_ = false;
    bool accept_ = false;
    Move move_;
    int32_t slot_ = 0;
};

// The look-ahead's draws: replayed from a new seed for every game it plays out, which
// splitmix64 does in one step.
class PlayOutRandom : public RandomSource {
  public:
    double rnd() override { return sequence_.unit(); }
    void randomize() override {}
    void reseed(uint64_t seed) { sequence_.reseed(seed); }

  private:
    SplitMix64 sequence_;
};

class NoClock : public Clock {
  public:
    std::string date_text() override { return {}; }
    std::string time_text() override { return {}; }
};

// A meld or lay-off with its cards, sorted: two moves that lay the same cards the same way
// are one choice.
struct MeldChoice {
    Move move;
    std::array<int32_t, 4> cards{};
    bool operator==(const MeldChoice& o) const {
        return move.kind == o.move.kind && cards == o.cards;
    }
};

MeldChoice meld_choice(const SeatView& seat, const Move& move) {
    MeldChoice m{move, {}};
    for (int i = 0; i < move.n; ++i) {
        const int32_t s = move.slot[static_cast<size_t>(i)];
        m.cards[static_cast<size_t>(i)] = s >= 1 && s <= kSlots ? seat.hand(s) : 0;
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
        : sampler_(seed), engine_(pd_, view_, draws_, clock_), rollouts_(rollouts) {
        for (int p = 1; p <= kPlayers; ++p) {
            auto player = std::make_unique<ForcedPlayer>(turns_);
            seats_[static_cast<size_t>(p)] = player.get();
            engine_.set_player(p, std::move(player));
        }
    }

    // Whether the seat's play-outs keep its 7s (the plan it chose earlier this game), unless a
    // choice says otherwise.
    void set_keeping_sevens(bool keep) { keeping_sevens_ = keep; }

    // Index of the choice 0..n-1 with the best mean outcome for the seat, the game played out
    // from `point`; force(player, i) makes the seat's player give choice i. Ties go to the
    // lower index. -1 when the unseen cards do not add up (nothing can be sampled).
    //
    // The worlds are played in rounds, every choice still in the race on each world. After a
    // round, a choice whose mean is worse than the leader's by more than kCut standard errors
    // of their difference (paired world by world) leaves the race, and its share of the
    // budget goes to the close ones; the search ends when one choice is left or the budget of
    // games is spent.
    template <class Force>
    int best(const SeatView& seat, int n, TurnPoint point, CallKind call, Force&& force) {
        if (n < 1 || !take_visible(seat, point)) return -1;
        const int32_t me = seat.seat();
        ForcedPlayer& player = *seats_[static_cast<size_t>(me)];
        const auto choices = static_cast<size_t>(n);
        const int most_worlds = std::max(kMinWorlds, rollouts_ / 2) + kRound;
        outcomes_.assign(choices * static_cast<size_t>(most_worlds), 0);
        racing_.assign(choices, 1);
        auto outcome = [&](size_t i, int w) -> int32_t& {
            return outcomes_[i * static_cast<size_t>(most_worlds) + static_cast<size_t>(w)];
        };
        int in_race = n;
        int games = 0;
        int worlds = 0;
        const int64_t turns_before = turns_;
        // Another round fits when its games fit the budget, and so do its turns at the mean
        // length so far: late in a game a play-out is short, early on it is long.
        auto round_fits = [&] {
            if (worlds < kMinWorlds) return true;
            const int64_t next = static_cast<int64_t>(in_race) * kRound;
            const int64_t turns = turns_ - turns_before;
            return games + next <= rollouts_ && turns + next * turns / games <= kMostTurns;
        };
        while (in_race > 1 && worlds + kRound <= most_worlds && round_fits()) {
            for (int r = 0; r < kRound; ++r, ++worlds) {
                deal();
                const uint64_t draw_seed = sampler_();
                for (size_t i = 0; i < choices; ++i) {
                    if (!racing_[i]) continue;
                    engine_.state() = world_;
                    draws_.reseed(draw_seed);
                    player.keep_sevens(keeping_sevens_);
                    force(player, static_cast<int>(i));
                    engine_.play_out(point, call);
                    const GameState& end = engine_.state();
                    const bool won = end.winner == me && end.stock_out_count != 2;
                    outcome(i, worlds) = engine_.data().game_score(me) - (won ? kWinWeight : 0);
                    ++games;
                }
            }
            if (worlds < kMinWorlds) continue;
            const size_t lead = leader(choices, worlds, outcome);
            for (size_t i = 0; i < choices; ++i) {
                if (!racing_[i] || i == lead) continue;
                // Mean and spread of (i - lead) over the worlds both played.
                double sum = 0, squares = 0;
                for (int w = 0; w < worlds; ++w) {
                    const double d = outcome(i, w) - outcome(lead, w);
                    sum += d;
                    squares += d * d;
                }
                const double mean = sum / worlds;
                const double var = std::max(0.0, squares / worlds - mean * mean);
                if (mean * mean * worlds > kCut * kCut * var && mean > 0) {
                    racing_[i] = 0;
                    --in_race;
                }
            }
        }
        return static_cast<int>(leader(choices, worlds, outcome));
    }

  private:
    // The choice in the race with the lowest mean so far; ties go to the lower index.
    template <class Outcome>
    size_t leader(size_t choices, int worlds, Outcome& outcome) const {
        size_t lead = choices;
        int64_t lead_sum = 0;
        for (size_t i = 0; i < choices; ++i) {
            if (!racing_[i]) continue;
            int64_t sum = 0;
            for (int w = 0; w < worlds; ++w) sum += outcome(i, w);
            if (lead == choices || sum < lead_sum) {
                lead = i;
                lead_sum = sum;
            }
        }
        return lead;
    }

    // Turns of play-out per decision at the most, whatever the stage of the game: 45-70 ms on
    // one core of the machine the README's figures come from, which leaves room for a slower
    // or busier one under the 150 ms the pauses of the table hide.
    static constexpr int64_t kMostTurns = 40000;
    // Worlds played between two looks at the race.
    static constexpr int kRound = 30;
    // Standard errors by which a choice must trail the leader to leave the race: strict,
    // since the race is looked at again and again.
    static constexpr double kCut = 3.0;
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
        g.select_mode = 0;
        // An offer is taken up from the seat after the discarder, where the tests begin.
        if (point == TurnPoint::Offer) g.turn = seat.offer_first();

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
            sort_hand(g, p);  // as every hand stands between turns
        }
        for (size_t i = 0; i < total; ++i) g.used_card(unseen_[i]) = i < k ? -1 : 0;
    }

    std::mt19937_64 sampler_;
    PlayOutRandom draws_;
    ProgramData pd_;
    HeadlessView view_;
    NoClock clock_;
    Engine engine_;
    std::array<ForcedPlayer*, kPlayers + 1> seats_{};
    int rollouts_;
    bool keeping_sevens_ = false;
    int32_t me_ = 0;
    GameState world_;
    std::vector<int32_t> unseen_;
    int64_t turns_ = 0;              // turns played out so far, all decisions
    std::vector<int32_t> outcomes_;  // choice by world
    std::vector<char> racing_;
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

Move StrongPlayer::choose_call(const SeatView& seat, const std::vector<Move>& moves) {
    const CallKind kind = call_kind(moves.front());
    const size_t ways = moves.size() - 1;  // the last is the pass
    {
        DecisionTimer timer(stats_);
        follow_plan(seat);
        // Choice 0 makes the call, as the rules do.
        const int i = look_->best(seat, 2, TurnPoint::Offer, kind,
                                  [](ForcedPlayer& p, int choice) { p.force_call(choice == 0); });
        stats_.unsampled += i < 0;
        if (i == 1) return Move::pass();
    }
    if (ways < 2) return moves.front();
    DecisionTimer timer(stats_);
    follow_plan(seat);
    // Each way played out from the offer: the call made again, with those cards.
    const int i = look_->best(seat, static_cast<int>(ways), TurnPoint::Offer, kind,
                              [](ForcedPlayer& p, int way) {
                                  p.force_call(true);
                                  p.force_call_cards(way);
                              });
    stats_.unsampled += i < 0;
    return moves[static_cast<size_t>(std::max(i, 0))];
}

Move StrongPlayer::next_meld(const SeatView& seat) {
    // The rules' next move first (ties go to it), then every other meld and lay-off the seat
    // may make, then ending the phase.
    std::vector<MeldChoice> choices;
    auto add = [&](const Move& move) {
        if (meld_kind(move) == 0 || !legal_turn_move(seat, move)) return;
        const MeldChoice m = meld_choice(seat, move);
        if (std::find(choices.begin(), choices.end(), m) == choices.end()) choices.push_back(m);
    };
    {
        ComputerPlayer rules;
        rules.begin_meld_phase(seat);
        add(rules.next_meld(seat));
    }
    for (const Move& move : turn_moves(seat)) add(move);
    if (choices.empty()) return Move::pass();
    choices.push_back({});  // end the phase

    DecisionTimer timer(stats_);
    follow_plan(seat);
    // Where the rules would lay the 7s next, one more choice: end the phase and keep the 7s
    // for the rest of the game. A 7 on the table lets every seat with a meld lay off its 6 and
    // 8, but one held doubles the charge; played out a turn at a time, keeping looks no better
    // than laying the 7s next turn, so the plan is weighed as a whole.
    const bool offer_plan = choices.front().move.kind == MoveKind::Seven;
    const int n = static_cast<int>(choices.size()) + (offer_plan ? 1 : 0);
    const int plan = offer_plan ? n - 1 : -1;
    int i = look_->best(seat, n, TurnPoint::MeldPhase, CallKind::Tietoi,
                        [&](ForcedPlayer& p, int choice) {
                            if (choice == plan) {
                                p.force_meld(Move::pass());
                                p.keep_sevens(true);
                            } else {
                                p.force_meld(choices[static_cast<size_t>(choice)].move);
                            }
                        });
    stats_.unsampled += i < 0;
    if (offer_plan) {
        keeping_sevens_ = i == plan;
        if (i == plan) i = plan - 1;  // ending the phase
    }
    return i < 0 ? choices.front().move : choices[static_cast<size_t>(i)].move;
}

void StrongPlayer::follow_plan(const SeatView& seat) {
    if (sevens_held(seat) == 0 || seat.game_no() != plan_game_) keeping_sevens_ = false;
    plan_game_ = seat.game_no();
    look_->set_keeping_sevens(keeping_sevens_);
}

Move StrongPlayer::choose_discard(const SeatView& seat) {
    // The rules' discard first (ties go to it), then the other cards held.
    std::vector<int32_t> slots;
    {
        ComputerPlayer rules;
        const int32_t first = rules.choose_discard(seat).slot[0];
        if (first >= 1 && first <= kSlots && seat.hand(first) != 0) slots.push_back(first);
    }
    for (int s = 1; s <= kSlots; ++s) {
        if (seat.hand(s) != 0 && std::find(slots.begin(), slots.end(), s) == slots.end()) {
            slots.push_back(s);
        }
    }
    if (slots.size() <= 1) return Move::discard(slots.empty() ? 0 : slots.front());

    DecisionTimer timer(stats_);
    follow_plan(seat);
    const int i = look_->best(
        seat, static_cast<int>(slots.size()), TurnPoint::Discard, CallKind::Tietoi,
        [&](ForcedPlayer& p, int choice) { p.force_discard(slots[static_cast<size_t>(choice)]); });
    stats_.unsampled += i < 0;
    return Move::discard(slots[static_cast<size_t>(std::max(i, 0))]);
}

}  // namespace kavalo
