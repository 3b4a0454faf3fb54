// Form1: the layout numbers, maximise / minimise / restore, move_picture's steps, a re-layout
// during a motion, pauses, the menu commands that take the table away in the middle of a turn, and
// a whole game played by clicking the window's widgets.
#include "table/table_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/qt_test_support.h"
#include "history/history_db.h"
#include "model/cards.h"
#include "record/record.h"
#include "record/replay.h"
#include "settings/settings.h"
#include "table/card_art.h"
#include "table/cutin_screen.h"
#include "table/preferences.h"
#include "table/ranking_window.h"
#include "table/results_window.h"
#include "table/statistics_window.h"
#include "waits.h"

using namespace kavalo;

namespace {

int nint(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Lets events run until `done` holds; tells whether it holds.
bool run_until(const std::function<bool()>& done, int ceiling_ms = 60000) {
    return test::wait_until(done, ceiling_ms);
}

// The message box in front, if any (defined below).
QMessageBox* open_box();

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath("help");
        pd_.program_dir = dir_.path().toStdString();
        ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
        seat_default_members(pd_);
    }

    std::unique_ptr<TableWindow> make(uint64_t seed = 7) {
        TableHooks hooks;
        hooks.restart = [this](bool change) {
            restarts_.push_back(change);
            if (on_gone_) on_gone_();
        };
        hooks.exit = [this] {
            ++exits_;
            if (on_gone_) on_gone_();
        };
        auto w = std::make_unique<TableWindow>(pd_, std::move(hooks),
                                               std::make_unique<SeededRandom>(seed));
        w->set_time_scale(0);
        return w;
    }

    // Shows the window with its client area (below the menu bar) at 792 x 520.
    void show_normal(TableWindow& w) {
        w.show();
        ASSERT_TRUE(test::wait_exposed(&w));
        if (w.surface()->size() != QSize(792, 520)) {
            w.resize(792, 520 + w.menuBar()->height() + w.statusBar()->height());
            ASSERT_TRUE(run_until([&] { return w.surface()->size() == QSize(792, 520); }));
        }
    }

    template <class T = QWidget>
    static T* child(TableWindow& w, const char* name) {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    QTemporaryDir dir_;
    ProgramData pd_;
    std::vector<bool> restarts_;
    int exits_ = 0;
    std::function<void()> on_gone_;
};

// ---------------------------------------------------------------------------------------------

TEST_F(TableTest, LayoutAtTheNormalClientArea) {
    auto w = make();
    show_normal(*w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("OrivaのKavalo(Ver1.10)"));
    EXPECT_EQ(w->objectName(), "Form1");
    EXPECT_EQ(w->table_rect(), QRect(QPoint(78, 130), QPoint(714, 390)));
    EXPECT_EQ(w->upright_size(), QSize(49, 65));
    EXPECT_EQ(w->side_size(), QSize(65, 49));
    EXPECT_EQ(w->img(0)->size(), QSize(49, 65));
    EXPECT_EQ(w->img(62)->size(), QSize(65, 49));
    EXPECT_EQ(w->img(100)->size(), QSize(65, 49));

    const struct {
        const char* name;
        QPoint at;
        QSize size;
    } controls[] = {
        {"lblten_0", {567, 410}, {70, 25}},  {"lblten_1", {8, 435}, {70, 25}},
        {"lblten_2", {137, 56}, {70, 25}},   {"lblten_3", {714, 25}, {70, 25}},
        {"cmdtietoi", {665, 410}, {49, 25}}, {"cmdkan", {567, 435}, {49, 25}},
        {"cmdpon", {616, 435}, {49, 25}},    {"cmdtie", {665, 435}, {49, 25}},
        {"cmd7", {567, 460}, {49, 25}},      {"cmdtuke", {616, 460}, {49, 25}},
        {"cmdsute", {665, 460}, {49, 25}},   {"lblname_0", {567, 485}, {70, 25}},
        {"lblname_1", {8, 460}, {70, 25}},   {"lblname_2", {137, 81}, {70, 25}},
        {"lblname_3", {714, 50}, {70, 25}},  {"lblkai", {350, 10}, {80, 25}},
        {"lblhiname", {100, 10}, {80, 25}},  {"lblscore", {600, 10}, {80, 25}},
        {"lblinfo", {178, 480}, {360, 25}},
    };
    for (const auto& c : controls) {
        QWidget* wd = child(*w, c.name);
        ASSERT_NE(wd, nullptr);
        EXPECT_EQ(wd->geometry(), QRect(c.at, c.size)) << c.name;
    }
    for (const char* b :
         {"cmdtietoi", "cmdkan", "cmdpon", "cmdtie", "cmd7", "cmdtuke", "cmdsute"}) {
        EXPECT_FALSE(child(*w, b)->isEnabled()) << b;
    }
    EXPECT_EQ(child<QLabel>(*w, "lblname_2")->text().toStdString(), pd_.member_name(3));

    const struct {
        const char* name;
        const char* text;
        const char* key;
    } menu[] = {
        {"mnu_kaisi", "ゲーム開始(&S)", "Ctrl+S"},
        {"mnu_bgm", "ＢＧＭ演奏(&G)", "Ctrl+G"},
        {"mnu_replay", "最初から始める(&R)", "Ctrl+R"},
        {"mnu_clear", "ランキングのクリア(&Ｃ)", "Ctrl+C"},
        {"mnu_end", "終了(&X)", "Ctrl+X"},
        {"menu_rule", "ルール説明(&B)", "Ctrl+B"},
        {"mnu_version", "ﾊﾞｰｼﾞｮﾝ情報(&A)", "Ctrl+A"},
    };
    for (const auto& m : menu) {
        QAction* a = w->findChild<QAction*>(QString::fromLatin1(m.name));
        ASSERT_NE(a, nullptr) << m.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(m.text));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(m.key)));
    }
    EXPECT_TRUE(w->findChild<QAction*>("mnu_bgm")->isCheckable());

    // The middle column after a game's reset.
    w->scene().reset_table(w->engine().state().stock_left);
    EXPECT_EQ(w->img(0)->pos(), QPoint(323, 195));
    EXPECT_TRUE(w->img(0)->isVisible());
    EXPECT_EQ(w->img(86)->pos(), QPoint(323, 260));
    EXPECT_EQ(child(*w, "lblzan1")->pos(), QPoint(323, 144));
    EXPECT_EQ(child(*w, "lblzan2")->pos(), QPoint(323, 161));

    // Table places: run grid, same-rank groups (nint(249.5) = 250), and the ninth rank. No
    // card crosses the table's border: a run's K stops at R - w, the ninth rank's suits fan
    // upward from the bottom edge.
    const struct {
        int cd, group;
        QPoint at;
    } places[] = {
        {1, 0, {372, 130}}, {52, 0, {665, 325}}, {20, 0, {519, 195}},  {27, 2, {250, 130}},
        {3, 1, {78, 130}},  {44, 8, {274, 325}}, {15, -1, {323, 314}},
    };
    for (const auto& p : places) {
        w->scene().move_to_table(3, 1, p.cd, p.group);
        EXPECT_EQ(w->img(p.cd)->pos(), p.at) << p.cd;
        EXPECT_TRUE(w->img(p.cd)->isVisible());
        EXPECT_FALSE(w->img(p.cd)->isEnabled());
    }

    // Hand lines: seat 1 from L + w, seat 2 above lblten(1), seat 3 right of lblten(2),
    // seat 4 under lblname(3). Six kept cards start at the second place.
    GameState& g = w->engine().state();
    for (int p = 1; p <= 4; ++p) {
        for (int s = 1; s <= 7; ++s) g.hand(p, s) = (p - 1) * 13 + s + 1;
        g.hand_count(p) = 7;
    }
    g.hand_count(4) = 6;
    g.hand(4, 7) = 0;
    for (int p = 1; p <= 4; ++p) w->scene().arrange(p);
    EXPECT_EQ(w->img(g.hand(1, 1))->pos(), QPoint(127, 410));
    EXPECT_EQ(w->img(g.hand(1, 7))->pos(), QPoint(421, 410));
    EXPECT_EQ(w->img(62)->pos(), QPoint(5, 386));
    EXPECT_EQ(w->img(68)->pos(), QPoint(5, 92));
    EXPECT_EQ(w->img(g.hand(2, 2))->pos(), QPoint(5, 337));  // the face waits hidden there
    EXPECT_FALSE(w->img(g.hand(2, 2))->isVisible());
    EXPECT_EQ(w->img(70)->pos(), QPoint(207, 55));
    EXPECT_EQ(w->img(78)->pos(), QPoint(720, 124));
    EXPECT_TRUE(w->img(78)->isVisible());
    EXPECT_FALSE(w->img(84)->isVisible());  // slot 7 of seat 4 is empty
}

