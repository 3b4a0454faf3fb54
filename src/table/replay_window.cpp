// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/replay_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "history/history_db.h"
#include "review/recorded.h"
#include "review/review_store.h"
#include "table/card_art.h"
#include "table/message_box.h"
#include "table/review_graph.h"

namespace kavalo {

namespace {

// The literal reaches translate() through a variable, which Qt's extraction tool cannot follow, so
// callers wrap it in QT_TRANSLATE_NOOP. Both must name the context "ReplayWindow", also in the
// chooser's texts, or the lookup finds nothing.
QString tr_k(const char* s) {
    return QCoreApplication::translate("ReplayWindow", s);
}

// Seats count from 1 and the members array from 0. A frame without a seat gives an empty name,
// which frame_text takes as a sign to leave out the "name: " prefix.
QString member(const RecordedGame& g, int seat) {
    if (seat < 1 || seat > 4) return {};
    return QString::fromStdString(g.members[static_cast<size_t>(seat - 1)]).trimmed();
}

// Mark::None gives an empty string, and mark_move_list tests for that before appending anything to
// a row.
QString mark_text(Mark m) {
    switch (m) {
        case Mark::Doubtful:
            return tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "疑問手"));
        case Mark::Bad:
            return tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "悪手"));
        case Mark::None:
            break;
    }
    return {};
}

// Any mark but Bad gets the lighter orange, so callers check for Mark::None first.
QColor mark_colour(Mark m) {
    return m == Mark::Bad ? QColor(0xC0, 0x00, 0x00) : QColor(0xC0, 0x60, 0x00);
}

QString points(double v) {
    return QString::number(v, 'f', 1);
}

// Turns begin with a draw (or the deal); ↑ ↓ step between those frames.
bool starts_turn(const ReplayFrame& f) {
    return f.event == ReplayFrame::Event::Deal || f.event == ReplayFrame::Event::Draw;
}

// The words of a move's kind, as the table says them.
QString move_word(MoveKind kind) {
    switch (kind) {
        case MoveKind::Pass:
            return tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "パス"));
        case MoveKind::Tietoi:
            return QStringLiteral("ﾁｰﾄｲﾂ");
        case MoveKind::Kan:
            return QStringLiteral("ｶﾝ");
        case MoveKind::Pon:
            return QStringLiteral("ﾎﾟﾝ");
        case MoveKind::Chi:
            return QStringLiteral("ﾁｰ");
        case MoveKind::Seven:
            return QStringLiteral("7");
        case MoveKind::LayOffGroup:
        case MoveKind::LayOffRun:
            return tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "付ける"));
        case MoveKind::Discard:
            return tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "捨てる"));
    }
    return {};
}

}  // namespace

// An empty result means the frame has nothing to say; the move list then shows a dash, so that
// list rows and frames keep the same index.
QString frame_text(const ReplayFrame& f, const RecordedGame& game) {
    using E = ReplayFrame::Event;
    const QString who = member(game, f.seat);
    auto with = [&](const QString& what) {
        return who.isEmpty() ? what : who + QStringLiteral(": ") + what;
    };
    switch (f.event) {
        case E::Deal:
            return tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "配る"));
        case E::Draw: {
            // The drawn card is read from the last slot, kSlots, of the frame's own state. A seat
            // out of range or an empty slot leaves just the word for drawing.
            const int cd = f.seat >= 1 && f.seat <= 4 ? f.state.hand(f.seat, kSlots) : 0;
            return with(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "引く")) +
                        (cd > 0 ? QStringLiteral(" ") + card_name(cd) : QString()));
        }
        // The pile, all but its top, shuffled back into the stock.
        case E::Refill:
            return tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "山の作り直し"));
        case E::GameEnd:
            return tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "ゲーム終了"));
        case E::Streak:
        case E::MatchEnd:
            return {};
        default:
            break;
    }
    // A call's cards going to the table come after the call itself.
    if (!f.has_move)
        return f.event == E::Meld ? with(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "場に出す")))
                                  : QString();
    // The discarded card is named from last_discard in the frame's state, not from the move's
    // slot.
    if (f.move.kind == MoveKind::Discard)
        return with(move_word(f.move.kind) + QStringLiteral(" ") + card_name(f.state.last_discard));
    return with(move_word(f.move.kind));
}

// The table must be the position the move was chosen in, because the move names hand slots and not
// cards. A seat out of range gives the bare word, and slots outside 1 to kSlots are skipped.
QString move_text(const Move& move, const GameState& table, int seat) {
    QString text = move_word(move.kind);
    if (seat < 1 || seat > kPlayers) return text;
    for (int i = 0; i < move.n && i < 4; ++i) {
        const int slot = move.slot[static_cast<size_t>(i)];
        if (slot < 1 || slot > kSlots) continue;
        // For a claim with slots 2, 3 and kSlots, the first two come from the hand; the last is
        // still empty there, so its card is taken from last_discard.
        int cd = table.hand(seat, slot);
        // A call's claimed card is still the discard on offer.
        if (cd <= 0 && move.claims && slot == kSlots) cd = table.last_discard;
        if (cd > 0) text += QStringLiteral(" ") + card_name(cd);
    }
    return text;
}

