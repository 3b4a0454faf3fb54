// The table scene: the pictures, labels and buttons on the table surface, laid out by
// TableLayout and shown through its Stage. The engine's View calls are in qt_view.cpp.

#include "table/table_scene.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "audio/midi.h"
#include "history/history_db.h"
#include "history/history_recorder.h"
#include "model/cards.h"
#include "settings/settings.h"
#include "table/card_art.h"
#include "table/message_box.h"
#include "table/ranking_window.h"
#include "table/results_window.h"
#include "table/speech_window.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {

// Coordinates are rounded to the nearest integer, halves to the even neighbour.
int nint(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// A new control, not shown yet and without children, starts disabled: the attributes that
// setEnabled(false) would set, without its change notification, whose first use brings up
// the accessibility bus and would delay the first paint of the window by milliseconds.
void start_disabled(QWidget* w) {
    w->setAttribute(Qt::WA_ForceDisabled);
    w->setAttribute(Qt::WA_Disabled);
}

// Each seat's colour: the mark on the cards of its melds and the stripe of its name plate.
QColor seat_color(int seat) {
    switch (seat) {
        case 1:
            return QColor(0x1f, 0x5f, 0xd0);
        case 2:
            return QColor(0xe0, 0x70, 0x10);
        case 3:
            return QColor(0x90, 0x30, 0xb0);
        default:
            return QColor(0x00, 0x90, 0x90);
    }
}

// A label with a single-line border and centred text, on a light card-paper ground. A name
// plate ("seat" property) carries its seat's colour and is lit ("lit") while the seat plays.
class BoxLabel : public QLabel {
  public:
    BoxLabel(QWidget* parent, QColor text) : QLabel(parent) {
        setAlignment(Qt::AlignCenter);
        setTextFormat(Qt::PlainText);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9a, 0x96, 0x8c));
        setPalette(pal);
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            const int seat = property("seat").toInt();
            const bool lit = property("lit").toBool();
            p.fillRect(rect(), lit ? QColor(0xff, 0xe8, 0x6a) : QColor(0xf7, 0xf3, 0xe8));
            if (seat > 0)
                p.fillRect(QRect(0, 0, std::max(3, width() / 14), height()), seat_color(seat));
            if (lit) {
                p.setPen(QPen(QColor(0xc0, 0x30, 0x00), 2));
                p.drawRect(rect().adjusted(1, 1, -1, -1));
            } else {
                p.setPen(QColor(0x3a, 0x3a, 0x3a));
                p.drawRect(rect().adjusted(0, 0, -1, -1));
            }
        }
        QLabel::paintEvent(e);
    }
};

// A command button: a legible caption, a clear difference between live and dead, and the
// key that presses it in a corner.
class CommandButton : public QPushButton {
  public:
    CommandButton(const QString& caption, QChar key, QWidget* parent)
        : QPushButton(caption, parent), key_(key) {
        setStyleSheet(QStringLiteral(
            "QPushButton { color: #1a1a1a; background: #fff4c8; border: 1px solid #7a5a00;"
            " border-radius: 3px; }"
            "QPushButton:hover { background: #ffe98a; }"
            "QPushButton:pressed { background: #f0d060; }"
            "QPushButton:disabled { color: #9a9a9a; background: #dcdcdc;"
            " border: 1px solid #b4b4b4; }"));
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        if (!isEnabled()) return;
        QPainter p(this);
        QFont f = font();
        f.setBold(false);
        f.setPixelSize(std::max(6, height() / 3));
        p.setFont(f);
        p.setPen(QColor(0x7a, 0x5a, 0x00));
        p.drawText(rect().adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignBottom, QString(key_));
    }

