// kavalo_soak: the real program (start menu, table window and every window they open) on the
// offscreen platform, driven for a given time by a seeded monkey: clicks on the enabled cards
// and buttons, an answer to every message box, menu commands also in the middle of computer
// turns and card motions, resizes, minimise, maximise and restore, 最初から始める and 終了.
// The table is checked after every event of play and after every action; the settings file
// must load at the end with the ranking the program holds.
//
//   kavalo_soak [--seconds N] [--seed S] [--assets DIR] [--quiet] [--trace]
//
// Exit status 0 when every check held; 1 with the failure and the last actions otherwise.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "invariant_checker.h"
#include "materials/options_window.h"
#include "materials/start_menu.h"
#include "model/cards.h"
#include "settings/settings.h"
#include "table/cutin_screen.h"
#include "table/help_windows.h"
#include "table/ranking_window.h"
#include "table/results_window.h"
#include "table/table_window.h"
#include "table/ui_text.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define KAVALO_SOAK_SANITIZED 1
#endif

#ifndef KAVALO_ASSETS_DIR
#define KAVALO_ASSETS_DIR "."
#endif

namespace kavalo {
namespace {

using Clk = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// The last actions, printed with any failure, a sanitizer report or a stall.

class Trail {
  public:
    bool echo = false;  // --trace: every action also to stdout
    void add(std::string s) {
        std::lock_guard<std::mutex> lock(m_);
        if (echo) std::printf("%ld %s\n", n_ + 1, s.c_str());
        if (lines_.size() == 60) lines_.pop_front();
        lines_.push_back(std::to_string(++n_) + " " + std::move(s));
    }
    void print() {
        std::lock_guard<std::mutex> lock(m_);
        std::fprintf(stderr, "-- last actions:\n");
        for (const auto& l : lines_) std::fprintf(stderr, "   %s\n", l.c_str());
        std::fflush(stderr);
    }

  private:
    std::mutex m_;
    std::deque<std::string> lines_;
    long n_ = 0;
};

Trail g_trail;

[[maybe_unused]] void print_trail_on_death() {
    g_trail.print();
}

// ---------------------------------------------------------------------------------------------
// What must hold of the table at any moment the window can act, even in the middle of a
// procedure (a called discard lies both on the pile and in the caller's hand during the call's
// speech; a card on its way to the table is both in the hand and on the table).

std::string table_problem(const GameState& g) {
    if (g.discard_count < 0 || g.discard_count > 24) return "discard_count outside 0-24";
    std::array<int, kCards + 1> in_hands{}, in_pile{};
    for (int p = 1; p <= kPlayers; ++p) {
        if (g.hand_count(p) < 0 || g.hand_count(p) > 7) return "hand_count outside 0-7";
        for (int s = 1; s <= kSlots; ++s) {
            const int c = g.hand(p, s);
            if (c < 0 || c > kCards) return "hand holds no card number";
            if (c == 0) continue;
            if (in_hands[c]++) return "a card twice in the hands: " + std::to_string(c);
            if (g.used_card(c) == 0) return "a card in hand is in the stock: " + std::to_string(c);
        }
    }
    for (int i = 1; i <= 24; ++i) {
        const int c = g.discard_pile(i);
        if (i > g.discard_count) {
            if (c != 0) return "discard pile holds a card above its count";
            continue;
        }
        if (c < 1 || c > kCards) return "discard pile entry is no card";
        if (in_pile[c]++) return "a card twice on the pile: " + std::to_string(c);
        if (g.used_card(c) == 0) return "a card on the pile is in the stock";
    }
    int free_cards = 0;
    for (int c = 1; c <= kCards; ++c) {
        free_cards += g.used_card(c) == 0;
        if (g.run_card(c) != 0 && g.used_card(c) == 0) return "a run card is in the stock";
    }
    if (g.stock_left < 0 || g.stock_left > 24) return "stock_left outside 0-24";
    if (free_cards < g.stock_left) return "stock_left above the free cards";
    if (g.turn < 0 || g.turn > kPlayers) return "turn outside 0-4";
    return {};
}

// ---------------------------------------------------------------------------------------------
// The persisted part of the program data: high score, ranking and materials.

struct Ranking {
    std::string hi_name;
    int hi_score = 0;
    std::array<std::string, 10> name, date, time;
    std::array<int32_t, 10> ten{};

