#pragma once
// The table scene: the engine's View. It owns the card pictures, labels and buttons on the
// table surface, places them by TableLayout and shows them scaled by its Stage, moves the
// cards, and opens the windows, speech and sounds the engine asks for. Time, questions'
// owner and the person's choices come from its host, the table window.

#include <QObject>
#include <QPointF>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/view.h"
#include "model/program_data.h"
#include "table/preferences.h"
#include "table/table_layout.h"

class QLabel;
class QPushButton;

namespace kavalo {

class Engine;
class MidiPlayer;
class SpeechWindow;
class ResultsWindow;

// The keys of the seven buttons, in Cmd order: ﾁｰﾄｲﾂ, ｶﾝ, ﾎﾟﾝ, ﾁｰ, 7, 付ける, 捨てる.
inline constexpr char kCommandKeys[kCmdCount + 1] = "TKPCSLD";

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

// What the scene needs of the window that shows it: the pace and sound choices, the waits
// that keep the window alive, and the end of the table (TableGone) while the engine runs.
class SceneHost {
  public:
    virtual const Preferences& preferences() const = 0;
    // The window that owns the scene's questions and windows.
    virtual QWidget* host_window() = 0;
    virtual void throw_if_gone() = 0;
    // Waits ms as it is (the pace already applied), held input and all.
    virtual void wait_for(int ms) = 0;
    virtual void hold_input(int ms) = 0;
    // ms multiplied by the tests' time scale.
    virtual int scaled(int ms) const = 0;
    // The menu items the engine's controls switch: ゲーム開始 and ＢＧＭ演奏.
    virtual void menus_changed(bool start_enabled, bool bgm_on) = 0;
    // Whether the message bar offers to start a match (no match, ゲーム開始 open).
    virtual bool start_offered() const = 0;

  protected:
    ~SceneHost() = default;
};

class TableScene : public QObject, public View {
    Q_OBJECT
  public:
    static constexpr int kPictures = PictureId::kCount;
    static constexpr int kClientWidth = TableLayout::kBaseWidth;
    static constexpr int kClientHeight = TableLayout::kBaseHeight;
    static constexpr double kOuterWidth = 800;   // 12000 twips
    static constexpr double kOuterHeight = 567;  // 8500 twips

    // pd and host must outlive the scene.
    TableScene(ProgramData& pd, SceneHost& host);
    ~TableScene() override;
    // The engine whose state the scene shows; set once, before any View call.
    void set_engine(const Engine* engine) { engine_ = engine; }
    // The surface, a child of the host window (made first, so the window can take it as its
    // central widget), then the 139 pictures, the labels and the buttons on it.
    void make_surface();
    void build();
    void make_speech_window();

    TableSurface* surface() const { return surface_; }
    CardPicture* img(int i) const { return img_[static_cast<size_t>(i)]; }
    QPushButton* command_button(Cmd c) const { return cmd_[static_cast<size_t>(c)]; }
    QLabel* name_plate(int seat) const { return lblname_[static_cast<size_t>(seat - 1)]; }
    QLabel* prompt_label() const { return prompt_label_; }
    void set_prompt_label(QLabel* l) { prompt_label_ = l; }
    // The players' pictures as the settings give them when the table opens.
    void set_seat_picture(int n, const std::string& path) { seat_picture_[n] = path; }

    int layout_count() const { return layout_count_; }
    const TableLayout& layout() const { return layout_; }
    double stage_scale() const { return stage_.scale; }
    QRect stage_rect() const;
    QRect base_rect(const QWidget* w) const { return base(w); }
    int turn_seat() const { return turn_seat_; }
    QString prompt() const;
    int focused_card() const { return focus_card_; }
    QPoint call_question_place(QSize box) const;
    // The re-layout for a new area of the surface: the base layout scaled into it.
    void relayout_for(QSize area);

    // Keyboard play over the person's hand.
    std::vector<int> hand_in_order() const;
    void move_focus(int card);
    void press_command_key(Cmd cmd);
    void hide_speech();
    void release_midi();
    // Brings the music player back for a fresh table's load.
    void open_midi();