  private:
    QChar key_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// CardPicture

CardPicture::CardPicture(int index, QWidget* parent) : QWidget(parent), index_(index), art_(index) {
    setObjectName(QStringLiteral("img_%1").arg(index));
    setAttribute(Qt::WA_NoSystemBackground);
}

void CardPicture::set_art(int art_index) {
    if (art_index == art_) return;
    art_ = art_index;
    update();
}

void CardPicture::set_marker(int seat) {
    if (seat == marker_) return;
    marker_ = seat;
    update();
}

void CardPicture::set_gap_before(bool on) {
    if (on == gap_before_) return;
    gap_before_ = on;
    update();
}

void CardPicture::set_focused(bool on) {
    if (on == focused_) return;
    focused_ = on;
    update();
}

void CardPicture::paintEvent(QPaintEvent*) {
    const QPixmap pm = CardArt::picture(art_, size());
    if (pm.isNull()) return;
    QPainter p(this);
    p.drawPixmap(rect(), pm);
    if (marker_ > 0) {
        // Bottom left: the part of a card that its right-hand neighbour leaves visible.
        const int d = std::max(6, width() / 4);
        const QRect dot(2, height() - d - 2, d, d);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(seat_color(marker_));
        p.drawEllipse(dot);
        QFont f = font();
        f.setPixelSize(std::max(5, d - 3));
        f.setBold(true);
        p.setFont(f);
        p.drawText(dot, Qt::AlignCenter, QString::number(marker_));
    }
    if (gap_before_) {
        // A red break with a light rim down the left edge: the rank before it is missing.
        const int bw = std::max(3, width() / 12);
        p.fillRect(QRect(0, 0, bw + 2, height()), QColor(0xff, 0xff, 0xff));
        p.fillRect(QRect(1, 0, bw, height()), QColor(0xc0, 0x10, 0x10));
    }
    if (focused_) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xff, 0x8c, 0x00), std::max(2, width() / 16)));
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }
}

void CardPicture::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pressed_ = true;
}

void CardPicture::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->pos());
    pressed_ = false;
    if (click) emit clicked(index_);
}

// ---------------------------------------------------------------------------------------------
// TableSurface

TableSurface::TableSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("table"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TableSurface::draw_table(int l, int t, int r, int b, int w, QSize area) {
    l_ = l, t_ = t, r_ = r, b_ = b, w_ = w;
    area_ = area;
    drawn_ = true;
    update();
}

void TableSurface::set_stage(double scale, QPointF origin) {
    scale_ = scale;
    origin_ = origin;
    update();
}

void TableSurface::resizeEvent(QResizeEvent*) {
    emit resized();
}

void TableSurface::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The room around the table: a warm light grey, a shade darker towards the bottom.
    QLinearGradient room(0, 0, 0, height());
    room.setColorAt(0, QColor(0xe9, 0xe4, 0xd8));
    room.setColorAt(1, QColor(0xd6, 0xcf, 0xbf));
    p.fillRect(e->rect(), room);
    if (!drawn_) return;
    p.translate(origin_);
    p.scale(scale_, scale_);

    // The felt: green 0, 128, 0, a touch lighter in the middle like a lit cloth.
    const QRect felt(QPoint(l_, t_), QPoint(r_, b_));
    QRadialGradient cloth(felt.center(), std::max(felt.width(), felt.height()) * 0.65);
    cloth.setColorAt(0, QColor(0, 140, 0));
    cloth.setColorAt(0.7, QColor(0, 128, 0));
    cloth.setColorAt(1, QColor(0, 112, 0));
    p.fillRect(felt, cloth);

    p.setPen(QPen(Qt::black, 1));
    // Its outline and the two lines of the middle column.
    p.drawRect(QRect(l_, t_, r_ - l_, b_ - t_));  // the outline spans x = L..R, y = T..B
    p.drawLine(l_ + 5 * w_, t_, l_ + 5 * w_, b_);
    p.drawLine(l_ + 6 * w_, t_, l_ + 6 * w_, b_);
    // The table's sides down the whole window, the line under the title band, the top line.
    p.drawLine(l_, 0, l_, area_.height());
    p.drawLine(r_, 0, r_, area_.height());
    p.drawLine(l_, 50, r_, 50);
    p.drawLine(0, 0, area_.width(), 0);
}