    static Ranking of(const ProgramData& pd) {
        Ranking r;
        r.hi_name = pd.ranking.high_name;
        r.hi_score = pd.ranking.high_score;
        for (int j = 1; j <= 10; ++j) {
            r.name[j - 1] = pd.ranking.name(j);
            r.ten[j - 1] = pd.ranking.total(j);
            r.date[j - 1] = pd.ranking.date(j);
            r.time[j - 1] = pd.ranking.time(j);
        }
        return r;
    }
    bool row_eq(int i, const Ranking& o, int k) const {
        return name[i] == o.name[k] && ten[i] == o.ten[k] && date[i] == o.date[k] &&
               time[i] == o.time[k];
    }
    bool rows_eq(const Ranking& o) const {
        for (int i = 0; i < 10; ++i) {
            if (!row_eq(i, o, i)) return false;
        }
        return true;
    }
    bool operator==(const Ranking& o) const {
        return hi_name == o.hi_name && hi_score == o.hi_score && rows_eq(o);
    }
    bool rows_cleared() const {
        for (int i = 0; i < 10; ++i) {
            if (!name[i].empty() || ten[i] != 10000 || !date[i].empty() || !time[i].empty())
                return false;
        }
        return true;
    }
    // The rows of `before` with one new row at some place and the last row dropped.
    bool one_row_inserted_into(const Ranking& before, int* place) const {
        int j = 0;
        while (j < 10 && row_eq(j, before, j)) ++j;
        if (j == 10) return false;
        for (int i = j + 1; i < 10; ++i) {
            if (!row_eq(i, before, i - 1)) return false;
        }
        *place = j + 1;
        return true;
    }
    std::string text() const {
        std::string s = hi_name + " " + std::to_string(hi_score) + " |";
        for (int i = 0; i < 10; ++i) s += " " + name[i] + ":" + std::to_string(ten[i]);
        return s;
    }
};

std::string materials_text(const ProgramData& pd) {
    std::string s = std::to_string(pd.characters.count);
    for (int m = 1; m <= pd.characters.count; ++m) {
        s += "|" + pd.characters.name(m) + "," + std::to_string(pd.characters.sex(m));
        for (int j = 1; j <= 4; ++j) s += "," + pd.characters.picture(m, j);
    }
    for (int n = 1; n <= 9; ++n) s += "|" + pd.lines.female(n) + "|" + pd.lines.male(n);
    for (int n = 1; n <= 7; ++n) s += "|" + pd.sounds.file(n);
    return s;
}

// ---------------------------------------------------------------------------------------------

struct Options {
    int seconds = 60;
    uint64_t seed = 0;
    std::string assets = KAVALO_ASSETS_DIR;
    bool quiet = false;
};

struct Counts {
    long actions = 0, clicks = 0, buttons = 0, boxes = 0, windows_closed = 0, menu_commands = 0,
         menu_while_busy = 0, window_ops = 0, checks = 0;
    long programs = 0, tables = 0, start_menus = 0, restarts = 0, exits = 0, clears = 0;
    long games = 0, matches = 0, engine_events = 0, max_depth = 0;
};

// A Poisson clock: the next moment of one kind of action, on average `mean_s` seconds apart.
class Every {
  public:
    explicit Every(double mean_s) : mean_(mean_s) {}
    bool due(Clk::time_point now, std::mt19937_64& rng) {
        if (next_ == Clk::time_point{}) draw(now, rng);
        if (now < next_) return false;
        draw(now, rng);
        return true;
    }

  private:
    void draw(Clk::time_point now, std::mt19937_64& rng) {
        const double s = std::exponential_distribution<double>(1.0 / mean_)(rng);
        next_ = now + std::chrono::microseconds(static_cast<long>(s * 1e6));
    }
    double mean_;
    Clk::time_point next_{};
};

class Soak : public QObject {
  public:
    Soak(const Options& o, const QString& program_dir)
        : opt_(o), rng_(o.seed), program_dir_(program_dir.toStdString()) {}

    int run();

  private:
    struct Session {
        std::unique_ptr<ProgramData> pd;
        std::unique_ptr<Program> program;
        bool ended = false;
    };

    // --- the programs
    void start_session();
    void program_ended();
    void recycle();
    void finish();

    // --- the monkey
    void schedule();
    void tick();
    void act();
    void act_popup(QWidget* popup);
    void act_modal(QWidget* modal);
    void act_start_menu(StartMenu& m);
    void act_table(TableWindow& t);
    void menu_command(TableWindow& t, const char* name);
    void count_menu_command(TableWindow& t, const std::string& name) {
        ++n_.menu_commands;
        if (t.engine().busy()) ++n_.menu_while_busy;
        if (name == "mnu_clear") {
            clear_asked_ = true;
            ++n_.clears;
        }
        if (name == "mnu_replay") ++n_.restarts;
    }
    // The first match of a run is played to its end undisturbed (or most of a short run), so
    // that the end-of-match windows and the ranking write come up in every run.
    bool calm() const { return matches_seen() == 0 && clock_.elapsed() < opt_.seconds * 600; }
    void stop_step();
    void check();
    void check_ranking(const ProgramData& pd, const char* where);
    void check_file_against(const ProgramData& pd, const char* where);

    void click(QWidget* w, QPoint at = QPoint(-1, -1));
    int uniform(int n) {
        return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng_));
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    [[noreturn]] void fail(const std::string& what);
    void note(const std::string& s) { g_trail.add(s); }
    void report_progress(bool final);
    long matches_seen() const {
        long m = 0;
        for (const auto& c : checkers_) m += c->matches;
        return m;
    }

