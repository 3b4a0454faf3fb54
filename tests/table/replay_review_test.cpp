// The review beside the replay: the panel fills from a review that is the review of the seat's
// recorded decisions, the move list marks the frames of the decisions marked, a decision clicked
// jumps to its frame, the game shown is reviewed first; a cancel keeps the games finished and
// saves nothing more, a record that does not replay is left out, closing or destroying the
// window mid-review stops its thread, and a game reviewed before comes from the store (also the
// history's) without a thread.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <latch>
#include <map>
#include <memory>

#include "common/qt_test_support.h"
#include "history/history_db.h"
#include "record/recorder.h"
#include "review/recorded.h"
#include "sim/simulator.h"
#include "table/replay_window.h"
#include "table/review_graph.h"

namespace kavalo {
namespace {

std::vector<Decision> decisions_of(const RecordedGame& g) {
    std::vector<Decision> d;
    std::string why;
    EXPECT_TRUE(recorded_decisions(g, reviewed_seat(g), d, why)) << why;
    return d;
}

// The `count` games of a simulated match where seat 1 (reviewed: there is no person) decides
// most, in their order.
std::vector<RecordedGame> long_games(uint64_t seed, size_t count) {
    Simulation sim(seed, 1, {});
    GameRecorder recorder(sim.engine());
    sim.set_listener(&recorder);
    sim.run();
    std::vector<RecordedGame> games = recorder.games();
    std::stable_sort(games.begin(), games.end(), [](const RecordedGame& a, const RecordedGame& b) {
        return decisions_of(a).size() > decisions_of(b).size();
    });
    if (games.size() > count) games.resize(count);
    std::sort(games.begin(), games.end(),
              [](const RecordedGame& a, const RecordedGame& b) { return a.game < b.game; });
    return games;
}

// A small budget, and thresholds low enough that such a review marks some decisions.
ReviewOptions quick_options() {
    ReviewOptions o;
    o.most_games = 48;
    o.most_turns = 1500;
    o.least_worlds = 8;
    o.doubtful_loss = 15;
    o.bad_loss = 80;
    return o;
}

bool wait_review(const ReplayWindow& w) {
    return test::wait_until([&] { return !w.reviewing(); }, 600000);
}

// In-memory stored reviews, by game.
struct Store {
    std::map<int, GameReview> reviews;
    int loads = 0;
    std::vector<int> saved;
    void attach(ReplayWindow& w) {
        w.set_review_store(
            [this](const RecordedGame& g, int seat) -> std::optional<GameReview> {
                EXPECT_EQ(seat, 1);
                ++loads;
                const auto it = reviews.find(g.game);
                if (it == reviews.end()) return std::nullopt;
                return it->second;
            },
            [this](const RecordedGame& g, int seat, const GameReview& r) {
                EXPECT_EQ(seat, 1);
                reviews[g.game] = r;
                saved.push_back(g.game);
            });
    }
};

void expect_same(const GameReview& a, const GameReview& b) {
    ASSERT_EQ(a.decisions.size(), b.decisions.size());
    for (size_t k = 0; k < a.decisions.size(); ++k) {
        EXPECT_EQ(a.decisions[k].made, b.decisions[k].made) << k;
        EXPECT_EQ(a.decisions[k].best, b.decisions[k].best) << k;
        EXPECT_EQ(a.decisions[k].loss, b.decisions[k].loss) << k;
        EXPECT_EQ(a.decisions[k].mark, b.decisions[k].mark) << k;
    }
}

QString mark_word(Mark m) {
    return m == Mark::Bad        ? QStringLiteral("悪手")
           : m == Mark::Doubtful ? QStringLiteral("疑問手")
                                 : QString();
}

TEST(ReplayReview, ThePanelShowsTheSeatsReviewMarksItsFramesAndJumpsToADecision) {
    const std::vector<RecordedGame> games = long_games(7, 2);
    ASSERT_EQ(games.size(), 2u);
    ReplayWindow w(games, 1, 1);
    w.set_review_options(quick_options());
    Store store;
    store.attach(w);
    EXPECT_FALSE(w.review_panel()->isVisibleTo(&w));
    w.show();
    ASSERT_TRUE(test::wait_exposed(&w));
    EXPECT_EQ(w.review_button()->shortcut(), QKeySequence(QStringLiteral("Alt+R")));
    w.review_button()->click();
    EXPECT_TRUE(w.reviewing());
    EXPECT_TRUE(w.review_progress()->isVisible());
    ASSERT_TRUE(wait_review(w));
    EXPECT_FALSE(w.review_progress()->isVisible());
    EXPECT_TRUE(w.review_panel()->isVisible());
    EXPECT_EQ(w.review_runs(), 1);
    // The game shown first, then the other; each handed to the store.
    EXPECT_EQ(store.saved, (std::vector<int>{games[1].game, games[0].game}));

    // The window's review is the review of the seat's recorded decisions, game by game.
    for (int i = 0; i < 2; ++i) {
        const RecordedGame& g = games[static_cast<size_t>(i)];
        const std::vector<Decision> decisions = decisions_of(g);
        ASSERT_GT(decisions.size(), 3u);
        const Review direct = review_decisions(decisions, w.review_options(g));
        ASSERT_EQ(direct.games.size(), 1u);
        ASSERT_NE(w.game_review(i), nullptr);
        expect_same(*w.game_review(i), direct.games[0]);
    }

    const GameReview& review = *w.game_review(1);
    EXPECT_EQ(review.played(), static_cast<int>(review.decisions.size()));
    const std::vector<Decision> decisions = decisions_of(games[1]);
    const std::vector<int>& frames = w.decision_frames();
    ASSERT_EQ(frames.size(), decisions.size());
    ASSERT_EQ(w.decision_list()->count(), static_cast<int>(decisions.size()));
    ASSERT_NE(w.review_graph(), nullptr);
    EXPECT_EQ(w.review_graph()->point_count(), static_cast<int>(decisions.size()));
    // Each decision at the frame just after its move, and a mark on that frame's row only.
    int marked = 0;
    std::vector<bool> is_decision(static_cast<size_t>(w.frame_count()), false);
    for (size_t k = 0; k < decisions.size(); ++k) {
        const int f = frames[k];
        ASSERT_GE(f, 0) << k;
        const ReplayFrame& frame = w.frames()[static_cast<size_t>(f)];
        EXPECT_TRUE(frame.has_move);
        EXPECT_EQ(frame.seat, 1);
        EXPECT_EQ(frame.move_index, decisions[k].move_index);
        EXPECT_EQ(frame.move, decisions[k].made);
        is_decision[static_cast<size_t>(f)] = true;
        const QString row = w.move_list()->item(f)->text();
        const Mark m = review.decisions[k].mark;
        if (m != Mark::None) {
            ++marked;
            EXPECT_TRUE(row.endsWith(mark_word(m))) << row.toStdString();
            EXPECT_NE(w.move_list()->item(f)->foreground(), QBrush()) << f;
        }
    }
    EXPECT_GT(marked, 0);
    static const QRegularExpression marks(QStringLiteral("疑問手|悪手"));
    for (int f = 0; f < w.frame_count(); ++f) {
        if (!is_decision[static_cast<size_t>(f)]) {
            EXPECT_FALSE(w.move_list()->item(f)->text().contains(marks)) << f;
        }
    }

    // A decision clicked in the panel: the replay at its frame, its choices listed.
    const int k = static_cast<int>(decisions.size()) / 2;
    QListWidget* list = w.decision_list();
    list->scrollToItem(list->item(k));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(k)).center());
    EXPECT_EQ(w.frame_index(), frames[static_cast<size_t>(k)]);
    EXPECT_EQ(w.current_decision(), k);
    EXPECT_EQ(w.review_graph()->current(), k);
    const DecisionReview& d = review.decisions[static_cast<size_t>(k)];
    ASSERT_EQ(w.choice_list()->count(), static_cast<int>(d.choices.size()));
    for (int c = 0; c < w.choice_list()->count(); ++c) {
        const QString t = w.choice_list()->item(c)->text();
        EXPECT_EQ(t.contains(QStringLiteral("選んだ手")), c == d.made) << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("最善手")), c == d.best) << t.toStdString();
        EXPECT_EQ(w.choice_list()->item(c)->font().bold(), c == d.made);
    }
    // Between two decisions the panel stays on the one before; before the first, none.
    const int next = frames[static_cast<size_t>(k + 1)];
    if (next > frames[static_cast<size_t>(k)] + 1) {
        w.set_frame(next - 1);
        EXPECT_EQ(w.current_decision(), k);
    }
    w.set_frame(next);
    EXPECT_EQ(w.current_decision(), k + 1);
    w.set_frame(frames[0] - 1);
    EXPECT_EQ(w.current_decision(), -1);
    EXPECT_EQ(w.review_graph()->current(), -1);

    // The figures of the game and of the match.
    const QString summary = w.review_summary()->text();
    EXPECT_TRUE(summary.contains(QString::number(review.agreement(), 'f', 0) + "%"))
        << summary.toStdString();
    Review both;
    both.games = {*w.game_review(0), *w.game_review(1)};
    EXPECT_TRUE(summary.contains(QString::number(both.points_lost(), 'f', 1)))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("2/2"))) << summary.toStdString();

    // The panel hides and shows again.
    QPushButton* panel = w.findChild<QPushButton*>(QStringLiteral("review_panel_button"));
    panel->click();
    EXPECT_FALSE(w.review_panel()->isVisible());
    panel->click();
    EXPECT_TRUE(w.review_panel()->isVisible());

    // A second look: the stored reviews at once, no thread.
    ReplayWindow again(games, 1, 1);
    again.set_review_options(quick_options());
    store.attach(again);
    ASSERT_NE(again.game_review(0), nullptr);
    ASSERT_NE(again.game_review(1), nullptr);
    expect_same(*again.game_review(1), review);
    EXPECT_EQ(again.decision_frames(), frames);
    EXPECT_EQ(again.move_list()->item(frames[0])->text(), w.move_list()->item(frames[0])->text());
    again.start_review();
    EXPECT_FALSE(again.reviewing());
    EXPECT_EQ(again.review_runs(), 0);
    EXPECT_EQ(store.saved.size(), 2u);
}

