#pragma once
// Form1: the table window. It shows the game the engine plays (it is the engine's View),
// turns the person's clicks into engine calls, and lays the table out again when its size
// changes. Coordinates are pixels of the central widget, the client area below the menu bar.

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
class MidiPlayer;
class SpeechWindow;
class ResultsWindow;

// One picture control img(N): draws its card picture stretched to its own size.
class CardPicture : public QWidget {
    Q_OBJECT
  public:
    CardPicture(int index, QWidget* parent);
    int index() const { return index_; }
    // The CardArt picture shown (its img index); img(86) shows the newest discard's face.
    void set_art(int art_index);
    int art() const { return art_; }
    // The seat (1-4) whose meld the card belongs to, marked in a corner; 0 = no mark.
    void set_marker(int seat);
    int marker() const { return marker_; }
    // A run card whose lower neighbour is missing while a lower card of the suit lies there:
    // a break is drawn at its left edge, so that 5 and 7 do not read as a run.
    void set_gap_before(bool on);
    bool gap_before() const { return gap_before_; }
    // The keyboard's focus ring.
    void set_focused(bool on);
    bool focused() const { return focused_; }

  signals:
    void clicked(int index);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    int index_;
    int art_;
    int marker_ = 0;
    bool gap_before_ = false;
    bool focused_ = false;
    bool pressed_ = false;
};

// The drawing surface under the pictures: the table and its lines, kept as last drawn.
class TableSurface : public QWidget {
    Q_OBJECT
  public:
    explicit TableSurface(QWidget* parent);
    // Clears the surface and draws the table for rectangle (l, t)-(r, b), columns w wide.
    void draw_table(int l, int t, int r, int b, int w, QSize area);
    // The drawing is made at the normal size and shown scaled by `scale` from `origin`.
    void set_stage(double scale, QPointF origin);

  signals:
    void resized();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    int l_ = 0, t_ = 0, r_ = 0, b_ = 0, w_ = 0;
    QSize area_;
    bool drawn_ = false;
    double scale_ = 1;
    QPointF origin_;
};

// What the window asks of the program when it goes away.
struct TableHooks {
    // 最初から始める: true when the person wants to change the members.
    std::function<void(bool change_members)> restart;
    // 終了 or the window closed: end the program.
    std::function<void()> exit;
    // Whether a running match is kept for the next start; leaving it then needs no question.
    std::function<bool()> match_kept;
};

class TableWindow : public QMainWindow, public View {
    Q_OBJECT
  public:
    static constexpr int kPictures = 139;
    static constexpr int kClientWidth = 792;     // client area below the menu bar of an outer
    static constexpr int kClientHeight = 520;    // size of 12000 x 8500 twips
    static constexpr double kOuterWidth = 800;   // 12000 twips
    static constexpr double kOuterHeight = 567;  // 8500 twips

    // pd must outlive the window. rnd: the engine's random source (default: clock-seeded).
    TableWindow(ProgramData& pd, TableHooks hooks, std::unique_ptr<RandomSource> rnd = nullptr,
                QWidget* parent = nullptr);
    ~TableWindow() override;

    Engine& engine() { return *engine_; }
    CardPicture* img(int i) const { return img_[static_cast<size_t>(i)]; }
    QWidget* surface() const;
    // Pauses and card-motion sleeps are multiplied by this factor (tests run with 0).
    void set_time_scale(double s) { time_scale_ = s; }
    // The player's pace, sound and strength choices (read at start, saved when changed from the
    // menu). strength is for the computer players.
    const Preferences& preferences() const { return prefs_; }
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
    int layout_count() const { return layout_count_; }
    QSize upright_size() const { return {w_, h_}; }
    QSize side_size() const { return {ws_, hs_}; }
    QRect table_rect() const { return QRect(QPoint(L_, T_), QPoint(R_, B_)); }
    // The table is laid out at 792 x 520 and shown scaled by stage_scale() into stage_rect()
    // (surface pixels); base_rect() is a control's place in the unscaled layout.
    double stage_scale() const { return scale_; }
    QRect stage_rect() const;
    QRect base_rect(const QWidget* w) const { return base(w); }
    // The seat whose turn it is (0 = none) and the prompt of the message bar.
    int turn_seat() const { return turn_seat_; }
    QString prompt() const;
    // The person's card the keyboard focus is on, 0 = none.
    int focused_card() const { return focus_card_; }
    // Where a call question is shown: beside the table's groups, clear of the discard pile and
    // of the person's hand (global coordinates, for a box of `box` size).
    QPoint call_question_place(QSize box) const;

