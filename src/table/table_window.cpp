// Form1: start-up, layout, menus and the person's clicks. The engine's calls are in
// qt_view.cpp.

#include "table/table_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "audio/midi.h"
#include "model/cards.h"
#include "settings/settings.h"
#include "table/card_art.h"
#include "table/help_windows.h"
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

bool is_side_picture(int i) {
    return (i >= 62 && i <= 69) || (i >= 78 && i <= 85) || i >= 87;
}

const char* const kCaption = QT_TRANSLATE_NOOP("Kavalo", "OrivaのKavalo(Ver1.10)");

// A new control, not shown yet and without children, starts disabled: the attributes that
// setEnabled(false) would set, without its change notification, whose first use brings up
// the accessibility bus and would delay the first paint of the window by milliseconds.
void start_disabled(QWidget* w) {
    w->setAttribute(Qt::WA_ForceDisabled);
    w->setAttribute(Qt::WA_Disabled);
}

// A label with a single-line border and centred text, on a light card-paper ground.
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
            p.fillRect(rect(), QColor(0xf7, 0xf3, 0xe8));
            p.setPen(QColor(0x3a, 0x3a, 0x3a));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        QLabel::paintEvent(e);
    }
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

void CardPicture::paintEvent(QPaintEvent*) {
    const QPixmap pm = CardArt::picture(art_, size());
    if (pm.isNull()) return;
    QPainter p(this);
    p.drawPixmap(rect(), pm);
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

// ---------------------------------------------------------------------------------------------
// TableWindow: start-up (Form_Load)

TableWindow::TableWindow(ProgramData& pd, TableHooks hooks, std::unique_ptr<RandomSource> rnd,
                         QWidget* parent)
    : QMainWindow(parent), pd_(pd), hooks_(std::move(hooks)), rnd_(std::move(rnd)) {
    if (!rnd_) rnd_ = std::make_unique<ClockRandom>();
    engine_ = std::make_unique<Engine>(pd_, *this, *rnd_, clock_);
    resize_state_ = 0;  // no re-layout until start-up has finished

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QCoreApplication::translate("Kavalo", kCaption));
    install_font_substitutions();

    // The menu belongs to the window (the client area lies below it), never to a desktop's
    // global menu bar; this also spares start-up the search for one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    surface_ = new TableSurface(this);
    setCentralWidget(surface_);
    build_menu();
    build_controls();

    // The outer size 12000 x 8500 twips gave a client area of 792 x 520 below the menu.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* scr = screen()) {
        QRect g(QPoint(0, 0), size());
        g.moveCenter(scr->availableGeometry().center());
        move(g.topLeft());
    }

    // The table and the controls around it, at the normal sizes.
    relayout_for(QSize(kClientWidth, kClientHeight));

    // The names, and the players' pictures as they are now (a later change of the settings
    // does not reach a table already open).
    for (int p = 1; p <= kPlayers; ++p) {
        lblname_[static_cast<size_t>(p - 1)]->setText(QString::fromStdString(pd_.member_name(p)));
        const int m = pd_.member_no(p);
        if (m >= 1 && m <= 20) {
            seat_picture_[p] = pd_.sanka_gazo(m, 1);
            seat_picture_[p + 4] = pd_.sanka_gazo(m, 2);
        }
    }
    speech_ = new SpeechWindow(this);
    speech_->hide();

    // The game-state part of the load: match reset, music off, the player opens bgm_file.
    midi_ = std::make_unique<MidiPlayer>();
    engine_->table_load();

    connect(surface_, &TableSurface::resized, this, &TableWindow::form_resize);
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(1000);
    connect(Timer1_, &QTimer::timeout, this, &TableWindow::on_timer);
    Timer1_->start();
    // The icon is drawn once the window is up, so that it does not delay the first paint.
    QTimer::singleShot(0, this, [this] { setWindowIcon(QIcon(CardArt::face(1, QSize(49, 65)))); });

    // From now on size changes re-lay the table.
    resize_state_ = 2;
}

TableWindow::~TableWindow() {
    speech_ = nullptr;
    release_midi();
}

