/*
 * Shows a grid of pictures, one per character set, and has the person choose one for themselves
 * and then three for the computers, copying each set's name, sex and number into ProgramData seats
 * 1 to 4. Building the menu reads the settings if they are still due, decodes the pictures on a
 * few threads and places the widgets; the first paint after a show then schedules activation(),
 * which puts the first question. Each picture reports clicks and arrow keys by signal, and the
 * menu holds the order of the choice in pick_step_, picks_ and the shared load_state. The ranking,
 * options and reset buttons come back through activation(), so a question still pending is asked
 * then. Sets are numbered from 1 and grid places from 0, hence the k + 1 throughout.
 */
#include "materials/start_menu.h"

#include <malloc.h>

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "materials/materials_reset.h"
#include "materials/options_window.h"
#include "settings/settings.h"
#include "table/message_box.h"
#include "table/ranking_window.h"
#include "table/save_failure.h"
#include "table/standby_picture.h"
#include "table/twips.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {

// Measures in twips, turned into pixels by twips_to_px at the point of use. They are doubles so
// that kPicH / 6 and the like keep their fraction.
constexpr double kPicLeft = 240, kPicTop = 240, kPicW = 1800, kPicH = 2000;
constexpr double kButtonW = 1800, kButtonH = 450, kButtonGap = 200;
// 11000 x 10000 twips outside; the client area is that less the fixed dialog border.
constexpr int kBorder = 3;
const QSize kClient(twips_to_px(11000) - 2 * kBorder, twips_to_px(10000) - 2 * kBorder);

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The start-up (building the menu, decoding its pictures on threads of their own, drawing the
// menu and its first question) leaves freed heap that glibc keeps resident. Once a message box
// has been painted and the program waits for the person, it is given back, once.
class HeapGiveBack : public QObject {
  public:
    // Filters the whole application's events, because the message box to wait for does not exist
    // yet. aboutToBlock comes when the event loop has nothing left to do, so the trim delays no
    // pending work.
    explicit HeapGiveBack(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] {
                    if (!box_painted_) return;
                    malloc_trim(0);
                    deleteLater();
                    // deleteLater() acts only once control is back in the event loop, so the
                    // connection is cut here as well; otherwise the next wait could trim a second
                    // time.
                    disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
                });
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Notes the paint and returns false, so the event still reaches the box.
        if (e->type() == QEvent::Paint && qobject_cast<QMessageBox*>(o)) box_painted_ = true;
        return false;
    }

  private:
    bool box_painted_ = false;
};

}  // namespace

void StartMenu::give_back_freed_heap_once_waiting() {
    // Owned by the menu, and deletes itself after its one trim; if no box is painted it goes with
    // the menu.
    new HeapGiveBack(this);
}

// --- StartPicture

StartPicture::StartPicture(int k, const ProgramData& pd, QWidget* parent)
    : QFrame(parent), k_(k), pd_(pd) {
    setObjectName(QStringLiteral("imag(%1)").arg(k));
    setFrameStyle(QFrame::NoFrame);
    setCursor(Qt::PointingHandCursor);
    // Reachable by Tab and the arrows, chosen by Enter or Space.
    setFocusPolicy(Qt::StrongFocus);
}

// The role is a mark on top of the selection: set_selected(false) takes it away, so a role is set
// after selecting.
void StartPicture::set_role(Role r) {
    role_ = r;
    update();
}

void StartPicture::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The key is used up even when the picture is not clickable, so Enter does not travel
            // on to the dialog.
            if (clickable_) emit clicked(k_);
            return;
        case Qt::Key_Left:
            emit step(k_, -1, 0);
            return;
        case Qt::Key_Right:
            emit step(k_, 1, 0);
            return;
        case Qt::Key_Up:
            emit step(k_, 0, -1);
            return;
        case Qt::Key_Down:
            emit step(k_, 0, 1);
            return;
        default:
            // Other keys, Escape among them, go on to the parent dialog, whose reject() does
            // nothing.
            QFrame::keyPressEvent(e);
    }
}