    // Goes on with a saved match on this fresh table (engine/saved_match.h); false when the
    // engine could not take it (a game already running, a refused random state).
    bool resume_match(const SavedMatch& match);

    // IDO: moves picture idx from (x1, y1) to (x2, y2) in 30-pixel steps, sleeping slp_tm ms
    // and letting events run between steps. May throw TableGone between steps.
    void IDO(int idx, int x1, int y1, int x2, int y2, int slp_tm);

    // --- View
    void pause(int ms) override;
    void let_events_run() override;
    Answer message(const std::string& text, const std::string& title, Buttons buttons,
                   Icon icon) override;
    void reset_table(int stock_count) override;
    void restore_table() override;
    void labels_changed(const TableLabels& labels) override;
    void high_score_changed(const std::string& name, int score) override;
    void banner_changed(const std::string& text) override;
    void controls_changed(const Controls& controls) override;
    void turn_changed(int seat) override;
    void card_raised(int cd_no, bool raised) override;
    void arrange(int seat) override;
    void deal_card(int seat, int i, int cd_no) override;
    void draw_card(int seat, int cd_no) override;
    void discard_card(int seat, int slot, int cd_no) override;
    void pile_changed() override;
    void move_to_table(int seat, int slot, int cd_no, int group) override;
    void tietoi_claim(int seat, int cd_no) override;
    void open_winner_hand(int seat) override;
    void open_hands(int seat_mask) override;
    void stock_refill(bool stock_shown) override;
    void speech(int speaker, const std::string& text, int ms) override;
    void show_results() override;
    void show_ranking() override;
    void show_cutin(const CutInScreen& screen) override;
    void midi_file(const std::string& path) override;
    void midi_play() override;
    void midi_stop() override;
    void midi_play_loop2() override;
    void play_wave(const std::string& path, int mode) override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    enum class Pending { None, Exit, StartOverSame, StartOverChange };
    // A card's place away from the hands, kept so that a re-layout can put it back.
    struct Place {
        enum Kind { None, Group, Run, Ninth, Seat } kind = None;
        int a = 0;  // group place 1-8, or the seat
        int q = 0;  // position on the seat's hand line
    };

    void build_menu();
    // The pace, sound and strength items of the file menu and the statistics item of the help
    // menu (table/table_choices.cpp).
    void build_choice_menus(QMenu* file, QMenu* help);
    void check_choice_items();
    void build_controls();
    void form_resize();
    void relayout_for(QSize area);
    void compute_table_rect(QSize area);
    void place_labels_and_buttons(QSize area, double a);
    void place_middle_column();
    void place_hand(int seat, bool show_backs);
    void place_table_card(int cd_no);
    void restack(int cd_no);

    // Placing in the unscaled layout; the control is shown at to_screen() of it.
    QRect base(const QWidget* w) const;
    void put(QWidget* w, QPoint p);
    void put(QWidget* w, int x, int y) { put(w, QPoint(x, y)); }
    void put_rect(QWidget* w, const QRect& r);
    void size_to(QWidget* w, QSize size);
    QRect to_screen(const QRect& r) const;
    // A table card's place kept inside the table's rectangle.
    QPoint inside_table(QPoint p) const;

