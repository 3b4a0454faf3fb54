/*
 * Shows a speaker's picture and caption in a small frameless window that does not take the focus.
 * present() works out the place beside the table window and hands over to present_scaled(), which
 * sets position, contents and font anew on each call, so the one window serves every speech. The
 * labels are laid out from unscaled sizes each time, and only the window geometry is taken as
 * given.
 */
#include "table/speech_window.h"

#include <qdrawutil.h>

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "table/standby_picture.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {
constexpr int kTwips = 15;  // twips per pixel
// Two lines of the small caption font need more than the 25 pixels the old layout gave it.
constexpr int kLabelHeight = 32;
const QSize kStandbySize(300, 400);

// Halves go to the even neighbour in the default rounding mode: 284.5 becomes 284, 285.5 becomes
// 286.
int nint(double v) {
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

SpeechWindow::SpeechWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName("frmSplash");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);

    picture_label_ = new QLabel(this);
    picture_label_->setObjectName("Image1");
    // The pixmap is stretched to the label, so scaling the label's geometry is enough to scale the
    // picture.
    picture_label_->setScaledContents(true);
    picture_label_->setGeometry(kFrame + 24, kFrame + 8, 180, 240);

    text_label_ = new QLabel(this);
    text_label_->setObjectName("Label1");
    text_label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Keeps the unscaled font. Scaling starts from it each time; starting from the label's own
    // font would compound the factor from speech to speech.
    base_font_ = default_ui_font();
    text_label_->setFont(base_font_);
    text_label_->setTextFormat(Qt::PlainText);

    resize(kWidth, 4545 / kTwips);
}

QRect SpeechWindow::placement(const QRect& f, int speaker) {
    // The placement table is in twips; work there and round once at the end.
    const double fl = f.left() * kTwips, ft = f.top() * kTwips;
    const double fw = f.width() * kTwips, fh = f.height() * kTwips;
    const double sw = kWidth * kTwips;
    double left, top, height;
    switch (speaker) {
        case 1:
            left = fl + (fw - sw) / 2 + 500;
            top = ft + fh - 4545;
            height = 4545;
            break;
        case 2:
            left = fl;
            top = ft + fh / 2 - 1000;
            height = 4545;
            break;
        case 3:
            left = fl + (fw - sw) / 2 + 500;
            top = ft;
            height = 4545;
            break;
        case 4:
            left = fl + fw - sw;
            top = ft + fh / 2 - 1000;
            height = 4545;
            break;
        default:
            left = fl + (fw - sw) / 2;
            top = ft + fh / 2;
            height = 1200;
            break;
    }
    return QRect(nint(left / kTwips), nint(top / kTwips), kWidth, nint(height / kTwips));
}

void SpeechWindow::present(const QRect& tableFrame, int speaker, const QString& text,
                           const QString& picturePath) {
    present_scaled(placement(tableFrame, speaker), 1.0, speaker, text, picturePath);
}

void SpeechWindow::present_scaled(const QRect& geometry, double scale, int speaker,
                                  const QString& text, const QString& picturePath) {
    const bool seat = speaker >= 1 && speaker <= 4;
    const auto sc = [scale](int v) { return nint(v * scale); };
    setGeometry(geometry);
    picture_label_->setGeometry(sc(kFrame + 24), sc(kFrame + 8), sc(180), sc(240));
    if (seat)
        picture_label_->setPixmap(load_picture_or_standby(picturePath, kStandbySize));
    else
        picture_label_->clear();
    // pixelSize() is -1 for a font set in points, so the size is scaled in whichever unit the font
    // uses. The floor of 1 is there because Qt refuses a pixel size of 0.
    QFont f = base_font_;
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, sc(f.pixelSize())));
    else
        f.setPointSizeF(f.pointSizeF() * scale);
    text_label_->setFont(f);
    // With a picture the caption starts at 256, just below its end at 8 + 240 = 248; without one
    // it moves up to 20.
    text_label_->setGeometry(sc(kFrame + 16), sc(kFrame + (seat ? 256 : 20)), sc(201),
                             sc(kLabelHeight));
    QString caption = text;
    caption.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text_label_->setText(caption);
    // repaint() draws before it returns instead of waiting for the event loop, so the speech is
    // painted even if the caller pauses right after. It comes after show() because a hidden widget
    // is not painted.
    show();
    raise();
    repaint();
}

void SpeechWindow::paintEvent(QPaintEvent*) {
    // A raised two-line panel plus one line of face colour: the three pixels of kFrame.
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), false);
}

}  // namespace kavalo
