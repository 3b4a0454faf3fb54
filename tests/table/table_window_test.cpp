// Form1: the layout numbers, maximise / minimise / restore, IDO's steps, a re-layout during a
// motion, pauses, the menu commands that take the table away in the middle of a turn, and a
// whole game played by clicking the window's widgets.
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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "history/history_db.h"
#include "model/cards.h"
#include "settings/settings.h"
#include "table/cutin_screen.h"
#include "table/ranking_window.h"
#include "table/results_window.h"

using namespace kavalo;

namespace {

int nint(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Lets events run until `done` holds or the time is up; tells whether it holds.
bool run_until(const std::function<bool()>& done, int timeout_ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeout_ms) QTest::qWait(5);
    return done();
}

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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (w.surface()->size() != QSize(792, 520)) {
            w.resize(792, 520 + w.menuBar()->height());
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
    w->reset_table(w->engine().state().stock_left);
    EXPECT_EQ(w->img(0)->pos(), QPoint(323, 195));
    EXPECT_TRUE(w->img(0)->isVisible());
    EXPECT_EQ(w->img(86)->pos(), QPoint(323, 260));
    EXPECT_EQ(child(*w, "lblzan1")->pos(), QPoint(323, 144));
    EXPECT_EQ(child(*w, "lblzan2")->pos(), QPoint(323, 161));

    // Table places: run grid, same-rank groups (nint(249.5) = 250), and the ninth rank.
    const struct {
        int cd, group;
        QPoint at;
    } places[] = {
        {1, 0, {372, 130}}, {52, 0, {666, 325}}, {20, 0, {519, 195}},  {27, 2, {250, 130}},
        {3, 1, {78, 130}},  {44, 8, {274, 325}}, {15, -1, {323, 330}},
    };
    for (const auto& p : places) {
        w->move_to_table(3, 1, p.cd, p.group);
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
    for (int p = 1; p <= 4; ++p) w->arrange(p);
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

TEST_F(TableTest, MaximiseScalesOnceAndRestoreAndMinimiseKeepPlaces) {
    auto w = make();
    show_normal(*w);
    GameState& g = w->engine().state();
    for (int s = 1; s <= 7; ++s) {
        g.hand(1, s) = s + 1;
        g.hand(3, s) = 20 + s;
    }
    g.hand_count(1) = 7;
    g.hand_count(3) = 7;
    w->reset_table(w->engine().state().stock_left);
    w->arrange(1);
    w->arrange(3);
    w->move_to_table(2, 1, 40, 0);       // ace of suit 4 to the run grid
    w->card_raised(g.hand(1, 2), true);  // a selected card stays raised through a re-layout

    // Minimise and restore: no re-layout, every picture where it was.
    std::vector<QPoint> before;
    for (int i = 0; i < TableWindow::kPictures; ++i) before.push_back(w->img(i)->pos());
    const int layouts = w->layout_count();
    w->showMinimized();
    ASSERT_TRUE(run_until([&] { return w->resize_state() == 1; }));
    w->showNormal();
    ASSERT_TRUE(run_until([&] { return w->resize_state() == 2; }));
    QTest::qWait(20);
    EXPECT_EQ(w->layout_count(), layouts);
    for (int i = 0; i < TableWindow::kPictures; ++i) EXPECT_EQ(w->img(i)->pos(), before[i]) << i;

    // Maximise: a and b from the outer size relative to 800 x 567.
    w->showMaximized();
    ASSERT_TRUE(
        run_until([&] { return w->isMaximized() && w->surface()->size() != QSize(792, 520); }));
    QTest::qWait(20);
    const QRect f = w->frameGeometry();
    const double a = f.width() / 800.0, b = f.height() / 567.0;
    const QSize up(nint(49 * a), nint(65 * b)), side(nint(65 * a), nint(49 * b));
    auto check_scaled = [&] {
        EXPECT_EQ(w->upright_size(), up);
        EXPECT_EQ(w->side_size(), side);
        EXPECT_EQ(w->img(5)->size(), up);
        EXPECT_EQ(w->img(70)->size(), up);
        EXPECT_EQ(w->img(80)->size(), side);
        EXPECT_EQ(w->img(120)->size(), side);
        const QSize sw = w->surface()->size();
        const int L = nint((sw.width() - 13.0 * up.width()) / 2);
        const int T = nint((sw.height() - 4.0 * up.height()) / 2);
        EXPECT_EQ(w->table_rect(), QRect(QPoint(L, T), QPoint(sw.width() - L, sw.height() - T)));
        EXPECT_EQ(w->img(40)->pos(), QPoint(L + 6 * up.width(), T + 3 * up.height()));
        EXPECT_EQ(w->img(g.hand(1, 1))->pos(), QPoint(L + up.width(), sw.height() - T + 20));
        EXPECT_EQ(w->img(g.hand(1, 2))->pos(),
                  QPoint(L + 2 * up.width(), sw.height() - T + 20 - 10));
        EXPECT_EQ(child(*w, "lblkai")->pos(), QPoint(nint(350 * a), 10));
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
    w->reset_table(w->engine().state().stock_left);
    for (int p = 1; p <= 4; ++p) {
        for (int s = 1; s <= 7; ++s) g.hand(p, s) = (p - 1) * 13 + s;
        g.hand_count(p) = 7;
        w->arrange(p);
    }
    // Seat 2 discards slot 3: its back goes, the face travels and the pile shows it.
    const QPoint back3 = w->img(64)->pos();
    g.hand(2, 3) = 0;
    g.discard_pile(1) = 16;
    g.discard_count = 1;
    w->discard_card(2, 3, 16);
    EXPECT_FALSE(w->img(64)->isVisible());
    EXPECT_FALSE(w->img(16)->isVisible());
    EXPECT_EQ(w->img(16)->pos(), QPoint(323, 260));
    EXPECT_TRUE(w->img(86)->isVisible());
    EXPECT_EQ(w->img(86)->art(), 16);
    w->stock_refill(false);
    EXPECT_FALSE(w->img(0)->isVisible());
    EXPECT_FALSE(w->img(86)->isVisible());
    w->stock_refill(true);
    EXPECT_TRUE(w->img(0)->isVisible());
    g.discard_count = 0;
    w->pile_changed();
    EXPECT_FALSE(w->img(86)->isVisible());

    // The losers' hands face up where the backs were: side faces for seats 2 and 4.
    w->open_hands((1 << 2) | (1 << 4));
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
    w->tietoi_claim(3, 52);
    EXPECT_EQ(w->img(52)->pos(), w->img(g.hand(3, 7))->pos() - QPoint(49, 0));
    EXPECT_FALSE(w->img(52)->isVisible());
    w->open_winner_hand(3);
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
    QTest::qWait(20);
    const QPoint top1(child(*w, "lblten_2")->x() + 70,
                      w->table_rect().top() - w->upright_size().height() - 10);
    EXPECT_EQ(w->img(27)->pos(), top1);
    EXPECT_EQ(w->img(52)->pos(), top1 + QPoint(7 * w->upright_size().width(), 0));
    EXPECT_EQ(w->img(14 + 86)->pos(),
              QPoint(5, child(*w, "lblten_1")->y() - w->side_size().height()));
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
    EXPECT_TRUE(run_until([&] { return info->text() == banner; }, 2500));
    EXPECT_TRUE(run_until([&] { return info->text().isEmpty(); }, 2500));
    EXPECT_EQ(child<QLabel>(*w, "lblten_0")->text(), "0");
}

// Records every position a picture is moved to.
class MoveRecorder : public QObject {
  public:
    explicit MoveRecorder(QWidget* w) { w->installEventFilter(this); }
    std::vector<QPoint> seen;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move) seen.push_back(static_cast<QMoveEvent*>(e)->pos());
        return false;
    }
};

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
        w->IDO(9, c.from.x(), c.from.y(), c.to.x(), c.to.y(), 1);
        EXPECT_EQ(rec.seen, c.visits) << c.to.x() << "," << c.to.y();
        p->removeEventFilter(&rec);
    }
    // A hidden picture is shown, also when it does not move.
    p->hide();
    w->IDO(9, 50, 50, 50, 50, 1);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->pos(), QPoint(10, 10));
}