// The table of one frame: a row per seat with its hand face up, the cards laid on the table by
// each seat beside them, and the discard pile's top and the stock in the middle. Card sizes
// follow the widget's size.
class ReplayBoard : public QWidget {
  public:
    explicit ReplayBoard(QWidget* parent) : QWidget(parent) {
        setMinimumSize(420, 320);
        setObjectName(QStringLiteral("replay_board"));
    }
    // Keeps the pointers without copying, and update() only schedules the painting. Both objects
    // must therefore stay where they are until the next call; show_game replaces the frames and
    // hands over new pointers before control returns to the event loop.
    void show_frame(const ReplayFrame* f, const RecordedGame* g) {
        frame_ = f;
        game_ = g;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 96, 48));
        if (!frame_ || !game_) return;
        const GameState& s = frame_->state;
        // Five rows: the stock and pile, then the four seats.
        const int row_h = height() / 5;
        // The 22 pixels leave room for the caption above the cards, which are drawn 18 below the
        // row's top. In a board 420 by 320 a row is 64 high, the card 42 and its width 42 * 49 /
        // 65 = 31.
        int ch = std::max(20, row_h - 22);
        int cw = ch * 49 / 65;
        // Narrowed (the review panel beside it), a hand of eight still fits across.
        if (cw > (width() - 16) / (kSlots + 2)) {
            // At 420 wide and 600 high the row would allow a card 73 wide, but (420 - 16) / 10 =
            // 40 is the limit for a hand of eight, so the height is worked back from the width: 40
            // * 65 / 49 = 53.
            cw = std::max(12, (width() - 16) / (kSlots + 2));
            ch = cw * 65 / 49;
        }
        const QSize cs(cw, ch);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(std::max(10, row_h / 7));
        p.setFont(f);
        // Middle row: stock and discard top.
        int x = 8, y = 4;
        p.drawPixmap(x, y + 18, CardArt::back(cs));
        const QString stock =
            tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "山")) + QStringLiteral(" %1").arg(s.stock_left);
        p.drawText(x, y + 14, stock);
        // The pile starts past the stock's card and its caption, whichever is wider (a longer
        // word than 山 on a narrowed board would run into 捨て札).
        x += std::max(cw, p.fontMetrics().horizontalAdvance(stock)) + 16;
        p.drawText(x, y + 14, tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "捨て札")));
        for (int i = 1; i <= s.discard_count && i <= 24; ++i) {
            const int cd = s.discard_pile(i);
            if (cd > 0) p.drawPixmap(x + (i - 1) * (cw / 3), y + 18, CardArt::face(cd, cs));
        }
        for (int seat = 1; seat <= kPlayers; ++seat) {
            y = row_h * seat + 2;
            const bool acting = frame_->seat == seat;
            p.setPen(acting ? QColor(255, 230, 80) : Qt::white);
            p.drawText(8, y + 14,
                       member(*game_, seat) + QStringLiteral("  %1").arg(
                                                  frame_->totals[static_cast<size_t>(seat - 1)]));
            x = 8;
            for (int slot = 1; slot <= kSlots; ++slot) {
                const int cd = s.hand(seat, slot);
                // An empty slot takes no room: x advances only for a card drawn, so the hand
                // closes up.
                if (cd <= 0) continue;
                p.drawPixmap(x, y + 18, CardArt::face(cd, cs));
                x += cw + 2;
            }
            // The cards this seat put on the table, overlapping.
            x = std::max(x + cw / 2, width() / 2);
            // Goes through the card numbers, so laid cards appear in card order and not in the
            // order they were played. They start at the middle of the board, or half a card past a
            // hand that reaches further, and each covers three fifths of the one before.
            for (int cd = 1; cd <= kCards; ++cd) {
                if (s.laid_by(cd) != seat) continue;
                p.drawPixmap(x, y + 18, CardArt::face(cd, cs));
                x += cw * 2 / 5;
            }
        }
    }

  private:
    // Borrowed from the window's vectors; null until the first frame is shown, and then only the
    // background is painted.
    const ReplayFrame* frame_ = nullptr;
    const RecordedGame* game_ = nullptr;
};

