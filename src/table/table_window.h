#pragma once
// Form1: the table window. Its scene (table/table_scene.h) is the engine's View; the window
// turns the person's clicks and keys into engine calls, lays the table out again when its
// size changes, and owns the menus and the table's lifetime. Coordinates are pixels of the
// central widget, the client area below the menu bar.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/view.h"
#include "model/program_data.h"
#include "table/preferences.h"
#include "table/table_layout.h"
#include "table/table_scene.h"

class QAction;
class QKeyEvent;
class QEventLoop;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace kavalo {

class HistoryDatabase;
class HistoryRecorder;

// What the window asks of the program when it goes away.
struct TableHooks {
    // 最初から始める: true when the person wants to change the members.
    std::function<void(bool change_members)> restart;
    // 終了 or the window closed: end the program.
    std::function<void()> exit;
    // Whether a running match is kept for the next start; leaving it then needs no question.
    std::function<bool()> match_kept;
};

// The window around the table scene: the menus, the person's clicks and keys, the
// preferences, the history, and the window's lifetime (pauses that keep it alive, and the
// commands that take the table away while the engine runs).
class TableWindow : public QMainWindow, private SceneHost {
    Q_OBJECT
  public:
    static constexpr int kPictures = PictureId::kCount;
    static constexpr int kClientWidth = TableLayout::kBaseWidth;
    static constexpr int kClientHeight = TableLayout::kBaseHeight;
    static constexpr double kOuterWidth = TableScene::kOuterWidth;
    static constexpr double kOuterHeight = TableScene::kOuterHeight;

    // pd must outlive the window. rnd: the engine's random source (default: clock-seeded).
    TableWindow(ProgramData& pd, TableHooks hooks, std::unique_ptr<RandomSource> rnd = nullptr,
                QWidget* parent = nullptr);
    ~TableWindow() override;

    Engine& engine() { return *engine_; }
    // The engine's View: the pictures, labels and buttons of the table.
    TableScene& scene() { return *scene_; }
    CardPicture* img(int i) const { return scene_->img(i); }
    QWidget* surface() const;
    // Pauses and card-motion sleeps are multiplied by this factor (tests run with 0).
    void set_time_scale(double s) { time_scale_ = s; }
    // The player's pace, sound and strength choices (read at start, saved when changed from the
    // menu). strength is for the computer players.
    const Preferences& preferences() const override { return prefs_; }
    void set_preferences(const Preferences& prefs);
    // The computer players of seats 2-4 as the chosen strength says (engine/strengths.h).
    void seat_computer_players();
    // The window comes up where it was last left (place, size, maximised; per user, in the
    // preferences file) and keeps that when it goes. Off unless called (tests leave it off).
    void remember_window_place();
    // The history database beside the settings file, opened on first use; nullptr when it
    // cannot be opened (told once; a missing SQLite driver once in the program's run).
    HistoryDatabase* history();
    // The Qt SQL driver the history is opened with (tests name one that does not exist).
    void set_history_driver(const QString& driver) { history_driver_ = driver; }
    int resize_state() const { return resize_state_; }
    int layout_count() const { return scene_->layout_count(); }
    QSize upright_size() const { return TableLayout::kUpright; }
    QSize side_size() const { return TableLayout::kSide; }
    QRect table_rect() const { return scene_->layout().table(); }
    // The table is laid out at 792 x 520 and shown scaled by stage_scale() into stage_rect()
    // (surface pixels); base_rect() is a control's place in the unscaled layout.
    double stage_scale() const { return scene_->stage_scale(); }
    QRect stage_rect() const { return scene_->stage_rect(); }
    QRect base_rect(const QWidget* w) const { return scene_->base_rect(w); }
    // The seat whose turn it is (0 = none) and the prompt of the message bar.
    int turn_seat() const { return scene_->turn_seat(); }
    QString prompt() const { return scene_->prompt(); }
    // The person's card the keyboard focus is on, 0 = none.
    int focused_card() const { return scene_->focused_card(); }
    // Where a call question is shown: beside the table's groups, clear of the discard pile and
    // of the person's hand (global coordinates, for a box of `box` size).
    QPoint call_question_place(QSize box) const { return scene_->call_question_place(box); }