QWidget* TableWindow::surface() const {
    return surface_;
}

void TableWindow::build_menu() {
    QMenuBar* bar = menuBar();
    auto add = [this](QMenu* m, QAction*& a, const char* name, const char* text, Qt::Key key,
                      void (TableWindow::*slot)()) {
        a = m->addAction(QCoreApplication::translate("Kavalo", text));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(Qt::CTRL | key));
        connect(a, &QAction::triggered, this, slot);
    };
    QMenu* file = bar->addMenu(QCoreApplication::translate("Kavalo", "ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnu_file"));
    add(file, mnu_kaisi_, "mnu_kaisi", QT_TRANSLATE_NOOP("Kavalo", "ゲーム開始(&S)"), Qt::Key_S,
        &TableWindow::on_kaisi);
    add(file, mnu_bgm_, "mnu_bgm", QT_TRANSLATE_NOOP("Kavalo", "ＢＧＭ演奏(&G)"), Qt::Key_G,
        &TableWindow::on_bgm);
    mnu_bgm_->setCheckable(true);
    add(file, mnu_hint_, "mnu_hint", QT_TRANSLATE_NOOP("Kavalo", "ヒント(&H)"), Qt::Key_H,
        &TableWindow::on_hint);
    mnu_hint_->setShortcut(QKeySequence(Qt::Key_H));
    add(file, mnu_replay_, "mnu_replay", QT_TRANSLATE_NOOP("Kavalo", "最初から始める(&R)"),
        Qt::Key_R, &TableWindow::on_replay);
    add(file, mnu_clear_, "mnu_clear", QT_TRANSLATE_NOOP("Kavalo", "ランキングのクリア(&Ｃ)"),
        Qt::Key_C, &TableWindow::on_clear);
    file->addSeparator()->setObjectName(QStringLiteral("mnu_sp1"));
    add(file, mnu_end_, "mnu_end", QT_TRANSLATE_NOOP("Kavalo", "終了(&X)"), Qt::Key_X,
        &TableWindow::on_end);

    QMenu* help = bar->addMenu(QCoreApplication::translate("Kavalo", "ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnu_help"));
    add(help, menu_rule_, "menu_rule", QT_TRANSLATE_NOOP("Kavalo", "ルール説明(&B)"), Qt::Key_B,
        &TableWindow::on_rule);
    add(help, mnu_version_, "mnu_version", QT_TRANSLATE_NOOP("Kavalo", "ﾊﾞｰｼﾞｮﾝ情報(&A)"),
        Qt::Key_A, &TableWindow::on_version);
}