// Takes the games by value and owns them. The widgets and connections are made first, since
// show_game at the end already fills the lists and the slider. The index is clamped; with no
// games, or one that does not replay, the window stays without frames.
ReplayWindow::ReplayWindow(std::vector<RecordedGame> games, int index, int step_ms, QWidget* parent)
    : QDialog(parent), games_(std::move(games)) {
    setObjectName(QStringLiteral("replay_window"));
    setWindowTitle(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "前のゲーム")));
    board_ = new ReplayBoard(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("replay_moves"));
    list_->setMinimumWidth(200);
    // None of the lists, the slider or the buttons takes the focus: they would use the arrows,
    // Home, End or Space themselves, and keyPressEvent would not see them.
    list_->setFocusPolicy(Qt::NoFocus);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("replay_slider"));
    slider_->setFocusPolicy(Qt::NoFocus);
    status_ = new QLabel(this);
    timer_ = new QTimer(this);
    // An interval of 0 would make the timer fire whenever the event loop is idle and rush through
    // the game, so 1 ms is the least.
    timer_->setInterval(std::max(1, step_ms));
    auto* play = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "再生/停止")), this);
    auto* exp = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "書き出す…")), this);
    auto* opn = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "開く…")), this);
    for (QPushButton* b : {play, exp, opn}) b->setFocusPolicy(Qt::NoFocus);
    exp->setObjectName(QStringLiteral("replay_export"));
    opn->setObjectName(QStringLiteral("replay_open"));

    review_button_ = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "レビュー(&R)")), this);
    review_button_->setObjectName(QStringLiteral("replay_review"));
    cancel_button_ = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "キャンセル")), this);
    cancel_button_->setObjectName(QStringLiteral("review_cancel"));
    panel_button_ =
        new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "レビュー欄(&P)")), this);
    panel_button_->setObjectName(QStringLiteral("review_panel_button"));
    // The button's checked state is what shows or hides the panel, through the toggled connection
    // below. Code that wants the panel open checks the button, which keeps the two in step.
    panel_button_->setCheckable(true);
    for (QPushButton* b : {review_button_, cancel_button_, panel_button_})
        b->setFocusPolicy(Qt::NoFocus);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("review_progress"));
    progress_->setFormat(QStringLiteral("%v / %m"));
    progress_->setMaximumWidth(160);
    progress_->hide();
    cancel_button_->hide();

    // The panel: the figures, the decisions reviewed, the choices of the one shown, the graph.
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("review_panel"));
    summary_ = new QLabel(panel_);
    summary_->setObjectName(QStringLiteral("review_summary"));
    summary_->setWordWrap(true);
    decision_list_ = new QListWidget(panel_);
    decision_list_->setObjectName(QStringLiteral("review_decisions"));
    decision_label_ = new QLabel(panel_);
    decision_label_->setObjectName(QStringLiteral("review_decision"));
    decision_label_->setWordWrap(true);
    choice_list_ = new QListWidget(panel_);
    choice_list_->setObjectName(QStringLiteral("review_choices"));
    // Rows here are for reading only; the move made and the best one are told apart by font and
    // colour, which a selection would cover.
    choice_list_->setSelectionMode(QAbstractItemView::NoSelection);
    for (QListWidget* l : {decision_list_, choice_list_}) {
        l->setFocusPolicy(Qt::NoFocus);
        l->setMinimumWidth(220);
    }
    auto* pv = new QVBoxLayout(panel_);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(summary_);
    pv->addWidget(decision_list_, 2);
    pv->addWidget(decision_label_);
    pv->addWidget(choice_list_, 2);
    std::string why;
    // A null graph is an expected result, with the reason in why. Each later use of graph_ tests
    // it first.
    graph_ = make_review_graph(panel_, &why);
    if (graph_) {
        graph_->setMinimumSize(260, 200);
        pv->addWidget(graph_, 3);
    } else {
        // Said once, in place of the graph; the rest of the panel works without it.
        graph_note_ =
            new QLabel(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "グラフは表示できません。")) +
                           QStringLiteral("\n") + QString::fromStdString(why),
                       panel_);
        graph_note_->setObjectName(QStringLiteral("review_graph_note"));
        graph_note_->setWordWrap(true);
        pv->addWidget(graph_note_);
    }
    // Matches the button, which starts unchecked.
    panel_->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(board_, 3);
    top->addWidget(list_, 1);
    top->addWidget(panel_, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(play);
    bottom->addWidget(slider_, 1);
    bottom->addWidget(status_);
    bottom->addWidget(review_button_);
    bottom->addWidget(progress_);
    bottom->addWidget(cancel_button_);
    bottom->addWidget(panel_button_);
    bottom->addWidget(exp);
    bottom->addWidget(opn);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(bottom);

    connect(slider_, &QSlider::valueChanged, this, [this](int i) { set_frame(i); });
    // Qt reports row -1 when a list has no current row; that is not a frame to go to.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0) set_frame(r);
    });
    connect(play, &QPushButton::clicked, this, &ReplayWindow::toggle_play);
    connect(review_button_, &QPushButton::clicked, this, &ReplayWindow::start_review);
    connect(cancel_button_, &QPushButton::clicked, this, &ReplayWindow::cancel_review);
    connect(panel_button_, &QPushButton::toggled, panel_, &QWidget::setVisible);
    // Translates a decision's row into its frame. An entry of -1 stands for a decision whose move
    // was found in no frame, and such a row leads nowhere.
    auto jump = [this](int row) {
        if (row >= 0 && row < static_cast<int>(decision_frames_.size()) &&
            decision_frames_[static_cast<size_t>(row)] >= 0)
            set_frame(decision_frames_[static_cast<size_t>(row)]);
    };
    connect(decision_list_, &QListWidget::currentRowChanged, this, jump);
    // A click on the row that is already current changes no row, so the signal above stays silent.
    // If decision 3 is at frame 10 and the replay has moved on to 12 without a new decision, this
    // click still goes back to 10.
    connect(decision_list_, &QListWidget::itemClicked, this,
            [this, jump](QListWidgetItem* it) { jump(decision_list_->row(it)); });
    connect(exp, &QPushButton::clicked, this, &ReplayWindow::on_export);
    connect(opn, &QPushButton::clicked, this, &ReplayWindow::on_open);
    // Playback ends by itself at the last frame; the timer is stopped there, so that toggle_play
    // sees it as idle.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (frame_ + 1 >= frame_count()) {
            timer_->stop();
            return;
        }
        set_frame(frame_ + 1);
    });
    resize(1000, 640);
    // A failure is not reported at this point; the reason is dropped and the board stays empty.
    QString reason;
    if (!games_.empty())
        show_game(std::clamp(index, 0, static_cast<int>(games_.size()) - 1), reason);
}

// Replays the record into a local result first and changes members only when that has worked. On
// failure the game shown before stays complete, which open_from relies on when it puts the old
// games back.
bool ReplayWindow::show_game(int index, QString& reason) {
    if (index < 0 || index >= static_cast<int>(games_.size())) {
        reason = tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "そのゲームはありません。"));
        return false;
    }
    ReplayResult r = replay_game(games_[static_cast<size_t>(index)], nullptr, true);
    if (!r.ok || r.frames.empty()) {
        reason = QString::fromStdString(r.reason);
        return false;
    }
    timer_->stop();
    game_ = index;
    frames_ = std::move(r.frames);
    const RecordedGame& g = games_[static_cast<size_t>(game_)];
    // Clearing and refilling can change the current row, and with signals on that would call
    // set_frame in the middle of the rebuild.
    list_->blockSignals(true);
    list_->clear();
    for (size_t i = 0; i < frames_.size(); ++i) {
        const QString t = frame_text(frames_[i], g);
        list_->addItem(
            QStringLiteral("%1  %2").arg(i + 1).arg(t.isEmpty() ? QStringLiteral("—") : t));
    }
    list_->blockSignals(false);
    slider_->blockSignals(true);
    // A shorter game makes the slider clamp its value, which would otherwise come back as a frame
    // change.
    slider_->setRange(0, frame_count() - 1);
    slider_->blockSignals(false);
    setWindowTitle(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "前のゲーム")) +
                   QStringLiteral(" — %1").arg(
                       tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "第%1ゲーム")).arg(g.game)));
    // Has to follow the filling of the list, whose rows it marks, and come before set_frame, which
    // looks up the current decision in the table this builds.
    mark_move_list();
    // The last game may have been left at frame 0, and set_frame ignores a move to the frame
    // already shown; -1 forces the first refresh.
    frame_ = -1;
    set_frame(0);
    return true;
}

// The slider, the list, the timer and the keys all change the frame here. Values are clamped, so
// with 50 frames -1 becomes 0 and 50 becomes 49, and callers may step past either end without a
// check.
void ReplayWindow::set_frame(int i) {
    if (frames_.empty()) return;
    i = std::clamp(i, 0, frame_count() - 1);
    if (i == frame_) return;
    frame_ = i;
    refresh();
}