    // Goes on with a saved match on this fresh table (engine/saved_match.h); false when the
    // engine could not take it (a game already running, a refused random state).
    bool resume_match(const SavedMatch& match);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    enum class Pending { None, Exit, StartOverSame, StartOverChange };

    // --- SceneHost
    QWidget* host_window() override { return this; }
    void throw_if_gone() override;
    // Waits ms as it is (the pace already applied).
    void wait_for(int ms) override;
    void hold_input(int ms) override;
    int scaled(int ms) const override;
    void menus_changed(bool start_enabled, bool bgm_on) override;
    bool start_offered() const override;

    void build_menu();
    // The pace, sound and strength items of the file menu and the statistics item of the help
    // menu (table/table_choices.cpp).
    void build_choice_menus(QMenu* file, QMenu* help);
    void check_choice_items();
    void window_resized();

    // Whether a match is under way (leaving it now loses it, unless it is kept).
    bool match_running() const { return pd_.game_no > 0; }
    // 最初から始める during a match: the match is lost; the person may go back.
    bool may_throw_match_away(const QString& why);
    bool confirm_deferred_exit(bool kept);

    void request_gone(Pending p);
    void carry_out_pending();
    void after_entry(EngineResult r);

    void on_card_clicked(int index);
    void on_command(Cmd cmd);
    void on_start_chosen();
    void on_hint();
    void on_bgm();
    void on_replay();
    void on_clear();
    void on_end();
    // 終了 and the close button: a running match is only left when the person agrees.
    bool may_leave();
    void run_deferred();
    void on_rule();
    void on_version();
    void on_last_game();   // table/table_history.cpp
    void on_statistics();  // table/statistics_window.cpp, with the history's opening below
    // Writes the preferences after a menu choice; the first failure of the run is told.
    void keep_preferences();
    // Opens the history on first use without telling anything; the notice of the opening
    // waits in the database for take_history_notice().
    HistoryDatabase* open_history();
    QString take_history_notice();
    // over: the window the box belongs to and stays in front of (default: the table).
    void report_history(const QString& text, QWidget* over = nullptr);
    void on_timer();

    ProgramData& pd_;
    TableHooks hooks_;
    std::unique_ptr<RandomSource> rnd_;
    SystemClock clock_;
    std::unique_ptr<TableScene> scene_;
    std::unique_ptr<Engine> engine_;

    QAction* mnu_kaisi_ = nullptr;
    QAction* mnu_bgm_ = nullptr;
    QAction* mnu_hint_ = nullptr;
    QAction* mnu_replay_ = nullptr;
    QAction* mnu_clear_ = nullptr;
    QAction* mnu_last_game_ = nullptr;
    QAction* mnu_end_ = nullptr;
    QAction* menu_rule_ = nullptr;
    QAction* mnu_version_ = nullptr;
    QAction* mnu_statistics_ = nullptr;
    QAction* mnu_voices_ = nullptr;
    QAction* mnu_jingles_ = nullptr;
    std::vector<QAction*> mnu_speed_;     // one per GameSpeed
    std::vector<QAction*> mnu_strength_;  // one per strength, in the order of strengths()
    QTimer* Timer1_ = nullptr;

    int resize_state_ = 0;

    // Time and re-entrancy
    double time_scale_ = 1.0;
    QEventLoop* pause_loop_ = nullptr;
    Pending pending_ = Pending::None;
    bool replay_asking_ = false;
    bool leave_asking_ = false;
    bool players_pending_ = false;  // a change of strength waits for the turn to unwind
    // A menu command whose key reached a question box during a computer's turn; it runs once
    // the turn has unwound.
    QPointer<QAction> deferred_;
    QString deferred_note_;  // while a deferred command runs: that it was given earlier
    bool bgm_on_ = false;    // music on, as the engine last showed it
    bool gone_ = false;      // the pending command has been carried out

    // Choices and history
    Preferences prefs_;
    std::unique_ptr<HistoryDatabase> history_db_;
    QString history_driver_;  // empty: HistoryDatabase's own
    std::unique_ptr<HistoryRecorder> recorder_;
    bool history_opened_ = false;
    bool remember_place_ = false;
};

// The four default characters at seats 1-4 (material sets 1-4), until the start menu exists.
void seat_default_members(ProgramData& pd);

}  // namespace kavalo