QSize StartPicture::shown_size() const {
    // In device pixels: a picture 100 wide at a ratio of 1.5 is decoded 150 wide, which keeps it
    // sharp on a scaled screen. The widget needs its final geometry before this is asked.
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void StartPicture::set_picture(const std::string& path) {
    // Decoded at the size it is shown: JPEG decodes at a reduced scale, and painting it needs
    // no scaling.
    set_picture(path, decode_picture(qs(path), shown_size()));
}

// Takes an image already decoded, so the slow part can run on another thread; the pixmap is made
// here, on the GUI thread. source_ keeps the path asked for even when the standby picture is shown
// in its place.
void StartPicture::set_picture(const std::string& path, const QImage& decoded) {
    bool ok = false;
    picture_ = picture_or_standby(decoded, size(), &ok);
    source_ = path;
    standby_ = !ok;
    update();
}

void StartPicture::clear_picture() {
    picture_ = QPixmap();
    source_.clear();
    standby_ = false;
    update();
}

void StartPicture::set_selected(bool on) {
    selected_ = on;
    if (!on) role_ = Role::None;
    // A sunken bevel: the picture sits a little deeper than its neighbours.
    setFrameStyle(on ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    // The frame width shrinks contentsRect() by 3 pixels on each side, and paintEvent() draws the
    // picture into that smaller rectangle. Width 0 gives the picture its full area back.
    setLineWidth(on ? 3 : 0);
    update();
}

bool StartPicture::event(QEvent* e) {
    if (e->type() == QEvent::Enter || e->type() == QEvent::ToolTip) {
        const int m = k_ + 1;
        // Looked up afresh whenever the pointer enters or a tip is due, so a renamed set shows its
        // current name. A picture whose number is beyond the last set gets an empty tip.
        setToolTip(m <= pd_.characters.count ? qs(pd_.characters.name(m)) : QString());
    }
    return QFrame::event(e);
}

void StartPicture::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture_.isNull()) p.drawPixmap(contentsRect(), picture_);
    if (role_ != Role::None) {
        // The person's pick in blue, the computers' in orange, each with its word in a corner.
        const bool person = role_ == Role::Person;
        const QColor c = person ? QColor(0x1f, 0x5f, 0xd0) : QColor(0xe0, 0x70, 0x10);
        p.setPen(QPen(c, 4));
        // A 4 pixel pen is centred on its line, so an inset of 2 puts the border on the outermost
        // 4 pixels with nothing cut off.
        p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
        const QString word = person ? QCoreApplication::translate("StartMenu", "あなた")
                                    : QCoreApplication::translate("StartMenu", "コンピュータ");
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        const QRect tag(4, 4, QFontMetrics(f).horizontalAdvance(word) + 8,
                        QFontMetrics(f).height() + 2);
        p.fillRect(tag, c);
        p.setPen(Qt::white);
        p.drawText(tag, Qt::AlignCenter, word);
    }
    if (hasFocus()) {
        // The keyboard's focus: an orange dashed ring inside the picture.
        QPen pen(QColor(0xff, 0x8c, 0x00), 3, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Inset by 7 with a 3 pixel pen, the ring covers about 5.5 to 8.5 pixels from the edge and
        // so stays clear of the role border, which ends at 4.
        p.drawRect(QRectF(rect()).adjusted(7, 7, -7, -7));
    }
    // The base class opens its own painter on this widget, so this one must be finished first. The
    // frame is thus drawn over the picture.
    p.end();
    QFrame::paintEvent(e);
}

void StartPicture::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
}

void StartPicture::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs the left button both pressed and released inside the picture; dragging off
    // before letting go cancels it.
    const bool click =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click && clickable_) emit clicked(k_);
}

// --- StartMenu