// Expects a valid frame_. The slider and the list are silenced while they follow, because their
// signals lead back to set_frame.
void ReplayWindow::refresh() {
    board_->show_frame(&frames_[static_cast<size_t>(frame_)], &games_[static_cast<size_t>(game_)]);
    slider_->blockSignals(true);
    slider_->setValue(frame_);
    slider_->blockSignals(false);
    list_->blockSignals(true);
    list_->setCurrentRow(frame_);
    list_->blockSignals(false);
    status_->setText(QStringLiteral("%1 / %2").arg(frame_ + 1).arg(frame_count()));
    show_decision();
}

bool ReplayWindow::playing() const {
    return timer_->isActive();
}

void ReplayWindow::toggle_play() {
    if (timer_->isActive()) {
        timer_->stop();
    } else if (!frames_.empty()) {
        // Starting at the last frame plays the game again from the beginning; otherwise the
        // timer's first tick would just stop.
        if (frame_ + 1 >= frame_count()) set_frame(0);
        timer_->start();
    }
}

// Leaves the current frame before it searches, so repeated presses move on. With turns starting at
// frames 0, 2 and 5, frame 3 goes forward to 5 and back to 2. When no further turn begins, forward
// ends at frame_count(), which set_frame clamps to the last frame, and backward ends at 0.
void ReplayWindow::step_turn(int dir) {
    int i = frame_;
    if (dir > 0) {
        for (++i; i < frame_count() && !starts_turn(frames_[static_cast<size_t>(i)]); ++i) {
        }
    } else {
        for (--i; i > 0 && !starts_turn(frames_[static_cast<size_t>(i)]); --i) {
        }
    }
    set_frame(i);
}

void ReplayWindow::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Left:
            set_frame(frame_ - 1);
            break;
        case Qt::Key_Right:
            set_frame(frame_ + 1);
            break;
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            step_turn(-1);
            break;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            step_turn(1);
            break;
        case Qt::Key_Home:
            set_frame(0);
            break;
        case Qt::Key_End:
            set_frame(frame_count() - 1);
            break;
        case Qt::Key_Space:
            toggle_play();
            break;
        default:
            // Other keys keep the dialog's own meaning, such as Escape to close; the return leaves
            // the event's acceptance to QDialog.
            QDialog::keyPressEvent(e);
            return;
    }
    e->accept();
}

// Writes all the loaded games, not just the one shown.
bool ReplayWindow::export_to(const QString& path, QString& reason) const {
    std::string why;
    if (!write_record_file(path.toStdString(), games_, why)) {
        reason = QString::fromStdString(why);
        return false;
    }
    return true;
}

// Replaces the games only if the file can be read, is not empty and its first game replays. The
// steps before stop_review touch nothing, so a file refused there does not even interrupt a
// running review.
bool ReplayWindow::open_from(const QString& path, QString& reason) {
    std::vector<RecordedGame> read;
    std::string why;
    if (!read_record_file(path.toStdString(), read, why)) {
        reason = QString::fromStdString(why);
        return false;
    }
    if (read.empty()) {
        reason = tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "ゲームがありません。"));
        return false;
    }
    // The reviews are of the games shown until now.
    stop_review();
    // The worker has ended, but calls it queued may still be waiting, with indexes into the old
    // games. The new number makes them fail the run test.
    ++run_;
    // Both maps are keyed by position in games_, so they must be emptied before show_game, or the
    // new first game would be shown with the old one's review.
    std::map<int, GameReview> old_reviews = std::exchange(reviews_, {});
    std::map<int, GameDecisions> old_decisions = std::exchange(decisions_, {});
    std::vector<RecordedGame> old = std::move(games_);
    const int old_game = game_;
    games_ = std::move(read);
    if (!show_game(0, reason)) {
        // Moving the vector out and back keeps its elements at the same addresses, so the board's
        // pointer to the game shown still holds.
        games_ = std::move(old);
        game_ = old_game;
        reviews_ = std::move(old_reviews);
        decisions_ = std::move(old_decisions);
        return false;
    }
    show_reviews_stored();
    return true;
}

// keep_reviews_in uses these same options for loading and saving, so what is set here also decides
// which stored review belongs to a game.
ReviewOptions ReplayWindow::review_options(const RecordedGame& game) const {
    ReviewOptions options = review_options_;
    // From the record's bytes: the same game gives the same review from the history or a file.
    options.seed = review_seed(game);
    options.threads = 0;  // every core
    return options;
}

ReplayWindow::~ReplayWindow() {
    // Destroying a std::thread that is still joinable ends the program, and the worker uses this
    // object. It is joined here, while the child widgets that review_finished touches still exist.
    stop_review();
}

void ReplayWindow::done(int r) {
    // Closed while reviewing: the thread is not left running behind a hidden window.
    stop_review();
    QDialog::done(r);
}

// Either function may be empty: without load nothing is looked up, without save reviews live only
// as long as the window. Stored reviews are shown at once, so this can be called after
// construction.
void ReplayWindow::set_review_store(ReviewLoad load, ReviewSave save) {
    load_ = std::move(load);
    save_ = std::move(save);
    show_reviews_stored();
}

void ReplayWindow::show_reviews_stored() {
    if (!load_) return;
    bool any = false;
    for (int i = 0; i < static_cast<int>(games_.size()); ++i) {
        // A review already in memory stays; the store only fills gaps.
        if (reviews_.count(i)) continue;
        const RecordedGame& g = games_[static_cast<size_t>(i)];
        std::optional<GameReview> stored = load_(g, reviewed_seat(g));
        if (!stored) continue;
        reviews_[i] = std::move(*stored);
        any = true;
    }
    // Without a new review the panel is left as the user has it, open or closed.
    if (!any) return;
    panel_button_->setChecked(true);
    mark_move_list();
    show_decision();
}

// The pointer leads into the map and holds until that entry is erased or replaced, which
// mark_move_list, take_review and open_from can do.
const GameReview* ReplayWindow::game_review(int index) const {
    const auto it = reviews_.find(index);
    return it == reviews_.end() ? nullptr : &it->second;
}