TableScene::TableScene(ProgramData& pd, SceneHost& host) : pd_(pd), host_(host) {}

TableScene::~TableScene() {
    speech_ = nullptr;
    release_midi();
}

void TableScene::make_surface() {
    surface_ = new TableSurface(host_.host_window());
}

void TableScene::make_speech_window() {
    speech_ = new SpeechWindow(host_.host_window());
    speech_->hide();
}

void TableScene::hide_speech() {
    if (speech_) speech_->hide();
}

void TableScene::open_midi() {
    midi_ = std::make_unique<MidiPlayer>();
}

void TableScene::build() {
    // All 139 pictures exist from now on, hidden and disabled; they are only moved, shown,
    // hidden, enabled and disabled later.
    for (int i = 0; i < kPictures; ++i) {
        auto* c = new CardPicture(i, surface_);
        size_to(c, TableLayout::picture_size(i));
        c->hide();
        start_disabled(c);
        connect(c, &CardPicture::clicked, this, &TableScene::card_clicked);
        img_[static_cast<size_t>(i)] = c;
    }
    img(PictureId::stock())->set_art(PictureId::stock());
    img(PictureId::discard_top())->set_art(PictureId::discard_top());

    auto label = [this](const QString& name, QSize size, const QFont& font, const char* color) {
        auto* l = new BoxLabel(surface_, QColor(QString::fromLatin1(color)));
        l->setObjectName(name);
        l->setFont(font);
        size_to(l, size);
        return l;
    };
    const QFont f12 = japanese_font(kPGothic, 12);
    const QFont f12b = japanese_font(kPGothic, 12, true);
    for (int i = 0; i < 4; ++i) {
        lblten_[static_cast<size_t>(i)] =
            label(QStringLiteral("lblten_%1").arg(i), QSize(70, 25), f12, "#0000ff");
        lblname_[static_cast<size_t>(i)] =
            label(QStringLiteral("lblname_%1").arg(i), QSize(70, 25), f12, "#000000");
        lblname_[static_cast<size_t>(i)]->setProperty("seat", i + 1);
    }
    lblkai_ = label(QStringLiteral("lblkai"), QSize(80, 25), japanese_font(kPGothic, 14.25, true),
                    "#ff0000");
    lblhiname_ = label(QStringLiteral("lblhiname"), QSize(80, 25), f12b, "#ff00ff");
    lblscore_ = label(QStringLiteral("lblscore"), QSize(80, 25), f12b, "#ff00ff");
    // Small captions under the high-score boxes, which otherwise show "???" and "10000" alone.
    static const char* const hicaps[2] = {QT_TRANSLATE_NOOP("TableWindow", "ハイスコアの人"),
                                          QT_TRANSLATE_NOOP("TableWindow", "ハイスコア")};
    for (size_t i = 0; i < 2; ++i) {
        auto* c = new QLabel(QCoreApplication::translate("TableWindow", hicaps[i]), surface_);
        c->setObjectName(QStringLiteral("lblhicap_%1").arg(i));
        c->setAlignment(Qt::AlignCenter);
        QFont cf = default_ui_font();
        cf.setPixelSize(10);
        c->setFont(cf);
        QPalette pal = c->palette();
        pal.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x80));
        c->setPalette(pal);
        size_to(c, QSize(110, 13));
        lblhicap_[i] = c;
    }
    lblinfo_ = label(QStringLiteral("lblinfo"), QSize(360, 25),
                     japanese_font(kPGothic, 11.25, true), "#ff00ff");
    lblzan1_ = label(QStringLiteral("lblzan1"), QSize(49, 17), default_ui_font(), "#000000");
    lblzan2_ = label(QStringLiteral("lblzan2"), QSize(49, 17), default_ui_font(), "#000000");
    lblzan1_->setText(QCoreApplication::translate("TableWindow", "残り"));
    for (QLabel* l : {lblzan1_, lblzan2_}) {
        start_disabled(l);
        l->hide();
    }

    static const char* const names[kCmdCount] = {"cmdtietoi", "cmdkan",  "cmdpon", "cmdtie",
                                                 "cmd7",      "cmdtuke", "cmdsute"};
    static const char* const captions[kCmdCount] = {QT_TRANSLATE_NOOP("TableWindow", "ﾁｰﾄｲﾂ"),
                                                    QT_TRANSLATE_NOOP("TableWindow", "ｶﾝ"),
                                                    QT_TRANSLATE_NOOP("TableWindow", "ﾎﾟﾝ"),
                                                    QT_TRANSLATE_NOOP("TableWindow", "ﾁｰ"),
                                                    "7",
                                                    QT_TRANSLATE_NOOP("TableWindow", "付ける"),
                                                    QT_TRANSLATE_NOOP("TableWindow", "捨てる")};
    for (int c = 0; c < kCmdCount; ++c) {
        auto* b = new CommandButton(QCoreApplication::translate("TableWindow", captions[c]),
                                    QChar::fromLatin1(kCommandKeys[c]), surface_);
        b->setObjectName(QString::fromLatin1(names[c]));
        // 12 bold pixels at the normal size, where the system's small font made about 7.
        QFont bf = default_ui_font();
        bf.setPixelSize(12);
        bf.setBold(true);
        b->setFont(bf);
        size_to(b, QSize(49, 25));
        start_disabled(b);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, c] { emit command(c); });
        cmd_[static_cast<size_t>(c)] = b;
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void TableScene::compute_table_rect(QSize area) {
    layout_ = TableLayout(area);
    surface_->draw_table(layout_.left(), layout_.top(), layout_.right(), layout_.bottom(),
                         TableLayout::kUpright.width(), area);
}