TEST_F(TableTest, MaximiseScalesTheWholeTableAndRestoreAndMinimiseKeepPlaces) {
    auto w = make();
    show_normal(*w);
    GameState& g = w->engine().state();
    for (int s = 1; s <= 7; ++s) {
        g.hand(1, s) = s + 1;
        g.hand(3, s) = 20 + s;
    }
    g.hand_count(1) = 7;
    g.hand_count(3) = 7;
    w->scene().reset_table(w->engine().state().stock_left);
    w->scene().arrange(1);
    w->scene().arrange(3);
    w->scene().move_to_table(2, 1, 40, 0);       // ace of suit 4 to the run grid
    w->scene().card_raised(g.hand(1, 2), true);  // a selected card stays raised through a re-layout

    // Minimise and restore: no re-layout, every picture where it was.
    std::vector<QPoint> before;
    for (int i = 0; i < TableWindow::kPictures; ++i) before.push_back(w->img(i)->pos());
    const int layouts = w->layout_count();
    w->showMinimized();
    ASSERT_TRUE(run_until([&] { return w->resize_state() == 1; }));
    w->showNormal();
    ASSERT_TRUE(run_until([&] { return w->resize_state() == 2; }));
    test::deliver_pending_events();
    EXPECT_EQ(w->layout_count(), layouts);
    for (int i = 0; i < TableWindow::kPictures; ++i) EXPECT_EQ(w->img(i)->pos(), before[i]) << i;

    // Maximise: the whole table scaled by the smaller of the two ratios, centred.
    w->showMaximized();
    ASSERT_TRUE(
        run_until([&] { return w->isMaximized() && w->surface()->size() != QSize(792, 520); }));
    test::deliver_pending_events();
    auto check_scaled = [&] {
        const QSize sw = w->surface()->size();
        const double s = std::min(sw.width() / 792.0, sw.height() / 520.0);
        const QPointF o((sw.width() - 792 * s) / 2, (sw.height() - 520 * s) / 2);
        auto at = [&](QPoint p) {
            return QPoint(nint(o.x() + p.x() * s), nint(o.y() + p.y() * s));
        };
        EXPECT_DOUBLE_EQ(w->stage_scale(), s);
        EXPECT_EQ(w->upright_size(), QSize(49, 65));  // the layout itself stays the normal one
        EXPECT_NEAR(w->img(5)->width(), 49 * s, 1);
        EXPECT_NEAR(w->img(5)->height(), 65 * s, 1);
        EXPECT_NEAR(w->img(80)->width(), 65 * s, 1);
        EXPECT_NEAR(child(*w, "cmdkan")->width(), 49 * s, 1);
        EXPECT_NEAR(child(*w, "lblkai")->height(), 25 * s, 1);
        EXPECT_EQ(child(*w, "cmdkan")->font().pixelSize(), nint(12 * s));
        EXPECT_EQ(w->img(40)->pos(), at({372, 325}));
        EXPECT_EQ(w->img(g.hand(1, 1))->pos(), at({127, 410}));
        EXPECT_EQ(w->img(g.hand(1, 2))->pos(), at({176, 400}));
        EXPECT_EQ(child(*w, "lblkai")->pos(), at({350, 10}));
        EXPECT_EQ(child(*w, "cmdsute")->pos(), at({665, 460}));
    };
    check_scaled();
    // A second size event while maximised gives the same sizes, not sizes scaled twice.
    QResizeEvent again(w->surface()->size(), w->surface()->size());
    QApplication::sendEvent(w->surface(), &again);
    check_scaled();

    // Restore: the normal sizes and the normal layout again.
    w->showNormal();
    ASSERT_TRUE(run_until([&] { return !w->isMaximized(); }));
    show_normal(*w);
    EXPECT_EQ(w->upright_size(), QSize(49, 65));
    EXPECT_EQ(w->table_rect(), QRect(QPoint(78, 130), QPoint(714, 390)));
    EXPECT_EQ(w->img(40)->pos(), QPoint(372, 325));
    EXPECT_EQ(w->img(g.hand(1, 1))->pos(), QPoint(127, 410));
    EXPECT_EQ(w->img(g.hand(1, 2))->pos(), QPoint(176, 400));
    EXPECT_EQ(w->img(70)->pos(), QPoint(207, 55));
}

// The pictures of a discard, a refill of the stock and the end of a game.
TEST_F(TableTest, PileRefillAndOpenedHands) {
    auto w = make();
    show_normal(*w);
    GameState& g = w->engine().state();
    w->scene().reset_table(w->engine().state().stock_left);
    for (int p = 1; p <= 4; ++p) {
        for (int s = 1; s <= 7; ++s) g.hand(p, s) = (p - 1) * 13 + s;
        g.hand_count(p) = 7;
        w->scene().arrange(p);
    }
    // Seat 2 discards slot 3: its back goes, the face travels and the pile shows it.
    const QPoint back3 = w->img(64)->pos();
    g.hand(2, 3) = 0;
    g.discard_pile(1) = 16;
    g.discard_count = 1;
    w->scene().discard_card(2, 3, 16);
    EXPECT_FALSE(w->img(64)->isVisible());
    EXPECT_FALSE(w->img(16)->isVisible());
    EXPECT_EQ(w->img(16)->pos(), QPoint(323, 260));
    EXPECT_TRUE(w->img(86)->isVisible());
    EXPECT_EQ(w->img(86)->art(), 16);
    w->scene().stock_refill(false);
    EXPECT_FALSE(w->img(0)->isVisible());
    EXPECT_FALSE(w->img(86)->isVisible());
    w->scene().stock_refill(true);
    EXPECT_TRUE(w->img(0)->isVisible());
    g.discard_count = 0;
    w->scene().pile_changed();
    EXPECT_FALSE(w->img(86)->isVisible());

    // The losers' hands face up where the backs were: side faces for seats 2 and 4.
    w->scene().open_hands((1 << 2) | (1 << 4));
    EXPECT_TRUE(w->img(14 + 86)->isVisible());
    EXPECT_EQ(w->img(14 + 86)->pos(), QPoint(5, 386));
    EXPECT_FALSE(w->img(62)->isVisible());
    EXPECT_EQ(w->img(17 + 86)->pos(), w->img(65)->pos());
    EXPECT_NE(w->img(17 + 86)->pos(), back3);
    EXPECT_TRUE(w->img(40 + 86)->isVisible());
    EXPECT_TRUE(w->img(70)->isVisible()) << "seat 3 was not opened";

    // A computer winner's ﾁｰﾄｲﾂ on a discard: the claimed card comes beside slot 7 and the
    // whole hand opens, the claimed card one place beyond slot 7.
    g.hand(3, 8) = 52;
    w->scene().tietoi_claim(3, 52);
    EXPECT_EQ(w->img(52)->pos(), w->img(g.hand(3, 7))->pos() - QPoint(49, 0));
    EXPECT_FALSE(w->img(52)->isVisible());
    w->scene().open_winner_hand(3);
    EXPECT_TRUE(w->img(27)->isVisible());
    EXPECT_EQ(w->img(27)->pos(), QPoint(207, 55));
    EXPECT_EQ(w->img(52)->pos(), QPoint(207 + 7 * 49, 55));
    EXPECT_TRUE(w->img(52)->isVisible());
    EXPECT_FALSE(w->img(76)->isVisible());

    // The engine empties the winner's slots; a re-layout still keeps every opened card at
    // its seat.
    for (int s = 1; s <= 8; ++s) g.hand(3, s) = 0;
    w->showMaximized();
    ASSERT_TRUE(
        run_until([&] { return w->isMaximized() && w->surface()->size() != QSize(792, 520); }));
    test::deliver_pending_events();
    // (Places in the unscaled layout, which the maximised window shows scaled.)
    auto at = [&](QWidget* wd) { return w->base_rect(wd).topLeft(); };
    const QPoint top1(at(child(*w, "lblten_2")).x() + 70,
                      w->table_rect().top() - w->upright_size().height() - 10);
    EXPECT_EQ(at(w->img(27)), top1);
    EXPECT_EQ(at(w->img(52)), top1 + QPoint(7 * w->upright_size().width(), 0));
    EXPECT_EQ(at(w->img(14 + 86)),
              QPoint(5, at(child(*w, "lblten_1")).y() - w->side_size().height()));
}

