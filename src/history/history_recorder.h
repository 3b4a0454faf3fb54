#pragma once
// Listens to the engine and writes every finished game, and with game 10 the match's totals and
// places, into the history database. A match's row is written when it starts, so that a match
// resumed later (in another run) finds its row again as the file's newest. It only reads the
// engine's data; a failing write is told once through `report` and the rest of that match is not
// recorded, and the game goes on.

#include <QString>
#include <cstdint>
#include <functional>

#include "engine/engine.h"
#include "engine/observer.h"
#include "history/history_db.h"
#include "record/recorder.h"

namespace kavalo {

class HistoryRecorder : public GameObserver {
  public:
    // open: the database to write to, opened when a match starts or is resumed (nullptr: none).
    // report: told once of the first failure (a database that could not be opened or written).
    HistoryRecorder(const Engine& engine, std::function<HistoryDatabase*()> open,
                    std::function<void(const QString&)> report);

    void on_match(int match) override;
    void on_resume(int match, int games_finished) override;
    void on_deal(int game, int first) override { games_.on_deal(game, first); }
    void on_draw(int p, int card, int stock_left) override { games_.on_draw(p, card, stock_left); }
    void on_move(int p, const Move& move) override { games_.on_move(p, move); }
    void on_game_end(int game, bool drawn) override;
    void on_streak() override;
    // The record of the game in play is kept with the match.
    void on_quiet_point() override;

    // The match the games are written to (0 before the first game of a match is written).
    int64_t match_id() const { return match_id_; }

  private:
    void fail(const QString& text);
    // Opens the database; nullptr (and the failure told) when it cannot be written.
    HistoryDatabase* database();
    void write_failed(HistoryDatabase& db);
    void start_new_match(HistoryDatabase& db);
    void take_up_records(HistoryDatabase& db, int match, int games_finished);

    const Engine& engine_;
    GameRecorder games_;  // each game's record, written with its scores
    std::function<HistoryDatabase*()> open_;
    std::function<void(const QString&)> report_;
    MatchRecord match_;
    GameRecord game_;
    std::array<int32_t, 4> before_streak_{};
    int64_t match_id_ = 0;
    bool in_match_ = false;   // on_match was seen and no write of this match has failed
    bool game_open_ = false;  // on_game_end was seen, on_streak not yet
    bool reported_ = false;
};

}  // namespace kavalo