TEST(ReplayReview, ACancelKeepsTheGamesFinishedAndSavesNoOther) {
    const std::vector<RecordedGame> games = long_games(7, 2);
    ASSERT_EQ(games.size(), 2u);
    const int first = static_cast<int>(decisions_of(games[1]).size());
    ReplayWindow w(games, 1, 1);
    w.set_review_options(quick_options());
    Store store;
    store.attach(w);
    // Held after the first decision of the second game until the cancel is asked for.
    std::latch reached(1);
    w.set_review_step_hook([&](int done, int) {
        if (done != first + 1) return;
        reached.count_down();
        w.review_cancel_flag().wait(false);
    });
    w.start_review();
    reached.wait();
    w.findChild<QPushButton*>(QStringLiteral("review_cancel"))->click();
    ASSERT_TRUE(wait_review(w));
    ASSERT_NE(w.game_review(1), nullptr);
    EXPECT_EQ(w.game_review(0), nullptr);
    EXPECT_EQ(store.saved, std::vector<int>{games[1].game});
    EXPECT_TRUE(w.review_button()->isEnabled());
    EXPECT_FALSE(w.review_progress()->isVisible());
    // Started again, only the game left is reviewed.
    w.set_review_step_hook({});
    w.start_review();
    ASSERT_TRUE(wait_review(w));
    EXPECT_EQ(store.saved, (std::vector<int>{games[1].game, games[0].game}));
}