// Timer1 blinks the streak banner once a second and writes nothing else.
TEST_F(TableTest, Timer1BlinksTheStreakBannerOnly) {
    auto w = make();
    show_normal(*w);
    GameState& g = w->engine().state();
    g.streak_player = 2;
    g.streak_count = 3;
    pd_.total_score(1) = 123;  // not shown until the engine says so
    auto* info = child<QLabel>(*w, "lblinfo");
    const QString banner = QString::fromUtf8("ただいま、") +
                           QString::fromStdString(pd_.member_name(2)) +
                           QString::fromUtf8("さんが3連勝中です！");
    EXPECT_TRUE(run_until([&] { return info->text() == banner; }));
    EXPECT_TRUE(run_until([&] { return info->text().isEmpty(); }));
    EXPECT_EQ(child<QLabel>(*w, "lblten_0")->text(), "0");
}

using test::MoveRecorder;

TEST_F(TableTest, IdoStepsThirtyPixelsPerAxis) {
    auto w = make();
    show_normal(*w);
    const struct {
        QPoint start, from, to;
        std::vector<QPoint> visits;
    } cases[] = {
        // The y axis does not move and is never written: the picture keeps its own y.
        {{100, 77}, {100, 100}, {160, 100}, {{130, 77}, {160, 77}}},
        {{0, 0}, {0, 0}, {45, 100}, {{30, 30}, {45, 60}, {45, 90}, {45, 100}}},
        {{300, 300}, {300, 300}, {240, 300}, {{270, 300}, {240, 300}}},
        {{10, 10}, {50, 50}, {50, 50}, {}},
    };
    CardPicture* p = w->img(9);
    for (const auto& c : cases) {
        p->move(c.start);
        p->show();
        MoveRecorder rec(p);
        w->scene().move_picture(9, c.from.x(), c.from.y(), c.to.x(), c.to.y(), 1);
        EXPECT_EQ(rec.seen, c.visits) << c.to.x() << "," << c.to.y();
        p->removeEventFilter(&rec);
    }
    // A hidden picture is shown, also when it does not move.
    p->hide();
    w->scene().move_picture(9, 50, 50, 50, 50, 1);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->pos(), QPoint(10, 10));
}

TEST_F(TableTest, RelayoutDuringAMotionKeepsItsTargetAndTheSlotOrder) {
    auto w = make();
    show_normal(*w);
    GameState& g = w->engine().state();
    w->scene().reset_table(w->engine().state().stock_left);
    // Seat 2 holds three cards out of rank order, as in the middle of a turn.
    g.hand(2, 1) = 13, g.hand(2, 2) = 1, g.hand(2, 3) = 5;
    g.hand_count(2) = 3;
    w->scene().arrange(2);
    w->scene().move_to_table(3, 1, 20, 0);
    const int layouts = w->layout_count();

    QTimer::singleShot(0, w.get(), [&] { w->showMaximized(); });
    w->scene().move_picture(30, 0, 0, 400, 300, 1);
    EXPECT_GT(w->layout_count(), layouts) << "the size change came during the motion";
    // Places in the unscaled layout, which the maximised window shows scaled.
    auto at = [&](QWidget* wd) { return w->base_rect(wd).topLeft(); };
    EXPECT_EQ(at(w->img(30)), QPoint(400, 300));
    ASSERT_TRUE(run_until([&] { return w->isMaximized(); }));
    test::deliver_pending_events();
    EXPECT_GT(w->stage_scale(), 1.0);
    const QPoint scaled_target = w->stage_rect().topLeft() +
                                 QPoint(nint(400 * w->stage_scale()), nint(300 * w->stage_scale()));
    EXPECT_LE((w->img(30)->geometry().topLeft() - scaled_target).manhattanLength(), 2);

    const QRect t = w->table_rect();
    const QSize up = w->upright_size();
    EXPECT_EQ(at(w->img(20)),
              QPoint(nint(t.left() + 6.0 * up.width() + up.width() * 3.0), t.top() + up.height()));
    EXPECT_EQ(at(w->img(0)), QPoint(t.left() + 5 * up.width(), t.top() + up.height()));
    // The hand is placed in slot order, not sorted: slot 1 (the king) keeps the first place.
    EXPECT_EQ(g.hand(2, 1), 13);
    const int ten1 = at(child(*w, "lblten_1")).y();
    EXPECT_EQ(at(w->img(62)), QPoint(5, ten1 - 4 * w->side_size().height()));
    EXPECT_EQ(at(w->img(64)), QPoint(5, ten1 - 6 * w->side_size().height()));
}

// Counts paints of the table surface.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(TableTest, PauseKeepsPaintingAndIsScaled) {
    auto w = make();
    show_normal(*w);
    w->set_time_scale(1.0);
    PaintCounter counter(w->surface());
    test::WaitRecorder waits;
    // A repaint asked for before the pause is painted before it ends: the pause runs the
    // event loop.
    w->surface()->update();
    w->scene().pause(250);
    EXPECT_EQ(waits.take(), std::vector<int>{250});
    EXPECT_GE(counter.paints, 1) << "the window repaints during a pause";

    w->set_time_scale(0.5);
    w->scene().pause(250);
    EXPECT_EQ(waits.take(), std::vector<int>{125});
    w->set_time_scale(0.0);
    w->scene().pause(3000);
    EXPECT_EQ(waits.take(), std::vector<int>{}) << "no wait at all";
}

// ---------------------------------------------------------------------------------------------
// Playing through the widgets. The bot acts from timers, so it also acts inside the nested
// event loops of message boxes, pauses and motions, as a person's clicks would arrive.

class Bot : public QObject {
  public:
    Bot(TableWindow& w, std::function<bool(Bot&)> hook) : w_(w), hook_(std::move(hook)) {}

    void start() { schedule(); }
    void stop() { stopped_ = true; }

