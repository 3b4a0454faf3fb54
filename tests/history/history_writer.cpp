// Writes matches into the history database given as its argument, forever, and prints
// "MATCH GAME" after each game's transaction has committed. The kill test kills it.
#include <QCoreApplication>
#include <cstdio>

#include "history/history_db.h"

// Plays out ten made-up games per match in an endless loop and hands each one to the database,
// printing a line after every successful call. The first record_game call of a match passes id 0,
// and the next nine pass the id the call before returned. It ends by itself only with 2 for a
// wrong argument count, or 1 when the database does not open or a write returns 0.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    kavalo::HistoryDatabase db(QString::fromLocal8Bit(argv[1]));
    if (!db.ok()) return 1;
    for (int m = 0;; ++m) {
        kavalo::MatchRecord match;
        match.started_at = "2026-12-16 20:00:00";
        match.members = {"あなた", "ミカ", "ユイ", "サキ"};
        int64_t id = 0;
        for (int g = 1; g <= 10; ++g) {
            kavalo::GameRecord game;
            game.game_no = g;
            game.end = g % 4 == 0 ? kavalo::GameEnd::Tietoi : kavalo::GameEnd::Win;
            game.winner = 1 + (m + g) % 4;
            for (size_t i = 0; i < 4; ++i) {
                game.score[i] = static_cast<int32_t>((i + 1) * 10 * g);
                // The running sum of this seat's scores: seat 0 in game 3 has 10 + 20 + 30 = 60,
                // which is 1 * 10 * 3 * 4 / 2.
                game.total[i] = static_cast<int32_t>((i + 1) * 10 * g * (g + 1) / 2);
            }
            game.played_at = match.started_at;
            if (g == 10) {
                match.finished = true;
                match.total = game.total;
                match.rank = {1, 2, 3, 4};
            }
            id = db.record_game(id, match, game);
            if (id == 0) return 1;
            std::printf("%lld %d\n", static_cast<long long>(id), g);
            // Output to a pipe is buffered in blocks, so without the flush a kill would lose lines
            // for games already committed.
            std::fflush(stdout);
        }
    }
}
