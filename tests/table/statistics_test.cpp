// The statistics window over a history written by the recorder while the simulator plays
// seeded matches: every figure, the chart's totals and the ranking line match what the
// simulator's own data says at each match's end. And the table window records its games.
#include <gtest/gtest.h>

#include <QLineSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "history/history_db.h"
#include "history/history_recorder.h"
#include "sim/simulator.h"
#include "table/statistics_window.h"

using namespace kavalo;

namespace {

// What the simulator's data says, taken at each match's end; passes every event on to the
// recorder.
class Expectation : public GameObserver {
  public:
    Expectation(const Engine& e, HistoryRecorder& rec) : e_(e), rec_(rec) {}

    // Expected values for one character name, kept as running counts so that several simulations
    // can be added together.
    struct Figures {
        // One entry per finished match, oldest first. The order matters because the chart's points
        // are compared with it by position.
        std::vector<int32_t> totals;
        int wins = 0;
        int tietoi = 0;
    };
    std::map<std::string, Figures> by_name;

    void on_match(int m) override { rec_.on_match(m); }
    void on_game_end(int game, bool drawn) override {
        const GameState& g = e_.state();
        // A drawn game is skipped before the winner is read. The increment may create the name's
        // entry while its totals are still empty; the match's end fills them.
        if (!drawn && g.tietoi_win == 1) ++by_name[e_.data().member_name(g.winner)].tietoi;
        rec_.on_game_end(game, drawn);
    }
    void on_streak() override { rec_.on_streak(); }
    void on_match_end() override {
        const ProgramData& pd = e_.data();
        for (int p = 1; p <= kPlayers; ++p) {
            // Keyed by name, not seat, so a character's results add up across matches wherever it
            // sits.
            Figures& f = by_name[pd.member_name(p)];
            f.totals.push_back(pd.total_score(p));
            if (pd.match_rank(p) == 1) ++f.wins;
        }
        rec_.on_match_end();
    }

  private:
    const Engine& e_;
    HistoryRecorder& rec_;
};

TEST(Statistics, FiguresMatchTheSimulatorsTotals) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HistoryDatabase db(dir.filePath("Kavalo-history.sqlite"));
    ASSERT_TRUE(db.ok());
    // Merged over both seeds, since both simulations write into the same database.
    std::map<std::string, Expectation::Figures> want;
    int games = 0;
    int32_t threshold = 0;
    // Two seeds with three matches each give the six finished matches checked below.
    for (const uint64_t seed : {2u, 4u}) {
        Simulation sim(seed, 3);
        QString failure;
        HistoryRecorder rec(
            sim.engine(), [&] { return &db; }, [&](const QString& t) { failure = t; });
        Expectation expect(sim.engine(), rec);
        sim.set_listener(&expect);
        games += sim.run().games;
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        for (auto& [name, f] : expect.by_name) {
            auto& w = want[name];
            // Appended in seed order, the order in which the matches are recorded.
            w.totals.insert(w.totals.end(), f.totals.begin(), f.totals.end());
            w.wins += f.wins;
            w.tietoi += f.tietoi;
        }
        // Overwritten on each pass, so the window is given the tenth total of the last
        // simulation's ranking.
        threshold = sim.engine().data().ranking.total(10);
    }
    EXPECT_EQ(db.games(), games);
    EXPECT_EQ(db.finished_matches(), 6);

    int tietoi = 0;
    const std::string first = want.begin()->first;
    StatisticsWindow window(&db, threshold, first);
    ASSERT_EQ(window.figures().size(), want.size());
    ASSERT_EQ(window.table()->rowCount(), static_cast<int>(want.size()));
    for (int row = 0; row < window.table()->rowCount(); ++row) {
        const CharacterStats& c = window.figures()[static_cast<size_t>(row)];
        SCOPED_TRACE(c.name);
        // Must stop here on an unknown name: the lookup below would insert an empty entry, and
        // front() on its empty totals is undefined.
        ASSERT_TRUE(want.count(c.name));
        const auto& w = want[c.name];
        int32_t sum = 0, best = w.totals.front();
        // The lowest total is the best one. Totals 120, 80 and 100 give sum 300, best 80 and
        // average 100. Starting best at 0 would hide every positive total.
        for (int32_t t : w.totals) sum += t, best = std::min(best, t);
        const double average = static_cast<double>(sum) / static_cast<double>(w.totals.size());
        EXPECT_EQ(c.matches, static_cast<int>(w.totals.size()));
        EXPECT_EQ(c.wins, w.wins);
        EXPECT_DOUBLE_EQ(c.average, average);
        EXPECT_EQ(c.best, best);
        EXPECT_EQ(c.tietoi, w.tietoi);
        tietoi += c.tietoi;
        auto cell = [&](int column) { return window.table()->item(row, column)->text(); };
        EXPECT_EQ(cell(0).toStdString(), c.name);
        EXPECT_EQ(cell(1), QString::number(w.totals.size()));
        EXPECT_EQ(cell(2), QString::number(w.wins));
        EXPECT_EQ(cell(3), average_text(average));
        EXPECT_EQ(cell(4), QString::number(best));
        EXPECT_EQ(cell(5), QString::number(w.tietoi));

        // The series hold the chosen row's data, so the choice comes before they are read.
        window.choose(row);
        const QList<QPointF> points = window.totals_series()->points();
        ASSERT_EQ(points.size(), static_cast<qsizetype>(w.totals.size()));
        for (qsizetype i = 0; i < points.size(); ++i) {
            // Matches are numbered from 1 on the x axis: totals 120 and 80 become the points (1,
            // 120) and (2, 80).
            EXPECT_EQ(points[i],
                      QPointF(static_cast<double>(i + 1), w.totals[static_cast<size_t>(i)]));
        }
        for (const QPointF& p : window.threshold_series()->points()) EXPECT_EQ(p.y(), threshold);
    }
    // Guards the comparisons above, which would also pass if both sides counted nothing but zeros.
    EXPECT_GT(tietoi, 0) << "the seeds have ﾁｰﾄｲﾂ wins to count";
}

TEST(Statistics, AnEmptyHistoryShowsNoRows) {
    QTemporaryDir dir;
    HistoryDatabase db(dir.filePath("Kavalo-history.sqlite"));
    // The name passed in adds no row of its own when the history has no games.
    StatisticsWindow empty(&db, 10000, "あなた");
    EXPECT_EQ(empty.table()->rowCount(), 0);
    EXPECT_TRUE(empty.totals_series()->points().isEmpty());
    // A null database is accepted too and shows the same empty table.
    StatisticsWindow none(nullptr, 10000, "あなた");
    EXPECT_EQ(none.table()->rowCount(), 0);
}

}  // namespace