    // Answers the open message box, if any: `yes` for questions.
    static bool answer_box(bool yes) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible()) continue;
            QAbstractButton* b = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
            if (!b) b = box->button(QMessageBox::Ok);
            if (!b) b = box->buttons().value(0);
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
        return false;
    }

    static ResultsWindow* results_window() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* f = qobject_cast<ResultsWindow*>(top); f && f->isVisible()) return f;
        }
        return nullptr;
    }

    void click(QWidget* wd) { QTest::mouseClick(wd, Qt::LeftButton, {}, wd->rect().center()); }
    QPushButton* button(const char* name) { return w_.findChild<QPushButton*>(name); }

    std::vector<int> hand_cards() {
        std::vector<int> v;
        const GameState& g = w_.engine().state();
        for (int s = 1; s <= kSlots; ++s) {
            if (g.hand(1, s) != 0) v.push_back(g.hand(1, s));
        }
        return v;
    }

    // Clicks the cards; when `button` becomes enabled presses it, else clicks them again.
    bool try_cards(const std::vector<int>& cards, const char* target) {
        for (int cd : cards) {
            if (!w_.img(cd)->isEnabled() || !w_.img(cd)->isVisible()) return false;
        }
        for (int cd : cards) click(w_.img(cd));
        if (button(target)->isEnabled()) {
            ++presses[target];
            click(button(target));
            return true;
        }
        for (int cd : cards) click(w_.img(cd));
        return false;
    }

    // One move of the person: go out, make a meld, lay a card off, or discard.
    void play_turn() {
        const GameState& g = w_.engine().state();
        if (button("cmdtietoi")->isEnabled()) {
            ++presses["cmdtietoi"];
            click(button("cmdtietoi"));
            return;
        }
        const std::vector<int> h = hand_cards();
        const size_t n = h.size();
        if (g.select_mode != 0) {
            const char* target = g.select_mode == 1 ? "cmdpon" : "cmdtie";
            for (size_t i = 0; i < n; ++i) {
                for (size_t j = i + 1; j < n; ++j) {
                    if (try_cards({h[i], h[j]}, target)) return;
                }
            }
            ADD_FAILURE() << "no pair completes the call";
            stop();
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            if (try_cards({h[i]}, "cmd7") || try_cards({h[i]}, "cmdtuke")) return;
        }
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                for (size_t k = j + 1; k < n; ++k) {
                    if (try_cards({h[i], h[j], h[k]}, "cmdpon") ||
                        try_cards({h[i], h[j], h[k]}, "cmdtie"))
                        return;
                }
            }
        }
        // Discard the highest card.
        int best = h.back();
        for (int cd : h) {
            if (rank_of(cd) > rank_of(best)) best = cd;
        }
        click(w_.img(best));
        if (button("cmdsute")->isEnabled()) {
            ++presses["cmdsute"];
            click(button("cmdsute"));
        }
    }

    bool persons_turn() {
        if (w_.engine().busy() || !w_.isVisible()) return false;
        if (button("cmdtietoi")->isEnabled()) return true;
        for (int cd : hand_cards()) {
            if (w_.img(cd)->isEnabled()) return true;
        }
        return false;
    }

    std::map<std::string, int> presses;
    int ticks = 0;

  private:
    void schedule() {
        if (!stopped_) QTimer::singleShot(1, this, [this] { tick(); });
    }
    void tick() {
        if (stopped_) return;
        schedule();  // first, so the bot also acts inside the loops this tick opens
        ++ticks;
        if (hook_(*this)) return;
        if (answer_box(true)) return;
        if (persons_turn()) play_turn();
    }

    TableWindow& w_;
    std::function<bool(Bot&)> hook_;
    bool stopped_ = false;
};

// Closes the results, ranking or cut-in window `top` as the person would; false for any other.
bool close_match_end_window(Bot& b, QWidget* top) {
    if (auto* f = qobject_cast<ResultsWindow*>(top)) {
        b.click(f->ok_button());
        return true;
    }
    if (auto* f = qobject_cast<RankingWindow*>(top)) {
        b.click(f->ok_button());
        return true;
    }
    if (auto* cut = qobject_cast<CutInWindow*>(top)) {
        b.click(cut->surface_widget());
        return true;
    }
    return false;
}

// Opens the ﾌｧｲﾙ menu and clicks the item, as the person would.
void click_menu_item(TableWindow& w, const char* action) {
    QMenuBar* bar = w.menuBar();
    QMenu* file = w.findChild<QMenu*>("mnu_file");
    QAction* a = w.findChild<QAction*>(action);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(run_until([&] { return file->isVisible(); }));
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(a).center());
}

TEST_F(TableTest, ScriptedGameByClicksReachesTheResults) {
    auto w = make(11);
    show_normal(*w);
    bool results_seen = false;
    bool close_sent = false;
    bool menus_used = false;
    QString results_total;
    Bot* botp = nullptr;
    Bot bot(*w, [&](Bot& b) {
        if (!menus_used && w->engine().busy() && w->engine().state().turn >= 2) {
            // The music and the ranking clear run at once, also inside a computer turn.
            menus_used = true;
            w->findChild<QAction*>("mnu_bgm")->trigger();
            EXPECT_TRUE(w->findChild<QAction*>("mnu_bgm")->isChecked());
            EXPECT_TRUE(w->engine().display().bgm_on);
            pd_.ranking.high_score = 500;
            w->findChild<QAction*>("mnu_clear")->trigger();  // the bot answers OK
            EXPECT_EQ(child<QLabel>(*w, "lblscore")->text(), "10000");
            return true;
        }
        if (ResultsWindow* f = Bot::results_window()) {
            results_seen = true;
            results_total = f->score_label(1, 10)->text();
            EXPECT_EQ(f->score_label(1, 0)->text().toInt(), pd_.game_score(1));
            b.click(f->ok_button());
            return true;
        }
        if (results_seen && !close_sent) {
            // After the results the next game runs; closing the window ends it at once.
            close_sent = true;
            w->close();
            return true;
        }
        return false;
    });
    botp = &bot;
    on_gone_ = [&] { botp->stop(); };
    bot.start();
    click_menu_item(*w, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return exits_ > 0; }, 120000)) << "ticks " << bot.ticks;
    EXPECT_TRUE(results_seen);
    EXPECT_TRUE(menus_used);
    EXPECT_EQ(results_total.toInt(), pd_.total_score(1));
    EXPECT_GT(bot.presses["cmdsute"], 0);
    EXPECT_EQ(exits_, 1);
    EXPECT_TRUE(restarts_.empty());
    EXPECT_FALSE(w->engine().busy());
    EXPECT_TRUE(w->engine().gone());
    EXPECT_FALSE(w->isVisible());
}

// A whole match through the windows of its end: ten results windows, the ranking, the two
// cut-in screens and "もう一度プレイしますか？", answered No; the table stays open and idle.
TEST_F(TableTest, WholeMatchThroughTheEndScreens) {
    auto w = make(21);
    show_normal(*w);
    int results = 0, rankings = 0, retry = 0;
    std::vector<std::string> cutins;
    Bot bot(*w, [&](Bot& b) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            if (auto* f = qobject_cast<ResultsWindow*>(top)) {
                ++results;
                b.click(f->ok_button());
                return true;
            }
            if (auto* f = qobject_cast<RankingWindow*>(top)) {
                ++rankings;
                b.click(f->ok_button());
                return true;
            }
            if (auto* c = qobject_cast<CutInWindow*>(top)) {
                cutins.push_back(c->objectName().toStdString());
                b.click(c->surface_widget());
                return true;
            }
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box && box->windowTitle() == QString::fromUtf8("リトライ")) {
                ++retry;
                EXPECT_EQ(box->text(), QString::fromUtf8("もう一度プレイしますか？"));
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                return true;
            }
        }
        return false;
    });
    bot.start();
    QAction* kaisi = w->findChild<QAction*>("mnu_kaisi");
    click_menu_item(*w, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return retry == 1 && !w->engine().busy(); }, 120000))
        << "results " << results;
    bot.stop();
    EXPECT_EQ(results, 10);
    EXPECT_EQ(rankings, 1);
    ASSERT_EQ(cutins.size(), 2u);
    EXPECT_EQ(cutins[0], "frmspl3");
    EXPECT_TRUE(cutins[1] == (pd_.match_rank(1) == 1 ? "frmSpl4" : "frmspl2")) << cutins[1];
    EXPECT_TRUE(kaisi->isEnabled());
    EXPECT_EQ(pd_.game_no, 0);
    EXPECT_EQ(child<QLabel>(*w, "lblkai")->text(), QString::fromUtf8("10回戦"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(exits_, 0);
    // The history beside the settings file holds the match, game by game.
    HistoryDatabase* history = w->history();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->path(), dir_.filePath("help/Kavalo-history.sqlite"));
    EXPECT_EQ(history->games(), 10);
    EXPECT_EQ(history->finished_matches(), 1);
    // With each game's record, the person's clicks too, which plays the game again to its end.
    const std::optional<StoredMatch> match = history->last_match();
    ASSERT_TRUE(match.has_value());
    const std::vector<StoredRecord> records = history->game_records(match->id);
    ASSERT_EQ(records.size(), 10u);
    int persons_moves = 0;
    for (const StoredRecord& r : records) {
        RecordedGame g;
        std::string why;
        ASSERT_TRUE(decode_binary(r.record, g, why)) << why;
        EXPECT_FALSE(r.in_play);
        EXPECT_EQ(g.person_seat, 1);
        for (const SeatMove& m : g.moves) persons_moves += m.seat == 1;
        const ReplayResult replay = replay_game(g, nullptr);
        EXPECT_TRUE(replay.ok) << "game " << g.game << ": " << replay.reason;
        ASSERT_EQ(match->game_totals.size(), 10u);
        EXPECT_EQ(g.totals_after, match->game_totals[static_cast<size_t>(g.game - 1)]);
    }
    EXPECT_GT(persons_moves, 10);
}

