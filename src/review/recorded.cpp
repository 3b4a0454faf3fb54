/*
 * Plays a recorded game again to its end and collects what one seat chose on the way: the person's
 * moves through a listener, a computer seat's through a DecisionCapture put around its scripted
 * player.
 */
#include "review/recorded.h"

#include <memory>
#include <utility>

#include "engine/engine.h"
#include "record/replay.h"
#include "review/capture.h"

namespace kavalo {

bool recorded_decisions(const RecordedGame& game, int seat, std::vector<Decision>& out,
                        std::string& reason) {
    out.clear();
    if (seat < 1 || seat > 4) {
        reason = "no such seat";
        return false;
    }
    GameReplay table(game);
    const GameReplay* at = &table;
    std::vector<Decision> heard;
    DecisionCapture* capture = nullptr;
    if (seat == game.person_seat) {
        table.hear_person([&](const SeatView& view, TurnPoint point, const std::vector<Move>& moves,
                              const Move& made) {
            if (moves.size() < 2) return;
            Decision d = decision_at(view, point, moves, made);
            d.move_index = at->moves_made();
            heard.push_back(std::move(d));
        });
    } else {
        table.wrap_seat(seat, [&](std::unique_ptr<Player> scripted) {
            auto c = std::make_unique<DecisionCapture>(std::move(scripted),
                                                       [at] { return at->moves_made(); });
            // Ownership leaves with the return, so this bare pointer is good only while the player
            // it names lives; it is read once more after run().
            capture = c.get();
            return c;
        });
    }
    const ReplayResult r = table.run(nullptr);
    if (!r.ok) {
        reason = r.reason;
        return false;
    }
    out = capture ? capture->decisions() : std::move(heard);
    // The capture counts matches for itself and a heard decision has the default 1, so the
    // record's number replaces both.
    for (Decision& d : out) d.match = game.match;
    return true;
}

}  // namespace kavalo