    // Whose turn it is and what the person is to do: name plates and the message bar.
    void show_turn();
    // Keyboard play over the person's hand.
    std::vector<int> hand_in_order() const;
    void move_focus(int card);
    void press_command_key(Cmd cmd);
    // The break marks of the run grid (CardPicture::set_gap_before), from the cards' places.
    void mark_run_gaps();
    // Whether a match is under way (leaving it now loses it, unless it is kept).
    bool match_running() const { return pd_.game_no > 0; }
    // 最初から始める during a match: the match is lost; the person may go back.
    bool may_throw_match_away(const QString& why);
    bool confirm_deferred_exit(bool kept);

    int k_of(int n) const { return n <= 4 ? 4 : 8 - n; }
    QPoint seat_pos(int seat, int q) const;
    QPoint group_pos(int d, int suit) const;
    QPoint run_pos(int cd_no) const;
    QPoint ninth_pos(int suit) const;
    QPoint stock_pos() const;
    QPoint pile_pos() const;
    int slot_first(int seat) const { return 54 + (seat - 1) * 8; }
    int q_of_slot(int seat, int slot) const;

    int scaled(int ms) const;
    // Waits ms as it is (the pace already applied).
    void wait_for(int ms);
    void hold_input(int ms);
    void throw_if_gone();
    void request_gone(Pending p);
    void carry_out_pending();
    void after_entry(EngineResult r);
    void release_midi();

    void on_card_clicked(int index);
    void on_command(Cmd cmd);
    void on_kaisi();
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
    void on_last_game();   // table/replay_window.cpp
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
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<MidiPlayer> midi_;

    TableSurface* surface_ = nullptr;
    std::array<CardPicture*, kPictures> img_{};
    std::array<QLabel*, 4> lblten_{};
    std::array<QLabel*, 4> lblname_{};
    QLabel* lblkai_ = nullptr;
    QLabel* lblhiname_ = nullptr;
    QLabel* lblscore_ = nullptr;
    QLabel* lblinfo_ = nullptr;
    QLabel* lblzan1_ = nullptr;
    QLabel* lblzan2_ = nullptr;
    std::array<QPushButton*, kCmdCount> cmd_{};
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
    SpeechWindow* speech_ = nullptr;
    ResultsWindow* form2_ = nullptr;

    // Layout state
    int resize_state_ = 0;
    int L_ = 0, R_ = 0, T_ = 0, B_ = 0;
    int w_ = 49, h_ = 65, ws_ = 65, hs_ = 49;
    int layout_count_ = 0;
    int moving_ = -1;  // picture in motion; a re-layout leaves it on its course
    std::array<Place, kCards + 1> place_{};
    std::array<bool, kCards + 1> raised_{};
    struct Placed {
        QRect base;   // in the unscaled layout
        QRect shown;  // as last set on the widget
    };
    std::unordered_map<const QWidget*, Placed> base_;
    std::unordered_map<const QWidget*, QFont> base_font_;
    double scale_ = 1;
    QPointF origin_;
    int turn_seat_ = 0;
    int focus_card_ = 0;
    int focus_pos_ = 0;  // the focus's position in the hand, kept when its card leaves
    int last_discarder_ = 0;
    QLabel* prompt_label_ = nullptr;
    std::array<QLabel*, 2> lblhicap_{};  // what the high-score boxes hold
    std::string seat_picture_[9];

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
    bool midi_is_jingle_ = false;  // the open piece is not the music while playing
    std::unique_ptr<HistoryDatabase> history_db_;
    QString history_driver_;  // empty: HistoryDatabase's own
    std::unique_ptr<HistoryRecorder> recorder_;
    bool history_opened_ = false;
    bool remember_place_ = false;
};

// The four default characters at seats 1-4 (material sets 1-4), until the start menu exists.
void seat_default_members(ProgramData& pd);

}  // namespace kavalo
