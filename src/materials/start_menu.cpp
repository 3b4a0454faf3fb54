#include "materials/start_menu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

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

constexpr double kPicLeft = 240, kPicTop = 240, kPicW = 1800, kPicH = 2000;
constexpr double kButtonW = 1800, kButtonH = 450, kButtonGap = 200;
// 11000 x 10000 twips outside; the client area is that less the fixed dialog border.
constexpr int kBorder = 3;
const QSize kClient(twips_to_px(11000) - 2 * kBorder, twips_to_px(10000) - 2 * kBorder);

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
        setToolTip(m <= pd_.characters.count ? qs(pd_.characters.name(m)) : QString());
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

// --- StartMenu

StartMenu::StartMenu(ProgramData& pd, std::function<void()> end_program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint),
      pd_(pd),
      end_program_(std::move(end_program)) {
    setObjectName(QStringLiteral("frmspl5"));
    setWindowTitle(QString());
    setFont(japanese_font(kPGothic, 9));

    standby_image_ = new QLabel(this);
    standby_image_->setObjectName(QStringLiteral("Image1"));
    standby_image_->setPixmap(standby_picture(QSize(twips_to_px(kPicW), twips_to_px(kPicH))));
    standby_image_->hide();

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QCoreApplication::translate("Kavalo", caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    close_button_ = button("cmd1", QT_TRANSLATE_NOOP("Kavalo", "閉じる"));
    ranking_button_ = button("cmd2", QT_TRANSLATE_NOOP("Kavalo", "ランキングを見る"));
    options_button_ = button("cmd3", QT_TRANSLATE_NOOP("Kavalo", "オプション"));
    reset_button_ = button("cmd4", QT_TRANSLATE_NOOP("Kavalo", "素材初期化"));
    connect(close_button_, &QPushButton::clicked, this, &StartMenu::end_program);
    connect(ranking_button_, &QPushButton::clicked, this, &StartMenu::on_ranking);
    connect(options_button_, &QPushButton::clicked, this, &StartMenu::on_options);
    connect(reset_button_, &QPushButton::clicked, this, &StartMenu::on_reset);

    build_menu();
}

QPoint StartMenu::grid_place(int k) {
    const int col = k % 5, row = k / 5;
    return {twips_to_px(kPicLeft + col * (kPicW + kPicW / 5)),
            twips_to_px(kPicTop + row * (kPicH + kPicH / 6))};
}

bool StartMenu::read_settings() {
    LoadReport report;
    if (load_settings_with_retry(this, pd_, report)) {
        // A repair or a file set aside is told once, before the menu's first question.
        if (report.has_news())
            settings_notice_ = QString::fromStdString(settings_repair_text(pd_, report));
        if (isVisible()) show_settings_notice();
        return true;
    }
    end_program();
    return false;
}

void StartMenu::show_settings_notice() {
    if (settings_notice_.isEmpty()) return;
    const QString text = settings_notice_;
    settings_notice_.clear();
    show_message_box(this, text, QCoreApplication::translate("Kavalo", kSettingsRepairTitle),
                     Buttons::Ok, Icon::Information);
}

void StartMenu::build_menu() {
    if (pd_.load_state == LoadState::MustRead && !read_settings()) return;

    setFixedSize(kClient);
    for (StartPicture* p : pictures_) delete p;
    pictures_.clear();
    for (int k = 0; k < pd_.characters.count; ++k) add_picture(k);

    // One line of buttons below the place of the fourth row, whatever the number of sets.
    const double top = 4 * kPicH + kPicTop + kPicH / 2 + 100;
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
    center_on_screen(this);
}

void StartMenu::add_picture(int k) {
    if (k != picture_count()) return;  // pictures are added at the end of the grid only
    auto* p = new StartPicture(k, pd_, this);
    p->setGeometry(QRect(grid_place(k), QSize(twips_to_px(kPicW), twips_to_px(kPicH))));
    p->set_picture(pd_.characters.picture(k + 1, 1));
    connect(p, &StartPicture::clicked, this, &StartMenu::on_picture_clicked);
    p->show();
    pictures_.push_back(p);
}

void StartMenu::repaint_picture(int k) {
    if (k >= 0 && k < picture_count()) picture(k)->set_picture(pd_.characters.picture(k + 1, 1));
}

void StartMenu::remove_last_picture() {
    if (pictures_.empty()) return;
    pictures_.back()->clear_picture();
    delete pictures_.back();
    pictures_.pop_back();
}

void StartMenu::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) activate_when_painted_ = true;
}