StartMenu::StartMenu(ProgramData& pd, std::function<void()> end_program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint),
      pd_(pd),
      end_program_(std::move(end_program)) {
    // The order here matters: build_menu() places the buttons and links their tab order, so they
    // must exist before it. It may also call end_program() when the settings can't be read, so
    // end_program_ is set in the initialiser list.
    setObjectName(QStringLiteral("frmspl5"));
    setWindowTitle(QString());
    setFont(japanese_font(kPGothic, 9));

    standby_image_ = new QLabel(this);
    standby_image_->setObjectName(QStringLiteral("Image1"));
    standby_image_->setPixmap(standby_picture(QSize(twips_to_px(kPicW), twips_to_px(kPicH))));
    standby_image_->hide();

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QCoreApplication::translate("StartMenu", caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, QDialog would treat a focused button as the default one and let Enter
        // press it from elsewhere.
        b->setAutoDefault(false);
        return b;
    };
    close_button_ = button("cmd1", QT_TRANSLATE_NOOP("StartMenu", "閉じる"));
    ranking_button_ = button("cmd2", QT_TRANSLATE_NOOP("StartMenu", "ランキングを見る"));
    options_button_ = button("cmd3", QT_TRANSLATE_NOOP("StartMenu", "オプション"));
    reset_button_ = button("cmd4", QT_TRANSLATE_NOOP("StartMenu", "素材初期化"));
    connect(close_button_, &QPushButton::clicked, this, &StartMenu::end_program);
    connect(ranking_button_, &QPushButton::clicked, this, &StartMenu::on_ranking);
    connect(options_button_, &QPushButton::clicked, this, &StartMenu::on_options);
    connect(reset_button_, &QPushButton::clicked, this, &StartMenu::on_reset);

    build_menu();
}

// Five places to a row, with a gap of a fifth of the width and a sixth of the height. Place 7 is
// column 2, row 1: left 240 + 2 * 2160 = 4560 twips, top 240 + 2333.3 = 2573.3 twips.
QPoint StartMenu::grid_place(int k) {
    const int col = k % 5, row = k / 5;
    return {twips_to_px(kPicLeft + col * (kPicW + kPicW / 5)),
            twips_to_px(kPicTop + row * (kPicH + kPicH / 6))};
}

// Returns false after calling end_program(), which may itself return, so callers must stop at once
// on false.
bool StartMenu::read_settings() {
    LoadReport report;
    if (load_settings_with_retry(this, pd_, report)) {
        // A repair or a file set aside is told once, before the menu's first question.
        if (report.has_news())
            settings_notice_ = QString::fromStdString(settings_repair_text(pd_, report));
        // During construction the menu is not visible yet; the notice then stays in
        // settings_notice_ until activation() shows it.
        if (isVisible()) show_settings_notice();
        return true;
    }
    end_program();
    return false;
}

void StartMenu::show_settings_notice() {
    if (settings_notice_.isEmpty()) return;
    const QString text = settings_notice_;
    // Emptied before the box opens, because the box runs its own event loop and a repeat call
    // meanwhile must find nothing to tell.
    settings_notice_.clear();
    show_message_box(this, text, QCoreApplication::translate("Engine", kSettingsRepairTitle),
                     Buttons::Ok, Icon::Information);
}

// Serves both the first build and the rebuild after a reset. The old pictures and labels are
// deleted and their lists cleared first, since add_picture() accepts k only when it equals the
// present count. The choice starts again at the person's picture, with no computers picked.
void StartMenu::build_menu() {
    if (pd_.load_state == LoadState::MustRead && !read_settings()) return;

    setFixedSize(kClient);
    for (StartPicture* p : pictures_) delete p;
    pictures_.clear();
    for (QLabel* l : names_) delete l;
    names_.clear();
    const std::vector<QImage> decoded = decode_first_pictures();
    for (int k = 0; k < pd_.characters.count; ++k)
        add_picture(k, decoded[static_cast<std::size_t>(k)]);

    // One line of buttons below the place of the fourth row, whatever the number of sets.
    const double top = 4 * kPicH + kPicTop + kPicH / 2 + 100;
    // The buttons keep the left edge of column 3 as their base, 240 + 3 * 2160 = 6720 twips, and
    // step by 2000: options 2720, ranking 4720, close 6720, reset 8720. The top is 8000 + 240 +
    // 1000 + 100 = 9340, which is 100 below the end of the fourth row.
    const double left1 = kPicLeft + 3 * (kPicW + kPicW / 5);
    const double left2 = left1 - kButtonW - kButtonGap;
    const double left3 = left2 - kButtonW - kButtonGap;
    const double left4 = left1 + kButtonW + kButtonGap;
    close_button_->setGeometry(twips_to_px(left1), twips_to_px(top), twips_to_px(kButtonW),
                               twips_to_px(kButtonH));
    ranking_button_->setGeometry(twips_to_px(left2), twips_to_px(top), twips_to_px(kButtonW),
                                 twips_to_px(kButtonH));
    options_button_->setGeometry(twips_to_px(left3), twips_to_px(top), twips_to_px(kButtonW),
                                 twips_to_px(kButtonH));
    reset_button_->setGeometry(twips_to_px(left4), twips_to_px(top), twips_to_px(kButtonW),
                               twips_to_px(kButtonH));

    pick_step_ = 1;
    pick_count_ = 0;
    picks_.fill(0);
    options_button_->setEnabled(true);
    reset_button_->setEnabled(true);
    // The keys start on the first picture, never on 閉じる, which would end the program.
    setTabOrder(ranking_button_, options_button_);
    setTabOrder(options_button_, reset_button_);
    setTabOrder(reset_button_, close_button_);
    if (!pictures_.empty()) pictures_.front()->setFocus(Qt::OtherFocusReason);
    center_on_screen(this);
}