void TableScene::place_labels_and_buttons() {
    for (int p = 1; p <= kPlayers; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        put_rect(lblten_[i], layout_.score_box(p));
        put_rect(lblname_[i], layout_.name_plate(p));
    }
    for (int c = 0; c < kCmdCount; ++c)
        put_rect(cmd_[static_cast<size_t>(c)], layout_.button(static_cast<Cmd>(c)));
    put_rect(lblkai_, layout_.game_box());
    put_rect(lblhiname_, layout_.high_name_box());
    put_rect(lblscore_, layout_.high_score_box());
    for (size_t i = 0; i < 2; ++i) put_rect(lblhicap_[i], layout_.header_caption(int(i)));
    put_rect(lblinfo_, layout_.banner());
}

void TableScene::place_middle_column() {
    put(img(PictureId::stock()), layout_.stock());
    put(img(PictureId::discard_top()), layout_.discard_top());
    put(lblzan1_, layout_.stock_caption());
    put(lblzan2_, layout_.stock_count());
}

int TableScene::q_of_slot(int seat, int slot) const {
    const GameState& g = engine_->state();
    int q = k_of(g.hand_count(seat));
    for (int s = 1; s < slot; ++s) {
        if (g.hand(seat, s) != 0) ++q;
    }
    return q;
}

// A hand's arrangement (show_backs) and the re-layout's placing (!show_backs). The hand is
// placed in slot order as it stands: the engine sorts when it arranges, a re-layout never
// does, so the slot numbers a turn holds stay valid. The re-layout also keeps what is shown,
// raised and enabled as it is, and leaves the picture in motion on its course.
void TableScene::place_hand(int seat, bool show_backs) {
    const GameState& g = engine_->state();
    int q = k_of(g.hand_count(seat));
    for (int s = 1; s <= kSlots; ++s) {
        const int cd = g.hand(seat, s);
        if (seat == 1) {
            if (cd != 0) {
                if (show_backs) raised_[static_cast<size_t>(cd)] = false;
                const QPoint p = seat_pos(1, q);
                if (cd != moving_ && place_[static_cast<size_t>(cd)].kind == Place::None) {
                    put(img(cd), p.x(), p.y() - (raised_[static_cast<size_t>(cd)] ? 10 : 0));
                }
                ++q;
            }
            if (show_backs) img(cd)->setEnabled(false);
            continue;
        }
        CardPicture* back = img(PictureId::back(seat, s));
        if (cd == 0) {
            if (show_backs) back->hide();
            continue;
        }
        const QPoint p = seat_pos(seat, q++);
        if (back->index() != moving_) put(back, p);
        if (show_backs) back->show();
        if (cd != moving_ && place_[static_cast<size_t>(cd)].kind == Place::None) {
            put(img(cd), p);
        }
    }
}