// Without Qt's SQLite driver the first 成績 says which package is missing, in a box that stands
// in front of the statistics window (one of the table would lie behind it, blocked by it).
// Nothing says it again: neither 成績 once more nor the match of a later table of the run.
TEST_F(TableTest, AMissingHistoryDriverIsToldOnceInFrontOfTheStatistics) {
    const QString no_driver = QStringLiteral("KAVALO_NO_SUCH_DRIVER");
    auto notices = [] {
        std::vector<QMessageBox*> out;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box && box->objectName() == "history_notice" && box->isVisible())
                out.push_back(box);
        }
        return out;
    };
    auto w = make();
    w->set_history_driver(no_driver);
    show_normal(*w);
    bool statistics_open = false;
    bool over_statistics = false;
    bool in_front = false;
    QString text;
    QTimer::singleShot(0, w.get(), [&] {
        QWidget* statistics = QApplication::activeModalWidget();
        statistics_open = qobject_cast<StatisticsWindow*>(statistics) != nullptr;
        in_front = run_until([&] {
            const auto shown = notices();
            return shown.size() == 1 && shown[0]->isActiveWindow();
        });
        for (QMessageBox* box : notices()) {
            over_statistics = box->parentWidget() == statistics;
            text = box->text();
            box->close();
        }
        if (statistics) statistics->close();
    });
    w->findChild<QAction*>("mnu_statistics")->trigger();
    ASSERT_TRUE(statistics_open);
    EXPECT_TRUE(in_front) << "no active notice over the statistics window";
    EXPECT_TRUE(over_statistics);
    EXPECT_TRUE(text.contains("libqt6sql6-sqlite")) << text.toStdString();
    EXPECT_TRUE(text.contains(no_driver)) << text.toStdString();
    EXPECT_EQ(w->history(), nullptr);

    // 成績 again: the events of the window's opening run before the second look.
    size_t again = 1;
    QTimer::singleShot(0, w.get(), [&] {
        QWidget* shown = QApplication::activeModalWidget();
        QTimer::singleShot(0, w.get(), [&, shown] {
            again = notices().size();
            if (shown) shown->close();
        });
    });
    w->findChild<QAction*>("mnu_statistics")->trigger();
    EXPECT_EQ(again, 0u);
    w.reset();

    // A later table (after 最初から始める) opens the history when its match starts.
    auto later = make();
    later->set_history_driver(no_driver);
    show_normal(*later);
    click_menu_item(*later, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return pd_.game_no >= 1; }));
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(later->history(), nullptr);
}

// 終了, closing and 最初から始める in the middle of a computer turn: the turn ends at its next
// event point, and only then does the program act on the command.
TEST_F(TableTest, TableGoesAwayInTheMiddleOfAComputerTurn) {
    const struct {
        const char* how;
        int exits;
        std::vector<bool> restarts;
    } cases[] = {
        {"close", 1, {}},
        {"mnu_end", 1, {}},
        {"replay-no", 0, {false}},
        {"replay-yes", 0, {true}},
    };
    // 最初から始める first says that the match will be lost, with a way back; only then comes
    // "メンバを変更しますか？".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        exits_ = 0;
        restarts_.clear();
        auto w = make(5);
        show_normal(*w);
        bool sent = false, asked = false;
        bool busy_when_gone = true;
        Bot* botp = nullptr;
        Bot bot(*w, [&](Bot&) {
            const GameState& g = w->engine().state();
            if (!sent && w->engine().busy() && g.turn >= 2 && g.stock_left < 20) {
                sent = true;
                const std::string how = c.how;
                if (how == "close" || how == "mnu_end") {
                    // A running match is left only after "対戦中です。終了しますか？".
                    QTimer::singleShot(5, w.get(), [&] { asked = Bot::answer_box(true); });
                    if (how == "close")
                        w->close();
                    else
                        w->findChild<QAction*>("mnu_end")->trigger();
                } else {
                    // The questions are asked at once, inside the running turn.
                    QTimer::singleShot(5, w.get(), [&, yes = how == "replay-yes"] {
                        QMessageBox* loss = open_box();
                        ASSERT_NE(loss, nullptr);
                        EXPECT_EQ(loss->objectName(), "replay_loss_question");
                        // Enter by a slip keeps the match: キャンセル is the default.
                        EXPECT_EQ(loss->defaultButton(), loss->button(QMessageBox::Cancel));
                        QTimer::singleShot(5, w.get(), [&, yes] { asked = Bot::answer_box(yes); });
                        QTest::mouseClick(loss->button(QMessageBox::Ok), Qt::LeftButton);
                    });
                    w->findChild<QAction*>("mnu_replay")->trigger();
                }
                return true;
            }
            return sent;  // no further play once the command is given
        });
        botp = &bot;
        on_gone_ = [&] {
            busy_when_gone = w->engine().busy();
            botp->stop();
        };
        bot.start();
        click_menu_item(*w, "mnu_kaisi");
        ASSERT_TRUE(run_until([&] { return exits_ + restarts_.size() > 0; }, 60000));
        test::deliver_pending_events();
        EXPECT_EQ(exits_, c.exits);
        EXPECT_EQ(restarts_, c.restarts);
        EXPECT_FALSE(busy_when_gone) << "the engine had returned before the command ran";
        EXPECT_TRUE(w->engine().gone());
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(asked);
        bot.stop();
        on_gone_ = nullptr;
    }
}

}  // namespace

namespace {

QMessageBox* open_box() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) return box;
    }
    return nullptr;
}

bool is_call_question(const QMessageBox* box) {
    const QString t = box->text();
    return t.endsWith(QString::fromUtf8("しますか？")) && t.contains(QString::fromUtf8("できます"));
}

}  // namespace

// A Yes/No question has no escape answer: Esc and the title bar's close button leave it open,
// Y and N answer it. A box with a cancel button still takes Esc as cancel.
TEST_F(TableTest, QuestionsHaveNoEscapeAnswer) {
    const struct {
        Buttons buttons;
        std::vector<int> keys;  // sent in order; the last one answers
        Answer expected;
    } cases[] = {
        {Buttons::YesNo, {Qt::Key_Escape, Qt::Key_N}, Answer::No},
        {Buttons::YesNo, {Qt::Key_Escape, Qt::Key_Y}, Answer::Yes},
        {Buttons::OkCancel, {Qt::Key_Escape}, Answer::Cancel},
        {Buttons::RetryCancel, {Qt::Key_Escape}, Answer::Cancel},
    };
    auto w = make();
    show_normal(*w);
    for (const auto& c : cases) {
        bool open_after_escape = false, open_after_close = false;
        QTimer::singleShot(20, w.get(), [&] {
            QMessageBox* box = open_box();
            ASSERT_NE(box, nullptr);
            for (size_t i = 0; i + 1 < c.keys.size(); ++i)
                QTest::keyClick(box, static_cast<Qt::Key>(c.keys[i]));
            test::deliver_pending_events();
            open_after_escape = box->isVisible();
            // The title bar offers no close button for a question.
            open_after_close =
                box->isVisible() && !(box->windowFlags() & Qt::WindowCloseButtonHint);
            QTest::keyClick(box, static_cast<Qt::Key>(c.keys.back()));
        });
        const Answer a = w->scene().message("?", "t", c.buttons, Icon::Exclamation);
        if (c.buttons == Buttons::YesNo) {
            EXPECT_TRUE(open_after_escape);
            EXPECT_TRUE(open_after_close);
        }
        EXPECT_EQ(a, c.expected);
    }
}