void TableWindow::build_controls() {
    // All 139 pictures exist from now on, hidden and disabled; they are only moved, shown,
    // hidden, enabled and disabled later.
    for (int i = 0; i < kPictures; ++i) {
        auto* c = new CardPicture(i, surface_);
        c->resize(is_side_picture(i) ? QSize(ws_, hs_) : QSize(w_, h_));
        c->hide();
        start_disabled(c);
        connect(c, &CardPicture::clicked, this, &TableWindow::on_card_clicked);
        img_[static_cast<size_t>(i)] = c;
    }
    img(0)->set_art(0);
    img(86)->set_art(86);

    auto label = [this](const QString& name, QSize size, const QFont& font, const char* color) {
        auto* l = new BoxLabel(surface_, QColor(QString::fromLatin1(color)));
        l->setObjectName(name);
        l->resize(size);
        l->setFont(font);
        return l;
    };
    const QFont f12 = japanese_font(kPGothic, 12);
    const QFont f12b = japanese_font(kPGothic, 12, true);
    for (int i = 0; i < 4; ++i) {
        lblten_[static_cast<size_t>(i)] =
            label(QStringLiteral("lblten_%1").arg(i), QSize(70, 25), f12, "#0000ff");
        lblname_[static_cast<size_t>(i)] =
            label(QStringLiteral("lblname_%1").arg(i), QSize(70, 25), f12, "#000000");
    }
    lblkai_ = label(QStringLiteral("lblkai"), QSize(80, 25), japanese_font(kPGothic, 14.25, true),
                    "#ff0000");
    lblhiname_ = label(QStringLiteral("lblhiname"), QSize(80, 25), f12b, "#ff00ff");
    lblscore_ = label(QStringLiteral("lblscore"), QSize(80, 25), f12b, "#ff00ff");
    lblinfo_ = label(QStringLiteral("lblinfo"), QSize(360, 25),
                     japanese_font(kPGothic, 11.25, true), "#ff00ff");
    lblzan1_ = label(QStringLiteral("lblzan1"), QSize(49, 17), default_ui_font(), "#000000");
    lblzan2_ = label(QStringLiteral("lblzan2"), QSize(49, 17), default_ui_font(), "#000000");
    lblzan1_->setText(QCoreApplication::translate("Kavalo", "残り"));
    for (QLabel* l : {lblzan1_, lblzan2_}) {
        start_disabled(l);
        l->hide();
    }

    static const char* const names[kCmdCount] = {"cmdtietoi", "cmdkan",  "cmdpon", "cmdtie",
                                                 "cmd7",      "cmdtuke", "cmdsute"};
    static const char* const captions[kCmdCount] = {QT_TRANSLATE_NOOP("Kavalo", "ﾁｰﾄｲﾂ"),
                                                    QT_TRANSLATE_NOOP("Kavalo", "ｶﾝ"),
                                                    QT_TRANSLATE_NOOP("Kavalo", "ﾎﾟﾝ"),
                                                    QT_TRANSLATE_NOOP("Kavalo", "ﾁｰ"),
                                                    "7",
                                                    QT_TRANSLATE_NOOP("Kavalo", "付ける"),
                                                    QT_TRANSLATE_NOOP("Kavalo", "捨てる")};
    for (int c = 0; c < kCmdCount; ++c) {
        auto* b = new QPushButton(QCoreApplication::translate("Kavalo", captions[c]), surface_);
        b->setObjectName(QString::fromLatin1(names[c]));
        b->setFont(default_ui_font());
        b->resize(49, 25);
        start_disabled(b);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, c] { on_command(static_cast<Cmd>(c)); });
        cmd_[static_cast<size_t>(c)] = b;
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void TableWindow::compute_table_rect(QSize area) {
    const int sw = area.width(), sh = area.height();
    L_ = nint((sw - 13.0 * w_) / 2);
    R_ = nint(sw - static_cast<double>(L_));
    T_ = nint((sh - 4.0 * h_) / 2);
    B_ = nint(sh - static_cast<double>(T_));
    surface_->draw_table(L_, T_, R_, B_, w_, area);
}

void TableWindow::place_labels_and_buttons(QSize area, double a) {
    auto at = [](QWidget* wd, int x, int y) { wd->move(x, y); };
    QLabel* t0 = lblten_[0];
    QLabel* t1 = lblten_[1];
    QLabel* t2 = lblten_[2];
    QLabel* t3 = lblten_[3];
    QPushButton* kan = cmd_[kCmdKan];
    at(t0, R_ - 3 * cmd_[kCmd7]->width(), B_ + 20);
    at(t1, L_ - t1->width(), area.height() - 2 * lblname_[0]->height() - t1->height() - 10);
    at(t2, L_ + w_ + 10, T_ - hs_ - t2->height());
    at(t3, R_, t3->height());
    at(kan, t0->x(), t0->y() + t0->height());
    at(cmd_[kCmdPon], kan->x() + kan->width(), kan->y());
    at(cmd_[kCmdTie], cmd_[kCmdPon]->x() + cmd_[kCmdPon]->width(), kan->y());
    at(cmd_[kCmdTietoi], cmd_[kCmdTie]->x(), kan->y() - cmd_[kCmdTietoi]->height());
    at(cmd_[kCmd7], kan->x(), kan->y() + kan->height());
    at(cmd_[kCmdTuke], cmd_[kCmd7]->x() + cmd_[kCmd7]->width(), cmd_[kCmd7]->y());
    at(cmd_[kCmdSute], cmd_[kCmdTuke]->x() + cmd_[kCmdTuke]->width(), cmd_[kCmd7]->y());
    at(lblname_[0], t0->x(), t0->y() + 3 * t0->height());
    for (size_t i = 1; i < 4; ++i) {
        at(lblname_[i], lblten_[i]->x(), lblten_[i]->y() + lblten_[i]->height());
    }
    at(lblkai_, nint(350 * a), 10);
    at(lblhiname_, nint(100 * a), lblkai_->y());
    at(lblscore_, nint(600 * a), lblkai_->y());
    lblinfo_->setGeometry(L_ + nint(100 * a), area.height() - 40, 360, lblinfo_->height());
}

