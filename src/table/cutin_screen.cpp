#include "table/cutin_screen.h"

#include <qdrawutil.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "table/standby_picture.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {

const QRect kBand(0, 300, 400, 100);
const QSize kStandbySize(400, 600);
constexpr int kHintMargin = 6;   // from the corner
constexpr int kHintPadding = 3;  // around the words, on their plate

struct Kind {
    const char* name;
    QSize outer;  // twips / 15
    int frame;    // fixed dialog frame 3, sizable frame 4
    const char* labelName;
    int labelX;
};

Kind kind_of(CutIn k) {
    switch (k) {
        case CutIn::Winner:
            return {"frmspl3", {399, 598}, 3, "Label2", 0};
        case CutIn::PersonWon:
            return {"frmSpl4", {397, 597}, 4, "Label1", 8};
        case CutIn::PersonLost:
        default:
            return {"frmspl2", {399, 599}, 3, "Label2", 0};
    }
}

// The client area: paints the prepared surface and the hint over it, closes the screen on a
// click that both starts and ends on the background itself (the label keeps its clicks to
// itself).
class Surface : public QWidget {
  public:
    Surface(QWidget* parent, CutInWindow* screen) : QWidget(parent), screen_(screen) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, screen_->surface_image());
        // Faint words on a faint plate: legible on a light or a dark picture, yet discreet.
        const QRect r = screen_->hint_rect();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(r, 3, 3);
        p.setFont(screen_->hint_font());
        p.setPen(QColor(255, 255, 255, 210));
        p.drawText(r, Qt::AlignCenter, screen_->hint_text());
    }
    void mousePressEvent(QMouseEvent* e) override {
        pressed_ = e->button() == Qt::LeftButton && on_background(e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool click =
            pressed_ && e->button() == Qt::LeftButton && on_background(e->position().toPoint());
        pressed_ = false;
        if (click) screen_->accept();
    }

  private:
    bool on_background(QPoint pos) const { return rect().contains(pos) && !childAt(pos); }
    CutInWindow* screen_;
    bool pressed_ = false;
};

}  // namespace

void darken_band(QImage& img) {
    if (img.format() != QImage::Format_RGB32) img = img.convertToFormat(QImage::Format_RGB32);
    const QRect r = kBand.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] = 0xFF000000u | ((row[x] >> 1) & 0x007F7F7Fu);
    }
}

CutInWindow::CutInWindow(QWidget* parent, const CutInScreen& screen, const QString& picturePath)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    const Kind k = kind_of(screen.kind);
    setObjectName(k.name);
    setModal(true);
    setFixedSize(k.outer);

    const QSize client = k.outer - QSize(2 * k.frame, 2 * k.frame);

    // Background picture at its natural size from the top-left over the window colour, then
    // the band, drawn once.
    const QPixmap pic = load_picture_or_standby(picturePath, kStandbySize, &loaded_);
    surface_ = QImage(client, QImage::Format_RGB32);
    surface_.fill(palette().color(QPalette::Window));
    {
        QPainter p(&surface_);
        p.drawPixmap(0, 0, pic);
    }
    darken_band(surface_);

    // Below the band, so that it can never stand over the band's text.
    hint_ = QCoreApplication::translate("CutInScreen", "クリックまたはEnterで次へ");
    hintFont_ = japanese_font(kPGothic, 9);
    const QSize words = QFontMetrics(hintFont_).size(Qt::TextSingleLine, hint_);
    const QSize plate = words + QSize(2 * kHintPadding, 2 * kHintPadding);
    hintRect_ = QRect(QPoint(client.width() - kHintMargin - plate.width(),
                             client.height() - kHintMargin - plate.height()),
                      plate);

    surfaceWidget_ = new Surface(this, this);
    surfaceWidget_->setObjectName("surface");
    surfaceWidget_->setGeometry(QRect(QPoint(k.frame, k.frame), client));

    label_ = new QLabel(surfaceWidget_);
    label_->setObjectName(k.labelName);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(japanese_font(kGothic, 12, true));
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(pal);
    label_->setAutoFillBackground(false);
    // Translated when it is one catalogue text; composed ones come back as they are.
    QString text = QCoreApplication::translate("Engine", screen.text.c_str());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    label_->setText(text);
    label_->move(k.labelX, kBand.top());
    label_->adjustSize();

    const QScreen* scr =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (scr) {
        QRect g = rect();
        g.moveCenter(scr->availableGeometry().center());
        move(g.topLeft());
    }
}

void CutInWindow::paintEvent(QPaintEvent*) {
    // The window frame: a raised edge, then window colour up to the client area.
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), false);
}

void CutInWindow::keyPressEvent(QKeyEvent* e) {
    // A key held down since the window before repeats here; it must not skip the screen
    // unseen. Other keys do nothing.
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            if (!e->isAutoRepeat()) accept();
            break;
        default:
            break;
    }
    e->accept();
}

void show_cutin_modal(QWidget* parent, const CutInScreen& screen, const QString& picturePath) {
    CutInWindow w(parent, screen, picturePath);
    w.exec();
}

}  // namespace kavalo