TEST_F(TableTest, RelayoutDuringAMotionKeepsItsTargetAndTheSlotOrder) {
    auto w = make();
    show_normal(*w);
    GameState& g = w->engine().state();
    w->reset_table(w->engine().state().stock_left);
    // Seat 2 holds three cards out of rank order, as in the middle of a turn.
    g.hand(2, 1) = 13, g.hand(2, 2) = 1, g.hand(2, 3) = 5;
    g.hand_count(2) = 3;
    w->arrange(2);
    w->move_to_table(3, 1, 20, 0);
    const int layouts = w->layout_count();

    QTimer::singleShot(0, w.get(), [&] { w->showMaximized(); });
    w->IDO(30, 0, 0, 400, 300, 1);
    EXPECT_GT(w->layout_count(), layouts) << "the size change came during the motion";
    EXPECT_EQ(w->img(30)->pos(), QPoint(400, 300));
    ASSERT_TRUE(run_until([&] { return w->isMaximized(); }));
    QTest::qWait(20);

    const QRect t = w->table_rect();
    const QSize up = w->upright_size();
    EXPECT_EQ(w->img(20)->pos(),
              QPoint(nint(t.left() + 6.0 * up.width() + up.width() * 3.0), t.top() + up.height()));
    EXPECT_EQ(w->img(0)->pos(), QPoint(t.left() + 5 * up.width(), t.top() + up.height()));
    // The hand is placed in slot order, not sorted: slot 1 (the king) keeps the first place.
    EXPECT_EQ(g.hand(2, 1), 13);
    const int ten1 = child(*w, "lblten_1")->y();
    EXPECT_EQ(w->img(62)->pos(), QPoint(5, ten1 - 4 * w->side_size().height()));
    EXPECT_EQ(w->img(64)->pos(), QPoint(5, ten1 - 6 * w->side_size().height()));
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
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, w->surface(), qOverload<>(&QWidget::update));
    poke.start(40);
    QElapsedTimer t;
    t.start();
    w->pause(250);
    EXPECT_GE(t.elapsed(), 240);
    EXPECT_GE(counter.paints, 2) << "the window repaints during a pause";

    w->set_time_scale(0.0);
    t.restart();
    w->pause(3000);
    EXPECT_LT(t.elapsed(), 200);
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
            EXPECT_TRUE(w->engine().state().bgm_on);
            pd_.hi_score = 500;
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
                    // The question is asked at once, inside the running turn.
                    QTimer::singleShot(5, w.get(), [&, yes = how == "replay-yes"] {
                        asked = Bot::answer_box(yes);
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
        QTest::qWait(30);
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