QPoint TableWindow::stock_pos() const {
    return img(0)->pos();
}
QPoint TableWindow::pile_pos() const {
    return img(0)->pos() + QPoint(0, img(0)->height());
}

void TableWindow::place_middle_column() {
    img(0)->move(L_ + 5 * w_, T_ + h_);
    img(86)->move(L_ + 5 * w_, T_ + 2 * h_);
    const int zh = lblzan1_->height();
    lblzan1_->move(img(0)->x(), img(0)->y() - 3 * zh);
    lblzan2_->move(img(0)->x(), img(0)->y() - 2 * zh);
}

QPoint TableWindow::seat_pos(int seat, int q) const {
    switch (seat) {
        case 1:
            return {L_ + q * w_, B_ + 20};
        case 2:
            return {5, lblten_[1]->y() - q * hs_};
        case 3:
            return {lblten_[2]->x() + lblten_[2]->width() + (q - 1) * w_, T_ - h_ - 10};
        default:
            return {L_ + 13 * w_ + 5, lblname_[3]->y() + lblname_[3]->height() + (q - 1) * hs_};
    }
}

// KAN_ZAHYO's place: group place d (1-8), the suits of one rank at half-card steps.
QPoint TableWindow::group_pos(int d, int suit) const {
    double x = L_ + (w_ / 2.0) * (suit - 1);
    if (d % 2 == 0) x += 2.5 * w_;
    const int row = (d - 1) / 2;
    return {nint(x), nint(T_ + static_cast<double>(row) * h_)};
}

// TIE_ZAHYO's place: column by rank, row by suit.
QPoint TableWindow::run_pos(int cd_no) const {
    const int r = rank_of(cd_no), s = suit_of(cd_no);
    return {nint(L_ + 6.0 * w_ + (w_ / 2.0) * (r - 1)), nint(T_ + static_cast<double>(s - 1) * h_)};
}

// A ninth rank has no group place: it goes to the free bottom cell of the middle column,
// under the discard pile, its suits fanned downward a twelfth of a card apart.
QPoint TableWindow::ninth_pos(int suit) const {
    return {L_ + 5 * w_, T_ + 3 * h_ + nint(h_ * (suit - 1) / 12.0)};
}

int TableWindow::q_of_slot(int seat, int slot) const {
    const GameState& g = engine_->state();
    int q = k_of(g.hand_count(seat));
    for (int s = 1; s < slot; ++s) {
        if (g.hand(seat, s) != 0) ++q;
    }
    return q;
}

// SEIRETU .. SEIRETU4 (show_backs) and the re-layout's placing (!show_backs). The hand is
// placed in slot order as it stands: the engine sorts when it arranges, a re-layout never
// does, so the slot numbers a turn holds stay valid. The re-layout also keeps what is shown,
// raised and enabled as it is, and leaves the picture in motion on its course.
void TableWindow::place_hand(int seat, bool show_backs) {
    const GameState& g = engine_->state();
    int q = k_of(g.hand_count(seat));
    for (int s = 1; s <= kSlots; ++s) {
        const int cd = g.hand(seat, s);
        if (seat == 1) {
            if (cd != 0) {
                if (show_backs) raised_[static_cast<size_t>(cd)] = false;
                const QPoint p = seat_pos(1, q);
                if (cd != moving_ && place_[static_cast<size_t>(cd)].kind == Place::None) {
                    img(cd)->move(p.x(), p.y() - (raised_[static_cast<size_t>(cd)] ? 10 : 0));
                }
                ++q;
            }
            if (show_backs) img(cd)->setEnabled(false);
            continue;
        }
        CardPicture* back = img(slot_first(seat) + s - 1);
        if (cd == 0) {
            if (show_backs) back->hide();
            continue;
        }
        const QPoint p = seat_pos(seat, q++);
        if (back->index() != moving_) back->move(p);
        if (show_backs) back->show();
        if (cd != moving_ && place_[static_cast<size_t>(cd)].kind == Place::None) {
            img(cd)->move(p);
        }
    }
}

