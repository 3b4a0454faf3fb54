// Form1: start-up, layout, menus and the person's clicks. The engine's calls are in
// qt_view.cpp.

#include "table/table_window.h"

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

// The keys of the seven buttons, in Cmd order: ﾁｰﾄｲﾂ, ｶﾝ, ﾎﾟﾝ, ﾁｰ, 7, 付ける, 捨てる.
constexpr char kCommandKeys[kCmdCount + 1] = "TKPCSLD";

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

// ---------------------------------------------------------------------------------------------
// TableWindow: start-up (Form_Load)

TableWindow::TableWindow(ProgramData& pd, TableHooks hooks, std::unique_ptr<RandomSource> rnd,
                         QWidget* parent)
    : QMainWindow(parent), pd_(pd), hooks_(std::move(hooks)), rnd_(std::move(rnd)) {
    if (!rnd_) rnd_ = std::make_unique<ClockRandom>();
    engine_ = std::make_unique<Engine>(pd_, *this, *rnd_, clock_);
    prefs_ = load_preferences();
    if (!is_default_strength(prefs_.strength)) seat_computer_players();
    recorder_ = std::make_unique<HistoryRecorder>(
        *engine_, [this] { return history(); }, [this](const QString& t) { report_history(t); });
    engine_->set_observer(recorder_.get());
    resize_state_ = 0;  // no re-layout until start-up has finished

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QCoreApplication::translate("Kavalo", kCaption));
    install_font_substitutions();

    // The menu belongs to the window (the client area lies below it), never to a desktop's
    // global menu bar; this also spares start-up the search for one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    surface_ = new TableSurface(this);
    setCentralWidget(surface_);
    // Below three quarters of the normal size the cards' indices become hard to read.
    surface_->setMinimumSize(kClientWidth * 3 / 4, kClientHeight * 3 / 4);
    build_menu();
    build_controls();
    // The message bar: whose turn it is and what the person is to do.
    prompt_label_ = new QLabel(this);
    prompt_label_->setObjectName(QStringLiteral("lblprompt"));
    prompt_label_->setTextFormat(Qt::PlainText);
    prompt_label_->setFont(japanese_font(kPGothic, 11, true));
    // The bar keeps one height, empty or not, so the table's area never changes with a prompt.
    prompt_label_->setMinimumHeight(QFontMetrics(prompt_label_->font()).height() + 2);
    statusBar()->setObjectName(QStringLiteral("status"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(prompt_label_, 1);

    // The outer size 12000 x 8500 twips gave a client area of 792 x 520 below the menu.
    resize(kClientWidth,
           kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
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
    qApp->installEventFilter(this);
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
    // The conventional keys of Linux games next to the window's own.
    auto also = [](QAction* a, QKeySequence extra) { a->setShortcuts({a->shortcut(), extra}); };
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
    mnu_last_game_ = file->addAction(QCoreApplication::translate("Kavalo", "前のゲームを見る(&V)"));
    mnu_last_game_->setObjectName(QStringLiteral("mnu_last_game"));
    connect(mnu_last_game_, &QAction::triggered, this, &TableWindow::on_last_game);
    file->addSeparator()->setObjectName(QStringLiteral("mnu_sp1"));
    add(file, mnu_end_, "mnu_end", QT_TRANSLATE_NOOP("Kavalo", "終了(&X)"), Qt::Key_X,
        &TableWindow::on_end);

    QMenu* help = bar->addMenu(QCoreApplication::translate("Kavalo", "ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnu_help"));
    add(help, menu_rule_, "menu_rule", QT_TRANSLATE_NOOP("Kavalo", "ルール説明(&B)"), Qt::Key_B,
        &TableWindow::on_rule);
    add(help, mnu_version_, "mnu_version", QT_TRANSLATE_NOOP("Kavalo", "ﾊﾞｰｼﾞｮﾝ情報(&A)"),
        Qt::Key_A, &TableWindow::on_version);
    also(mnu_kaisi_, QKeySequence(Qt::Key_F2));
    also(mnu_end_, QKeySequence(Qt::CTRL | Qt::Key_Q));
    also(menu_rule_, QKeySequence(Qt::Key_F1));
    build_choice_menus(file, help);
}

void TableWindow::build_controls() {
    // All 139 pictures exist from now on, hidden and disabled; they are only moved, shown,
    // hidden, enabled and disabled later.
    for (int i = 0; i < kPictures; ++i) {
        auto* c = new CardPicture(i, surface_);
        size_to(c, is_side_picture(i) ? QSize(ws_, hs_) : QSize(w_, h_));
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
    static const char* const hicaps[2] = {QT_TRANSLATE_NOOP("Kavalo", "ハイスコアの人"),
                                          QT_TRANSLATE_NOOP("Kavalo", "ハイスコア")};
    for (size_t i = 0; i < 2; ++i) {
        auto* c = new QLabel(QCoreApplication::translate("Kavalo", hicaps[i]), surface_);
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
        auto* b = new CommandButton(QCoreApplication::translate("Kavalo", captions[c]),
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
    auto at = [this](QWidget* wd, int x, int y) { put(wd, x, y); };
    QLabel* t0 = lblten_[0];
    QLabel* t1 = lblten_[1];
    QLabel* t2 = lblten_[2];
    QLabel* t3 = lblten_[3];
    QPushButton* kan = cmd_[kCmdKan];
    const auto x = [this](QWidget* wd) { return base(wd).x(); };
    const auto y = [this](QWidget* wd) { return base(wd).y(); };
    const auto wid = [this](QWidget* wd) { return base(wd).width(); };
    const auto hei = [this](QWidget* wd) { return base(wd).height(); };
    at(t0, R_ - 3 * wid(cmd_[kCmd7]), B_ + 20);
    at(t1, L_ - wid(t1), area.height() - 2 * hei(lblname_[0]) - hei(t1) - 10);
    at(t2, L_ + w_ + 10, T_ - hs_ - hei(t2));
    at(t3, R_, hei(t3));
    at(kan, x(t0), y(t0) + hei(t0));
    at(cmd_[kCmdPon], x(kan) + wid(kan), y(kan));
    at(cmd_[kCmdTie], x(cmd_[kCmdPon]) + wid(cmd_[kCmdPon]), y(kan));
    at(cmd_[kCmdTietoi], x(cmd_[kCmdTie]), y(kan) - hei(cmd_[kCmdTietoi]));
    at(cmd_[kCmd7], x(kan), y(kan) + hei(kan));
    at(cmd_[kCmdTuke], x(cmd_[kCmd7]) + wid(cmd_[kCmd7]), y(cmd_[kCmd7]));
    at(cmd_[kCmdSute], x(cmd_[kCmdTuke]) + wid(cmd_[kCmdTuke]), y(cmd_[kCmd7]));
    at(lblname_[0], x(t0), y(t0) + 3 * hei(t0));
    for (size_t i = 1; i < 4; ++i) {
        at(lblname_[i], x(lblten_[i]), y(lblten_[i]) + hei(lblten_[i]));
    }
    at(lblkai_, nint(350 * a), 10);
    at(lblhiname_, nint(100 * a), y(lblkai_));
    at(lblscore_, nint(600 * a), y(lblkai_));
    for (size_t i = 0; i < 2; ++i) {
        QLabel* box = i == 0 ? lblhiname_ : lblscore_;
        at(lblhicap_[i], x(box) + (wid(box) - wid(lblhicap_[i])) / 2, y(box) + hei(box) + 1);
    }
    put_rect(lblinfo_, QRect(L_ + nint(100 * a), area.height() - 40, 360, hei(lblinfo_)));
}

QPoint TableWindow::stock_pos() const {
    return base(img(0)).topLeft();
}
QPoint TableWindow::pile_pos() const {
    return base(img(0)).topLeft() + QPoint(0, base(img(0)).height());
}

void TableWindow::place_middle_column() {
    put(img(0), L_ + 5 * w_, T_ + h_);
    put(img(86), L_ + 5 * w_, T_ + 2 * h_);
    const int zh = base(lblzan1_).height();
    const QPoint stock = base(img(0)).topLeft();
    put(lblzan1_, stock.x(), stock.y() - 3 * zh);
    put(lblzan2_, stock.x(), stock.y() - 2 * zh);
}

QPoint TableWindow::seat_pos(int seat, int q) const {
    switch (seat) {
        case 1:
            return {L_ + q * w_, B_ + 20};
        case 2:
            return {5, base(lblten_[1]).y() - q * hs_};
        case 3:
            return {base(lblten_[2]).right() + 1 + (q - 1) * w_, T_ - h_ - 10};
        default:
            return {L_ + 13 * w_ + 5, base(lblname_[3]).bottom() + 1 + (q - 1) * hs_};
    }
}

// No card on the table ever crosses its border (the rounding of the table's width would clip
// a run's K by a pixel).
QPoint TableWindow::inside_table(QPoint p) const {
    return {std::clamp(p.x(), L_, std::max(L_, R_ - w_)),
            std::clamp(p.y(), T_, std::max(T_, B_ - h_))};
}

// KAN_ZAHYO's place: group place d (1-8), the suits of one rank at half-card steps.
QPoint TableWindow::group_pos(int d, int suit) const {
    double x = L_ + (w_ / 2.0) * (suit - 1);
    if (d % 2 == 0) x += 2.5 * w_;
    const int row = (d - 1) / 2;
    return inside_table({nint(x), nint(T_ + static_cast<double>(row) * h_)});
}

// TIE_ZAHYO's place: column by rank, row by suit.
QPoint TableWindow::run_pos(int cd_no) const {
    const int r = rank_of(cd_no), s = suit_of(cd_no);
    return inside_table(
        {nint(L_ + 6.0 * w_ + (w_ / 2.0) * (r - 1)), nint(T_ + static_cast<double>(s - 1) * h_)});
}

// A ninth rank has no group place: it goes to the free bottom cell of the middle column,
// under the discard pile, its suits fanned a twelfth of a card apart and ending on the
// table's bottom edge.
QPoint TableWindow::ninth_pos(int suit) const {
    return inside_table({L_ + 5 * w_, B_ - h_ - nint(h_ * (4 - suit) / 12.0)});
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
                    put(img(cd), p.x(), p.y() - (raised_[static_cast<size_t>(cd)] ? 10 : 0));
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
        if (back->index() != moving_) put(back, p);
        if (show_backs) back->show();
        if (cd != moving_ && place_[static_cast<size_t>(cd)].kind == Place::None) {
            put(img(cd), p);
        }
    }
}

void TableWindow::place_table_card(int cd) {
    const Place& pl = place_[static_cast<size_t>(cd)];
    switch (pl.kind) {
        case Place::Group:
            put(img(cd), group_pos(pl.a, suit_of(cd)));
            break;
        case Place::Run:
            put(img(cd), run_pos(cd));
            break;
        case Place::Ninth:
            put(img(cd), ninth_pos(suit_of(cd)));
            break;
        case Place::Seat: {
            const int pic = (pl.a == 2 || pl.a == 4) ? cd + 86 : cd;
            put(img(pic), seat_pos(pl.a, pl.q));
            break;
        }
        case Place::None:
            break;
    }
}

// The re-layout of Form_Resize. The table is laid out at the normal client area (the old
// layout's numbers) and shown scaled as a whole to the window, letterboxed where the aspect
// differs, so cards, buttons, labels and fonts keep their proportions at any size.
void TableWindow::relayout_for(QSize area) {
    ++layout_count_;
    const QSize stage(kClientWidth, kClientHeight);
    scale_ = std::max(
        0.1, std::min(area.width() / double(kClientWidth), area.height() / double(kClientHeight)));
    origin_ = QPointF((area.width() - kClientWidth * scale_) / 2,
                      (area.height() - kClientHeight * scale_) / 2);
    surface_->set_stage(scale_, origin_);
    for (auto& [widget, font] : base_font_) {
        QFont f = font;
        if (font.pixelSize() > 0)
            f.setPixelSize(std::max(1, nint(font.pixelSize() * scale_)));
        else
            f.setPointSizeF(font.pointSizeF() * scale_);
        const_cast<QWidget*>(widget)->setFont(f);
    }
    w_ = 49;
    h_ = 65;
    ws_ = 65;
    hs_ = 49;
    for (int i = 0; i < kPictures; ++i) {
        size_to(img(i), is_side_picture(i) ? QSize(ws_, hs_) : QSize(w_, h_));
    }
    compute_table_rect(stage);
    place_labels_and_buttons(stage, 1.0);
    for (int cd = 1; cd <= kCards; ++cd) {
        if (cd != moving_ && cd + 86 != moving_) place_table_card(cd);
    }
    place_middle_column();
    for (int seat = 1; seat <= kPlayers; ++seat) place_hand(seat, false);
    // Everything placed before (the picture in motion included) follows the new scale.
    for (auto& [widget, placed] : base_) {
        placed.shown = to_screen(placed.base);
        const_cast<QWidget*>(widget)->setGeometry(placed.shown);
    }
}

QRect TableWindow::to_screen(const QRect& r) const {
    const int x1 = nint(origin_.x() + r.x() * scale_);
    const int y1 = nint(origin_.y() + r.y() * scale_);
    const int x2 = nint(origin_.x() + (r.x() + r.width()) * scale_);
    const int y2 = nint(origin_.y() + (r.y() + r.height()) * scale_);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

QRect TableWindow::base(const QWidget* w) const {
    const auto it = base_.find(w);
    if (it != base_.end() && it->second.shown == w->geometry()) return it->second.base;
    // Not placed here, or moved directly since: its place as the unscaled layout sees it.
    const QRect g = w->geometry();
    return QRect(nint((g.x() - origin_.x()) / scale_), nint((g.y() - origin_.y()) / scale_),
                 nint(g.width() / scale_), nint(g.height() / scale_));
}

void TableWindow::put_rect(QWidget* w, const QRect& r) {
    const QRect shown = to_screen(r);
    base_[w] = {r, shown};
    w->setGeometry(shown);
}

void TableWindow::put(QWidget* w, QPoint p) {
    QRect r = base(w);
    r.moveTopLeft(p);
    put_rect(w, r);
}

void TableWindow::size_to(QWidget* w, QSize size) {
    QRect r = base(w);
    r.setSize(size);
    put_rect(w, r);
    if (!base_font_.count(w) && !qobject_cast<CardPicture*>(w)) base_font_[w] = w->font();
}

QRect TableWindow::stage_rect() const {
    return to_screen(QRect(0, 0, kClientWidth, kClientHeight));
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

void TableWindow::remember_window_place() {
    remember_place_ = true;
    const WindowPlace p = load_window_place();
    if (!p.known()) return;
    // Only a place that still lies mostly on one of the screens (a screen may have gone).
    const QRect want(p.x, p.y, p.width, p.height);
    for (const QScreen* scr : QGuiApplication::screens()) {
        const QRect avail = scr->availableGeometry();
        const QRect seen = avail.intersected(want);
        if (seen.width() * 2 < want.width() || seen.height() * 2 < want.height()) continue;
        // The client area's place and size, as saved (geometry(), not the frame's).
        setGeometry(QRect(want.topLeft(),
                          want.size().boundedTo(avail.size()).expandedTo(minimumSizeHint())));
        if (p.maximised) setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    if (p.maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void TableWindow::carry_out_pending() {
    if (gone_ || pending_ == Pending::None) return;
    if (remember_place_ && isVisible()) {
        // The normal geometry is the one a maximised window goes back to.
        const QRect g = isMaximized() ? normalGeometry() : geometry();
        const SaveResult saved =
            save_window_place({g.x(), g.y(), g.width(), g.height(), isMaximized()});
        (void)saved;  // a window that is not kept comes up centred next time; nothing is lost
    }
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
    if (pending_ != Pending::None) {
        carry_out_pending();
        return;
    }
    if (players_pending_) seat_computer_players();
    if (deferred_) QTimer::singleShot(0, this, &TableWindow::run_deferred);
}

void TableWindow::run_deferred() {
    QAction* a = deferred_;
    deferred_ = nullptr;
    if (!a || gone_ || pending_ != Pending::None || engine_->busy() || !a->isEnabled()) return;
    // A command that ends the table, given while a question was up, is carried out only after
    // a question that names it: nobody is left wondering why the program closed.
    if (a == mnu_end_ || a == mnu_replay_) {
        QString name = a->text().remove(QLatin1Char('&'));
        name.remove(QRegularExpression(QStringLiteral("\\(.*\\)$")));
        deferred_note_ =
            QCoreApplication::translate("Kavalo", "質問の間に「%1」が押されました。").arg(name);
    }
    a->trigger();
    deferred_note_.clear();
}

// Leaving loses nothing (no match, or one kept for the next start), but the key was pressed
// during a question: ask before the window goes.
bool TableWindow::confirm_deferred_exit(bool kept) {
    const QString rest = kept ? QCoreApplication::translate(
                                    "Kavalo", "対戦は次回の起動時に続けられます。終了しますか？")
                              : QCoreApplication::translate("Kavalo", "終了しますか？");
    return ask_before_loss(this, deferred_note_ + "\n" + rest,
                           QCoreApplication::translate("Kavalo", "終了"), Buttons::YesNo,
                           QStringLiteral("leave_question")) == Answer::Yes;
}

// During a computer's turn the person's keys wait until the next event point; when that is a
// question box, a menu key would reach the box and be lost there. It is kept instead and run
// once the turn has unwound.
bool TableWindow::eventFilter(QObject* watched, QEvent* e) {
    // Esc in a menu of the menu bar closes the menu and gives the keys back to the table at
    // once (the bar would otherwise keep them, and Space would open the menu again).
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        const auto* m = qobject_cast<QMenu*>(watched);
        if (m && menuBar()->actions().contains(m->menuAction())) {
            QTimer::singleShot(0, this, [this] {
                if (!gone_ && !QApplication::activePopupWidget()) setFocus(Qt::OtherFocusReason);
            });
        }
    }
    if ((e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) || gone_ ||
        !engine_->busy())
        return QMainWindow::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() == this) return QMainWindow::eventFilter(watched, e);
    const QKeySequence key(static_cast<QKeyEvent*>(e)->keyCombination());
    for (QAction* a : findChildren<QAction*>()) {
        if (a->shortcuts().contains(key)) {
            deferred_ = a;
            e->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TableWindow::release_midi() {
    if (!midi_) return;
    midi_->StopM();
    midi_.reset();
}

// ---------------------------------------------------------------------------------------------
// Whose turn: the lit name plate and the message bar

void TableWindow::turn_changed(int seat) {
    turn_seat_ = seat >= 1 && seat <= kPlayers ? seat : 0;
    show_turn();
}

QString TableWindow::prompt() const {
    if (turn_seat_ == 0) {
        // Before the first deal and between matches: how to begin.
        if (!match_running() && mnu_kaisi_ && mnu_kaisi_->isEnabled())
            return QCoreApplication::translate("Kavalo",
                                               "ﾌｧｲﾙ → ゲーム開始 (Ctrl+S) で対戦を始めます");
        return {};
    }
    if (turn_seat_ != 1)
        return QCoreApplication::translate("Kavalo", "%1の番です")
            .arg(QString::fromStdString(pd_.member_name(turn_seat_)).trimmed());
    // ﾁｰﾄｲﾂ offered: the cards are dead, the one button is live.
    if (cmd_[kCmdTietoi]->isEnabled())
        return QCoreApplication::translate("Kavalo", "あなたの番です：ﾁｰﾄｲﾂ (T) で上がれます");
    bool cards_live = false;
    for (int cd : hand_in_order()) cards_live = cards_live || img(cd)->isEnabled();
    if (!cards_live) return QCoreApplication::translate("Kavalo", "あなたの番です");
    switch (engine_->state().select_mode) {
        case 1:
            return QCoreApplication::translate("Kavalo",
                                               "あなたの番です：ﾎﾟﾝする札を２枚選んで下さい");
        case 2:
            return QCoreApplication::translate("Kavalo",
                                               "あなたの番です：ﾁｰする札を２枚選んで下さい");
        default:
            break;
    }
    // The lit meld buttons are named with their keys, so the person knows what else is open.
    QStringList lit;
    for (int c : {kCmdKan, kCmdPon, kCmdTie, kCmd7, kCmdTuke}) {
        const QPushButton* b = cmd_[static_cast<size_t>(c)];
        if (b->isEnabled())
            lit << QStringLiteral("%1 (%2)").arg(b->text(), QChar::fromLatin1(kCommandKeys[c]));
    }
    if (!lit.isEmpty())
        return QCoreApplication::translate(
                   "Kavalo", "あなたの番です：%1 で場に出せます。捨てるなら 捨てる (D)")
            .arg(lit.join(QCoreApplication::translate("Kavalo", "・")));
    return QCoreApplication::translate("Kavalo", "あなたの番です：捨てる札を選んで下さい");
}

void TableWindow::show_turn() {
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

std::vector<int> TableWindow::hand_in_order() const {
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

void TableWindow::move_focus(int card) {
    if (focus_card_ >= 1 && focus_card_ <= kCards) img(focus_card_)->set_focused(false);
    focus_card_ = card;
    if (card != 0) {
        const std::vector<int> hand = hand_in_order();
        const auto it = std::find(hand.begin(), hand.end(), card);
        if (it != hand.end()) focus_pos_ = int(it - hand.begin());
    }
    if (focus_card_ >= 1 && focus_card_ <= kCards) img(focus_card_)->set_focused(true);
}

void TableWindow::press_command_key(Cmd cmd) {
    QPushButton* b = cmd_[static_cast<size_t>(cmd)];
    if (b->isEnabled()) b->click();
}

void TableWindow::keyPressEvent(QKeyEvent* e) {
    if (gone_ || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    const std::vector<int> hand = hand_in_order();
    const auto at = std::find(hand.begin(), hand.end(), focus_card_);
    const int key = e->key();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !hand.empty()) {
        int i = at == hand.end() ? (key == Qt::Key_Left ? int(hand.size()) : -1)
                                 : int(at - hand.begin());
        i = std::clamp(i + (key == Qt::Key_Left ? -1 : 1), 0, int(hand.size()) - 1);
        move_focus(hand[static_cast<size_t>(i)]);
    } else if (key >= Qt::Key_1 && key <= Qt::Key_8) {
        const size_t i = static_cast<size_t>(key - Qt::Key_1);
        if (i < hand.size()) move_focus(hand[i]);
    } else if (key == Qt::Key_Space) {
        if (at != hand.end()) on_card_clicked(focus_card_);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter discards the raised card; with none raised, the card under the focus.
        if (engine_->selection().selected_count == 0 && at != hand.end() &&
            img(focus_card_)->isEnabled())
            on_card_clicked(focus_card_);
        press_command_key(kCmdSute);
    } else if (const char* k = std::strchr(kCommandKeys, std::toupper(key));
               key < 128 && key > ' ' && k && *k) {
        press_command_key(static_cast<Cmd>(k - kCommandKeys));
    } else {
        QMainWindow::keyPressEvent(e);
        return;
    }
    e->accept();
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
    if (gone_) return;
    if (engine_->busy()) {
        // Given during a computer's turn: it runs when the turn has unwound.
        deferred_ = mnu_kaisi_;
        return;
    }
    after_entry(engine_->mnu_kaisi());
}

void TableWindow::on_bgm() {
    if (!gone_) engine_->mnu_bgm();
    mnu_bgm_->setChecked(bgm_on_);  // a click checks the item by itself
}

bool TableWindow::may_throw_match_away(const QString& why) {
    // No match to lose: only a command given during a question is asked about first.
    if (!match_running() && why.isEmpty()) return true;
    QString text =
        match_running()
            ? QCoreApplication::translate(
                  "Kavalo", "対戦中です。最初から始めると、この対戦は失われます。よろしいですか？")
            : QCoreApplication::translate("Kavalo", "最初から始めますか？");
    if (!why.isEmpty()) text = why + "\n" + text;
    return ask_before_loss(this, text, QCoreApplication::translate("Kavalo", "最初から始める"),
                           Buttons::OkCancel, QStringLiteral("replay_loss_question")) == Answer::Ok;
}

void TableWindow::on_replay() {
    if (gone_ || pending_ != Pending::None || replay_asking_) return;
    replay_asking_ = true;
    if (!may_throw_match_away(deferred_note_)) {
        replay_asking_ = false;
        return;
    }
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
    if (may_leave()) request_gone(Pending::Exit);
}

void TableWindow::closeEvent(QCloseEvent* e) {
    // The window goes only through carry_out_pending; a close is an exit request.
    e->ignore();
    if (may_leave()) request_gone(Pending::Exit);
}

bool TableWindow::may_leave() {
    if (gone_ || pending_ != Pending::None || leave_asking_) return false;
    if (!match_running()) return deferred_note_.isEmpty() || confirm_deferred_exit(false);
    if (hooks_.match_kept && hooks_.match_kept())
        return deferred_note_.isEmpty() || confirm_deferred_exit(true);
    leave_asking_ = true;
    QString text = QCoreApplication::translate("Kavalo", "対戦中です。終了しますか？");
    if (!deferred_note_.isEmpty()) text = deferred_note_ + "\n" + text;
    const bool leave =
        ask_before_loss(this, text, QCoreApplication::translate("Kavalo", "終了"), Buttons::YesNo,
                        QStringLiteral("leave_question")) == Answer::Yes;
    leave_asking_ = false;
    return leave;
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