// A menu key pressed while a call question of a computer's turn is up reaches the box, not the
// menu; it must still run once the turn has unwound (it used to be lost), and a command that
// ends the table says first that it was given during the question, with a way back.
TEST_F(TableTest, MenuKeyGivenAtAQuestionRunsAfterTheTurn) {
    const struct {
        const char* name;
        QKeyCombination key;
        bool carry_out;  // the answer to the question that names the command
        const char* named;
        int exits;
        std::vector<bool> restarts;
    } cases[] = {
        {"最初から始める", Qt::CTRL | Qt::Key_R, true, "「最初から始める」", 0, {true}},
        {"終了", Qt::CTRL | Qt::Key_X, true, "「終了」", 1, {}},
        {"終了 (Ctrl+Q), declined", Qt::CTRL | Qt::Key_Q, false, "「終了」", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exits_ = 0;
        restarts_.clear();
        auto w = make(3);
        show_normal(*w);
        bool sent = false, busy_when_gone = true, declined = false, played_on = false;
        QString named_in;  // the text of the question that named the command
        Bot* botp = nullptr;
        Bot bot(*w, [&](Bot&) {
            // The ticks also run inside the turns the bot's own clicks start.
            if (declined && w->engine().busy()) played_on = true;
            QMessageBox* box = open_box();
            if (!box) return false;
            if (!sent && w->engine().busy() && is_call_question(box)) {
                sent = true;
                QTest::keyClick(box, c.key.key(), c.key.keyboardModifiers());
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                return true;
            }
            if (!sent || !named_in.isEmpty() ||
                (box->objectName() != "leave_question" &&
                 box->objectName() != "replay_loss_question"))
                return false;
            named_in = box->text();
            // Nothing is thrown away by Enter: the default keeps the match.
            EXPECT_TRUE(box->defaultButton() == box->button(QMessageBox::No) ||
                        box->defaultButton() == box->button(QMessageBox::Cancel));
            QAbstractButton* b =
                c.carry_out ? (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)
                                                             : box->button(QMessageBox::Ok))
                            : box->defaultButton();
            declined = !c.carry_out;
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        });
        botp = &bot;
        on_gone_ = [&] {
            busy_when_gone = w->engine().busy();
            botp->stop();
        };
        bot.start();
        click_menu_item(*w, "mnu_kaisi");
        if (c.carry_out) {
            ASSERT_TRUE(run_until([&] { return exits_ + restarts_.size() > 0; }, 60000))
                << "sent " << sent;
            EXPECT_FALSE(busy_when_gone);
        } else {
            // Declined: the match goes on to the person's next turn.
            ASSERT_TRUE(run_until([&] { return played_on; }, 60000));
            EXPECT_TRUE(w->isVisible());
            EXPECT_GE(pd_.game_no, 1);
        }
        EXPECT_TRUE(sent);
        EXPECT_TRUE(named_in.contains(QString::fromUtf8(c.named))) << named_in.toStdString();
        EXPECT_EQ(exits_, c.exits);
        EXPECT_EQ(restarts_, c.restarts);
        bot.stop();
        on_gone_ = nullptr;
    }
}

// ゲーム開始 (F2) pressed at "もう一度プレイしますか？": answered いいえ, the menu item comes alive
// when the match has unwound and the key given earlier starts the next match then.
TEST_F(TableTest, NewGameKeyAtTheRetryQuestionStartsAMatchAfterIt) {
    auto w = make(21);
    show_normal(*w);
    bool sent = false;
    Bot bot(*w, [&](Bot& b) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            if (close_match_end_window(b, top)) return true;
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box && box->windowTitle() == QString::fromUtf8("リトライ")) {
                sent = true;
                QTest::keyClick(box, Qt::Key_F2);
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                return true;
            }
        }
        return sent;  // once the question is answered, no more play
    });
    bot.start();
    click_menu_item(*w, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return sent && pd_.game_no == 1; }, 120000));
    EXPECT_FALSE(w->findChild<QAction*>("mnu_kaisi")->isEnabled());
    bot.stop();
}

// A whole game with the keyboard only: digits and arrows move the focus, Space raises, the
// buttons' letters and Enter press them, Y/N answer questions, Enter closes the results.
TEST_F(TableTest, KeyboardOnlyGame) {
    auto w = make(11);
    show_normal(*w);
    int discards = 0, focus_moves = 0, answers = 0;
    bool results = false;
    auto key = [&](QWidget* to, int k) { QTest::keyClick(to, static_cast<Qt::Key>(k)); };
    // Each tick schedules the next one first, so that it also acts inside the loops it opens.
    bool stopped = false;
    QObject ctx;
    std::function<void()> tick = [&] {
        if (stopped) return;
        QTimer::singleShot(2, &ctx, tick);
        if (ResultsWindow* f = Bot::results_window()) {
            results = true;
            key(f, Qt::Key_Return);
            return;
        }
        if (QMessageBox* box = open_box()) {
            ++answers;
            key(box, box->button(QMessageBox::No) ? Qt::Key_N : Qt::Key_Return);
            return;
        }
        if (results || w->engine().busy()) return;
        const GameState& g = w->engine().state();
        if (w->turn_seat() != 1) return;
        if (w->findChild<QPushButton*>("cmdtietoi")->isEnabled()) {
            // The bar names the one way out and its key.
            EXPECT_TRUE(w->prompt().contains(QStringLiteral("(T)"))) << w->prompt().toStdString();
            key(w.get(), Qt::Key_T);
            return;
        }
        // Walk the focus with the arrows to the highest card, then Enter discards it.
        std::vector<int> hand;
        for (int s = 1; s <= kSlots; ++s)
            if (g.hand(1, s)) hand.push_back(g.hand(1, s));
        if (hand.empty()) return;
        int best = hand.front();
        for (int cd : hand)
            if (rank_of(cd) > rank_of(best)) best = cd;
        key(w.get(), Qt::Key_1);
        for (int i = 0; i < 8 && w->focused_card() != best; ++i) {
            key(w.get(), Qt::Key_Right);
            ++focus_moves;
        }
        ASSERT_EQ(w->focused_card(), best);
        EXPECT_TRUE(w->img(best)->focused());
        key(w.get(), Qt::Key_Space);
        if (w->engine().selection().selected_count == 1) {
            ++discards;
            key(w.get(), Qt::Key_Return);
        }
    };
    tick();
    key(w.get(), Qt::Key_F2);
    ASSERT_TRUE(run_until([&] { return results; }, 60000));
    stopped = true;
    EXPECT_GT(discards, 0);
    EXPECT_GT(focus_moves, 0);
    EXPECT_GE(pd_.game_no, 1);
}

// The whole table fits every window: three sizes, a full table; no control leaves the window
// and no card on the table leaves the table.
TEST_F(TableTest, LayoutFitsAtEverySize) {
    auto w = make();
    show_normal(*w);
    GameState& g = w->engine().state();
    w->scene().reset_table(g.stock_left);
    // Every table place: eight groups, the ninth rank, the run grid's both ends.
    const int groups[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int d : groups) {
        for (int suit = 1; suit <= 4; ++suit)
            w->scene().move_to_table(2, 1, (suit - 1) * 13 + d, d);
    }
    for (int suit = 1; suit <= 4; ++suit) w->scene().move_to_table(3, 1, (suit - 1) * 13 + 9, -1);
    for (int suit = 1; suit <= 4; ++suit) {
        for (int r = 10; r <= 13; ++r) w->scene().move_to_table(4, 1, (suit - 1) * 13 + r, 0);
    }
    for (const QSize size : {QSize(594, 390), QSize(1500, 700), QSize(900, 1100)}) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        w->resize(size.width(), size.height() + w->menuBar()->height() + w->statusBar()->height());
        ASSERT_TRUE(run_until([&] { return w->surface()->size() == size; }));
        const QRect area(QPoint(0, 0), size);
        const double s = w->stage_scale();
        EXPECT_NEAR(s, std::min(size.width() / 792.0, size.height() / 520.0), 1e-9);
        for (QWidget* c : w->surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!c->isVisible()) continue;
            EXPECT_TRUE(area.contains(c->geometry()))
                << c->objectName().toStdString() << " " << c->x() << "," << c->y() << " "
                << c->width() << "x" << c->height();
        }
        const QRect tr = w->table_rect();
        const QRect table(QPoint(nint(w->stage_rect().x() + tr.left() * s),
                                 nint(w->stage_rect().y() + tr.top() * s)),
                          QPoint(nint(w->stage_rect().x() + tr.right() * s),
                                 nint(w->stage_rect().y() + tr.bottom() * s)));
        for (int cd = 1; cd <= 52; ++cd) {
            if (!w->img(cd)->isVisible()) continue;
            EXPECT_TRUE(table.adjusted(-1, -1, 1, 1).contains(w->img(cd)->geometry())) << cd;
            EXPECT_GT(w->img(cd)->marker(), 0) << cd;
        }
        EXPECT_GE(child(*w, "cmdsute")->font().pixelSize(), nint(12 * s));
    }
}