    TableWindow* table() const {
        return session_ && session_->program ? session_->program->table() : nullptr;
    }
    StartMenu* start_menu() const {
        return session_ && session_->program ? session_->program->start_menu() : nullptr;
    }

    Options opt_;
    std::mt19937_64 rng_;
    std::string program_dir_;
    QEventLoop loop_;
    QElapsedTimer clock_;
    Counts n_;
    int depth_ = 0;
    bool stopping_ = false;
    bool finished_ = false;
    Clk::time_point stop_began_{};
    long last_report_s_ = 0;

    std::unique_ptr<Session> session_;
    std::vector<std::unique_ptr<Session>> ended_sessions_;
    std::vector<std::unique_ptr<InvariantChecker>> checkers_;
    InvariantChecker* checker_ = nullptr;  // of the current table
    QPointer<TableWindow> checked_table_;

    Ranking shadow_;  // the ranking as it must stand in memory and on disk
    bool clear_asked_ = false;
    std::string materials_;        // as on disk now
    std::string reset_materials_;  // as on disk after a materials reset

    // Mean seconds between actions of each kind.
    Every replay_{60}, end_{180}, clear_{300}, bgm_{6}, help_{25}, resize_{4}, minimise_{20},
        maximise_{12}, restore_{10}, by_menu_bar_{15}, shortcut_{10}, split_click_{8};
    Every menu_reset_{90}, menu_close_{200}, menu_ranking_{30}, menu_options_{30};

    QString popup_target_;           // the item the open menu was opened for
    QPointer<CardPicture> pressed_;  // a card with the mouse button held down
    std::atomic<long> heartbeat_ms_{0};
};

// ---------------------------------------------------------------------------------------------

int Soak::run() {
    clock_.start();
    {
        ProgramData pd;
        pd.program_dir = program_dir_;
        if (load_settings(pd) != LoadResult::Ok) fail("the prepared settings file does not load");
        shadow_ = Ranking::of(pd);
        materials_ = materials_text(pd);
        // The materials reset's result: the defaults of a program folder, the lines kept.
        QTemporaryDir scratch;
        ProgramData d;
        d.program_dir = scratch.path().toStdString();
        QDir(scratch.path()).mkpath("help");
        if (load_settings(d) != LoadResult::Ok) fail("cannot write default settings");
        for (int m = 1; m <= 20; ++m) {
            for (int j = 1; j <= 4; ++j) {
                std::string& g = d.characters.picture(m, j);
                if (g.rfind(d.program_dir, 0) == 0)
                    g = program_dir_ + g.substr(d.program_dir.size());
            }
        }
        for (int n = 1; n <= 7; ++n) {
            std::string& o = d.sounds.file(n);
            if (o.rfind(d.program_dir, 0) == 0) o = program_dir_ + o.substr(d.program_dir.size());
        }
        for (int n = 1; n <= 9; ++n) {
            d.lines.female(n) = pd.lines.female(n);
            d.lines.male(n) = pd.lines.male(n);
        }
        reset_materials_ = materials_text(d);
    }

    // A stall of the window thread (a deadlock, a busy loop) ends the run with what led to it.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long now = static_cast<long>(clock_.elapsed());
            if (now - heartbeat_ms_.load() > 60000) {
                std::fprintf(stderr, "FAIL: the window thread has not returned for 60 s\n");
                g_trail.print();
                std::abort();
            }
        }
    });

    start_session();
    schedule();
    loop_.exec();
    done = true;
    watchdog.join();

    // The windows of the ended programs go now; then the last look at the file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ended_sessions_.clear();
    for (const auto& c : checkers_) {
        n_.games += c->games;
        n_.matches += c->matches;
        n_.engine_events += c->events;
    }
    ProgramData disk;
    disk.program_dir = program_dir_;
    if (load_settings(disk) != LoadResult::Ok) fail("the settings file does not load at the end");
    if (!(Ranking::of(disk) == shadow_)) {
        fail("the ranking on disk differs at the end:\n  disk:   " + Ranking::of(disk).text() +
             "\n  wanted: " + shadow_.text());
    }
    if (materials_text(disk) != materials_) fail("the materials on disk changed");
    report_progress(true);
    std::printf("PASS: ranking on disk as held: %s\n", shadow_.text().c_str());
    return 0;
}

