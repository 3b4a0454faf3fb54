#pragma once
// Records the games an engine plays, move by move, from its events: the start of each game at
// its deal, every card drawn and every decision (GameObserver::on_move), and the result once
// its streak step is done.

#include <functional>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/observer.h"
#include "record/record.h"

namespace kavalo {

class GameRecorder : public GameObserver {
  public:
    explicit GameRecorder(const Engine& engine) : engine_(engine) {}

    // Told of each game once it is finished (after its streak step).
    std::function<void(const RecordedGame&)> on_finished;

    void on_match(int match) override { match_ = match; }
    void on_resume(int match, int games_finished) override;
    void on_deal(int game, int first) override;
    void on_draw(int p, int card, int stock_left) override;
    void on_move(int p, const Move& move) override;
    void on_game_end(int game, bool drawn) override;
    void on_streak() override;

    // The games finished so far, in order.
    const std::vector<RecordedGame>& games() const { return games_; }
    // The game in play (nullptr between games): its record up to now.
    const RecordedGame* in_play() const { return in_play_ ? &*in_play_ : nullptr; }
    // A resumed match goes on with the records kept with it (before the engine's resume). They
    // were written before the match at each quiet point, so they may be one quiet point ahead of
    // it: a game finished after the kept point is played again, and the game in play is cut
    // back to the kept table. Answers why the game in play's record is lost, "" when it is not
    // (between games nothing is).
    std::string take_up(std::vector<RecordedGame> kept, const SavedMatch& at);

  private:
    const Engine& engine_;
    int match_ = 1;
    std::vector<RecordedGame> games_;
    std::optional<RecordedGame> in_play_;
};

}  // namespace kavalo