// Works the decisions out on first use and keeps them, since it means replaying the record. An
// index out of range gives an empty list.
const std::vector<Decision>& ReplayWindow::decisions_of(int index) {
    GameDecisions& d = decisions_[index];
    if (!d.known && index >= 0 && index < static_cast<int>(games_.size())) {
        // Set before the attempt, so a record that does not replay is tried once and afterwards
        // simply has no decisions.
        d.known = true;
        const RecordedGame& g = games_[static_cast<size_t>(index)];
        std::string why;
        if (!recorded_decisions(g, reviewed_seat(g), d.decisions, why)) d.decisions.clear();
    }
    return d.decisions;
}

// Collects the unreviewed games of the current match, copies them into jobs and starts one worker.
// Results come back through review_progressed, take_review and review_finished, each carrying the
// run number.
void ReplayWindow::start_review() {
    if (reviewing() || games_.empty()) return;
    // Looks in the store first, so that games reviewed earlier are not worked out again.
    show_reviews_stored();
    panel_button_->setChecked(true);
    // The game shown first, then the others of its match.
    const int32_t match = games_[static_cast<size_t>(game_)].match;
    std::vector<int> order{game_};
    for (int i = 0; i < static_cast<int>(games_.size()); ++i)
        if (i != game_ && games_[static_cast<size_t>(i)].match == match) order.push_back(i);
    struct Job {
        int index;
        RecordedGame game;
        ReviewOptions options;
    };
    std::vector<Job> jobs;
    for (int i : order) {
        if (reviews_.count(i)) continue;
        const RecordedGame& g = games_[static_cast<size_t>(i)];
        jobs.push_back({i, g, review_options(g)});
    }
    if (jobs.empty()) {
        refresh_review();
        return;
    }
    ++run_;
    ++review_runs_;
    // A cancel of the last run leaves the flag set; it has to be cleared before the thread starts,
    // or the new run would stop at its first check.
    cancel_ = false;
    progress_->setRange(0, 0);  // busy until the decisions are counted
    progress_->show();
    cancel_button_->show();
    review_button_->setEnabled(false);
    const int run = run_;
    // Only the copies and the flag are the worker's; what it finds reaches the window in queued
    // calls, on the window's thread.
    worker_ = std::thread([this, run, jobs = std::move(jobs), hook = step_hook_] {
        std::vector<std::vector<Decision>> decisions(jobs.size());
        // A record that does not replay has no decisions to review, and no review to keep.
        std::vector<bool> replayed(jobs.size(), false);
        // A first pass gathers the decisions of every job, so that the progress bar has its full
        // length before the slow reviewing begins.
        int total = 0;
        for (size_t k = 0; k < jobs.size(); ++k) {
            std::string why;
            const RecordedGame& g = jobs[k].game;
            replayed[k] = recorded_decisions(g, reviewed_seat(g), decisions[k], why);
            if (!replayed[k]) decisions[k].clear();
            total += static_cast<int>(decisions[k].size());
        }
        QMetaObject::invokeMethod(
            this, [this, run, total] { review_progressed(run, 0, total); }, Qt::QueuedConnection);
        // Counts the decisions of the games already finished. With games of 30 and 25 decisions,
        // the tenth of the second is reported as 40 of 55.
        int before = 0;
        bool cancelled = false;
        for (size_t k = 0; k < jobs.size(); ++k) {
            if (cancel_) {
                cancelled = true;
                break;
            }
            // Its decisions were cleared above and are not in the total, so skipping it leaves the
            // progress right.
            if (!replayed[k]) continue;
            const Job& job = jobs[k];
            Review r = review_decisions(decisions[k], job.options, &cancel_, [&](int done, int) {
                const int now = before + done;
                QMetaObject::invokeMethod(
                    this, [this, run, now, total] { review_progressed(run, now, total); },
                    Qt::QueuedConnection);
                if (hook) hook(now, total);
            });
            // A game whose last decision was reviewed is kept even when the cancel came after.
            if (r.cancelled) {
                // The part-reviewed game is dropped, while games finished earlier in the run have
                // already been sent and are kept.
                cancelled = true;
                break;
            }
            // A game with nothing in the result still gets a review with its match and game
            // numbers, so it counts as reviewed and the next run does not take it up again.
            GameReview game;
            if (!r.games.empty()) {
                game = std::move(r.games.front());
            } else {
                game.match = job.game.match;
                game.game = job.game.game;
            }
            const int index = job.index;
            // Queued calls to one object run in the order they were posted, so each review arrives
            // before the closing review_finished.
            QMetaObject::invokeMethod(
                this,
                [this, run, index, game = std::move(game)]() mutable {
                    take_review(run, index, std::move(game));
                },
                Qt::QueuedConnection);
            before += static_cast<int>(decisions[k].size());
        }
        // Posted on every way out of the loop, cancelled or not, because the window restores its
        // buttons and joins the thread there.
        QMetaObject::invokeMethod(
            this, [this, run, cancelled] { review_finished(run, cancelled); },
            Qt::QueuedConnection);
    });
}

// Only asks, without waiting, so the window stays responsive. The button is disabled against
// repeated clicks until review_finished enables it again.
void ReplayWindow::cancel_review() {
    // The worker stops at its next chunk and says so (review_finished).
    cancel_ = true;
    cancel_.notify_all();
    cancel_button_->setEnabled(false);
}

// Cancels and waits for the thread to end, unlike cancel_review. It then calls review_finished
// itself, as the worker's own queued call has not been delivered; without a joinable thread it
// does nothing.
void ReplayWindow::stop_review() {
    if (!worker_.joinable()) return;
    cancel_ = true;
    cancel_.notify_all();
    worker_.join();
    review_finished(run_, true);
}

void ReplayWindow::review_progressed(int run, int done, int total) {
    // Progress still queued from a run that is over or already joined is dropped.
    if (run != run_ || !worker_.joinable()) return;
    // A range of 0 to 0 would turn the bar back into the busy display, so a run without decisions
    // gets a maximum of 1.
    progress_->setRange(0, std::max(1, total));
    progress_->setValue(std::min(done, std::max(1, total)));
}

