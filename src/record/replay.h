#pragma once
// Plays a recorded game again: the same engine with every seat scripted from the record and a
// random source that hands out the recorded cards, so that it makes the same events in the
// same order (and the simulator's trace of them, byte for byte). Nothing is written anywhere.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/move.h"
#include "engine/observer.h"
#include "model/program_data.h"
#include "model/state.h"
#include "record/record.h"

namespace kavalo {

// Members, lines and an empty ranking as a fresh settings file gives them.
void default_table_data(ProgramData& pd);

// One step of a replay: the table just after an event of the game.
struct ReplayFrame {
    enum class Event { Deal, Draw, Refill, Call, Tietoi, Meld, Discard, GameEnd, Streak, MatchEnd };
    Event event = Event::Deal;
    int32_t seat = 0;       // who acted (0 for the table's own events)
    bool has_move = false;  // the frame follows a decision of `seat`: `move`
    Move move;
    int32_t move_index = -1;  // with has_move: the index of `move` in the record's moves
    GameState state;
    std::array<int32_t, 4> totals{};
};

struct ReplayResult {
    bool ok = false;
    std::string reason;  // when not ok: why the record cannot be this game
    std::vector<ReplayFrame> frames;
};

class Engine;
class Player;
class HeadlessView;
class SeatView;
enum class TurnPoint;

// A decision as a seat makes it: what the seat sees, the point of its turn, its legal moves (in
// the engine's order) and the move made.
using DecisionListener =
    std::function<void(const SeatView&, TurnPoint, const std::vector<Move>&, const Move&)>;

// The table a record is played on. engine() and view() are there for a listener that reads the
// table as the original game's observer did (the simulator's trace).
class GameReplay {
  public:
    explicit GameReplay(const RecordedGame& game);
    ~GameReplay();
    GameReplay(const GameReplay&) = delete;
    GameReplay& operator=(const GameReplay&) = delete;

    const Engine& engine() const;
    const HeadlessView& view() const;
    // Before run(): `seat`, a seat the record plays (not the person's), is played by what `wrap`
    // makes of its scripted player, e.g. one that keeps its decisions. False for the person's
    // seat or a seat out of range.
    bool wrap_seat(int seat,
                   const std::function<std::unique_ptr<Player>(std::unique_ptr<Player>)>& wrap);
    // Before run(): `listener` hears each decision of the person's seat as the replay makes it,
    // before the engine takes it: a call offered (TurnPoint::Offer), and each move of its turns
    // (TurnPoint::MeldPhase: the melds, lay-offs and discards together, as Engine::legal_moves
    // lists them for the person). False when the record has no person's seat.
    bool hear_person(DecisionListener listener);
    // The moves the engine has taken so far (during run(), from a listener): the index in the
    // record's moves of the next move.
    int moves_made() const;
    // Plays the game to its end (once); `listener` (may be nullptr) hears every event as the
    // original game's observer did, with the match numbered as in the record. frames: keep a
    // frame per event. A game in play ends where its record does.
    ReplayResult run(GameObserver* listener, bool frames = false);
    // After run(): how many of the recorded draws the game took.
    size_t draws_used() const;

  private:
    struct Table;
    std::unique_ptr<Table> t_;
};

// A game in play whose record was kept at a quiet point, at most one ahead of the table kept
// with the match: cuts its moves and draws back to the point where replaying it reaches
// `table` (the hands, the stock, the pile and the turn). False when no point does.
bool fit_to_table(RecordedGame& game, const GameState& table, std::string& reason);

// The same, on a table of its own.
ReplayResult replay_game(const RecordedGame& game, GameObserver* listener, bool frames = false);

}  // namespace kavalo