void TableScene::place_table_card(int cd) {
    const Place& pl = place_[static_cast<size_t>(cd)];
    switch (pl.kind) {
        case Place::Group:
            put(img(cd), layout_.group_pos(pl.a, suit_of(cd)));
            break;
        case Place::Run:
            put(img(cd), layout_.run_pos(cd));
            break;
        case Place::Ninth:
            put(img(cd), layout_.ninth_pos(suit_of(cd)));
            break;
        case Place::Seat:
            put(img(PictureId::open_face(pl.a, cd)), seat_pos(pl.a, pl.q));
            break;
        case Place::None:
            break;
    }
}

// The re-layout after a resize. The table is laid out at the normal client area (the base
// layout's numbers) and shown scaled as a whole to the window, letterboxed where the aspect
// differs, so cards, buttons, labels and fonts keep their proportions at any size.
void TableScene::relayout_for(QSize area) {
    ++layout_count_;
    const QSize stage(kClientWidth, kClientHeight);
    stage_ = Stage::fit(area);
    surface_->set_stage(stage_.scale, stage_.origin);
    for (auto& [widget, font] : base_font_) {
        QFont f = font;
        if (font.pixelSize() > 0)
            f.setPixelSize(std::max(1, nint(font.pixelSize() * stage_.scale)));
        else
            f.setPointSizeF(font.pointSizeF() * stage_.scale);
        const_cast<QWidget*>(widget)->setFont(f);
    }
    for (int i = 0; i < kPictures; ++i) size_to(img(i), TableLayout::picture_size(i));
    compute_table_rect(stage);
    place_labels_and_buttons();
    for (int cd = 1; cd <= kCards; ++cd) {
        if (cd != moving_ && PictureId::side_face(cd) != moving_) place_table_card(cd);
    }
    place_middle_column();
    for (int seat = 1; seat <= kPlayers; ++seat) place_hand(seat, false);
    // Everything placed before (the picture in motion included) follows the new scale.
    for (auto& [widget, placed] : base_) {
        placed.shown = to_screen(placed.base);
        const_cast<QWidget*>(widget)->setGeometry(placed.shown);
    }
}

QRect TableScene::base(const QWidget* w) const {
    const auto it = base_.find(w);
    if (it != base_.end() && it->second.shown == w->geometry()) return it->second.base;
    // Not placed here, or moved directly since: its place as the unscaled layout sees it.
    return stage_.to_base(w->geometry());
}

void TableScene::put_rect(QWidget* w, const QRect& r) {
    const QRect shown = to_screen(r);
    base_[w] = {r, shown};
    w->setGeometry(shown);
}

void TableScene::put(QWidget* w, QPoint p) {
    QRect r = base(w);
    r.moveTopLeft(p);
    put_rect(w, r);
}

void TableScene::size_to(QWidget* w, QSize size) {
    QRect r = base(w);
    r.setSize(size);
    put_rect(w, r);
    if (!base_font_.count(w) && !qobject_cast<CardPicture*>(w)) base_font_[w] = w->font();
}

QRect TableScene::stage_rect() const {
    return stage_.rect();
}

void TableScene::release_midi() {
    if (!midi_) return;
    midi_->StopM();
    midi_.reset();
}

// ---------------------------------------------------------------------------------------------
// Whose turn: the lit name plate and the message bar

void TableScene::turn_changed(int seat) {
    turn_seat_ = seat >= 1 && seat <= kPlayers ? seat : 0;
    show_turn();
}