TEST(ReplayReview, ClosingOrDestroyingTheWindowMidReviewStopsItsThread) {
    const std::vector<RecordedGame> games = long_games(9, 2);
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto w = std::make_unique<ReplayWindow>(games, 0, 1);
        w->set_review_options(quick_options());
        Store store;
        store.attach(*w);
        std::latch reached(1);
        ReplayWindow* raw = w.get();
        w->set_review_step_hook([&reached, raw](int done, int) {
            if (done != 2) return;
            reached.count_down();
            raw->review_cancel_flag().wait(false);
        });
        w->show();
        ASSERT_TRUE(test::wait_exposed(w.get()));
        w->start_review();
        reached.wait();
        ASSERT_TRUE(w->reviewing());
        if (destroy) {
            w.reset();
        } else {
            w->close();
            EXPECT_FALSE(w->reviewing());
            EXPECT_EQ(w->game_review(0), nullptr);
        }
        // What the thread posted before it stopped goes nowhere.
        QCoreApplication::processEvents();
        EXPECT_TRUE(store.saved.empty());
    }
}

TEST(ReplayReview, AGameWhoseRecordDoesNotReplayIsNeitherReviewedNorSaved) {
    std::vector<RecordedGame> games = long_games(7, 2);
    ASSERT_EQ(games.size(), 2u);
    // The second game's first move made one no seat could make there.
    games[1].moves.front().move = Move::tietoi();
    std::vector<Decision> none;
    std::string why;
    ASSERT_FALSE(recorded_decisions(games[1], 1, none, why));
    ReplayWindow w(games, 0, 1);
    w.set_review_options(quick_options());
    Store store;
    store.attach(w);
    w.start_review();
    ASSERT_TRUE(wait_review(w));
    EXPECT_NE(w.game_review(0), nullptr);
    EXPECT_EQ(w.game_review(1), nullptr);
    EXPECT_EQ(store.saved, std::vector<int>{games[0].game});
}

