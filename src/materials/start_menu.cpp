#include "materials/start_menu.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "materials/materials_reset.h"
#include "materials/message.h"
#include "materials/options_window.h"
#include "settings/settings.h"
#include "table/ranking_window.h"
#include "table/standby_picture.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {

// The window is laid out in twips, 15 to a pixel.
constexpr double kTwips = 15.0;
int px(double twips) {
    return static_cast<int>(std::nearbyint(twips / kTwips));
}

constexpr double kPicLeft = 240, kPicTop = 240, kPicW = 1800, kPicH = 2000;
constexpr double kButtonW = 1800, kButtonH = 450, kButtonGap = 200;
// 11000 x 10000 twips outside; the client area is that less the fixed dialog border.
constexpr int kBorder = 3;
const QSize kClient(px(11000) - 2 * kBorder, px(10000) - 2 * kBorder);

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// --- StartPicture

StartPicture::StartPicture(int k, const ProgramData& pd, QWidget* parent)
    : QFrame(parent), k_(k), pd_(pd) {
    setObjectName(QStringLiteral("imag(%1)").arg(k));
    setFrameStyle(QFrame::NoFrame);
    setCursor(Qt::PointingHandCursor);
}

void StartPicture::set_picture(const std::string& path) {
    bool ok = false;
    // Decoded at the size it is shown: JPEG decodes at a reduced scale, and painting it needs
    // no scaling.
    const QSize shown = (QSizeF(size()) * devicePixelRatioF()).toSize();
    picture_ = load_picture_or_standby(qs(path), size(), &ok, shown);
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
    // A sunken bevel: the picture sits a little deeper than its neighbours.
    setFrameStyle(on ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    setLineWidth(on ? 3 : 0);
    update();
}

bool StartPicture::event(QEvent* e) {
    if (e->type() == QEvent::Enter || e->type() == QEvent::ToolTip) {
        const int m = k_ + 1;
        setToolTip(m <= pd_.ninzu ? qs(pd_.sanka_name(m)) : QString());
    }
    return QFrame::event(e);
}

void StartPicture::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture_.isNull()) p.drawPixmap(contentsRect(), picture_);
    p.end();
    QFrame::paintEvent(e);
}

void StartPicture::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
}

void StartPicture::mouseReleaseEvent(QMouseEvent* e) {
    const bool click =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click && clickable_) emit clicked(k_);
}

// --- frmspl5

frmspl5::frmspl5(ProgramData& pd, std::function<void()> end_program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint),
      pd_(pd),
      end_program_(std::move(end_program)) {
    setObjectName(QStringLiteral("frmspl5"));
    setWindowTitle(QString());
    setFont(japanese_font(kPGothic, 9));

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setPixmap(standby_picture(QSize(px(kPicW), px(kPicH))));
    Image1_->hide();

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(u8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmd1_ = button("cmd1", "閉じる");
    cmd2_ = button("cmd2", "ランキングを見る");
    cmd3_ = button("cmd3", "オプション");
    cmd4_ = button("cmd4", "素材初期化");
    connect(cmd1_, &QPushButton::clicked, this, &frmspl5::end_program);
    connect(cmd2_, &QPushButton::clicked, this, &frmspl5::on_ranking);
    connect(cmd3_, &QPushButton::clicked, this, &frmspl5::on_options);
    connect(cmd4_, &QPushButton::clicked, this, &frmspl5::on_reset);

    form_load();
}

QPoint frmspl5::grid_place(int k) {
    const int col = k % 5, row = k / 5;
    return {px(kPicLeft + col * (kPicW + kPicW / 5)), px(kPicTop + row * (kPicH + kPicH / 6))};
}

bool frmspl5::read_settings() {
    LoadReport report;
    if (load_settings(pd_, &report) == LoadResult::Ok) {
        // A repair or a file set aside is told once, before anything else is shown.
        if (report.has_news())
            show_message(this, QString::fromStdString(settings_repair_text(pd_, report)),
                         u8(kSettingsRepairTitle), MsgButtons::Ok, MsgIcon::Information);
        return true;
    }
    show_message(this, QString::fromStdString(settings_error_text(pd_, report)),
                 u8(kSettingsErrorTitle), MsgButtons::Ok, MsgIcon::Exclamation);
    end_program();
    return false;
}

void frmspl5::form_load() {
    if (pd_.load_state == 0 && !read_settings()) return;

    setFixedSize(kClient);
    for (StartPicture* p : imag_) delete p;
    imag_.clear();
    for (int k = 0; k < pd_.ninzu; ++k) add_picture(k);

    // One line of buttons below the place of the fourth row, whatever the number of sets.
    const double top = 4 * kPicH + kPicTop + kPicH / 2 + 100;
    const double left1 = kPicLeft + 3 * (kPicW + kPicW / 5);
    const double left2 = left1 - kButtonW - kButtonGap;
    const double left3 = left2 - kButtonW - kButtonGap;
    const double left4 = left1 + kButtonW + kButtonGap;
    cmd1_->setGeometry(px(left1), px(top), px(kButtonW), px(kButtonH));
    cmd2_->setGeometry(px(left2), px(top), px(kButtonW), px(kButtonH));
    cmd3_->setGeometry(px(left3), px(top), px(kButtonW), px(kButtonH));
    cmd4_->setGeometry(px(left4), px(top), px(kButtonW), px(kButtonH));

    pick_step_ = 1;
    pick_count_ = 0;
    picks_.fill(0);
    cmd3_->setEnabled(true);
    cmd4_->setEnabled(true);
    center_on_screen(this);
}

void frmspl5::add_picture(int k) {
    if (k != picture_count()) return;  // pictures are added at the end of the grid only
    auto* p = new StartPicture(k, pd_, this);
    p->setGeometry(QRect(grid_place(k), QSize(px(kPicW), px(kPicH))));
    p->set_picture(pd_.sanka_gazo(k + 1, 1));
    connect(p, &StartPicture::clicked, this, &frmspl5::on_picture_clicked);
    p->show();
    imag_.push_back(p);
}

void frmspl5::repaint_picture(int k) {
    if (k >= 0 && k < picture_count()) imag(k)->set_picture(pd_.sanka_gazo(k + 1, 1));
}

void frmspl5::remove_last_picture() {
    if (imag_.empty()) return;
    imag_.back()->clear_picture();
    delete imag_.back();
    imag_.pop_back();
}

void frmspl5::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) activate_when_painted_ = true;
}