// The lit name plate follows the turn through the four seats, and the message bar tells the
// person when a discard is due.
TEST_F(TableTest, TurnIndicatorMovesThroughTheSeats) {
    auto w = make(9);
    show_normal(*w);
    std::set<int> seen;
    bool one_lit = true, prompt_seen = false, done = false, game_over_unlit = false;
    Bot bot(*w, [&](Bot& b) {
        const int t = w->turn_seat();
        if (t > 0) {
            seen.insert(t);
            for (int p = 1; p <= 4; ++p) {
                const bool lit = child(*w, QString("lblname_%1").arg(p - 1).toUtf8().constData())
                                     ->property("lit")
                                     .toBool();
                one_lit = one_lit && lit == (p == t);
            }
        }
        if (b.persons_turn() && w->engine().state().select_mode == 0 &&
            !w->findChild<QPushButton*>("cmdtietoi")->isEnabled()) {
            prompt_seen =
                prompt_seen ||
                w->prompt() == QString::fromUtf8("あなたの番です：捨てる札を選んで下さい");
            EXPECT_EQ(w->findChild<QLabel*>("lblprompt")->text(), w->prompt());
        }
        if (t >= 2) {
            EXPECT_EQ(w->prompt(), QString::fromStdString(pd_.member_name(t)).trimmed() +
                                       QString::fromUtf8("の番です"));
        }
        if (ResultsWindow* f = Bot::results_window()) {
            // The game is over: no seat is lit while the results are shown.
            game_over_unlit = w->turn_seat() == 0;
            done = true;
            b.stop();
            b.click(f->ok_button());
            return true;
        }
        return false;
    });
    bot.start();
    click_menu_item(*w, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return done && !w->engine().busy(); }, 60000));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(one_lit);
    EXPECT_TRUE(prompt_seen);
    EXPECT_TRUE(game_over_unlit);
}

// A newcomer never guesses: Esc in a menu gives the keys back to the table at once.
TEST_F(TableTest, OneEscapeInTheMenuGivesTheKeysBackToTheTable) {
    auto w = make();
    show_normal(*w);
    QApplication::setActiveWindow(w.get());
    QMenu* file = w->findChild<QMenu*>("mnu_file");
    QTest::keyClick(w.get(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(run_until([&] { return file->isVisible(); }, 5000));
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_FALSE(file->isVisible());
    // (The offscreen platform itself ends the bar's hold on the keys once the popup is gone,
    // as an X11 desktop does not; there the fault was seen and the fix checked by hand. Here
    // the end state is guarded.)
    test::deliver_pending_events();
    // The bar no longer holds the keys (it would keep ﾌｧｲﾙ highlighted).
    EXPECT_EQ(w->menuBar()->activeAction(), nullptr);
    EXPECT_FALSE(w->menuBar()->hasFocus());
    // Space now reaches the table, not the menu bar (which would open ﾌｧｲﾙ again).
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : w->menuBar(), Qt::Key_Space);
    test::deliver_pending_events();
    EXPECT_FALSE(file->isVisible());
}

// The message bar says how to begin before the first deal, and which lit buttons are open.
TEST_F(TableTest, TheMessageBarSaysHowToStartAndWhatTheLitButtonsAllow) {
    auto w = make(11);
    show_normal(*w);
    EXPECT_EQ(w->prompt(), QString::fromUtf8("ﾌｧｲﾙ → ゲーム開始 (Ctrl+S) で対戦を始めます"));
    EXPECT_EQ(child<QLabel>(*w, "lblprompt")->text(), w->prompt());
    // The high-score boxes have their captions under them.
    for (const char* name : {"lblhicap_0", "lblhicap_1"}) {
        auto* cap = child<QLabel>(*w, name);
        ASSERT_NE(cap, nullptr);
        EXPECT_TRUE(cap->isVisible());
        EXPECT_FALSE(cap->text().isEmpty());
    }
    EXPECT_GT(child(*w, "lblhicap_0")->y(), child(*w, "lblhiname")->geometry().bottom());
    EXPECT_GT(child(*w, "lblhicap_1")->y(), child(*w, "lblscore")->geometry().bottom());

    // Play until the person holds a card that lights a meld button besides 捨てる.
    bool seen_lit = false, seen_plain = false;
    QString lit_prompt;
    Bot* botp = nullptr;
    Bot bot(*w, [&](Bot& b) {
        if (!b.persons_turn() || seen_lit || w->turn_seat() != 1) return false;
        const GameState& g = w->engine().state();
        if (g.select_mode != 0 || w->engine().selection().selected_count != 0) return false;
        for (int s = 1; s <= kSlots; ++s) {
            const int cd = g.hand(1, s);
            if (cd == 0 || !w->img(cd)->isEnabled()) continue;
            b.click(w->img(cd));
            const bool lit = child<QPushButton>(*w, "cmd7")->isEnabled() ||
                             child<QPushButton>(*w, "cmdtuke")->isEnabled();
            if (lit) {
                seen_lit = true;
                lit_prompt = w->prompt();
                botp->stop();
                return true;
            }
            if (w->prompt() == QString::fromUtf8("あなたの番です：捨てる札を選んで下さい"))
                seen_plain = true;
            b.click(w->img(cd));
        }
        return false;
    });
    botp = &bot;
    bot.start();
    click_menu_item(*w, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return seen_lit; }, 60000));
    EXPECT_TRUE(seen_plain);
    EXPECT_TRUE(lit_prompt.contains(QString::fromUtf8("で場に出せます")))
        << lit_prompt.toStdString();
    EXPECT_TRUE(lit_prompt.contains(QStringLiteral("(S)")) || lit_prompt.contains("(L)"))
        << lit_prompt.toStdString();
    EXPECT_TRUE(lit_prompt.contains(QString::fromUtf8("捨てる (D)")));
    bot.stop();
}

// A call question names the card on offer and stands where it hides neither the discard
// pile nor the person's hand.
TEST_F(TableTest, ACallQuestionNamesTheCardAndLeavesThePileAndTheHandInSight) {
    auto w = make(3);
    show_normal(*w);
    bool checked = false;
    Bot bot(*w, [&](Bot&) {
        QMessageBox* box = open_box();
        if (checked || !box || !is_call_question(box)) return false;
        checked = true;
        const GameState& g = w->engine().state();
        EXPECT_EQ(box->objectName(), "call_question");
        EXPECT_TRUE(box->informativeText().contains(card_name(g.last_discard)))
            << box->informativeText().toStdString();
        const QRect on_screen(box->pos(), box->frameGeometry().size());
        const QRect pile(w->img(86)->mapToGlobal(QPoint(0, 0)), w->img(86)->size());
        EXPECT_FALSE(on_screen.intersects(pile));
        for (int s = 1; s <= kSlots; ++s) {
            const int cd = g.hand(1, s);
            if (cd == 0 || !w->img(cd)->isVisible()) continue;
            const QRect card(w->img(cd)->mapToGlobal(QPoint(0, 0)), w->img(cd)->size());
            EXPECT_FALSE(on_screen.intersects(card)) << cd;
        }
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        return true;
    });
    bot.start();
    click_menu_item(*w, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return checked; }, 60000));
    bot.stop();
}

TEST(CardName, SuitSymbolAndRank) {
    EXPECT_EQ(card_name(1), QString::fromUtf8("♠A"));
    EXPECT_EQ(card_name(23), QString::fromUtf8("♥10"));
    EXPECT_EQ(card_name(31), QString::fromUtf8("♦5"));
    EXPECT_EQ(card_name(52), QString::fromUtf8("♣K"));
    EXPECT_EQ(card_name(0), QString());
}