// Within the window no two buttons share an access key.
// The program's store: a review kept in the history file comes back after the file is opened
// again, and for the same game opened from a record file, without a thread.
TEST(ReplayReview, AReviewKeptInTheHistoryIsShownAtOnceTheNextTimeAlsoFromAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Kavalo-history.sqlite"));
    const std::vector<RecordedGame> games = long_games(9, 1);
    ASSERT_EQ(games.size(), 1u);
    GameReview first;
    {
        HistoryDatabase db(path);
        ASSERT_TRUE(db.ok());
        ReplayWindow w(games, 0, 1);
        w.set_review_options(quick_options());
        keep_reviews_in(w, &db);
        EXPECT_EQ(w.game_review(0), nullptr);
        w.start_review();
        ASSERT_TRUE(wait_review(w));
        ASSERT_NE(w.game_review(0), nullptr);
        first = *w.game_review(0);
        QString reason;
        ASSERT_TRUE(w.export_to(dir.filePath(QStringLiteral("game.json")), reason));
    }
    HistoryDatabase db(path);
    ASSERT_TRUE(db.ok());
    ReplayWindow again(games, 0, 1);
    again.set_review_options(quick_options());
    keep_reviews_in(again, &db);
    ASSERT_NE(again.game_review(0), nullptr);
    expect_same(*again.game_review(0), first);
    again.start_review();
    EXPECT_FALSE(again.reviewing());
    EXPECT_EQ(again.review_runs(), 0);

    ReplayWindow from_file(long_games(10, 1), 0, 1);
    from_file.set_review_options(quick_options());
    keep_reviews_in(from_file, &db);
    EXPECT_EQ(from_file.game_review(0), nullptr);
    QString reason;
    ASSERT_TRUE(from_file.open_from(dir.filePath(QStringLiteral("game.json")), reason));
    ASSERT_NE(from_file.game_review(0), nullptr);
    expect_same(*from_file.game_review(0), first);
}

TEST(ReplayReview, EachButtonHasAnAccessKeyOfItsOwn) {
    ReplayWindow w(long_games(7, 1), 0, 1);
    QStringList keys;
    for (const QPushButton* b : w.findChildren<QPushButton*>()) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("&([^&])")).match(b->text());
        if (!m.hasMatch()) continue;
        const QString key = m.captured(1).toUpper();
        EXPECT_FALSE(keys.contains(key)) << b->text().toStdString();
        keys << key;
    }
    EXPECT_TRUE(keys.contains(QStringLiteral("R")));
}

}  // namespace
}  // namespace kavalo