void Soak::start_session() {
    session_ = std::make_unique<Session>();
    session_->pd = std::make_unique<ProgramData>();
    ProgramData& pd = *session_->pd;
    pd.program_dir = program_dir_;
    pd.load_state =
        LoadState::MustRead;  // the start menu reads the settings, as at the program's start
    session_->program = std::make_unique<Program>(pd, [this] { program_ended(); });
    Program& prog = *session_->program;
    prog.random_source = [this] {
        return std::make_unique<SeededRandom>(static_cast<uint64_t>(rng_()));
    };
    prog.menu_opened = [this](StartMenu&) {
        ++n_.start_menus;
        note("start menu opened");
    };
    prog.table_opened = [this](TableWindow& t) {
        ++n_.tables;
        // Mostly quick pauses; now and then slower ones, where more happens inside each.
        static const double scales[] = {0.002, 0.005, 0.01, 0.02, 0.002, 0.005, 0.01, 0.1};
        const double s = scales[uniform(8)];
        t.set_time_scale(s);
        checkers_.push_back(std::make_unique<InvariantChecker>(t.engine()));
        checker_ = checkers_.back().get();
        checked_table_ = &t;
        t.engine().set_observer(checker_);
        note("table opened, time scale " + std::to_string(s));
    };
    ++n_.programs;
    note("program started");
    prog.open_start_menu();
}

// 閉じる, 終了, the table closed, the settings-file error or a failed reset: the program would
// end at once here. The next program starts from the file alone, as after a real restart.
void Soak::program_ended() {
    if (!session_ || session_->ended) return;
    session_->ended = true;
    ++n_.exits;
    note("program ended");
    QTimer::singleShot(0, this, &Soak::recycle);
}

void Soak::recycle() {
    // Only from the outermost event loop and outside any action (an event processing inside
    // one does not count as a loop): no frame of the ended program is running any more.
    if (QThread::currentThread()->loopLevel() > 1 || depth_ > 0) {
        QTimer::singleShot(1, this, &Soak::recycle);
        return;
    }
    check_ranking(*session_->pd, "at the program's end");
    check_file_against(*session_->pd, "after the program ended");
    if (TableWindow* t = table()) {
        t->hide();
        t->deleteLater();
    }
    if (StartMenu* m = start_menu()) {
        m->hide();
        m->deleteLater();
    }
    checker_ = nullptr;
    ended_sessions_.push_back(std::move(session_));
    if (stopping_) {
        finish();
    } else {
        start_session();
    }
}

void Soak::finish() {
    finished_ = true;
    loop_.exit(0);
}

// ---------------------------------------------------------------------------------------------
// The monkey acts from a chain of single-shot timers, scheduled before each action, so that it
// also acts inside the event loops its own actions open (message boxes, pauses, motions,
// modal windows), where a person's clicks and menu commands would arrive too.

void Soak::schedule() {
    if (finished_) return;
    QTimer::singleShot(uniform(6), this, &Soak::tick);
}

void Soak::tick() {
    if (finished_) return;
    schedule();
    heartbeat_ms_ = static_cast<long>(clock_.elapsed());
    const long elapsed_s = static_cast<long>(clock_.elapsed() / 1000);
    if (!opt_.quiet && elapsed_s >= last_report_s_ + 60) {
        last_report_s_ = elapsed_s;
        report_progress(false);
    }
    if (!stopping_ && elapsed_s >= opt_.seconds) {
        stopping_ = true;
        stop_began_ = Clk::now();
        note("time is up: ending the program");
    }
    if (stopping_ && Clk::now() - stop_began_ > std::chrono::seconds(120)) {
        fail("the program did not end within 120 s of 終了");
    }
    if (depth_ >= 40) return;  // let the nested loops unwind first
    ++depth_;
    n_.max_depth = std::max<long>(n_.max_depth, depth_);
    act();
    check();
    --depth_;
}

void Soak::act() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        act_popup(popup);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        act_modal(modal);
        return;
    }
    if (!session_ || session_->ended) return;
    if (pressed_ && chance(0.2)) {
        note("button released on picture " + std::to_string(pressed_->index()));
        QTest::mouseRelease(pressed_, Qt::LeftButton, Qt::NoModifier, pressed_->rect().center());
        pressed_ = nullptr;
        return;
    }
    if (stopping_) {
        stop_step();
        return;
    }
    if (StartMenu* m = start_menu(); m && m->isVisible()) {
        act_start_menu(*m);
        return;
    }
    if (TableWindow* t = table(); t && t->isVisible()) act_table(*t);
}