std::vector<QImage> StartMenu::decode_first_pictures() const {
    // Decoding is most of the menu's own work before its first paint; the pictures are
    // independent files, so a few threads decode them at once and are done before the menu
    // is built further.
    const int count = pd_.characters.count;
    // A count of zero or less gives an empty list; no helper is started then, and decode() ends on
    // its first test.
    std::vector<QImage> decoded(static_cast<std::size_t>(std::max(count, 0)));
    const QSize shown = shown_picture_size();
    std::vector<QString> paths;
    // The paths are copied out beforehand, so the threads do not touch pd_.
    for (int k = 0; k < count; ++k) paths.push_back(qs(pd_.characters.picture(k + 1, 1)));
    std::atomic<int> next{0};
    auto decode = [&] {
        // The atomic counter hands each index to one thread, which writes that element alone, so
        // no lock is needed. A thread held up by a large picture simply takes fewer.
        for (int k = next++; k < count; k = next++)
            decoded[static_cast<std::size_t>(k)] =
                decode_picture(paths[static_cast<std::size_t>(k)], shown);
    };
    constexpr int kMaxThreads = 4;
    // The calling thread counts as one: 12 pictures on 8 cores give 4 threads, 3 helpers and the
    // caller. hardware_concurrency() may answer 0, which is taken as 1.
    const int threads = std::min(
        {count, kMaxThreads, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))});
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) helpers.emplace_back(decode);
    decode();
    // The helpers use this function's locals by reference, so they must be joined before it
    // returns.
    for (std::thread& t : helpers) t.join();
    return decoded;
}

// The same size as StartPicture::shown_size(), worked out from the constants because decoding runs
// before the picture widgets exist.
QSize StartMenu::shown_picture_size() const {
    return (QSizeF(twips_to_px(kPicW), twips_to_px(kPicH)) * devicePixelRatioF()).toSize();
}

void StartMenu::add_picture(int k) {
    // Tested here as well as in the overload, so a refused k costs no decoding.
    if (k != picture_count()) return;
    add_picture(k, decode_picture(qs(pd_.characters.picture(k + 1, 1)), shown_picture_size()));
}

void StartMenu::add_picture(int k, const QImage& decoded) {
    if (k != picture_count()) return;  // pictures are added at the end of the grid only
    auto* p = new StartPicture(k, pd_, this);
    p->setGeometry(QRect(grid_place(k), QSize(twips_to_px(kPicW), twips_to_px(kPicH))));
    p->set_picture(pd_.characters.picture(k + 1, 1), decoded);
    connect(p, &StartPicture::clicked, this, &StartMenu::on_picture_clicked);
    connect(p, &StartPicture::step, this, &StartMenu::on_picture_step);
    p->show();
    pictures_.push_back(p);
    // The set's name under its picture, in the gap above the next row.
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("name(%1)").arg(k));
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(QRect(p->geometry().bottomLeft() + QPoint(0, 2),
                            QSize(p->width(), twips_to_px(kPicH / 6) - 2)));
    name->show();
    names_.push_back(name);
    update_name(k);
    // Tab goes through the pictures in grid order, then the buttons.
    if (k > 0) setTabOrder(picture(k - 1), p);
    setTabOrder(p, ranking_button_);
}

