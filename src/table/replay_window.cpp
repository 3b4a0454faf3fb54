// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/replay_window.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "history/history_db.h"
#include "table/card_art.h"

namespace kavalo {

namespace {

QString tr_k(const char* s) {
    return QCoreApplication::translate("ReplayWindow", s);
}

QString member(const RecordedGame& g, int seat) {
    if (seat < 1 || seat > 4) return {};
    return QString::fromStdString(g.members[static_cast<size_t>(seat - 1)]).trimmed();
}

// Turns begin with a draw (or the deal); ↑ ↓ step between those frames.
bool starts_turn(const ReplayFrame& f) {
    return f.event == ReplayFrame::Event::Deal || f.event == ReplayFrame::Event::Draw;
}

}  // namespace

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
    switch (f.move.kind) {
        case MoveKind::Pass:
            return with(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "パス")));
        case MoveKind::Tietoi:
            return with(QStringLiteral("ﾁｰﾄｲﾂ"));
        case MoveKind::Kan:
            return with(QStringLiteral("ｶﾝ"));
        case MoveKind::Pon:
            return with(QStringLiteral("ﾎﾟﾝ"));
        case MoveKind::Chi:
            return with(QStringLiteral("ﾁｰ"));
        case MoveKind::Seven:
            return with(QStringLiteral("7"));
        case MoveKind::LayOffGroup:
        case MoveKind::LayOffRun:
            return with(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "付ける")));
        case MoveKind::Discard:
            return with(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "捨てる")) + QStringLiteral(" ") +
                        card_name(f.state.last_discard));
    }
    return {};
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
        const int ch = std::max(20, row_h - 22);
        const int cw = ch * 49 / 65;
        const QSize cs(cw, ch);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(std::max(10, row_h / 7));
        p.setFont(f);
        // Middle row: stock and discard top.
        int x = 8, y = 4;
        p.drawPixmap(x, y + 18, CardArt::back(cs));
        p.drawText(x, y + 14,
                   tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "山")) +
                       QStringLiteral(" %1").arg(s.stock_left));
        x += cw + 16;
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
                if (cd <= 0) continue;
                p.drawPixmap(x, y + 18, CardArt::face(cd, cs));
                x += cw + 2;
            }
            // The cards this seat put on the table, overlapping.
            x = std::max(x + cw / 2, width() / 2);
            for (int cd = 1; cd <= kCards; ++cd) {
                if (s.laid_by(cd) != seat) continue;
                p.drawPixmap(x, y + 18, CardArt::face(cd, cs));
                x += cw * 2 / 5;
            }
        }
    }

  private:
    const ReplayFrame* frame_ = nullptr;
    const RecordedGame* game_ = nullptr;
};

ReplayWindow::ReplayWindow(std::vector<RecordedGame> games, int index, int step_ms, QWidget* parent)
    : QDialog(parent), games_(std::move(games)) {
    setObjectName(QStringLiteral("replay_window"));
    setWindowTitle(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "前のゲーム")));
    board_ = new ReplayBoard(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("replay_moves"));
    list_->setMinimumWidth(200);
    list_->setFocusPolicy(Qt::NoFocus);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("replay_slider"));
    slider_->setFocusPolicy(Qt::NoFocus);
    status_ = new QLabel(this);
    timer_ = new QTimer(this);
    timer_->setInterval(std::max(1, step_ms));
    auto* play = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "再生/停止")), this);
    auto* exp = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "書き出す…")), this);
    auto* opn = new QPushButton(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "開く…")), this);
    for (QPushButton* b : {play, exp, opn}) b->setFocusPolicy(Qt::NoFocus);
    exp->setObjectName(QStringLiteral("replay_export"));
    opn->setObjectName(QStringLiteral("replay_open"));

    auto* top = new QHBoxLayout;
    top->addWidget(board_, 3);
    top->addWidget(list_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(play);
    bottom->addWidget(slider_, 1);
    bottom->addWidget(status_);
    bottom->addWidget(exp);
    bottom->addWidget(opn);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(bottom);

    connect(slider_, &QSlider::valueChanged, this, [this](int i) { set_frame(i); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0) set_frame(r);
    });
    connect(play, &QPushButton::clicked, this, &ReplayWindow::toggle_play);
    connect(exp, &QPushButton::clicked, this, &ReplayWindow::on_export);
    connect(opn, &QPushButton::clicked, this, &ReplayWindow::on_open);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (frame_ + 1 >= frame_count()) {
            timer_->stop();
            return;
        }
        set_frame(frame_ + 1);
    });
    resize(1000, 640);
    QString reason;
    if (!games_.empty())
        show_game(std::clamp(index, 0, static_cast<int>(games_.size()) - 1), reason);
}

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
    list_->blockSignals(true);
    list_->clear();
    for (size_t i = 0; i < frames_.size(); ++i) {
        const QString t = frame_text(frames_[i], g);
        list_->addItem(
            QStringLiteral("%1  %2").arg(i + 1).arg(t.isEmpty() ? QStringLiteral("—") : t));
    }
    list_->blockSignals(false);
    slider_->blockSignals(true);
    slider_->setRange(0, frame_count() - 1);
    slider_->blockSignals(false);
    setWindowTitle(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "前のゲーム")) +
                   QStringLiteral(" — %1").arg(
                       tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "第%1ゲーム")).arg(g.game)));
    frame_ = -1;
    set_frame(0);
    return true;
}