void StartMenu::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // The activation's message box waits until the menu is on the screen: built before the
    // first paint, it would hold the menu back by tens of milliseconds.
    if (!activate_when_painted_) return;
    activate_when_painted_ = false;
    QTimer::singleShot(0, this, &StartMenu::activation);
}

void StartMenu::activation() {
    if (ended_) return;
    QDir::setCurrent(qs(pd_.program_dir));
    if (pd_.load_state == LoadState::MustRead && !read_settings()) return;
    show_settings_notice();
    if (pd_.load_state == LoadState::Read) {
        show_message_box(
            this,
            QCoreApplication::translate("Kavalo", "あなた役で使用する画像をクリックして下さい。"),
            QCoreApplication::translate("Kavalo", "プレイヤー選択"), Buttons::Ok,
            Icon::Exclamation);
        pd_.load_state = LoadState::AskedForPicture;
    }
}

void StartMenu::on_picture_clicked(int k) {
    if (ended_ || k >= picture_count()) return;
    StartPicture* p = picture(k);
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
        if (show_message_box(this,
                             QCoreApplication::translate("Kavalo", "この画像でよろしいですか？"),
                             QCoreApplication::translate("Kavalo", "プレイヤー確認"),
                             Buttons::OkCancel, Icon::Exclamation) != Answer::Ok) {
            p->set_selected(false);
            return;
        }
        pd_.member_name(1) = pd_.characters.name(m);
        pd_.member_sex(1) = pd_.characters.sex(m);
        pd_.member_no(1) = static_cast<int16_t>(m);
        p->set_clickable(false);
        pick_step_ = 2;
        pd_.load_state = LoadState::PictureChosen;
        show_message_box(this,
                         QCoreApplication::translate(
                             "Kavalo", "コンピュータ役で使用する画像３枚をクリックして下さい。"),
                         QCoreApplication::translate("Kavalo", "コンピュータ選択"), Buttons::Ok,
                         Icon::Exclamation);
        options_button_->setEnabled(false);
        reset_button_->setEnabled(false);
        return;
    }

    picks_(++pick_count_) = m;
    if (pick_count_ < 3) return;
    QString names;
    for (int i = 1; i <= 3; ++i)
        names += QStringLiteral("『") + qs(pd_.characters.name(picks_(i))) + QStringLiteral("』");
    if (show_message_box(
            this,
            names + QCoreApplication::translate("Kavalo", "\r\nこの３枚の画像でよろしいですか？"),
            QCoreApplication::translate("Kavalo", "コンピュータ確認"), Buttons::OkCancel,
            Icon::Exclamation) == Answer::Ok) {
        for (int seat = 2; seat <= 4; ++seat) {
            const int set = picks_(seat - 1);
            pd_.member_name(seat) = pd_.characters.name(set);
            pd_.member_sex(seat) = pd_.characters.sex(set);
            pd_.member_no(seat) = static_cast<int16_t>(set);
        }
        accept();
        return;
    }
    for (int i = 1; i <= 3; ++i) picture(picks_(i) - 1)->set_selected(false);
    picks_.fill(0);
    pick_count_ = 0;
}

void StartMenu::on_ranking() {
    {
        RankingWindow ranking(pd_, this);
        ranking.exec();
    }
    activation();
}

void StartMenu::on_options() {
    {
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

void StartMenu::reject() {}

}  // namespace kavalo