// k is checked against the labels and m against the sets separately: a label without a set is
// blanked, and a k without a label is ignored.
void StartMenu::update_name(int k) {
    if (k < 0 || k >= int(names_.size())) return;
    const int m = k + 1;
    names_[static_cast<size_t>(k)]->setText(m <= pd_.characters.count ? qs(pd_.characters.name(m))
                                                                      : QString());
}

void StartMenu::on_picture_step(int k, int dx, int dy) {
    const int n = picture_count();
    if (n == 0) return;
    // With 7 pictures, Down from place 1 goes to 6, while Down from 3 would be 8 and is refused.
    // Left and Right run on across row ends (5 to 4) and stop at the first and last picture.
    int to = k + dx + 5 * dy;
    if (dy != 0 && (to < 0 || to >= n)) return;  // no row there
    to = std::clamp(to, 0, n - 1);
    picture(to)->setFocus(Qt::OtherFocusReason);
}

// Decodes the file again on the calling thread and leaves the picture's selection and role as they
// are.
void StartMenu::repaint_picture(int k) {
    if (k >= 0 && k < picture_count()) picture(k)->set_picture(pd_.characters.picture(k + 1, 1));
    update_name(k);
}

// pictures_ and names_ grow together in add_picture() and must shrink together here, since both
// are indexed by the same k.
void StartMenu::remove_last_picture() {
    if (pictures_.empty()) return;
    pictures_.back()->clear_picture();
    delete pictures_.back();
    pictures_.pop_back();
    delete names_.back();
    names_.pop_back();
}

void StartMenu::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // must not start the activation again.
    if (!e->spontaneous()) activate_when_painted_ = true;
}

void StartMenu::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // The activation's message box waits until the menu is on the screen: built before the
    // first paint, it would hold the menu back by tens of milliseconds.
    if (!activate_when_painted_) return;
    // Cleared at once, so further paints of the same show do not queue another activation.
    activate_when_painted_ = false;
    give_back_freed_heap_once_waiting();
    // Goes through the event loop because activation() may open a message box, and its nested loop
    // must not run inside a paint event.
    QTimer::singleShot(0, this, &StartMenu::activation);
}

// Runs after each show and whenever another window closes. The question is put only in state Read;
// moving on to AskedForPicture keeps it from being repeated after a look at the ranking.
void StartMenu::activation() {
    if (ended_) return;
    // The folder of the default pictures and sounds: relative paths and the file choosers
    // start there.
    QDir::setCurrent(qs(materials_dir(pd_)));
    if (pd_.load_state == LoadState::MustRead && !read_settings()) return;
    show_settings_notice();
    if (pd_.load_state == LoadState::Read) {
        show_message_box(this,
                         QCoreApplication::translate(
                             "StartMenu", "あなた役で使用する画像をクリックして下さい。"),
                         QCoreApplication::translate("StartMenu", "プレイヤー選択"), Buttons::Ok,
                         Icon::Exclamation);
        pd_.load_state = LoadState::AskedForPicture;
    }
}