// The index is valid only for the games its run was started on, so an old run is turned away
// first. A finished game is accepted even after a cancel.
void ReplayWindow::take_review(int run, int index, GameReview review) {
    if (run != run_ || index < 0 || index >= static_cast<int>(games_.size())) return;
    const RecordedGame& g = games_[static_cast<size_t>(index)];
    // Saved before the next line moves the review into the map.
    if (save_) save_(g, reviewed_seat(g), review);
    reviews_[index] = std::move(review);
    // For the game shown the rows and marks are rebuilt, which refreshes the figures as well; for
    // another game just the match figures change.
    if (index == game_)
        mark_move_list();
    else
        refresh_review();
    show_decision();
}

// Comes either from the worker's last queued call or from stop_review, which has joined already;
// the joinable test serves both.
void ReplayWindow::review_finished(int run, bool cancelled) {
    if (run != run_) return;
    if (worker_.joinable()) worker_.join();
    progress_->hide();
    cancel_button_->hide();
    cancel_button_->setEnabled(true);
    review_button_->setEnabled(true);
    // Sets the summary afresh, so the note about a cancelled run must be added after it.
    refresh_review();
    if (cancelled)
        summary_->setText(summary_->text() + QStringLiteral("\n") +
                          tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "レビューを中止しました。")));
}

// The move list's marks, the decisions of the game shown and its graph.
void ReplayWindow::mark_move_list() {
    // Rebuilds everything from the frames and the review, so it may be called any number of times.
    // The row texts are made anew because the marks are appended to them, and a second pass would
    // otherwise add them twice.
    decision_frames_.clear();
    const RecordedGame& g = games_[static_cast<size_t>(game_)];
    for (int i = 0; i < list_->count() && i < frame_count(); ++i) {
        const QString t = frame_text(frames_[static_cast<size_t>(i)], g);
        QListWidgetItem* it = list_->item(i);
        it->setText(QStringLiteral("%1  %2").arg(i + 1).arg(t.isEmpty() ? QStringLiteral("—") : t));
        it->setForeground(QBrush());
    }
    decision_list_->blockSignals(true);
    decision_list_->clear();
    decision_list_->blockSignals(false);
    auto it = reviews_.find(game_);
    // Gives the reference below something to bind to, and saves working out the decisions of a
    // game that has no review.
    static const std::vector<Decision> none;
    const std::vector<Decision>& decisions = it == reviews_.end() ? none : decisions_of(game_);
    // A stored review of other decisions (another version's replay) is no review of these.
    if (it != reviews_.end() && it->second.decisions.size() != decisions.size()) {
        // The loop below indexes the review by the decisions' positions, so the two sizes must
        // agree. Once erased, the game counts as unreviewed and start_review will take it up.
        reviews_.erase(it);
        it = reviews_.end();
    }
    std::vector<double> made, best;
    if (it != reviews_.end()) {
        const GameReview& review = it->second;
        // A new row can become the current one, which would make the replay jump to that decision.
        decision_list_->blockSignals(true);
        for (size_t k = 0; k < decisions.size(); ++k) {
            // Finds the first frame that carries this decision's move. The -1 is stored too when
            // there is none, so that entry k still belongs to row k.
            int frame = -1;
            for (int i = 0; i < frame_count(); ++i) {
                const ReplayFrame& f = frames_[static_cast<size_t>(i)];
                if (f.has_move && f.move_index == decisions[k].move_index) {
                    frame = i;
                    break;
                }
            }
            decision_frames_.push_back(frame);
            const DecisionReview& d = review.decisions[k];
            const QString mark = mark_text(d.mark);
            QString line = QStringLiteral("%1. %2").arg(k + 1).arg(
                move_text(decisions[k].made, decisions[k].table, decisions[k].seat));
            // The points lost, as the panel's other figures say it (a minus sign would read as
            // a gain: lower results are better).
            if (d.sampled && !d.agreed()) {
                line += QStringLiteral("  ") +
                        tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "損失 %1")).arg(points(d.loss));
            }
            if (!mark.isEmpty()) line += QStringLiteral("  ") + mark;
            auto* row = new QListWidgetItem(line, decision_list_);
            if (d.mark != Mark::None) row->setForeground(mark_colour(d.mark));
            // The made and best indexes are used only for a sampled decision. Others add zeros,
            // which keeps the graph's points on the same numbering as the rows.
            if (d.sampled) {
                made.push_back(d.choices[static_cast<size_t>(d.made)].expected);
                best.push_back(d.choices[static_cast<size_t>(d.best)].expected);
            } else {
                made.push_back(0);
                best.push_back(0);
            }
            if (frame >= 0 && frame < list_->count() && d.mark != Mark::None) {
                QListWidgetItem* item = list_->item(frame);
                item->setText(item->text() + QStringLiteral("  ") + mark);
                item->setForeground(mark_colour(d.mark));
            }
        }
        decision_list_->blockSignals(false);
    }
    if (graph_) graph_->set_points(made, best);
    // Neither a row nor the -1 for no decision, so the next show_decision cannot take its early
    // return and must fill the emptied panel again.
    current_decision_ = -2;
    refresh_review();
}

// The figures of the game shown and of its match.
void ReplayWindow::refresh_review() {
    const GameReview* shown = game_review(game_);
    const int32_t match = games_.empty() ? 0 : games_[static_cast<size_t>(game_)].match;
    // Gathers the match's finished reviews in a Review so that its own agreement and points_lost
    // give the match figures.
    Review whole;
    int in_match = 0;
    // Counts the loaded games of the match, reviewed or not: two reviews among four games read
    // 2/4.
    for (const RecordedGame& g : games_) in_match += g.match == match ? 1 : 0;
    for (const auto& [index, review] : reviews_)
        if (games_[static_cast<size_t>(index)].match == match) whole.games.push_back(review);
    QString text;
    if (!shown) {
        text = tr_k(QT_TRANSLATE_NOOP(
            "ReplayWindow", "このゲームはまだレビューしていません。「レビュー」で始めます。"));
    } else {
        // The two-string arg() fills %1 and %2 in one pass, and the next call takes the lowest
        // number left, %3.
        text = tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "このゲーム: 一致 %1%  損失 %2（%3手）"))
                   .arg(QString::number(shown->agreement(), 'f', 0), points(shown->points_lost()))
                   .arg(shown->played());
    }
    if (!whole.games.empty())
        text += QStringLiteral("\n") +
                tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "対戦: 一致 %1%  損失 %2（%3/%4ゲーム）"))
                    .arg(QString::number(whole.agreement(), 'f', 0), points(whole.points_lost()))
                    .arg(whole.games.size())
                    .arg(in_match);
    summary_->setText(text);
}