// A gap in a run is marked: 5 and 7 of a suit with no 6 between them do not read as a run.
TEST_F(TableTest, AGapInARunIsMarked) {
    auto w = make();
    show_normal(*w);
    w->scene().reset_table(w->engine().state().stock_left);
    const int d5 = 2 * 13 + 5, d6 = d5 + 1, d7 = d5 + 2, d8 = d5 + 3;
    w->scene().move_to_table(2, 1, d5, 0);
    w->scene().move_to_table(2, 2, d7, 0);
    w->scene().move_to_table(2, 3, d8, 0);
    EXPECT_FALSE(w->img(d5)->gap_before());
    EXPECT_TRUE(w->img(d7)->gap_before());
    EXPECT_FALSE(w->img(d8)->gap_before());
    // The 6 closes it.
    w->scene().move_to_table(2, 4, d6, 0);
    EXPECT_FALSE(w->img(d7)->gap_before());
    // A lone first card of a row, or a card whose lower ranks are all away, has no mark.
    const int s3 = 3, c9 = 3 * 13 + 9;
    w->scene().move_to_table(3, 1, s3, 0);
    w->scene().move_to_table(3, 2, c9, 0);
    EXPECT_FALSE(w->img(s3)->gap_before());
    EXPECT_FALSE(w->img(c9)->gap_before());
    // A new game clears the marks.
    w->scene().move_to_table(3, 3, s3 + 2, 0);
    EXPECT_TRUE(w->img(s3 + 2)->gap_before());
    w->scene().reset_table(w->engine().state().stock_left);
    EXPECT_FALSE(w->img(s3 + 2)->gap_before());
}

// 最初から始める during a match asks first, and キャンセル (also Esc, and Enter by default)
// keeps the match; with no match running only the members question comes.
TEST_F(TableTest, StartingOverDuringAMatchCanBeTakenBack) {
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        auto w = make();
        show_normal(*w);
        pd_.game_no = 3;  // a match under way
        QString asked;
        QTimer::singleShot(0, w.get(), [&] {
            QMessageBox* box = open_box();
            ASSERT_NE(box, nullptr);
            asked = box->objectName();
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
        w->findChild<QAction*>("mnu_replay")->trigger();
        test::deliver_pending_events();
        EXPECT_EQ(asked, "replay_loss_question");
        EXPECT_TRUE(restarts_.empty());
        EXPECT_TRUE(w->isVisible());
    }
    auto w = make();
    show_normal(*w);
    pd_.game_no = 0;
    QString asked;
    QTimer::singleShot(0, w.get(), [&] {
        QMessageBox* box = open_box();
        ASSERT_NE(box, nullptr);
        asked = box->text();
        QTest::keyClick(box, Qt::Key_Y);
    });
    w->findChild<QAction*>("mnu_replay")->trigger();
    test::deliver_pending_events();
    EXPECT_EQ(asked, QString::fromUtf8("メンバを変更しますか？"));
    EXPECT_EQ(restarts_, std::vector<bool>{true});
}

// The window comes back where it was left: place, size and the maximised state, per user in
// the preferences file; a place off every screen is not taken.
TEST_F(TableTest, TheWindowRemembersItsPlaceSizeAndMaximisedState) {
    ASSERT_TRUE(save_window_place({40, 50, 700, 540, false}).ok);
    {
        auto w = make();
        w->remember_window_place();
        w->show();
        ASSERT_TRUE(test::wait_exposed(w.get()));
        EXPECT_EQ(w->geometry(), QRect(40, 50, 700, 540));
        // Moved and resized, then left: that is kept.
        w->setGeometry(60, 30, 720, 560);
        ASSERT_TRUE(run_until([&] { return w->geometry() == QRect(60, 30, 720, 560); }));
        w->findChild<QAction*>("mnu_end")->trigger();
        ASSERT_EQ(exits_, 1);
    }
    const WindowPlace kept = load_window_place();
    EXPECT_EQ(QRect(kept.x, kept.y, kept.width, kept.height), QRect(60, 30, 720, 560));
    EXPECT_FALSE(kept.maximised);

    ASSERT_TRUE(save_window_place({60, 30, 720, 560, true}).ok);
    {
        auto w = make();
        w->remember_window_place();
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    }
    ASSERT_TRUE(save_window_place({-90000, -90000, 800, 600, false}).ok);
    {
        auto w = make();
        const QRect centred = w->geometry();
        w->remember_window_place();
        EXPECT_EQ(w->geometry(), centred) << "a place off every screen";
    }
}

// After a meld the keyboard's focus stays where it was in the hand (it used to jump back to
// the first card).
TEST_F(TableTest, TheFocusKeepsItsPlaceAfterAMeld) {
    auto w = make(11);
    show_normal(*w);
    auto hand_by_place = [&] {
        std::vector<int> cards;
        const GameState& g = w->engine().state();
        for (int s = 1; s <= kSlots; ++s) {
            const int cd = g.hand(1, s);
            if (cd != 0 && w->img(cd)->isVisible()) cards.push_back(cd);
        }
        std::sort(cards.begin(), cards.end(),
                  [&](int a, int b) { return w->img(a)->x() < w->img(b)->x(); });
        return cards;
    };
    int checks = 0;
    Bot* botp = nullptr;
    Bot bot(*w, [&](Bot& b) {
        if (checks > 0 || !b.persons_turn() || w->turn_seat() != 1) return false;
        const GameState& g = w->engine().state();
        if (g.select_mode != 0 || w->engine().selection().selected_count != 0) return false;
        const std::vector<int> before = hand_by_place();
        for (size_t p = 1; p < before.size() && p < 8; ++p) {
            if (!is_seven(before[p])) continue;
            QTest::keyClick(w.get(), static_cast<Qt::Key>(Qt::Key_1 + int(p)));
            QTest::keyClick(w.get(), Qt::Key_Space);
            if (!child<QPushButton>(*w, "cmd7")->isEnabled()) {
                QTest::keyClick(w.get(), Qt::Key_Space);
                continue;
            }
            QTest::keyClick(w.get(), Qt::Key_S);  // the 7 goes down
            const std::vector<int> after = hand_by_place();
            EXPECT_EQ(after.size(), before.size() - 1);
            if (!after.empty()) {
                EXPECT_EQ(w->focused_card(), after[std::min(p, after.size() - 1)])
                    << "at " << p << " of " << before.size();
                EXPECT_NE(w->focused_card(), after.front());
            }
            ++checks;
            botp->stop();
            return true;
        }
        return false;
    });
    botp = &bot;
    bot.start();
    click_menu_item(*w, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return checks > 0; }, 60000)) << "no 7 away from the first place";
    bot.stop();
}

// 最初から始める pressed at "もう一度プレイしますか？" (the match is over): once the match has
// unwound it asks first, naming itself, and キャンセル leaves the table as it is.
TEST_F(TableTest, StartOverKeyAtTheRetryQuestionAsksBeforeItRuns) {
    auto w = make(21);
    show_normal(*w);
    bool sent = false;
    QString asked;
    Bot bot(*w, [&](Bot& b) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            if (close_match_end_window(b, top)) return true;
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box && box->windowTitle() == QString::fromUtf8("リトライ") && !sent) {
                sent = true;
                QTest::keyClick(box, Qt::Key_R, Qt::ControlModifier);
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                return true;
            }
            if (box && sent && asked.isEmpty()) {
                asked = box->objectName() + "|" + box->text();
                QTest::keyClick(box, Qt::Key_Return);  // the default: キャンセル
                return true;
            }
        }
        return sent;
    });
    bot.start();
    click_menu_item(*w, "mnu_kaisi");
    ASSERT_TRUE(run_until([&] { return !asked.isEmpty(); }, 120000));
    test::deliver_pending_events();
    EXPECT_TRUE(asked.startsWith("replay_loss_question|")) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QString::fromUtf8("「最初から始める」"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QString::fromUtf8("最初から始めますか？"))) << asked.toStdString();
    EXPECT_TRUE(restarts_.empty());
    EXPECT_TRUE(w->isVisible());
    bot.stop();
}