void TableWindow::place_table_card(int cd) {
    const Place& pl = place_[static_cast<size_t>(cd)];
    switch (pl.kind) {
        case Place::Group:
            img(cd)->move(group_pos(pl.a, suit_of(cd)));
            break;
        case Place::Run:
            img(cd)->move(run_pos(cd));
            break;
        case Place::Ninth:
            img(cd)->move(ninth_pos(suit_of(cd)));
            break;
        case Place::Seat: {
            const int pic = (pl.a == 2 || pl.a == 4) ? cd + 86 : cd;
            img(pic)->move(seat_pos(pl.a, pl.q));
            break;
        }
        case Place::None:
            break;
    }
}

// The re-layout of Form_Resize: sizes, table, labels and buttons, table cards, middle column,
// hands.
void TableWindow::relayout_for(QSize area) {
    ++layout_count_;
    double a = 1, b = 1;
    if (isMaximized()) {
        const QRect f = frameGeometry();
        a = f.width() / kOuterWidth;
        b = f.height() / kOuterHeight;
    }
    w_ = nint(49 * a);
    h_ = nint(65 * b);
    ws_ = nint(65 * a);
    hs_ = nint(49 * b);
    for (int i = 0; i < kPictures; ++i) {
        img(i)->resize(is_side_picture(i) ? QSize(ws_, hs_) : QSize(w_, h_));
    }
    compute_table_rect(area);
    place_labels_and_buttons(area, a);
    for (int cd = 1; cd <= kCards; ++cd) {
        if (cd != moving_ && cd + 86 != moving_) place_table_card(cd);
    }
    place_middle_column();
    for (int seat = 1; seat <= kPlayers; ++seat) place_hand(seat, false);
}

void TableWindow::form_resize() {
    if (resize_state_ == 0) return;
    if (isMinimized()) {
        resize_state_ = 1;
        return;
    }
    if (resize_state_ == 1) {
        // Restored from minimised: everything stays where it was.
        resize_state_ = 2;
        return;
    }
    relayout_for(surface_->size());
}

void TableWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || resize_state_ == 0) return;
    const auto old = static_cast<QWindowStateChangeEvent*>(e)->oldState();
    if (isMinimized()) {
        resize_state_ = 1;
    } else if (resize_state_ == 1) {
        resize_state_ = 2;
    } else if ((old & Qt::WindowMaximized) != (windowState() & Qt::WindowMaximized)) {
        // Maximise and restore rescale the cards even when the client size does not change.
        relayout_for(surface_->size());
    }
}

// ---------------------------------------------------------------------------------------------
// Time and re-entrancy

int TableWindow::scaled(int ms) const {
    return ms <= 0 ? 0 : nint(ms * time_scale_);
}

// Keeps the window painted and its timer running while the person's input waits; the held
// input is delivered, in order, by the next event processing without the exclusion.
void TableWindow::hold_input(int ms) {
    if (pending_ != Pending::None) return;
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QEventLoop loop;
    QTimer t;
    t.setSingleShot(true);
    t.setTimerType(Qt::PreciseTimer);
    connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    QEventLoop* outer = pause_loop_;
    pause_loop_ = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    pause_loop_ = outer;
}

void TableWindow::throw_if_gone() {
    if (pending_ != Pending::None) throw TableGone{};
}