// The decision at the frame shown, or the last before it: its choices and its place in the
// list and the graph.
void ReplayWindow::show_decision() {
    // Keeps the last match instead of stopping at the first. With decisions at frames 2, 6 and 9,
    // frame 7 gives k = 1 and frame 1 gives -1. Decisions without a frame are passed over.
    int k = -1;
    for (size_t i = 0; i < decision_frames_.size(); ++i)
        if (decision_frames_[i] >= 0 && decision_frames_[i] <= frame_) k = static_cast<int>(i);
    // Stepping between two decisions leaves the choices as they are, without a rebuild for each
    // frame.
    if (k == current_decision_) return;
    current_decision_ = k;
    decision_list_->blockSignals(true);
    decision_list_->setCurrentRow(k);
    decision_list_->blockSignals(false);
    if (graph_) graph_->set_current(k);
    choice_list_->clear();
    const GameReview* review = game_review(game_);
    // Before the first decision a reviewed game says that one is still to come; an unreviewed game
    // leaves the label empty.
    if (k < 0 || !review) {
        decision_label_->setText(
            review ? tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "この先に最初の判断があります。"))
                   : QString());
        return;
    }
    // The row number serves both lists, because mark_move_list fills the rows only when their
    // sizes agree.
    const Decision& decision = decisions_of(game_)[static_cast<size_t>(k)];
    const DecisionReview& d = review->decisions[static_cast<size_t>(k)];
    if (!d.sampled) {
        decision_label_->setText(
            tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "判断 %1: 評価できませんでした。")).arg(k + 1));
        return;
    }
    QString head = tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "判断 %1/%2  損失 %3"))
                       .arg(k + 1)
                       .arg(review->decisions.size())
                       .arg(points(d.loss));
    if (d.mark != Mark::None) head += QStringLiteral("  ") + mark_text(d.mark);
    decision_label_->setText(head);
    for (size_t c = 0; c < d.choices.size(); ++c) {
        const ChoiceReview& choice = d.choices[c];
        QString line = QStringLiteral("%1  %2").arg(
            points(choice.expected), move_text(choice.move, decision.table, decision.seat));
        const bool made = static_cast<int>(c) == d.made, best = static_cast<int>(c) == d.best;
        if (made && best)
            line += QStringLiteral("  ← ") +
                    tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "選んだ手・最善手"));
        else if (made)
            line += QStringLiteral("  ← ") + tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "選んだ手"));
        else if (best)
            line += QStringLiteral("  ← ") + tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "最善手"));
        auto* row = new QListWidgetItem(line, choice_list_);
        if (made) {
            QFont f = row->font();
            f.setBold(true);
            row->setFont(f);
            if (d.mark != Mark::None) row->setForeground(mark_colour(d.mark));
        }
        // The move made is shown by bold type and text colour and the best by the background, so
        // one row can carry both.
        if (best) row->setBackground(QColor(0xD8, 0xF0, 0xD8));
    }
    choice_list_->scrollToItem(choice_list_->item(d.made));
}

namespace {

// A record file to write (save) or read, in the window's words: Qt's own dialog is not
// translated here, so its labels and the question before replacing a file are ours.
QString choose_record_file(QWidget* parent, bool save) {
    QFileDialog d(parent,
                  save ? tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "書き出す…"))
                       : tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "開く…")),
                  QDir::homePath());
    // The labels set below are honoured by Qt's own dialog; a native one may ignore them.
    d.setOption(QFileDialog::DontUseNativeDialog);
    // Turned off because the loop at the end asks the question itself; otherwise the user would be
    // asked twice.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters{tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "Kavalo の記録 (*.json)"))};
    if (!save) filters << tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "すべてのファイル (*)"));
    d.setNameFilters(filters);
    // A name typed as "game" comes back as "game.json", so the test for an existing file looks at
    // the name that will be written.
    if (save) d.setDefaultSuffix(QStringLiteral("json"));
    d.setLabelText(QFileDialog::LookIn, tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "場所:")));
    d.setLabelText(QFileDialog::FileName, tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "ファイル名:")));
    d.setLabelText(QFileDialog::FileType,
                   tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "ファイルの種類:")));
    d.setLabelText(QFileDialog::Accept, save ? tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "保存"))
                                             : tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "開く")));
    d.setLabelText(QFileDialog::Reject, tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "キャンセル")));
    // Declining to replace a file opens the same dialog again for another name. Cancelling returns
    // an empty string, which both callers take as nothing to do.
    for (;;) {
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
        const QString path = d.selectedFiles().constFirst();
        if (!save || !QFileInfo::exists(path)) return path;
        const Answer answer = ask_before_loss(
            parent,
            tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "%1 はもうあります。置き換えますか？"))
                .arg(QFileInfo(path).fileName()),
            d.windowTitle(), Buttons::YesNo);
        if (answer == Answer::Yes) return path;
    }
}

}  // namespace

void ReplayWindow::on_export() {
    const QString path = choose_record_file(this, true);
    if (path.isEmpty()) return;
    QString reason;
    if (!export_to(path, reason))
        QMessageBox::warning(this, windowTitle(),
                             tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "書き出せませんでした。")) +
                                 QStringLiteral("\n") + reason);
}