// A click toggles the picture. In step 1 it chooses the person's set, after a confirmation; in
// step 2 it gathers three for the computers, and the third brings the last confirmation.
void StartMenu::on_picture_clicked(int k) {
    if (ended_ || k >= picture_count()) return;
    StartPicture* p = picture(k);
    const int m = k + 1;
    if (p->selected()) {
        p->set_selected(false);
        if (pick_step_ == 2) {
            // Takes the set out and closes the gap, keeping the order of choice: with 5 and 2
            // picked, dropping 5 leaves 2 in the first place, zero in the second and a count of 1.
            for (int i = 1; i <= pick_count_; ++i) {
                if (picks_(i) != m) continue;
                for (int j = i; j < pick_count_; ++j) picks_(j) = picks_(j + 1);
                picks_(pick_count_) = 0;
                --pick_count_;
                break;
            }
        }
        return;
    }
    p->set_selected(true);

    if (pick_step_ == 1) {
        if (show_message_box(this,
                             QCoreApplication::translate("StartMenu", "この画像でよろしいですか？"),
                             QCoreApplication::translate("StartMenu", "プレイヤー確認"),
                             Buttons::OkCancel, Icon::Exclamation) != Answer::Ok) {
            p->set_selected(false);
            return;
        }
        pd_.member_name(1) = pd_.characters.name(m);
        pd_.member_sex(1) = pd_.characters.sex(m);
        pd_.member_no(1) = static_cast<int16_t>(m);
        // The person's picture can't be clicked from here on, so it can be neither deselected nor
        // picked for a computer too.
        p->set_clickable(false);
        p->set_role(StartPicture::Role::Person);
        pick_step_ = 2;
        pd_.load_state = LoadState::PictureChosen;
        show_message_box(this,
                         QCoreApplication::translate(
                             "StartMenu", "コンピュータ役で使用する画像３枚をクリックして下さい。"),
                         QCoreApplication::translate("StartMenu", "コンピュータ選択"), Buttons::Ok,
                         Icon::Exclamation);
        // The seat now holds a set number with its name and sex copied; adding, deleting or
        // resetting sets at this point could make them disagree.
        options_button_->setEnabled(false);
        reset_button_->setEnabled(false);
        return;
    }

    p->set_role(StartPicture::Role::Computer);
    // The count does not pass 3: the third pick either ends the dialog or sets the count back to 0
    // below.
    picks_(++pick_count_) = m;
    if (pick_count_ < 3) return;
    QString names;
    for (int i = 1; i <= 3; ++i)
        names += QStringLiteral("『") + qs(pd_.characters.name(picks_(i))) + QStringLiteral("』");
    if (show_message_box(this,
                         names + QCoreApplication::translate(
                                     "StartMenu", "\r\nこの３枚の画像でよろしいですか？"),
                         QCoreApplication::translate("StartMenu", "コンピュータ確認"),
                         Buttons::OkCancel, Icon::Exclamation) == Answer::Ok) {
        for (int seat = 2; seat <= 4; ++seat) {
            // Picks 1 to 3 go to seats 2 to 4 in order of choice: picks 4, 1, 7 give seat 2 set 4,
            // seat 3 set 1 and seat 4 set 7.
            const int set = picks_(seat - 1);
            pd_.member_name(seat) = pd_.characters.name(set);
            pd_.member_sex(seat) = pd_.characters.sex(set);
            pd_.member_no(seat) = static_cast<int16_t>(set);
        }
        accept();
        return;
    }
    // Refusing drops the three computers but keeps the person's choice, as pick_step_ stays 2. The
    // pictures are deselected while picks_ still holds their numbers.
    for (int i = 1; i <= 3; ++i) picture(picks_(i) - 1)->set_selected(false);
    picks_.fill(0);
    pick_count_ = 0;
}

void StartMenu::on_ranking() {
    {
        // The inner block destroys the window before activation() may open a box.
        RankingWindow ranking(pd_, this);
        ranking.exec();
    }
    activation();
}

void StartMenu::on_options() {
    {
        // The menu is passed twice: as the menu whose pictures follow the sets, and as the parent
        // window.
        OptionsWindow options(pd_, this, this);
        options.exec();
    }
    activation();
}

void StartMenu::on_reset() {
    switch (materials_reset(this, pd_)) {
        case ResetOutcome::Declined:
            return;
        case ResetOutcome::Failed:
            end_program();
            return;
        case ResetOutcome::Reset:
            break;
    }
    // The start menu starts afresh on the file just written.
    if (load_settings(pd_) != LoadResult::Ok) {
        show_reset_failure(this);
        end_program();
        return;
    }
    build_menu();
    activation();
}

void StartMenu::end_program() {
    // Set before the callback, which may return: clicks and activations that still arrive then do
    // nothing. Without a callback the process exits here.
    ended_ = true;
    if (end_program_) {
        end_program_();
    } else {
        std::exit(0);
    }
}

void StartMenu::closeEvent(QCloseEvent* e) {
    // Closing the window by other means than the confirmation is the close button's job.
    e->ignore();
    end_program();
}

// Empty on purpose of the dialog's flow: Escape would otherwise close the menu without the four
// seats filled, and leaving is left to accept() or end_program().
void StartMenu::reject() {}

}  // namespace kavalo