QString TableScene::prompt() const {
    if (turn_seat_ == 0) {
        // Before the first deal and between matches: how to begin.
        if (host_.start_offered())
            return QCoreApplication::translate("TableWindow",
                                               "ﾌｧｲﾙ → ゲーム開始 (Ctrl+S) で対戦を始めます");
        return {};
    }
    if (turn_seat_ != 1)
        return QCoreApplication::translate("TableWindow", "%1の番です")
            .arg(QString::fromStdString(pd_.member_name(turn_seat_)).trimmed());
    // ﾁｰﾄｲﾂ offered: the cards are dead, the one button is live.
    if (cmd_[kCmdTietoi]->isEnabled())
        return QCoreApplication::translate("TableWindow", "あなたの番です：ﾁｰﾄｲﾂ (T) で上がれます");
    bool cards_live = false;
    for (int cd : hand_in_order()) cards_live = cards_live || img(cd)->isEnabled();
    if (!cards_live) return QCoreApplication::translate("TableWindow", "あなたの番です");
    switch (engine_->state().select_mode) {
        case 1:
            return QCoreApplication::translate("TableWindow",
                                               "あなたの番です：ﾎﾟﾝする札を２枚選んで下さい");
        case 2:
            return QCoreApplication::translate("TableWindow",
                                               "あなたの番です：ﾁｰする札を２枚選んで下さい");
        default:
            break;
    }
    // The lit meld buttons are named with their keys, so the person knows what else is open.
    QStringList lit;
    for (int c : {kCmdKan, kCmdPon, kCmdChi, kCmd7, kCmdLayOff}) {
        const QPushButton* b = cmd_[static_cast<size_t>(c)];
        if (b->isEnabled())
            lit << QStringLiteral("%1 (%2)").arg(b->text(), QChar::fromLatin1(kCommandKeys[c]));
    }
    if (!lit.isEmpty())
        return QCoreApplication::translate(
                   "TableWindow", "あなたの番です：%1 で場に出せます。捨てるなら 捨てる (D)")
            .arg(lit.join(QCoreApplication::translate("TableWindow", "・")));
    return QCoreApplication::translate("TableWindow", "あなたの番です：捨てる札を選んで下さい");
}

void TableScene::show_turn() {
    for (int p = 1; p <= kPlayers; ++p) {
        QLabel* plate = lblname_[static_cast<size_t>(p - 1)];
        if (plate->property("lit").toBool() != (p == turn_seat_)) {
            plate->setProperty("lit", p == turn_seat_);
            plate->update();
        }
    }
    if (prompt_label_) prompt_label_->setText(prompt());
}

// ---------------------------------------------------------------------------------------------
// Keyboard play: Left/Right or 1-8 move the focus over the person's cards, Space raises or
// lowers the card, the letters shown on the buttons press them, Enter discards.

std::vector<int> TableScene::hand_in_order() const {
    std::vector<int> cards;
    const GameState& g = engine_->state();
    for (int s = 1; s <= kSlots; ++s) {
        const int cd = g.hand(1, s);
        if (cd >= 1 && cd <= kCards && img(cd)->isVisible()) cards.push_back(cd);
    }
    // Slot order is the order on the table except while a re-sort is pending: go by place.
    std::sort(cards.begin(), cards.end(),
              [this](int a, int b) { return base(img(a)).x() < base(img(b)).x(); });
    return cards;
}

void TableScene::move_focus(int card) {
    if (focus_card_ >= 1 && focus_card_ <= kCards) img(focus_card_)->set_focused(false);
    focus_card_ = card;
    if (card != 0) {
        const std::vector<int> hand = hand_in_order();
        const auto it = std::find(hand.begin(), hand.end(), card);
        if (it != hand.end()) focus_pos_ = int(it - hand.begin());
    }
    if (focus_card_ >= 1 && focus_card_ <= kCards) img(focus_card_)->set_focused(true);
}

void TableScene::press_command_key(Cmd cmd) {
    QPushButton* b = cmd_[static_cast<size_t>(cmd)];
    if (b->isEnabled()) b->click();
}

}  // namespace kavalo