// A command that takes the table away. While the engine runs it waits for the engine's next
// event point, which throws TableGone; the engine's entry point then returns and the command
// is carried out here, so no game ever runs on behind a new window.
void TableWindow::request_gone(Pending p) {
    if (pending_ != Pending::None || gone_) return;
    pending_ = p;
    resize_state_ = 0;
    if (engine_->busy()) {
        if (pause_loop_) pause_loop_->quit();
        return;
    }
    carry_out_pending();
}

void TableWindow::carry_out_pending() {
    if (gone_ || pending_ == Pending::None) return;
    gone_ = true;
    const Pending p = pending_;
    Timer1_->stop();
    if (speech_) speech_->hide();
    release_midi();
    hide();
    if (p == Pending::Exit) {
        if (hooks_.exit) hooks_.exit();
    } else if (hooks_.restart) {
        hooks_.restart(p == Pending::StartOverChange);
    }
}

void TableWindow::after_entry(EngineResult) {
    if (pending_ != Pending::None) carry_out_pending();
}

void TableWindow::release_midi() {
    if (!midi_) return;
    midi_->StopM();
    midi_.reset();
}

// ---------------------------------------------------------------------------------------------
// The person's clicks and the menu

void TableWindow::on_card_clicked(int index) {
    // Clicks only reach the engine between its runs (the person's turn).
    if (gone_ || engine_->busy() || index < 1 || index > kCards) return;
    after_entry(engine_->click_card(index));
}

void TableWindow::on_command(Cmd cmd) {
    if (gone_ || engine_->busy()) return;
    after_entry(engine_->command(cmd));
}

void TableWindow::on_kaisi() {
    if (gone_ || engine_->busy()) return;
    after_entry(engine_->mnu_kaisi());
}

void TableWindow::on_bgm() {
    if (!gone_) engine_->mnu_bgm();
    mnu_bgm_->setChecked(bgm_on_);  // a click checks the item by itself
}

void TableWindow::on_replay() {
    if (gone_ || pending_ != Pending::None || replay_asking_) return;
    replay_asking_ = true;
    const bool change =
        show_message_box(this, QCoreApplication::translate("Kavalo", "メンバを変更しますか？"),
                         QCoreApplication::translate("Kavalo", "最初から始める"), Buttons::YesNo,
                         Icon::Exclamation) == Answer::Yes;
    replay_asking_ = false;
    request_gone(change ? Pending::StartOverChange : Pending::StartOverSame);
}

void TableWindow::on_clear() {
    if (gone_) return;
    LoadReport report;
    if (!ranking_clear(this, pd_, &report)) {
        show_message_box(this, QString::fromStdString(settings_error_text(pd_, report)),
                         QCoreApplication::translate("Kavalo", kSettingsErrorTitle), Buttons::Ok,
                         Icon::Exclamation);
        request_gone(Pending::Exit);
        return;
    }
    if (report.has_news()) {
        show_message_box(this, QString::fromStdString(settings_repair_text(pd_, report)),
                         QCoreApplication::translate("Kavalo", kSettingsRepairTitle), Buttons::Ok,
                         Icon::Information);
    }
    high_score_changed(pd_.hi_name, pd_.hi_score);
}

void TableWindow::on_end() {
    request_gone(Pending::Exit);
}

void TableWindow::closeEvent(QCloseEvent* e) {
    // The window goes only through carry_out_pending; a close is an exit request.
    e->ignore();
    request_gone(Pending::Exit);
}

void TableWindow::on_rule() {
    RulesWindow tip(this);
    tip.exec();
}

void TableWindow::on_version() {
    AboutWindow about(this);
    about.exec();
}

void TableWindow::on_timer() {
    if (gone_) return;
    engine_->timer_tick();
    release_idle_sound_output();
}

// ---------------------------------------------------------------------------------------------

void seat_default_members(ProgramData& pd) {
    for (int p = 1; p <= kPlayers; ++p) {
        pd.member_name(p) = pd.sanka_name(p);
        pd.member_sex(p) = pd.sanka_sex(p);
        pd.member_no(p) = static_cast<int16_t>(p);
    }
}

}  // namespace kavalo