void ReplayWindow::on_open() {
    const QString path = choose_record_file(this, false);
    if (path.isEmpty()) return;
    QString reason;
    if (!open_from(path, reason))
        QMessageBox::warning(this, windowTitle(),
                             tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "このファイルは開けません。")) +
                                 QStringLiteral("\n") + reason);
}

// Records of games in play and those that do not decode are left out, so a position in the result
// need not match the game's number; the texts use g.game for that.
std::vector<RecordedGame> match_games(HistoryDatabase& db, int64_t match_id) {
    std::vector<RecordedGame> games;
    for (const StoredRecord& r : db.game_records(match_id)) {
        if (r.in_play) continue;
        RecordedGame g;
        std::string why;
        if (decode_binary(r.record, g, why)) games.push_back(std::move(g));
    }
    return games;
}

// The first match in match_ids() order that has a usable game is taken, so that order decides what
// counts as last. When none is found, games and index are left untouched.
bool last_finished_game(HistoryDatabase& db, std::vector<RecordedGame>& games, int& index) {
    for (int64_t id : db.match_ids()) {
        std::vector<RecordedGame> g = match_games(db, id);
        if (g.empty()) continue;
        games = std::move(g);
        index = static_cast<int>(games.size()) - 1;
        return true;
    }
    return false;
}

// Works with a null or failed database, which gives the same view as an empty history. Row r of
// the match list stands for ids_[r], and choose_match depends on that.
GameChooser::GameChooser(HistoryDatabase* db, QWidget* parent, int step_ms)
    : QDialog(parent), db_(db), step_ms_(step_ms) {
    setObjectName(QStringLiteral("game_chooser"));
    setWindowTitle(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "ゲームを見る")));
    matches_ = new QListWidget(this);
    matches_->setObjectName(QStringLiteral("chooser_matches"));
    game_list_ = new QListWidget(this);
    game_list_->setObjectName(QStringLiteral("chooser_games"));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    h->addWidget(matches_, 3);
    h->addWidget(game_list_, 2);
    v->addLayout(h, 1);
    // What to do is said once, and a button does it for those who do not double-click.
    auto* row = new QHBoxLayout;
    auto* how = new QLabel(tr_k(QT_TRANSLATE_NOOP(
        "ReplayWindow", "対戦を選び、ゲームをダブルクリックするか Enter で再生します。")));
    view_ = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "見る(&V)")));
    view_->setObjectName(QStringLiteral("chooser_view"));
    view_->setEnabled(false);
    auto* close = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "閉じる")));
    row->addWidget(how, 1);
    row->addWidget(view_);
    row->addWidget(close);
    v->addLayout(row);
    // With no current row the first game is opened; open_game turns the request away if there is
    // none.
    connect(view_, &QPushButton::clicked, this,
            [this] { open_game(std::max(0, game_list_->currentRow())); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    if (db_ && db_->ok()) ids_ = db_->match_ids();
    for (int64_t id : ids_) {
        const std::optional<StoredMatch> m = db_->match(id);
        QString line;
        // A match that cannot be read still gets a row, though an empty one, so that the rows stay
        // in step with ids_.
        if (m) {
            line = QString::fromStdString(m->started_at);
            // A match without any finished totals is shown with four zeros.
            const std::array<int32_t, 4> last =
                m->game_totals.empty() ? std::array<int32_t, 4>{} : m->game_totals.back();
            for (size_t i = 0; i < 4; ++i)
                line += QStringLiteral("  %1 %2")
                            .arg(QString::fromStdString(m->members[i]).trimmed())
                            .arg(last[i]);
        }
        matches_->addItem(line);
    }
    connect(matches_, &QListWidget::currentRowChanged, this, &GameChooser::choose_match);
    connect(game_list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* it) { open_game(game_list_->row(it)); });
    resize(900, 360);
    if (!ids_.empty()) {
        // Comes after the connections, so that selecting the first match also fills its games.
        matches_->setCurrentRow(0);
    } else {
        // Two empty lists would leave a newcomer guessing why.
        auto* none = new QListWidgetItem(tr_k(QT_TRANSLATE_NOOP(
            "ReplayWindow",
            "まだ記録されたゲームはありません。対戦を始めると、終わったゲームがここに並びます。")));
        // Without flags the note can be neither selected nor activated like a match.
        none->setFlags(Qt::NoItemFlags);
        matches_->addItem(none);
    }
}

// Empties the games and disables the button before anything else, so a row without a match leaves
// nothing to open. The row test also guards db_: ids_ has entries only when the database was
// present and ok.
void GameChooser::choose_match(int row) {
    game_list_->clear();
    games_.clear();
    view_->setEnabled(false);
    if (row < 0 || row >= static_cast<int>(ids_.size())) return;
    games_ = match_games(*db_, ids_[static_cast<size_t>(row)]);
    for (const RecordedGame& g : games_) {
        QString line = tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "第%1ゲーム")).arg(g.game);
        for (int32_t t : g.totals_after) line += QStringLiteral("  %1").arg(t);
        game_list_->addItem(line);
    }
    if (!games_.empty()) game_list_->setCurrentRow(0);
    view_->setEnabled(!games_.empty());
}

// The replay window gets its own copy of the games. It lives on the stack and runs modally, so a
// review still going is stopped when it closes, before this returns.
void GameChooser::open_game(int row) {
    if (row < 0 || row >= static_cast<int>(games_.size())) return;
    ReplayWindow w(games_, row, step_ms_, this);
    // Connected before exec(), so stored reviews are there when the window appears.
    keep_reviews_in(w, db_);
    w.exec();
}

// Without a usable database the window keeps its reviews in memory only. The functions hold plain
// pointers: the window owns them, so w is good as long as they are, but the database must outlive
// the window.
void keep_reviews_in(ReplayWindow& window, HistoryDatabase* db) {
    if (db == nullptr || !db->ok()) return;
    ReplayWindow* w = &window;
    window.set_review_store(
        [w, db](const RecordedGame& game, int seat) {
            return db->load_review(game, seat, w->review_options(game));
        },
        [w, db](const RecordedGame& game, int seat, const GameReview& review) {
            db->save_review(game, seat, w->review_options(game), review);
        });
}

}  // namespace kavalo