    // move_picture: moves picture idx from (x1, y1) to (x2, y2) in 30-pixel steps, sleeping step_ms
    // ms and letting events run between steps. May throw TableGone between steps.
    void move_picture(int idx, int x1, int y1, int x2, int y2, int step_ms);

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
    void card_raised(int card_no, bool raised) override;
    void arrange(int seat) override;
    void deal_card(int seat, int i, int card_no) override;
    void draw_card(int seat, int card_no) override;
    void discard_card(int seat, int slot, int card_no) override;
    void pile_changed() override;
    void move_to_table(int seat, int slot, int card_no, int group) override;
    void tietoi_claim(int seat, int card_no) override;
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

  signals:
    void card_clicked(int index);
    void command(int cmd);

  private:
    // A card's place away from the hands, kept so that a re-layout can put it back.
    struct Place {
        enum Kind { None, Group, Run, Ninth, Seat } kind = None;
        int a = 0;  // group place 1-8, or the seat
        int q = 0;  // position on the seat's hand line
    };

    void compute_table_rect(QSize area);
    void place_labels_and_buttons();
    void place_middle_column();
    void place_hand(int seat, bool show_backs);
    void place_table_card(int card_no);
    void restack(int card_no);

    // Placing in the unscaled layout; the control is shown at to_screen() of it.
    QRect base(const QWidget* w) const;
    void put(QWidget* w, QPoint p);
    void put(QWidget* w, int x, int y) { put(w, QPoint(x, y)); }
    void put_rect(QWidget* w, const QRect& r);
    void size_to(QWidget* w, QSize size);
    QRect to_screen(const QRect& r) const { return stage_.to_screen(r); }

    // Whose turn it is and what the person is to do: name plates and the message bar.
    void show_turn();
    // The break marks of the run grid (CardPicture::set_gap_before), from the cards' places.
    void mark_run_gaps();

    int k_of(int n) const { return TableLayout::first_place(n); }
    QPoint seat_pos(int seat, int q) const { return layout_.seat_pos(seat, q); }
    QPoint stock_pos() const { return layout_.stock(); }
    QPoint pile_pos() const { return layout_.discard_top(); }
    int q_of_slot(int seat, int slot) const;
    void wait_for(int ms) { host_.wait_for(ms); }
    void throw_if_gone() { host_.throw_if_gone(); }
    void hold_input(int ms) { host_.hold_input(ms); }
    int scaled(int ms) const { return host_.scaled(ms); }

    ProgramData& pd_;
    SceneHost& host_;
    const Engine* engine_ = nullptr;
    std::unique_ptr<MidiPlayer> midi_;

    TableSurface* surface_ = nullptr;
    std::array<CardPicture*, PictureId::kCount> img_{};
    std::array<QLabel*, 4> lblten_{};
    std::array<QLabel*, 4> lblname_{};
    QLabel* lblkai_ = nullptr;
    QLabel* lblhiname_ = nullptr;
    QLabel* lblscore_ = nullptr;
    QLabel* lblinfo_ = nullptr;
    QLabel* lblzan1_ = nullptr;
    QLabel* lblzan2_ = nullptr;
    std::array<QPushButton*, kCmdCount> cmd_{};
    SpeechWindow* speech_ = nullptr;
    ResultsWindow* form2_ = nullptr;

    TableLayout layout_;  // the base layout; shown through stage_
    Stage stage_;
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
    int turn_seat_ = 0;
    int focus_card_ = 0;
    int focus_pos_ = 0;  // the focus's position in the hand, kept when its card leaves
    int last_discarder_ = 0;
    QLabel* prompt_label_ = nullptr;
    std::array<QLabel*, 2> lblhicap_{};  // what the high-score boxes hold
    std::string seat_picture_[9];
    bool midi_is_jingle_ = false;  // the open piece is not the music while playing
};

}  // namespace kavalo