void ReplayWindow::set_frame(int i) {
    if (frames_.empty()) return;
    i = std::clamp(i, 0, frame_count() - 1);
    if (i == frame_) return;
    frame_ = i;
    refresh();
}

void ReplayWindow::refresh() {
    board_->show_frame(&frames_[static_cast<size_t>(frame_)], &games_[static_cast<size_t>(game_)]);
    slider_->blockSignals(true);
    slider_->setValue(frame_);
    slider_->blockSignals(false);
    list_->blockSignals(true);
    list_->setCurrentRow(frame_);
    list_->blockSignals(false);
    status_->setText(QStringLiteral("%1 / %2").arg(frame_ + 1).arg(frame_count()));
}

bool ReplayWindow::playing() const {
    return timer_->isActive();
}

void ReplayWindow::toggle_play() {
    if (timer_->isActive()) {
        timer_->stop();
    } else if (!frames_.empty()) {
        if (frame_ + 1 >= frame_count()) set_frame(0);
        timer_->start();
    }
}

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
            QDialog::keyPressEvent(e);
            return;
    }
    e->accept();
}

bool ReplayWindow::export_to(const QString& path, QString& reason) const {
    std::string why;
    if (!write_record_file(path.toStdString(), games_, why)) {
        reason = QString::fromStdString(why);
        return false;
    }
    return true;
}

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
    std::vector<RecordedGame> old = std::move(games_);
    const int old_game = game_;
    games_ = std::move(read);
    if (!show_game(0, reason)) {
        games_ = std::move(old);
        game_ = old_game;
        return false;
    }
    return true;
}

void ReplayWindow::on_export() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "書き出す…")), QString(),
        QStringLiteral("Kavalo (*.json)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    QString reason;
    if (!export_to(path, reason))
        QMessageBox::warning(this, windowTitle(),
                             tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "書き出せませんでした。")) +
                                 QStringLiteral("\n") + reason);
}

void ReplayWindow::on_open() {
    const QString path = QFileDialog::getOpenFileName(
        this, tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "開く…")), QString(),
        QStringLiteral("Kavalo (*.json);;* (*)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    QString reason;
    if (!open_from(path, reason))
        QMessageBox::warning(this, windowTitle(),
                             tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "このファイルは開けません。")) +
                                 QStringLiteral("\n") + reason);
}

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

GameChooser::GameChooser(HistoryDatabase* db, QWidget* parent, int step_ms)
    : QDialog(parent), db_(db), step_ms_(step_ms) {
    setObjectName(QStringLiteral("game_chooser"));
    setWindowTitle(tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "ゲームを見る")));
    matches_ = new QListWidget(this);
    matches_->setObjectName(QStringLiteral("chooser_matches"));
    game_list_ = new QListWidget(this);
    game_list_->setObjectName(QStringLiteral("chooser_games"));
    auto* h = new QHBoxLayout(this);
    h->addWidget(matches_, 3);
    h->addWidget(game_list_, 2);
    if (db_ && db_->ok()) ids_ = db_->match_ids();
    for (int64_t id : ids_) {
        const std::optional<StoredMatch> m = db_->match(id);
        QString line;
        if (m) {
            line = QString::fromStdString(m->started_at);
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
        matches_->setCurrentRow(0);
    } else {
        // Two empty lists would leave a newcomer guessing why.
        auto* none = new QListWidgetItem(tr_k(QT_TRANSLATE_NOOP(
            "ReplayWindow",
            "まだ記録されたゲームはありません。対戦を始めると、終わったゲームがここに並びます。")));
        none->setFlags(Qt::NoItemFlags);
        matches_->addItem(none);
    }
}

void GameChooser::choose_match(int row) {
    game_list_->clear();
    games_.clear();
    if (row < 0 || row >= static_cast<int>(ids_.size())) return;
    games_ = match_games(*db_, ids_[static_cast<size_t>(row)]);
    for (const RecordedGame& g : games_) {
        QString line = tr_k(QT_TRANSLATE_NOOP("ReplayWindow", "第%1ゲーム")).arg(g.game);
        for (int32_t t : g.totals_after) line += QStringLiteral("  %1").arg(t);
        game_list_->addItem(line);
    }
}

void GameChooser::open_game(int row) {
    if (row < 0 || row >= static_cast<int>(games_.size())) return;
    ReplayWindow w(games_, row, step_ms_, this);
    w.exec();
}

}  // namespace kavalo