void Soak::click(QWidget* w, QPoint at) {
    if (at.x() < 0) at = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

void Soak::act_popup(QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    if (!menu || chance(0.15)) {
        note("popup: Esc");
        QTest::keyClick(popup, Qt::Key_Escape);
        return;
    }
    // Mostly the item the menu was opened for; now and then a neighbour (not the ranking
    // clear, which has its own pace, nor one that ends the table while the first match is
    // played undisturbed).
    std::vector<QAction*> items;
    QAction* target = nullptr;
    for (QAction* a : menu->actions()) {
        if (!a->isEnabled() || a->isSeparator()) continue;
        const QString name = a->objectName();
        if (name == popup_target_) target = a;
        if (name == "mnu_clear" || (calm() && (name == "mnu_end" || name == "mnu_replay")))
            continue;
        items.push_back(a);
    }
    popup_target_.clear();
    if (!target || chance(0.2)) {
        target = items.empty()
                     ? nullptr
                     : items[static_cast<size_t>(uniform(static_cast<int>(items.size())))];
    }
    if (!target) {
        menu->close();
        return;
    }
    if (TableWindow* t = table()) count_menu_command(*t, target->objectName().toStdString());
    note("menu bar: " + target->objectName().toStdString());
    click(menu, menu->actionGeometry(target).center());
}

void Soak::act_modal(QWidget* modal) {
    ++n_.actions;
    if (chance(0.3)) return;  // the person takes a moment; timers and pauses run meanwhile
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        ++n_.boxes;
        const QList<QAbstractButton*> buttons = box->buttons();
        const std::string title = box->windowTitle().toStdString();
        if (chance(0.08) || buttons.isEmpty()) {
            note("box '" + title + "': Esc");
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (chance(0.05)) {
            note("box '" + title + "': closed");
            box->close();
        } else {
            QAbstractButton* b = buttons[uniform(static_cast<int>(buttons.size()))];
            note("box '" + title + "': " + b->text().toStdString());
            click(b);
        }
        return;
    }
    if (auto* f = qobject_cast<ResultsWindow*>(modal)) {
        ++n_.windows_closed;
        note("Form2 closed");
        if (chance(0.7))
            click(f->ok_button());
        else
            f->close();
        return;
    }
    if (auto* f = qobject_cast<RankingWindow*>(modal)) {
        ++n_.windows_closed;
        note("Form3 closed");
        if (chance(0.7))
            click(f->ok_button());
        else
            f->close();
        return;
    }
    if (auto* c = qobject_cast<CutInWindow*>(modal)) {
        QWidget* s = c->surface_widget();
        if (chance(0.1)) {
            note("cut-in: Esc");
            ++n_.windows_closed;
            QTest::keyClick(c, Qt::Key_Escape);  // closes it as a click does
            return;
        }
        const QPoint at(uniform(std::max(1, s->width())), uniform(std::max(1, s->height())));
        note("cut-in " + c->objectName().toStdString() + " clicked");
        ++n_.clicks;
        click(s, at);
        return;
    }
    if (auto* d = qobject_cast<RulesWindow*>(modal)) {
        ++n_.windows_closed;
        note("frmTip closed");
        if (chance(0.5))
            click(d->ok_button());
        else
            QTest::keyClick(d, chance(0.5) ? Qt::Key_Escape : Qt::Key_Return);
        return;
    }
    if (auto* d = qobject_cast<AboutWindow*>(modal)) {
        ++n_.windows_closed;
        note("frmAbout closed");
        if (chance(0.5))
            click(d->ok_button());
        else
            QTest::keyClick(d, chance(0.5) ? Qt::Key_Escape : Qt::Key_Return);
        return;
    }
    if (auto* o = qobject_cast<OptionsWindow*>(modal)) {
        if (chance(0.5)) {
            const int tab = uniform(o->tabs()->count());
            note("options: tab " + std::to_string(tab));
            o->tabs()->setCurrentIndex(tab);
            return;
        }
        ++n_.windows_closed;
        note("options closed");
        if (chance(0.7))
            click(o->close_button());
        else
            o->close();
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(modal)) {
        note("dialog " + d->objectName().toStdString() + " rejected");
        d->reject();
        return;
    }
    note("modal " + modal->objectName().toStdString() + " closed");
    modal->close();
}

void Soak::act_start_menu(StartMenu& m) {
    ++n_.actions;
    const auto now = Clk::now();
    if (!calm() && menu_close_.due(now, rng_)) {
        if (chance(0.7)) {
            note("start menu: 閉じる");
            click(m.close_button());
        } else {
            note("start menu: window closed");
            m.close();
        }
        return;
    }
    if (chance(0.002)) {
        note("start menu: Esc");  // does nothing
        QTest::keyClick(&m, Qt::Key_Escape);
        return;
    }
    if (menu_reset_.due(now, rng_) && m.reset_button()->isEnabled()) {
        note("start menu: 素材初期化");
        click(m.reset_button());
        return;
    }
    if (menu_ranking_.due(now, rng_)) {
        note("start menu: ランキングを見る");
        click(m.ranking_button());
        return;
    }
    if (menu_options_.due(now, rng_) && m.options_button()->isEnabled()) {
        note("start menu: オプション");
        click(m.options_button());
        return;
    }
    if (m.picture_count() == 0 || chance(0.5)) return;
    const int k = uniform(m.picture_count());
    note("start menu: picture " + std::to_string(k));
    ++n_.clicks;
    click(m.picture(k));
}

void Soak::menu_command(TableWindow& t, const char* name) {
    QAction* a = t.findChild<QAction*>(QString::fromLatin1(name));
    if (!a || !a->isEnabled()) return;
    const auto now = Clk::now();
    if (shortcut_.due(now, rng_)) {
        count_menu_command(t, name);
        note(std::string("shortcut ") + name);
        t.activateWindow();
        const QKeySequence k = a->shortcut();
        QTest::keySequence(&t, k);
        return;
    }
    if (by_menu_bar_.due(now, rng_)) {
        // The ﾌｧｲﾙ or ﾍﾙﾌﾟ menu opens; the next action picks one of its items.
        QMenu* m = qobject_cast<QMenu*>(a->parent());
        QMenuBar* bar = t.menuBar();
        if (m && bar) {
            note(std::string("menu bar opened for ") + name);
            popup_target_ = QString::fromLatin1(name);
            click(bar, bar->actionGeometry(m->menuAction()).center());
            return;
        }
    }
    count_menu_command(t, name);
    note(std::string("menu ") + name + (t.engine().busy() ? " (busy)" : ""));
    a->trigger();
}

void Soak::act_table(TableWindow& t) {
    ++n_.actions;
    const auto now = Clk::now();
    if (t.isMinimized()) {
        // Nothing of a minimised window can be clicked; it comes back sooner or later.
        if (restore_.due(now, rng_) || chance(0.002)) {
            ++n_.window_ops;
            note("restore from minimised");
            if (chance(0.5))
                t.showNormal();
            else
                t.showMaximized();
        }
        return;
    }
    const bool calm = this->calm();
    if (!calm && end_.due(now, rng_)) {
        if (chance(0.5)) {
            menu_command(t, "mnu_end");
        } else {
            note("table window closed");
            t.close();
        }
        return;
    }
    if (!calm && replay_.due(now, rng_)) return menu_command(t, "mnu_replay");
    if (!calm && clear_.due(now, rng_)) return menu_command(t, "mnu_clear");
    if (bgm_.due(now, rng_)) return menu_command(t, "mnu_bgm");
    if (help_.due(now, rng_)) return menu_command(t, chance(0.5) ? "menu_rule" : "mnu_version");
    if (resize_.due(now, rng_)) {
        ++n_.window_ops;
        if (t.isMaximized()) {
            note("restore");
            t.showNormal();
        } else {
            // Mostly ordinary sizes; now and then one far too small or very large.
            const QSize s = chance(0.1)    ? QSize(1 + uniform(150), 1 + uniform(120))
                            : chance(0.05) ? QSize(1800 + uniform(800), 1200 + uniform(600))
                                           : QSize(300 + uniform(1400), 200 + uniform(900));
            note("resize " + std::to_string(s.width()) + "x" + std::to_string(s.height()));
            t.resize(s);
        }
        return;
    }
    if (minimise_.due(now, rng_)) {
        ++n_.window_ops;
        note("minimise");
        t.showMinimized();
        return;
    }
    if (maximise_.due(now, rng_)) {
        ++n_.window_ops;
        note("maximise");
        t.showMaximized();
        return;
    }
    if (restore_.due(now, rng_)) {
        ++n_.window_ops;
        note("restore");
        t.showNormal();
        return;
    }
    QAction* kaisi = t.findChild<QAction*>(QStringLiteral("mnu_kaisi"));
    if (kaisi && kaisi->isEnabled() && !t.engine().busy() && chance(0.05)) {
        return menu_command(t, "mnu_kaisi");
    }

    // The person's clicks: the enabled buttons first, else an enabled card; now and then
    // something that cannot be clicked.
    if (chance(0.4)) return;
    std::vector<QPushButton*> buttons;
    for (QPushButton* b : t.surface()->findChildren<QPushButton*>()) {
        if (b->isEnabled() && b->isVisible()) buttons.push_back(b);
    }
    if (!buttons.empty() && chance(0.35)) {
        QPushButton* b = buttons[static_cast<size_t>(uniform(static_cast<int>(buttons.size())))];
        ++n_.buttons;
        note("button " + b->objectName().toStdString());
        click(b);
        return;
    }
    std::vector<CardPicture*> cards;
    for (int i = 1; i <= kCards; ++i) {
        if (t.img(i)->isEnabled() && t.img(i)->isVisible()) cards.push_back(t.img(i));
    }
    if (cards.empty() || chance(0.03)) {
        CardPicture* c = t.img(uniform(TableWindow::kPictures));
        if (!c->isVisible()) return;
        ++n_.clicks;
        note("picture " + std::to_string(c->index()) + " (maybe disabled)");
        click(c);
        return;
    }
    CardPicture* c = cards[static_cast<size_t>(uniform(static_cast<int>(cards.size())))];
    ++n_.clicks;
    if (split_click_.due(now, rng_)) {
        // The button goes down now and comes up some actions later, wherever the card is
        // by then; or a double click.
        if (chance(0.5)) {
            note("card " + std::to_string(c->index()) + " pressed");
            QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
            pressed_ = c;
        } else {
            note("card " + std::to_string(c->index()) + " double-clicked");
            QTest::mouseDClick(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
        }
        return;
    }
    note("card " + std::to_string(c->index()));
    click(c);
}

// Time is up: the person ends the program the ordinary way.
void Soak::stop_step() {
    if (StartMenu* m = start_menu(); m && m->isVisible()) {
        note("start menu: 閉じる (end of run)");
        click(m->close_button());
        return;
    }
    if (TableWindow* t = table(); t && t->isVisible() && !t->engine().gone()) {
        note("終了 (end of run)");
        t->findChild<QAction*>(QStringLiteral("mnu_end"))->trigger();
    }
}

// ---------------------------------------------------------------------------------------------
// Checks after every action

void Soak::check() {
    ++n_.checks;
    if (checker_ && checker_->failures > 0) {
        fail("the table broke an invariant: " + checker_->first_failure);
    }
    TableWindow* t = table();
    if (t && t == checked_table_ && !t->engine().gone()) {
        const std::string p = table_problem(t->engine().state());
        if (!p.empty()) fail("table state: " + p);
    }
    if (session_ && session_->pd) check_ranking(*session_->pd, "in memory");
}

// The ranking held changes only by a ranking clear the person confirmed (high score and rows
// back to their empty state) or by a match result (one row in, the last row out; the high
// score only ever lower); every change is on disk at once.
void Soak::check_ranking(const ProgramData& pd, const char* where) {
    const Ranking now = Ranking::of(pd);
    if (now == shadow_) return;
    if (pd.ini_path.empty()) return;  // not read yet
    int place = 0;
    const bool cleared = now.rows_cleared() && now.hi_name == "???" && now.hi_score == 10000;
    if (cleared && clear_asked_) {
        note("ranking cleared");
        clear_asked_ = false;
    } else if (now.rows_eq(shadow_) ||
               (now.one_row_inserted_into(shadow_, &place) &&
                pd.ranking.name(place) == pd.member_name(pd.ranking.entered_seat) &&
                pd.ranking.total(place) == pd.total_score(pd.ranking.entered_seat))) {
        if (!(now.hi_score < shadow_.hi_score ||
              (now.hi_score == shadow_.hi_score && now.hi_name == shadow_.hi_name) ||
              (now.hi_score == shadow_.hi_score && pd.ranking.entered_place == 1))) {
            fail(std::string("the high score rose ") + where + ": " + now.text() + " after " +
                 shadow_.text());
        }
        note("ranking entry at " + std::to_string(place) + ": " + now.text());
    } else {
        fail(std::string("the ranking changed unexpectedly ") + where +
             ":\n  now:    " + now.text() + "\n  before: " + shadow_.text());
    }
    shadow_ = now;
    check_file_against(pd, where);
}

void Soak::check_file_against(const ProgramData& pd, const char* where) {
    ProgramData disk;
    disk.program_dir = program_dir_;
    if (load_settings(disk) != LoadResult::Ok) {
        fail(std::string("the settings file does not load ") + where);
    }
    if (!(Ranking::of(disk) == Ranking::of(pd))) {
        fail(std::string("the ranking on disk differs from memory ") + where +
             ":\n  disk:   " + Ranking::of(disk).text() + "\n  memory: " + Ranking::of(pd).text());
    }
    const std::string m = materials_text(disk);
    if (m != materials_) {
        // A materials reset writes the default sets and sounds: the only change the monkey
        // can make.
        if (m != reset_materials_) fail(std::string("the materials on disk changed ") + where);
        materials_ = m;
        note("materials reset on disk");
    }
}

void Soak::report_progress(bool final) {
    long games = n_.games, matches = n_.matches;
    if (!final) {
        for (const auto& c : checkers_) {
            games += c->games;
            matches += c->matches;
        }
    }
    std::printf(
        "%s %llds: actions %ld (clicks %ld, buttons %ld, boxes %ld, windows closed %ld, "
        "menu commands %ld of which %ld during play, window changes %ld); programs %ld, "
        "start menus %ld, tables %ld, start-overs %ld, exits %ld, ranking clears %ld; games %ld, "
        "matches %ld%s; deepest nesting %ld\n",
        final ? "soak done" : "soak", static_cast<long long>(clock_.elapsed() / 1000), n_.actions,
        n_.clicks, n_.buttons, n_.boxes, n_.windows_closed, n_.menu_commands, n_.menu_while_busy,
        n_.window_ops, n_.programs, n_.start_menus, n_.tables, n_.restarts, n_.exits, n_.clears,
        games, matches,
        final ? (", engine events checked " + std::to_string(n_.engine_events)).c_str() : "",
        n_.max_depth);
    std::fflush(stdout);
}

void Soak::fail(const std::string& what) {
    std::fprintf(stderr, "FAIL (seed %llu, at %lld ms): %s\n",
                 static_cast<unsigned long long>(opt_.seed),
                 static_cast<long long>(clock_.elapsed()), what.c_str());
    g_trail.print();
    report_progress(false);
    std::fflush(nullptr);
    std::_Exit(1);
}

// ---------------------------------------------------------------------------------------------
// The program folder of the run: the build's default pictures and sounds, the default
// settings, a ranking that is not the empty one, and two extra material sets whose files
// stand in folders with spaces, quotes and Japanese characters (one of them not a picture).

bool copy_folder(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists()) return false;
    QDir().mkpath(to);
    for (const QString& f : src.entryList(QDir::Files)) {
        QFile::remove(to + "/" + f);
        if (!QFile::copy(src.filePath(f), to + "/" + f)) return false;
    }
    return true;
}

bool prepare_program_folder(const QString& dir, const QString& assets) {
    QDir d(dir);
    d.mkpath("help");
    if (!copy_folder(assets + "/gazou", dir + "/gazou") ||
        !copy_folder(assets + "/sound", dir + "/sound")) {
        std::fprintf(stderr, "no default pictures or sounds in %s\n", assets.toUtf8().constData());
        return false;
    }
    ProgramData pd;
    pd.program_dir = dir.toStdString();
    if (load_settings(pd) != LoadResult::Ok) return false;

    const QString odd = dir + "/gazou/ちょっと 変な \"名前\" の's フォルダ";
    QDir().mkpath(odd);
    QImage img(200, 260, QImage::Format_RGB32);
    img.fill(QColor(120, 90, 160));
    if (!img.save(odd + "/顔 1.png")) return false;
    QFile bad(odd + "/not a picture.jpg");
    if (!bad.open(QIODevice::WriteOnly)) return false;
    bad.write("this is not a picture at all\n");
    bad.close();

    std::vector<ProfileEntry> e;
    e.push_back({"Mentu", "Ninzu", "6"});
    const std::string good = (odd + "/顔 1.png").toStdString();
    const std::string broken = (odd + "/not a picture.jpg").toStdString();
    const struct {
        const char* name;
        const char* sex;
        std::string gazo[4];
    } sets[] = {{"ごまふ", "1", {good, broken, good, broken}},
                {"てつ", "2", {broken, good, broken, good}}};
    for (int i = 0; i < 2; ++i) {
        const std::string sec = "Sanka" + std::to_string(5 + i);
        e.push_back({sec, "Name", sets[i].name});
        for (int j = 0; j < 4; ++j)
            e.push_back({sec, "Gazo" + std::to_string(j + 1), sets[i].gazo[j]});
        e.push_back({sec, "Sex", sets[i].sex});
    }
    // A ranking worth keeping, and a high score above the usual totals of a match.
    e.push_back({"HiScore", "Player", "むかし"});
    e.push_back({"HiScore", "Score", "-50"});
    for (int j = 1; j <= 10; ++j) {
        const std::string sec = "Lank" + std::to_string(j);
        e.push_back({sec, "Name", "記録" + std::to_string(j)});
        e.push_back({sec, "Ten", std::to_string(-50 + 300 * j)});
        e.push_back({sec, "Date", "2001/02/0" + std::to_string(j % 10)});
        e.push_back({sec, "Time", "12:34:" + std::to_string(10 + j)});
    }
    // The computer's jingle is no MIDI file and the loser's voice no wave.
    e.push_back({"Saundo", "Oto3", broken});
    e.push_back({"Saundo", "Oto7", (dir + "/sound/Cafe_GM.mid").toStdString()});
    return write_profile_strings(e, settings_path(dir.toStdString()));
}

Options parse(int argc, char** argv) {
    Options o;
    o.seed = static_cast<uint64_t>(Clk::now().time_since_epoch().count()) % 1000000007ULL;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seconds") {
            o.seconds = std::stoi(value());
        } else if (a == "--seed") {
            o.seed = std::stoull(value());
        } else if (a == "--assets") {
            o.assets = value();
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--trace") {
            g_trail.echo = true;
        } else {
            std::fprintf(stderr,
                         "usage: kavalo_soak [--seconds N] [--seed S] [--assets DIR] [--quiet] "
                         "[--trace]\n");
            std::exit(2);
        }
    }
    return o;
}

}  // namespace
}  // namespace kavalo

namespace {
// The offscreen platform's notes about what it cannot do are noise here; anything else shows.
void message_handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (msg.startsWith(QLatin1String("This plugin does not support")) ||
        msg.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "qt %d: %s\n", static_cast<int>(type), msg.toUtf8().constData());
    if (type == QtFatalMsg) std::abort();
}
}  // namespace

int main(int argc, char** argv) {
    using namespace kavalo;
    qInstallMessageHandler(message_handler);
    const Options opt = parse(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A real mixer and sequencer behind a device that plays to nowhere.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    // The pace and sound choices the monkey makes stay apart from the person's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
#ifdef KAVALO_SOAK_SANITIZED
    __sanitizer_set_death_callback(print_trail_on_death);
#endif
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    prefer_proportional_japanese_fallback();  // as the program does

    std::printf("kavalo_soak: seed %llu, %d s\n", static_cast<unsigned long long>(opt.seed),
                opt.seconds);
    std::fflush(stdout);
    QTemporaryDir dir;
    if (!dir.isValid() || !prepare_program_folder(dir.path(), QString::fromStdString(opt.assets))) {
        std::fprintf(stderr, "FAIL: cannot prepare the program folder\n");
        return 1;
    }
    Soak soak(opt, dir.path());
    return soak.run();
}