void frmspl5::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // The activation's message box waits until the menu is on the screen: built before the
    // first paint, it would hold the menu back by tens of milliseconds.
    if (!activate_when_painted_) return;
    activate_when_painted_ = false;
    QTimer::singleShot(0, this, &frmspl5::activation);
}

void frmspl5::activation() {
    if (ended_) return;
    QDir::setCurrent(qs(pd_.program_dir));
    if (pd_.load_state == 0 && !read_settings()) return;
    if (pd_.load_state == 1) {
        show_message(this, u8("あなた役で使用する画像をクリックして下さい。"), u8("プレイヤー選択"),
                     MsgButtons::Ok, MsgIcon::Exclamation);
        pd_.load_state = 2;
    }
}

void frmspl5::on_picture_clicked(int k) {
    if (ended_ || k >= picture_count()) return;
    StartPicture* p = imag(k);
    const int m = k + 1;
    if (p->selected()) {
        p->set_selected(false);
        if (pick_step_ == 2) {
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
        if (show_message(this, u8("この画像でよろしいですか？"), u8("プレイヤー確認"),
                         MsgButtons::OkCancel, MsgIcon::Exclamation) != QMessageBox::Ok) {
            p->set_selected(false);
            return;
        }
        pd_.member_name(1) = pd_.sanka_name(m);
        pd_.member_sex(1) = pd_.sanka_sex(m);
        pd_.member_no(1) = static_cast<int16_t>(m);
        p->set_clickable(false);
        pick_step_ = 2;
        pd_.load_state = 3;
        show_message(this, u8("コンピュータ役で使用する画像３枚をクリックして下さい。"),
                     u8("コンピュータ選択"), MsgButtons::Ok, MsgIcon::Exclamation);
        cmd3_->setEnabled(false);
        cmd4_->setEnabled(false);
        return;
    }

    picks_(++pick_count_) = m;
    if (pick_count_ < 3) return;
    QString names;
    for (int i = 1; i <= 3; ++i) names += u8("『") + qs(pd_.sanka_name(picks_(i))) + u8("』");
    if (show_message(this, names + u8("\r\nこの３枚の画像でよろしいですか？"),
                     u8("コンピュータ確認"), MsgButtons::OkCancel,
                     MsgIcon::Exclamation) == QMessageBox::Ok) {
        for (int seat = 2; seat <= 4; ++seat) {
            const int set = picks_(seat - 1);
            pd_.member_name(seat) = pd_.sanka_name(set);
            pd_.member_sex(seat) = pd_.sanka_sex(set);
            pd_.member_no(seat) = static_cast<int16_t>(set);
        }
        accept();
        return;
    }
    for (int i = 1; i <= 3; ++i) imag(picks_(i) - 1)->set_selected(false);
    picks_.fill(0);
    pick_count_ = 0;
}

void frmspl5::on_ranking() {
    {
        Form3 ranking(pd_, this);
        ranking.exec();
    }
    activation();
}

void frmspl5::on_options() {
    {
        frmOptions options(pd_, this, this);
        options.exec();
    }
    activation();
}

void frmspl5::on_reset() {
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
    form_load();
    activation();
}

void frmspl5::end_program() {
    ended_ = true;
    if (end_program_) {
        end_program_();
    } else {
        std::exit(0);
    }
}

void frmspl5::closeEvent(QCloseEvent* e) {
    // Closing the window by other means than the confirmation is the close button's job.
    e->ignore();
    end_program();
}

void frmspl5::reject() {}

}  // namespace kavalo
