// End of a game, scoring, streak bonuses, the results grid and the end of the match.

#include <string>
#include <vector>

#include "common/text.h"
#include "engine/engine.h"
#include "model/cards.h"
#include "model/texts.h"
#include "model/timings.h"
#include "settings/settings.h"

namespace kavalo {

namespace {
constexpr const char* kCrLf = "\r\n";

void restore_ranking(ProgramData& pd, const ProgramData& from) {
    pd.ranking = from.ranking;
}

// Whether place j of the ranking holds `row`. The settings file gives a name back without the
// blanks around it.
bool holds_row(const ProgramData& pd, int j, const RankingRow& row) {
    return pd.ranking.total(j) == row.total && pd.ranking.date(j) == row.date &&
           pd.ranking.time(j) == row.time &&
           trim_spaces(pd.ranking.name(j), " \t\r") == trim_spaces(row.name, " \t\r");
}
}  // namespace

void Engine::end_won_game() {
    const int32_t p = g_.turn;
    show_speech(p, pd_.member_name(p) + kCrLf + line(p, 5), kWinSpeechMs);
    g_.winner = p;
    show_hands();
    view_.pause(kHandsShownMs);
    charge_losers();
}

void Engine::show_hands() {
    int mask = 0;
    for (int p = 2; p <= kPlayers; ++p) {
        if (p != g_.turn || g_.stock_out_count == 2) mask |= 1 << p;
    }
    view_.open_hands(mask);
}

void Engine::charge_losers() {
    g_.game_over = 1;
    for (int p = 1; p <= kPlayers; ++p) pd_.game_score(p) = 0;
    // After the second exhaustion nobody scores, even when the last discard went out.
    if (g_.stock_out_count == 2) return;
    for (int p = 1; p <= kPlayers; ++p) {
        if (p == g_.winner) continue;
        int32_t points = 0;
        int32_t sevens = 0;
        for (int s = 1; s <= 7; ++s) {
            const int32_t c = g_.hand(p, s);
            if (c == 0) continue;
            points += rank_of(c) * 10;
            if (is_seven(c)) ++sevens;
        }
        if (sevens > 0) points *= 2 * sevens;
        if (g_.tietoi_win == 1) points *= 2;
        pd_.game_score(p) = points;
    }
}

void Engine::apply_streak() {
    if (g_.stock_out_count == 2) {
        g_.streak_count = 1;
        g_.streak_player = 0;
        return;
    }
    const int32_t w = g_.winner;
    if (w != g_.streak_player) {
        g_.streak_count = 1;
        g_.streak_player = w;
        return;
    }
    ++g_.streak_count;
    switch (g_.streak_count) {
        case 3:
            if (pd_.total_score(w) <= 0) {
                show_speech(w,
                            texts::tr(texts::kThreeWins) + kCrLf + texts::tr(texts::kMinusHundred),
                            kStreakSpeechMs);
                pd_.total_score(w) -= 100;
            } else {
                show_speech(w, texts::tr(texts::kThreeWins) + kCrLf + texts::tr(texts::kHalved),
                            kStreakSpeechMs);
                pd_.total_score(w) /= 2;  // positive here, so this rounds down
            }
            break;
        case 5:
            show_speech(w, texts::tr(texts::kFiveWins) + kCrLf + texts::tr(texts::kOthersDoubled),
                        kStreakSpeechMs);
            for (int p = 1; p <= kPlayers; ++p) {
                if (p != w) pd_.total_score(p) *= 2;
            }
            break;
        case 10:
            show_speech(w, texts::tr(texts::kTenWins) + kCrLf + texts::tr(texts::kOthersMax),
                        kStreakSpeechMs);
            for (int p = 1; p <= kPlayers; ++p) {
                if (p != w) pd_.total_score(p) = 99999;
            }
            break;
        default:
            break;
    }
}

// The results window's activation: places by total (ties share), then this game's row, total
// and place.
void Engine::results_activate() {
    for (int p = 1; p <= kPlayers; ++p) {
        int32_t rank = 1;
        for (int q = 1; q <= kPlayers; ++q) {
            if (pd_.total_score(q) < pd_.total_score(p)) ++rank;
        }
        pd_.match_rank(p) = rank;
    }
    if (pd_.game_no <= 0 || pd_.game_no > 10) return;
    for (int p = 1; p <= kPlayers; ++p) {
        pd_.results_cell[p - 1][pd_.game_no - 1] = std::to_string(pd_.game_score(p));
        pd_.results_cell[p - 1][10] = std::to_string(pd_.total_score(p));
        pd_.results_cell[p - 1][11] = std::to_string(pd_.match_rank(p));
    }
}

void Engine::clear_results() {
    for (auto& column : pd_.results_cell) {
        for (auto& cell : column) cell.clear();
    }
}

void Engine::end_match() {
    if (obs_) obs_->on_match_end();
    pd_.ranking.entered_place = 0;
    if (record_match_result()) {
        // The result is in the ranking: nothing of this match is left to resume.
        match_over();
    } else {
        keep_unsaved_result();
    }
    view_.show_cutin(cutin_winner());
    // The match won or lost by the person (seat 1, shown at the bottom): its voice and music,
    // then its cut-in.
    const bool won = pd_.match_rank(1) == 1;
    if (d_.bgm_on) {
        view_.play_wave(pd_.sounds.file(won ? 6 : 7), 0);
        view_.midi_file(pd_.sounds.file(won ? 4 : 5));
        d_.bgm_loop = false;
        view_.midi_play();
    }
    view_.show_cutin(won ? cutin_person_won() : cutin_person_lost());
    pd_.game_no = 0;
    g_.streak_count = 0;
    for (int p = 1; p <= kPlayers; ++p) pd_.total_score(p) = 0;
    clear_results();

    if (view_.message(texts::kAskRetry, texts::kTitleRetry, Buttons::YesNo, Icon::Exclamation) ==
        Answer::Yes) {
        next_game_ = true;
    } else {
        d_.start_enabled = true;
        show_controls();
        view_.midi_stop();
    }
}

int32_t Engine::match_winner() const {
    for (int q = 1; q <= kPlayers; ++q) {
        if (pd_.match_rank(q) == 1) return q;
    }
    return 0;
}

void Engine::fix_result_entry() {
    const int32_t p = match_winner();
    result_may_be_in_ = false;
    if (p == 0) {
        result_entry_.reset();
        return;
    }
    result_entry_ =
        RankingRow{pd_.member_name(p), pd_.total_score(p), clock_.date_text(), clock_.time_text()};
}

bool Engine::record_match_result() {
    const int32_t p = match_winner();
    if (p == 0) return true;
    if (!result_entry_) fix_result_entry();  // not fixed at the last game (an earlier save)
    const RankingRow row = *result_entry_;
    const bool may_be_in = result_may_be_in_;
    result_entry_.reset();
    result_may_be_in_ = false;
    const int32_t total = row.total;

    // The ranking as the store read it (the file's), before this result went in.
    ProgramData as_read = pd_;
    bool high_score_shown = false;

    // Enters the result into the ranking the store hands over (the file's, read again under
    // its lock); answers whether the high score changed.
    auto enter_result = [&](ProgramData& pd) {
        restore_ranking(as_read, pd);
        // Resumed at the end of the match: a run killed after the ranking's write has entered
        // this very row already.
        if (may_be_in) {
            for (int j = 1; j <= 10; ++j) {
                if (!holds_row(pd, j, row)) continue;
                pd.ranking.entered_place = j;
                pd.ranking.entered_seat = p;
                return false;
            }
        }
        bool high_score = false;
        if (pd.ranking.high_score >= total) {  // an equal total takes the high score too
            pd.ranking.high_score = static_cast<int16_t>(total);
            pd.ranking.entered_place = 1;
            pd.ranking.entered_seat = p;
            pd.ranking.high_name = trim_spaces(row.name);
            high_score = true;
            view_.high_score_changed(pd.ranking.high_name, pd.ranking.high_score);
            high_score_shown = true;
        }
        for (int j = 1; j <= 10; ++j) {
            if (pd.ranking.total(j) < total) continue;
            for (int k = 10; k > j; --k) {
                pd.ranking.name(k) = pd.ranking.name(k - 1);
                pd.ranking.total(k) = pd.ranking.total(k - 1);
                pd.ranking.date(k) = pd.ranking.date(k - 1);
                pd.ranking.time(k) = pd.ranking.time(k - 1);
            }
            pd.ranking.name(j) = row.name;
            pd.ranking.total(j) = total;
            pd.ranking.date(j) = row.date;
            pd.ranking.time(j) = row.time;
            pd.ranking.entered_place = j;
            pd.ranking.entered_seat = p;
            break;
        }
        return high_score;
    };

    // A save that failed is told with where and why, and may be tried again; each try starts
    // from the ranking as it was before this match.
    const ProgramData before = pd_;
    SaveResult saved;
    for (;;) {
        saved = store_(pd_, enter_result);
        if (saved.ok) break;
        const std::string text = texts::tr(texts::kSaveFailed) + kCrLf + saved.path + kCrLf +
                                 saved.reason + kCrLf + kCrLf + texts::tr(texts::kAskSaveAgain);
        if (view_.message(text, texts::kTitleSaveError, Buttons::RetryCancel, Icon::Exclamation) !=
            Answer::Retry)
            break;
        restore_ranking(pd_, before);
    }
    if (!saved.ok) {
        // Given up: nothing is shown as saved. The ranking and the high score are the file's,
        // and the cut-in tells no rank-in.
        restore_ranking(pd_, as_read);
        pd_.ranking.entered_place = 0;
        if (high_score_shown)
            view_.high_score_changed(pd_.ranking.high_name, pd_.ranking.high_score);
    }

    pd_.ranking.entered_seat = p;
    view_.show_ranking();
    pd_.load_state = LoadState::MustRead;
    return saved.ok;
}

// frmspl3: spoken by the first of seats 2, 3 that is not first (else seat 4).
CutInScreen Engine::cutin_winner() const {
    CutInScreen c;
    c.kind = CutIn::Winner;
    c.speaker = pd_.match_rank(2) != 1 ? 2 : pd_.match_rank(3) != 1 ? 3 : 4;
    c.picture = 4;
    c.text = texts::tr(texts::kCongratulations);
    const int32_t w = pd_.ranking.entered_seat;
    const std::string name = w >= 1 && w <= kPlayers ? pd_.member_name(w) : std::string();
    if (pd_.ranking.entered_place == 0) {
        c.text += kCrLf + name + break_after_period(line(c.speaker, 6));
    } else if (pd_.ranking.entered_place == 1) {
        c.text +=
            kCrLf + name + texts::tr(texts::kNameSuffix) + kCrLf + texts::tr(texts::kHighScore);
    } else {
        c.text += kCrLf + name + texts::tr(texts::kNameSuffix) + kCrLf +
                  std::to_string(pd_.ranking.entered_place) + texts::tr(texts::kRankedIn);
    }
    return c;
}

// frmSpl4: the person won; spoken by the first of seats 4, 3 that is not first (else seat 2).
CutInScreen Engine::cutin_person_won() const {
    CutInScreen c;
    c.kind = CutIn::PersonWon;
    c.speaker = pd_.match_rank(4) != 1 ? 4 : pd_.match_rank(3) != 1 ? 3 : 2;
    c.picture = 2;
    c.text = texts::tr(pd_.member_sex(c.speaker) == 1 ? texts::kWeLostFemale : texts::kWeLostMale);
    return c;
}

// frmspl2: the person lost; the last computer seat in first place speaks.
CutInScreen Engine::cutin_person_lost() const {
    CutInScreen c;
    c.kind = CutIn::PersonLost;
    c.picture = 3;
    for (int p = 2; p <= kPlayers; ++p) {
        if (pd_.match_rank(p) == 1) c.speaker = p;
    }
    c.text = texts::tr(texts::kTooBad);
    const int32_t r = pd_.match_rank(1);
    if (r >= 2 && r <= 4) {
        c.text += texts::tr(texts::kPlaces[r - 2]);
        c.text += std::string(kCrLf) + kCrLf + break_after_period(line(c.speaker, r + 5));
    }
    return c;
}

}  // namespace kavalo
