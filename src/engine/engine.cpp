#include "engine/engine.h"

#include <string>

#include "engine/computer_player.h"
#include "engine/person_player.h"
#include "melds/meld_tests.h"
#include "model/cards.h"
#include "model/texts.h"
#include "settings/settings.h"

namespace kavalo {

Engine::Engine(ProgramData& pd, View& view, RandomSource& random, Clock& clock)
    : pd_(pd), view_(view), rnd_(random), clock_(clock), store_(&save_match_result) {
    players_[1] = std::make_unique<PersonPlayer>(view_);
    for (int p = 2; p <= kPlayers; ++p) players_[p] = std::make_unique<ComputerPlayer>();
}

Engine::~Engine() = default;

void Engine::set_player(int seat, std::unique_ptr<Player> player) {
    if (seat >= 1 && seat <= kPlayers && player) players_[seat] = std::move(player);
}

void Engine::set_person(int seat) {
    for (int p = 1; p <= kPlayers; ++p) {
        if (p == seat) {
            set_player(p, std::make_unique<PersonPlayer>(view_));
        } else if (!plays_itself(p)) {
            set_player(p, std::make_unique<ComputerPlayer>());
        }
    }
}

int32_t Engine::person_seat() const {
    for (int p = 1; p <= kPlayers; ++p) {
        if (!plays_itself(p)) return p;
    }
    return 0;
}

void Engine::set_profile_writer(ProfileWriter writer) {
    store_ = [writer = std::move(writer)](ProgramData& pd,
                                          const std::function<bool(ProgramData&)>& apply) {
        const bool high_score_changed = apply(pd);
        if (writer) {
            for (const ProfileEntry& e : match_result_entries(pd, high_score_changed))
                writer(e.section, e.key, e.value, pd.ini_path);
        }
        return SaveResult{};
    };
}

// Every entry point runs through here. TableGone thrown by the view unwinds the whole chain of
// turns; from then on the table is not touched again.
template <class F>
EngineResult Engine::enter(F&& body) {
    if (gone_) return EngineResult::TableGone;
    ++depth_;
    try {
        body();
        if (depth_ == 1) run_pending_games();
    } catch (const TableGone&) {
        --depth_;
        gone_ = true;
        return EngineResult::TableGone;
    }
    --depth_;
    return EngineResult::Done;
}

// The next game starts from a loop instead of from inside the end of the previous one, so a
// run of many matches does not nest call upon call.
void Engine::run_pending_games() {
    while (next_game_) {
        next_game_ = false;
        start_game();
    }
}

void Engine::table_load() {
    for (int p = 1; p <= kPlayers; ++p) {
        pd_.total_score(p) = 0;
        d_.total_label(p) = 0;
    }
    pd_.game_no = 0;
    d_.game_label = 0;
    rnd_.randomize();
    g_.winner = 0;
    g_.streak_count = 0;
    g_.streak_player = 0;
    d_.banner_phase = 0;
    d_.banner_text.clear();
    d_.bgm_file = pd_.sounds.file(1);
    view_.midi_file(d_.bgm_file);
    d_.bgm_on = false;
    d_.bgm_loop = false;
    d_.start_enabled = true;
    for (bool& b : d_.cmd_enabled) b = false;
    d_.card_enabled.fill(false);
    show_labels();
    show_controls();
}

// The person's input counts only while the engine is idle: pictures, buttons and the start menu
// are disabled whenever it works, and a click that slips through (a re-layout enabling the
// person's pictures during a motion) must not start a second turn inside the first.
EngineResult Engine::start_chosen() {
    return enter([&] {
        if (depth_ == 1 && d_.start_enabled) start_game();
    });
}

EngineResult Engine::click_card(int card_no) {
    return enter([&] {
        if (depth_ == 1 && card_no >= 1 && card_no <= kCards && d_.card_enabled(card_no)) {
            select_card(card_no);
        }
    });
}

EngineResult Engine::command(Cmd cmd) {
    return enter([&] {
        if (depth_ == 1 && cmd >= 0 && cmd < kCmdCount && d_.cmd_enabled[cmd]) run_command(cmd);
    });
}

EngineResult Engine::apply(int seat, const Move& move) {
    return enter([&] {
        if (depth_ == 1 && seat == g_.turn && seat >= 1 && seat <= kPlayers &&
            !plays_itself(seat) && persons_move_legal(move)) {
            apply_for_person(move);
        }
    });
}

EngineResult Engine::resume(const SavedMatch& match, bool* resumed) {
    if (resumed) *resumed = false;
    return enter([&] {
        if (depth_ == 1) resume_at(match, resumed);
    });
}

EngineResult Engine::hint() {
    return enter([&] {
        if (depth_ == 1) give_hint();
    });
}

// No wait of a look-ahead's headless view ever ends the table; enter() keeps the entry points'
// bookkeeping all the same.
EngineResult Engine::play_out(TurnPoint point, CallKind first_call) {
    return enter([&] {
        switch (point) {
            case TurnPoint::Offer:
                after_offer(offer_discard(first_call));
                break;
            case TurnPoint::MeldPhase:
                own_turn();
                break;
            case TurnPoint::Discard:
                own_discard();
                if (g_.hand_count(g_.turn) > 0) arrange_hand(g_.turn);
                break;
        }
        while (g_.game_over != 1) play_one_turn();
    });
}

std::vector<Move> Engine::legal_moves(int seat) const {
    if (seat < 1 || seat > kPlayers || g_.game_over == 1) return {};
    if (offered_to_ != 0) return offered_to_ == seat ? offered_ : std::vector<Move>{};
    if (seat != g_.turn || offer_first_ != 0) return {};
    const int32_t drawn = g_.hand(seat, kSlots);
    // Drawn into four pairs: going out is the only move.
    if (g_.hand_count(seat) == 7 && drawn != 0 && goes_out_with_pairs(g_, seat, drawn)) {
        return {Move::tietoi()};
    }
    if (g_.select_mode == 1 || g_.select_mode == 2) {
        // The call accepted, its cards still to be picked.
        const int32_t card = g_.last_discard;
        const bool pon = g_.select_mode == 1;
        const MeldSlots found =
            pon ? find_pon(g_, seat, card, kSlots) : find_chi(g_, seat, card, kSlots);
        if (!found) return {};
        return call_ways(seat, pon ? MoveKind::Pon : MoveKind::Chi, found);
    }
    return turn_moves(view_of(seat));
}

void Engine::timer_tick() {
    if (gone_) return;
    if (g_.streak_count >= 2) {
        if (d_.banner_phase) {
            d_.banner_phase = 0;
            d_.banner_text.clear();
        } else {
            const int32_t p = g_.streak_player;
            d_.banner_text = texts::tr(texts::kStreakBefore) +
                             (p >= 1 && p <= kPlayers ? pd_.member_name(p) : "") +
                             texts::tr(texts::kStreakMiddle) + std::to_string(g_.streak_count) +
                             texts::tr(texts::kStreakAfter);
            d_.banner_phase = 1;
        }
    } else {
        d_.banner_text.clear();
    }
    view_.banner_changed(d_.banner_text);
    if (d_.bgm_on && d_.bgm_loop) view_.midi_play_loop2();
}

void Engine::music_chosen() {
    if (gone_) return;
    if (!d_.bgm_on) {
        d_.bgm_on = true;
        d_.bgm_loop = true;
        show_controls();
        view_.midi_play();
    } else {
        d_.bgm_on = false;
        show_controls();
        view_.midi_stop();
    }
}

const std::string& Engine::line(int32_t p, int n) const {
    const bool female = p < 1 || p > kPlayers || pd_.member_sex(p) == 1;
    return female ? pd_.lines.female(n) : pd_.lines.male(n);
}

// The hand is sorted here; the view only places the pictures.
void Engine::arrange_hand(int32_t seat) {
    sort_hand(g_, seat);
    // The pictures of a hand the person clicks (and of the hand the table shows at the bottom)
    // are not live while it is arranged.
    if (seat == 1 || !plays_itself(seat)) {
        for (int s = 1; s <= kSlots; ++s) {
            if (g_.hand(seat, s) != 0) d_.card_enabled(g_.hand(seat, s)) = false;
        }
        show_controls();
    }
    view_.arrange(seat);
}

void Engine::show_speech(int32_t seat, const std::string& text, int32_t duration_ms) {
    view_.speech(seat, text, duration_ms);
}

TableLabels Engine::labels() const {
    TableLabels l;
    for (int p = 1; p <= kPlayers; ++p) l.totals[static_cast<size_t>(p - 1)] = d_.total_label(p);
    l.game = d_.game_label;
    l.stock = d_.stock_label;
    l.banner = d_.banner_text;
    l.hi_name = pd_.ranking.high_name;
    l.hi_score = pd_.ranking.high_score;
    return l;
}

Controls Engine::controls() const {
    Controls c;
    for (int i = 0; i < kCmdCount; ++i) c.cmd[i] = d_.cmd_enabled[i];
    c.card = d_.card_enabled;
    c.start_game = d_.start_enabled;
    c.bgm_on = d_.bgm_on;
    return c;
}

}  // namespace kavalo
