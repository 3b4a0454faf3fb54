// The table's secondary windows: speech window, cut-in screens, results, ranking and ranking
// clear, rules and version windows, the stand-by picture and the Japanese fonts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QtEndian>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "table/cutin_screen.h"
#include "table/help_windows.h"
#include "table/message_box.h"
#include "table/ranking_window.h"
#include "table/results_window.h"
#include "table/speech_window.h"
#include "table/standby_picture.h"
#include "table/twips.h"
#include "table/ui_text.h"

using namespace kavalo;

namespace {

// Returns the path so that a picture can be written and named in one expression. A failed save is
// recorded by EXPECT_TRUE, because the ASSERT macros need a function returning void; the caller
// gets the path either way.
QString write_image(const QString& path, const QImage& img, const char* format) {
    EXPECT_TRUE(img.save(path, format)) << path.toStdString();
    return path;
}

QImage solid(QSize s, QColor c) {
    QImage img(s, QImage::Format_RGB32);
    // A new QImage of a given size holds uninitialised pixels, so the fill is what makes the
    // picture the same on each run.
    img.fill(c);
    return img;
}

// A two-colour GIF of w x h pixels, coded with 3-bit literals only (a clear code after every
// two) so that no code table is needed; Qt has no GIF writer.
QByteArray gif(int w, int h) {
    // Builds the file front to back: signature, screen size, colour table, image descriptor, then
    // the pixel codes cut into blocks. Numbers of two bytes go low byte first, as GIF stores them.
    QByteArray out("GIF89a");
    auto u16 = [&](int v) { out.append(char(v & 255)).append(char(v >> 8)); };
    u16(w), u16(h);
    // The lengths are passed because both literals contain zero bytes, at which an append without
    // a length would stop.
    out.append("\x80\x00\x00", 3).append("\xff\x00\x00\x00\x00\xff", 6);  // red, blue
    // The final 2 is the minimum code size. It makes codes start at 3 bits, with 0 and 1 for the
    // two colours used here, 4 for clear and 5 for the end of the data.
    out.append(','), u16(0), u16(0), u16(w), u16(h), out.append('\0').append('\2');
    QByteArray codes;
    quint32 acc = 0;
    int bits = 0;
    // Packs 3-bit codes into bytes from the lowest bit up. The first codes are 4, 0 and 1: 4 + (0
    // << 3) + (1 << 6) = 68 fills one byte, and the ninth bit stays in acc for the next code.
    auto put = [&](int code) {
        acc |= quint32(code) << bits, bits += 3;
        for (; bits >= 8; acc >>= 8, bits -= 8) codes.append(char(acc & 255));
    };
    for (int i = 0; i < w * h; ++i) {
        // A decoder adds a table entry as codes follow each other and would soon read codes of 4
        // bits. Clearing before each pair of pixels empties the table in time, so that the width
        // stays 3.
        if (i % 2 == 0) put(4);
        // The sum of row and column picks the colour, which gives a checkerboard of single pixels.
        put((i / w + i % w) % 2);
    }
    put(5);
    // The codes seldom end on a byte boundary; without this the last bits, which belong to the end
    // code, would be lost.
    if (bits > 0) codes.append(char(acc & 255));
    // GIF data comes in blocks led by a length byte, so a block holds 255 bytes at most. A 50 x 70
    // picture needs 5251 codes, or 1970 bytes: seven full blocks and one of 185.
    for (int i = 0; i < codes.size(); i += 255) {
        const QByteArray block = codes.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    // A block of length zero ends the pixel data and the semicolon ends the file.
    return out.append('\0').append(';');
}

// Dark means a grey value under 128. It serves to tell a picture with words on it from a blank
// white one, and stops at the first hit.
bool has_dark_pixel(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) return true;
    return false;
}

// Answers the modal message boxes as they come up, one handler per box, in order.
class BoxAnswerer {
  public:
    // Must be built before the call that opens a box, because that call does not return until the
    // box is answered. The timer keeps ticking inside the nested event loop of the box and looks
    // there for a box to handle.
    explicit BoxAnswerer(std::deque<std::function<void(QMessageBox*)>> handlers)
        : handlers_(std::move(handlers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The same box can still be the active one at the next tick, so it is skipped until
            // another takes its place. With no handlers left the ticks do nothing, so a spent
            // answerer can stay alive beside a new one.
            if (!box || box == last_ || handlers_.empty()) return;
            last_ = box;
            // The handler leaves the queue before it runs, so all_answered() is true as soon as
            // the last one has started, whether or not it closed its box.
            auto h = std::move(handlers_.front());
            handlers_.pop_front();
            h(box);
        });
        timer_.start(5);
    }
    bool all_answered() const { return handlers_.empty(); }

  private:
    std::deque<std::function<void(QMessageBox*)>> handlers_;
    QPointer<QMessageBox> last_;  // a box built at a freed box's address is a new one
    // Declared last and so destroyed first: no tick can reach the queue or the pointer above once
    // they are gone.
    QTimer timer_;
};

// A copy of what a box showed, since the box itself may be gone by the time the test compares.
struct Box {
    QString text, title;
    QMessageBox::Icon icon;
};

// Makes a handler that records the box and then clicks a button. The vector is held by pointer and
// must outlive the answerer that owns the handler.
std::function<void(QMessageBox*)> press(QMessageBox::StandardButton b, std::vector<Box>* seen) {
    return [b, seen](QMessageBox* box) {
        // Recorded before the click, which ends the box.
        seen->push_back({box->text(), box->windowTitle(), box->icon()});
        // The button must be one the box offers, because button() gives null for any other.
        box->button(b)->click();
    };
}

}  // namespace

TEST(Fonts, SpecFacesResolveToIpaGothic) {
    // QFontInfo tells the face that was really found, where QFont would only repeat the name asked
    // for. The test therefore needs both IPA faces installed.
    EXPECT_EQ(QFontInfo(japanese_font(kPGothic, 12)).family(), "IPAPGothic");
    EXPECT_EQ(QFontInfo(japanese_font(kGothic, 12, true)).family(), "IPAGothic");
    QFontMetrics fm(japanese_font(kGothic, 12));
    EXPECT_TRUE(fm.inFontUcs4(U'順'));
}

// Japanese text in the default font (message boxes, menus) is set in the proportional face, as
// the windows' own texts are; Latin text keeps the desktop's face.
TEST(Fonts, DefaultFontFallsBackToTheProportionalFaceForJapanese) {
    // The application font is shared by the whole process, so it is kept here and put back at the
    // end; later tests measure text with it.
    const QFont before = QApplication::font();
    prefer_proportional_japanese_fallback();
    const auto faces = [](const QString& text) {
        // The text has to be laid out before glyph runs exist. Each run carries the font its
        // glyphs were really taken from, fallbacks included, which the requested font would not
        // show.
        QTextLayout layout(text, QApplication::font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun& run : layout.glyphRuns())
            families << run.rawFont().familyName().toLower();
        return families;
    };
    // A list of exactly one name also says that the whole text came out as a single run, with no
    // character taken from another face.
    EXPECT_EQ(faces(QStringLiteral("あなた役で使用する画像")), QStringList{"ipapgothic"});
    EXPECT_EQ(faces(QStringLiteral("OK")), QStringList{QFontInfo(before).family().toLower()});
    QApplication::setFont(before);
}

// Pictures that load must keep their own size, and all others must give the same stand-by image,
// pixel for pixel. The cases include files cut short, since a decoder may hand over the part it
// has read.
TEST(StandbyPicture, ReplacesEveryPictureThatCannotBeLoaded) {
    QTemporaryDir dir;
    const QString jpg = write_image(dir.filePath("good.jpg"), solid({50, 70}, Qt::red), "JPG");
    const QString png = write_image(dir.filePath("p.png"), solid({40, 40}, Qt::blue), "PNG");
    const QString bmp = write_image(dir.filePath("b.bmp"), solid({64, 64}, Qt::blue), "BMP");
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // Returns the first n bytes of a file, from which the truncated pictures are made.
    auto head = [](const QString& path, qint64 n) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.read(n);
    };
    // A BMP header that announces 60000 x 60000 pixels and carries no pixels.
    QByteArray huge = head(bmp, 54);
    // In a BMP header the width stands at byte 18 and the height at byte 22, both as 32-bit
    // little-endian numbers; here they replace the real 64 x 64.
    qToLittleEndian<qint32>(60000, huge.data() + 18);
    qToLittleEndian<qint32>(60000, huge.data() + 22);

    // The cuts fall in different places. The first 200 bytes of the GIF hold 30 bytes up to the
    // code size, one length byte and 169 of the 255 bytes that block announces, so the header is
    // whole and the pixels are not. The BMP keeps its 54-byte header and 100 bytes of pixels.
    const struct {
        QString path;
        bool ok;
    } cases[] = {
        {jpg, true},
        {write("good.gif", gif(50, 70)), true},
        {write("gif.bmp", gif(50, 70)), true},  // the content decides, not the name
        {write("half.gif", gif(50, 70).left(200)), false},
        {write("half.jpg", head(jpg, QFileInfo(jpg).size() - 40)), false},
        {dir.filePath("missing.jpg"), false},
        {"", false},
        {dir.path(), false},
        {write("text.jpg", "this is not a picture"), false},
        {write("empty.bmp", ""), false},
        {write("half.png", head(png, QFileInfo(png).size() / 2)), false},
        {write("half.bmp", head(bmp, 54 + 100)), false},
        {write("huge.bmp", huge), false},
    };
    const QImage standby = standby_picture({300, 400}).toImage();
    EXPECT_EQ(standby.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_TRUE(has_dark_pixel(standby));  // the words
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
        // fails.
        bool ok = !c.ok;
        const QPixmap pm = load_picture_or_standby(c.path, {300, 400}, &ok);
        EXPECT_EQ(ok, c.ok) << c.path.toStdString();
        // The pictures that load are all 50 x 70, so this also shows that they are not scaled to
        // the 300 x 400 passed for the stand-by picture.
        if (c.ok)
            EXPECT_EQ(pm.size(), QSize(50, 70));
        else
            EXPECT_EQ(pm.toImage(), standby) << c.path.toStdString();
    }
}

TEST(SpeechWindow, PlacementBySeat) {
    // An 800 x 567 table window (12000 x 8500 twips) at (100, 50).
    const QRect f(100, 50, 800, 567);
    // A pixel is 15 twips. For speaker 2 the middle of the table is at 50 + 283.5 and 1000 twips
    // are 66.7 pixels, so the top is 266.8, rounded to 267. For speaker 4 the right edges meet:
    // 669 + 231 = 900. Speaker 7 is no seat and gets the place of speaker 0, with the low window
    // whose top edge is at the middle.
    const struct {
        int speaker;
        QRect expected;
    } cases[] = {
        {1, {418, 314, 231, 303}},  // centre + 500 twips, bottom edges flush
        {2, {100, 267, 231, 303}},  // left edge, 1000 twips above the middle
        {3, {418, 50, 231, 303}},  {4, {669, 267, 231, 303}},
        {0, {384, 334, 231, 80}},  // 384.5 and 333.5 round to even
        {7, {384, 334, 231, 80}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeechWindow::placement(f, c.speaker), c.expected) << "speaker " << c.speaker;
}

TEST(SpeechWindow, PresentsPictureOrCaptionAlone) {
    QTemporaryDir dir;
    const QString pic = write_image(dir.filePath("a.bmp"), solid({90, 120}, Qt::green), "BMP");
    // One window serves all three calls, so each one has to replace what the call before it left.
    SpeechWindow w;
    const QRect f(0, 0, 800, 567);
    const QString text = QStringLiteral("ぽこみ\r\nポンです。よろしくね。");

    w.present(f, 2, text, pic);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.geometry(), SpeechWindow::placement(f, 2));
    EXPECT_EQ(w.objectName(), "frmSplash");
    // The text comes with CR LF line ends and the label gets plain LF.
    EXPECT_EQ(w.text_label()->text(), QStringLiteral("ぽこみ\nポンです。よろしくね。"));
    // The frame width is taken off to get the position inside the frame.
    EXPECT_EQ(w.text_label()->y() - SpeechWindow::kFrame, 256);
    EXPECT_EQ(w.picture_label()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
    // Both caption lines fit the label.
    QFontMetrics fm(w.text_label()->font());
    EXPECT_LE(2 * fm.lineSpacing(), w.text_label()->contentsRect().height());
    EXPECT_LE(fm.horizontalAdvance(QStringLiteral("ポンです。よろしくね。")),
              w.text_label()->contentsRect().width());

    // A picture that is missing must not leave the last speaker's picture standing; the stand-by
    // picture takes its place.
    w.present(f, 3, text, dir.filePath("gone.jpg"));
    EXPECT_EQ(w.picture_label()->pixmap().toImage(), standby_picture({300, 400}).toImage());

    // Speaker 0 has a caption alone, even though a good picture is passed. The picture of the call
    // before must be gone and the window shrinks from 303 to 80 pixels.
    w.present(f, 0, text, pic);
    EXPECT_EQ(w.height(), 80);
    EXPECT_TRUE(w.picture_label()->pixmap().isNull());
    EXPECT_EQ(w.text_label()->y() - SpeechWindow::kFrame, 20);
    // QRect::bottom() is the last row inside the rectangle, hence strictly less than the first row
    // of the frame.
    EXPECT_TRUE(w.text_label()->geometry().bottom() < w.height() - SpeechWindow::kFrame);
    w.hide();
}

TEST(CutIn, DarkenBandHalvesEveryColourByteOfTheStripOnly) {
    // Larger than the 400 pixels of the strip's width, so that columns right of it can be checked
    // as well. The colours vary with x and y, so that a pixel taken from the wrong place shows.
    QImage img(420, 620, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, (x + y) & 255));
    const QImage before = img;
    darken_band(img);
    // Corners and inner points of the strip, columns 0 to 399 and rows 300 to 399. Odd values
    // round down: at (201, 350) red is 1407 & 255 = 127 and becomes 63.
    for (QPoint p : {QPoint(0, 300), QPoint(399, 399), QPoint(201, 350), QPoint(37, 333)}) {
        const QRgb a = before.pixel(p), b = img.pixel(p);
        EXPECT_EQ(qRed(b), qRed(a) / 2);
        EXPECT_EQ(qGreen(b), qGreen(a) / 2);
        EXPECT_EQ(qBlue(b), qBlue(a) / 2);
    }
    // The first three points lie one pixel outside the strip: above it, below it and to its right.
    for (QPoint p : {QPoint(0, 299), QPoint(399, 400), QPoint(400, 350), QPoint(10, 10)})
        EXPECT_EQ(img.pixel(p), before.pixel(p)) << p.x() << "," << p.y();
}

TEST(CutIn, BackgroundBandAndLabel) {
    QTemporaryDir dir;
    // Smaller than the window: the rest is window colour, darkened as well inside the band.
    const QString pic =
        write_image(dir.filePath("p.bmp"), solid({300, 500}, QColor(201, 100, 51)), "BMP");
    // The three kinds differ in the names of window and label, and only PersonWon sets its label 8
    // pixels in from the left.
    const struct {
        CutIn kind;
        const char* name;
        const char* label;
        int labelX;
    } kinds[] = {{CutIn::Winner, "frmspl3", "Label2", 0},
                 {CutIn::PersonWon, "frmSpl4", "Label1", 8},
                 {CutIn::PersonLost, "frmspl2", "Label2", 0}};
    for (const auto& k : kinds) {
        CutInWindow w(nullptr, {k.kind, 2, 4, "うーん、残念。\r\n\r\n次は頑張ってね！"}, pic);
        EXPECT_EQ(w.objectName(), k.name);
        EXPECT_EQ(w.label()->objectName(), k.label);
        EXPECT_EQ(w.label()->pos(), QPoint(k.labelX, 300));
        EXPECT_EQ(w.label()->text(), QStringLiteral("うーん、残念。\n\n次は頑張ってね！"));
        EXPECT_TRUE(w.label()->font().bold());
        EXPECT_EQ(w.label()->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_TRUE(w.picture_loaded());
        const QImage& s = w.surface_image();
        // Rows 299 and 400 are the neighbours of the band and keep the colour; rows 300 and 399
        // are its ends and are halved, 201 to 100 and 51 to 25.
        EXPECT_EQ(s.pixelColor(10, 299), QColor(201, 100, 51));
        EXPECT_EQ(s.pixelColor(10, 300), QColor(100, 50, 25));
        EXPECT_EQ(s.pixelColor(299, 399), QColor(100, 50, 25));
        EXPECT_EQ(s.pixelColor(10, 400), QColor(201, 100, 51));
        // Column 350 is right of the 300-pixel picture, so the window colour shows there, taken
        // from the palette because it depends on the desktop's style.
        const QColor face = w.palette().color(QPalette::Window);
        EXPECT_EQ(s.pixelColor(350, 350),
                  QColor(face.red() / 2, face.green() / 2, face.blue() / 2));
        EXPECT_EQ(s.pixelColor(350, 250), face);
    }

    CutInWindow missing(nullptr, {CutIn::Winner, 0, 4, "x"}, dir.filePath("none.jpg"));
    EXPECT_FALSE(missing.picture_loaded());
    // A missing picture gives the white stand-by picture, and the band is darkened over it too:
    // 255 / 2 = 127.
    EXPECT_EQ(missing.surface_image().pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(missing.surface_image().pixelColor(20, 320), QColor(127, 127, 127));
}

TEST(CutIn, ClosesOnClickOfTheBackgroundNotTheLabel) {
    CutInWindow w(nullptr, {CutIn::PersonLost, 3, 3, "うーん、残念。"}, "");
    w.show();
    // Neither a click on the label nor an ordinary key may close the window; only then does the
    // click on the surface prove anything.
    QTest::mouseClick(w.label(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.surface_widget(), Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // The modal form returns after the click.
    bool clicked = false;
    // Queued before the modal call, which blocks. Its nested event loop runs the lambda once the
    // window is up, and the click in it lets the call return.
    QTimer::singleShot(0, [&] {
        auto* s = qobject_cast<CutInWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->objectName(), "frmSpl4");
        QTest::mouseClick(s->surface_widget(), Qt::LeftButton, {}, QPoint(30, 500));
        clicked = true;
    });
    show_cutin_modal(nullptr, {CutIn::PersonWon, 4, 2, "今回は私たちの負けね・・・"}, "");
    // Shows that the lambda ran to its end, so the call returned because of the click and not by
    // itself.
    EXPECT_TRUE(clicked);
}

TEST(CutIn, EnterReturnEscAndSpaceClose) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool closes;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, false, true},
        {Qt::Key_Enter, Qt::KeypadModifier, false, true},
        {Qt::Key_Escape, Qt::NoModifier, false, true},
        {Qt::Key_Space, Qt::NoModifier, false, true},
        {Qt::Key_A, Qt::NoModifier, false, false},
        {Qt::Key_Tab, Qt::NoModifier, false, false},
        // Held down since the results window: the screen is not skipped unseen.
        {Qt::Key_Return, Qt::NoModifier, true, false},
        {Qt::Key_Space, Qt::NoModifier, true, false},
    };
    // Each case gets a new window, because a closed one would look the same whatever the next key
    // does.
    for (const auto& c : cases) {
        CutInWindow w(nullptr, {CutIn::Winner, 2, 4, "おめでとう！"}, "");
        w.show();
        // Built by hand because QTest::keyClick cannot mark a key press as auto-repeated.
        // sendEvent delivers it at once, so the window can be checked on the next line.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
        QApplication::sendEvent(&w, &press);
        EXPECT_EQ(w.isVisible(), !c.closes) << "key " << c.key << " repeat " << c.autoRepeat;
        if (c.closes) {
            EXPECT_EQ(w.result(), QDialog::Accepted) << "key " << c.key;
        }
    }

    // The modal form returns on a key as on a click.
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        auto* s = qobject_cast<CutInWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(s, nullptr);
        QTest::keyClick(s, Qt::Key_Space);
        pressed = true;
    });
    show_cutin_modal(nullptr, {CutIn::PersonLost, 3, 3, "うーん、残念。"}, "");
    EXPECT_TRUE(pressed);
}

// The hint stands in the bottom-right corner below the band, is painted over the surface on
// the screen only, and leaves the rest of the screen as it was.
TEST(CutIn, HintInTheCornerPaintedOverTheSurface) {
    QTemporaryDir dir;
    const QString pic =
        write_image(dir.filePath("p.bmp"), solid({400, 600}, QColor(230, 220, 200)), "BMP");
    for (CutIn kind : {CutIn::Winner, CutIn::PersonWon, CutIn::PersonLost}) {
        CutInWindow w(nullptr, {kind, 2, 4, "一行目\r\n二行目\r\n三行目\r\n四行目"}, pic);
        w.show();
        const QRect h = w.hint_rect();
        const QRect client = w.surface_widget()->rect();
        EXPECT_EQ(w.hint_text(), "クリックまたはEnterで次へ");
        EXPECT_TRUE(client.contains(h));
        // right() and bottom() are the last column and row inside a rectangle, so the difference
        // is the margin itself: 0 to 8 pixels, given that the hint lies within the surface.
        EXPECT_LE(client.right() - h.right(), 8);
        EXPECT_LE(client.bottom() - h.bottom(), 8);
        EXPECT_GT(h.top(), 399);  // below the band
        EXPECT_FALSE(h.intersects(w.label()->geometry()));
        EXPECT_LT(w.hint_font().pointSizeF(), w.label()->font().pointSizeF());
        EXPECT_LE(QFontMetrics(w.hint_font()).horizontalAdvance(w.hint_text()), h.width());

        const QImage shown =
            w.surface_widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& surface = w.surface_image();
        // An ASSERT, because the loops below read both images at the same coordinates.
        ASSERT_EQ(shown.size(), surface.size());
        int hintPixels = 0, elsewhere = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                // Compares the screen with the stored surface. Each pixel that differs must belong
                // to the hint or to the label, whose letters are drawn over the surface as well.
                if (shown.pixel(x, y) == surface.pixel(x, y)) continue;
                if (h.contains(x, y))
                    ++hintPixels;
                else if (!w.label()->geometry().contains(x, y))
                    ++elsewhere;
            }
        EXPECT_GT(hintPixels, h.width() * h.height() / 2);  // the plate, then the words
        EXPECT_EQ(elsewhere, 0);
        // Faint: the plate only dims the picture under it.
        const QColor plate = shown.pixelColor(h.left() + 1, h.center().y());
        // The picture's red is 230, so the plate must come out between 115 and 230: darker than
        // the picture, but less dark than the halved band.
        EXPECT_GT(plate.red(), 230 / 2);
        EXPECT_LT(plate.red(), 230);
    }
}

// Cells as the engine fills them game after game: the points of the game in its row, then the
// total and the place after the streak rule has changed the totals.
struct Streak {
    int game;  // 1-10, after whose points it applies
    enum { Halved, Minus100, OthersDoubled, OthersMax } rule;
    int seat;  // 1-4, the winner
};

// Plays the games in order and carries the totals along, so a streak rule also weighs on the games
// after it. Columns are seats; rows 0 to 9 hold the points of the games, row 10 the total and row
// 11 the place. There may be ten games at most, or their points would run into the total row.
void fill_match(ProgramData& pd, const std::vector<std::array<int, 4>>& games,
                const std::vector<Streak>& streaks) {
    // Cells of an earlier, longer match would otherwise remain. Without games nothing is written
    // after this, so the totals stay blank rather than 0.
    for (auto& column : pd.results_cell)
        for (auto& cell : column) cell.clear();
    std::array<int, 4> total{};
    for (size_t g = 0; g < games.size(); ++g) {
        for (int p = 0; p < 4; ++p)
            total[static_cast<size_t>(p)] += games[g][static_cast<size_t>(p)];
        // Runs after the points of the game are added, so the rule sees the total including the
        // winning game. Wins of 100, 120 and 80 make 300, which is halved to 150.
        for (const Streak& s : streaks) {
            if (s.game != static_cast<int>(g) + 1) continue;
            const size_t w = static_cast<size_t>(s.seat - 1);
            for (size_t p = 0; p < 4; ++p) {
                if (s.rule == Streak::Halved && p == w) total[p] /= 2;
                if (s.rule == Streak::Minus100 && p == w) total[p] -= 100;
                if (s.rule == Streak::OthersDoubled && p != w) total[p] *= 2;
                if (s.rule == Streak::OthersMax && p != w) total[p] = 99999;
            }
        }
        for (size_t p = 0; p < 4; ++p) {
            // One more than the number of seats with a lower total: the lowest total comes first,
            // and equal totals share a place.
            int place = 1;
            for (size_t q = 0; q < 4; ++q) place += total[q] < total[p];
            pd.results_cell[p][g] = std::to_string(games[g][p]);
            // Total and place are overwritten after each game, so the values of the last game
            // remain.
            pd.results_cell[p][10] = std::to_string(total[p]);
            pd.results_cell[p][11] = std::to_string(place);
        }
    }
}

TEST(ResultsWindow, BonusRowMakesEveryColumnAddUpToItsTotal) {
    using G = std::array<int, 4>;
    // Seat 4 has 300 after three games, halved to 150, and ends at 850. Seat 1 has only -100
    // points from its games but ends at 99999, which makes its bonus 99999 + 100 = 100099.
    const std::vector<G> tenWins(10, G{-10, 0, 5, 100});
    const struct {
        const char* what;
        std::vector<G> games;
        std::vector<Streak> streaks;
        std::array<const char*, 4> bonus;
    } cases[] = {
        {"no bonus", {{100, -50, 0, 30}, {20, 10, -40, 0}}, {}, {"", "", "", ""}},
        {"three wins halve a total",
         {{-20, 100, 0, -30}, {-20, 120, 0, -30}, {-20, 80, 0, -30}, {0, 40, -10, 0}},
         {{3, Streak::Halved, 2}},
         {"", "-150", "", ""}},
        {"three wins of a total not above 0 take 100",
         {{-200, 90, 0, 0}, {50, -20, 0, 0}, {60, 0, -10, 0}, {60, -5, 0, 0}},
         {{4, Streak::Minus100, 1}},
         {"-100", "", "", ""}},
        {"five wins double the others",
         {{-14, 9, 30, 0}, {-14, 9, 30, 0}, {-14, 9, 30, 0}, {-14, 9, 30, 0}, {-14, 9, 30, 0}},
         {{3, Streak::Halved, 3}, {5, Streak::OthersDoubled, 3}},
         {"-70", "+45", "-45", ""}},  // a doubled 0 stays 0
        {"ten wins make the others 99999",
         tenWins,
         {{3, Streak::Halved, 4}, {5, Streak::OthersDoubled, 4}, {10, Streak::OthersMax, 4}},
         {"+100099", "+99999", "+99949", "-150"}},
    };
    // One window shows all the cases in turn, so a bonus left over from the case before would be
    // found.
    ProgramData pd;
    ResultsWindow w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill_match(pd, c.games, c.streaks);
        w.refresh(pd);
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(w.bonus_label(p)->text(), QString::fromUtf8(c.bonus[p - 1])) << "seat " << p;
            // The engine's figures stay as they are.
            for (int r = 0; r < ResultsWindow::kRows; ++r)
                EXPECT_EQ(w.score_label(p, r)->text(),
                          QString::fromStdString(pd.results_cell[p - 1][r]));
            // The bonus is what the total has beyond the points of the ten games, so bonus and
            // points must add up to it. Games not played are blank and count as 0 too.
            long long sum = w.bonus_label(p)->text().toLongLong();  // blank is 0
            for (int r = 0; r < 10; ++r) sum += w.score_label(p, r)->text().toLongLong();
            EXPECT_EQ(sum, w.score_label(p, ResultsWindow::kTotalRow)->text().toLongLong())
                << "seat " << p;
        }
    }

    // A new match without a streak clears what the last one showed.
    fill_match(pd, cases[4].games, cases[4].streaks);
    // Shows the ten-win match first, which has a bonus in all four columns, so there is something
    // to clear.
    w.refresh(pd);
    fill_match(pd, {{30, -10, 0, -20}}, {});
    w.refresh(pd);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(w.bonus_label(p)->text(), "") << "seat " << p;
    // So does a match that has not begun, with no totals.
    fill_match(pd, cases[4].games, cases[4].streaks);
    w.refresh(pd);
    fill_match(pd, {}, {});
    w.refresh(pd);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(w.bonus_label(p)->text(), "") << "seat " << p;
}

TEST(ResultsWindow, BonusRowStandsBetweenTheTenthGameAndTheTotal) {
    ResultsWindow w;
    auto* head = w.findChild<QLabel*>("row(bonus)");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text(), "連勝ボーナス");
    EXPECT_LE(QFontMetrics(head->font()).horizontalAdvance(head->text()),
              head->contentsRect().width());
    // bottom() is the last row inside the label, so one more is the first row under it: the rows
    // touch without gap or overlap.
    EXPECT_EQ(w.findChild<QLabel*>("row(9)")->geometry().bottom() + 1, head->y());
    EXPECT_EQ(head->geometry().bottom() + 1, w.findChild<QLabel*>("row(10)")->y());
    EXPECT_EQ(w.findChild<QLabel*>("row(10)")->text(), "合計");
    for (int p = 1; p <= 4; ++p) {
        QLabel* b = w.bonus_label(p);
        EXPECT_EQ(b, w.findChild<QLabel*>(QStringLiteral("lblbonus%1").arg(p)));
        EXPECT_EQ(b->geometry().left(), w.score_label(p, 9)->geometry().left());
        EXPECT_EQ(b->y(), head->y());
        EXPECT_EQ(w.score_label(p, ResultsWindow::kTotalRow)->y(), b->geometry().bottom() + 1);
    }
    EXPECT_GT(w.ok_button()->y(), w.score_label(4, 11)->geometry().bottom());
    EXPECT_GE(w.height(), w.ok_button()->geometry().bottom());
}

TEST(ResultsWindow, ShowsTheCellsItIsGiven) {
    ProgramData pd;
    const char* names[] = {"あなた", "りせら", "ぬいか", "てろん"};
    // Seats count from 1 here and in score_label(), while the array, the columns of results_cell
    // and name_label() count from 0.
    for (int p = 1; p <= 4; ++p) pd.member_name(p) = names[p - 1];
    pd.results_cell[0][0] = "0";
    pd.results_cell[1][0] = "190";
    pd.results_cell[3][9] = "1080";
    pd.results_cell[2][10] = "99999";
    pd.results_cell[0][11] = "1";

    ResultsWindow w;
    w.refresh(pd);
    EXPECT_EQ(w.windowTitle(), "対戦結果");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.name_label(i)->text(), QString::fromUtf8(names[i]));
    for (int p = 1; p <= 4; ++p)
        for (int r = 0; r < ResultsWindow::kRows; ++r)
            EXPECT_EQ(w.score_label(p, r)->text(),
                      QString::fromStdString(pd.results_cell[p - 1][r]));
    // The object name holds the seat and the row, so this is the cell set as results_cell[2][10]
    // above.
    EXPECT_EQ(w.findChild<QLabel*>("lblten3(10)")->text(), "99999");
    EXPECT_EQ(w.ok_button()->text(), "ＯＫ");

    // A cell that becomes empty must blank its label and not keep the old 190.
    pd.results_cell[1][0] = "";
    w.refresh(pd);
    EXPECT_EQ(w.score_label(2, 0)->text(), "");

    w.show();
    QTest::mouseClick(w.ok_button(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// Each test gets a new fixture and with it its own temporary directory and settings file, so no
// test sees the ranking of another.
class Ranking : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath("help"));
        pd_.program_dir = dir_.path().toStdString();
        ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
    }
    // Reads the file and not pd_, so that a test can tell what was saved from what is only in
    // memory.
    std::string get(const std::string& sec, const std::string& key) {
        std::string v;
        get_profile_string(sec, key, v, 256, pd_.ini_path);
        return v;
    }
    // Writes the entries to the file and then loads them, so that file and memory agree when a
    // test starts. Entries in both the first and the tenth place let a clear be checked at either
    // end.
    void fill_ranking() {
        write_profile_string("HiScore", "Player", "ぬいか", pd_.ini_path);
        write_profile_string("HiScore", "Score", "480", pd_.ini_path);
        write_profile_string("Lank1", "Name", "ぬいか", pd_.ini_path);
        write_profile_string("Lank1", "Ten", "480", pd_.ini_path);
        write_profile_string("Lank1", "Date", "2024/05/01", pd_.ini_path);
        write_profile_string("Lank10", "Time", "12:00:00", pd_.ini_path);
        ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
        ASSERT_EQ(pd_.ranking.high_score, 480);
    }
    // Comparing all bytes shows any write to the file, even to an entry the test does not name.
    QByteArray file_bytes() {
        QFile f(QString::fromStdString(pd_.ini_path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir dir_;
    ProgramData pd_;
};

TEST_F(Ranking, FreshSettingsShowTenEmptyRowsOf10000) {
    RankingWindow w(pd_);
    EXPECT_EQ(w.windowTitle(), "ランキング");
    EXPECT_EQ(w.name_label(0)->text(), "名前");
    EXPECT_EQ(w.score_label(0)->text(), "得点");
    EXPECT_EQ(w.date_label(0)->text(), "日付");
    EXPECT_EQ(w.time_label(0)->text(), "時間");
    // Places count from 0 here, whereas row 0 of the other labels is the heading and their rows 1
    // to 10 are the ranking.
    EXPECT_EQ(w.place_label(0)->text(), "１位");
    EXPECT_EQ(w.place_label(9)->text(), "１０位");
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(w.name_label(n)->text(), "");
        EXPECT_EQ(w.score_label(n)->text(), "10000");
        EXPECT_EQ(w.date_label(n)->text(), "");
        EXPECT_EQ(w.time_label(n)->text(), "");
    }
    EXPECT_GE(w.height(), w.ok_button()->geometry().bottom());
    w.show();
    QTest::mouseClick(w.ok_button(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Ranking, ClearOnOkEmptiesHighScoreAndRanking) {
    fill_ranking();
    std::vector<Box> seen;
    // Two boxes come up in turn, the question and then the confirmation, and OK answers both.
    BoxAnswerer answer({press(QMessageBox::Ok, &seen), press(QMessageBox::Ok, &seen)});
    EXPECT_TRUE(ranking_clear(nullptr, pd_));
    EXPECT_TRUE(answer.all_answered());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "現在のランキング情報をクリアします。よろしいですか？");
    EXPECT_EQ(seen[0].title, "ランキングのクリア");
    EXPECT_EQ(seen[0].icon, QMessageBox::Warning);
    EXPECT_EQ(seen[1].text, "ランキング情報をクリアしました。");
    EXPECT_EQ(seen[1].title, "クリア完了！");
    EXPECT_EQ(seen[1].icon, QMessageBox::Information);

    // The file is checked first and the loaded values after it, because a clear has to reach both.
    EXPECT_EQ(get("HiScore", "Player"), "???");
    EXPECT_EQ(get("HiScore", "Score"), "10000");
    EXPECT_EQ(get("Lank1", "Name"), "");
    EXPECT_EQ(get("Lank1", "Date"), "");
    EXPECT_EQ(get("Lank10", "Time"), "");
    EXPECT_EQ(pd_.ranking.high_score, 10000);
    EXPECT_EQ(pd_.ranking.high_name, "???");
    EXPECT_EQ(pd_.ranking.name(1), "");
    EXPECT_EQ(pd_.ranking.total(1), 10000);
}

TEST_F(Ranking, CancelWritesNothingButReadsTheSettingsAgain) {
    fill_ranking();
    const QByteArray before = file_bytes();
    pd_.ranking.high_score = 1;  // an in-memory value the reload must replace
    pd_.ranking.name(1) = "changed";
    std::vector<Box> seen;
    BoxAnswerer answer({press(QMessageBox::Cancel, &seen)});
    // The result is true although nothing was cleared: it tells that the settings could be read
    // again, not that the ranking is gone.
    EXPECT_TRUE(ranking_clear(nullptr, pd_));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(pd_.ranking.high_score, 480);
    EXPECT_EQ(pd_.ranking.name(1), "ぬいか");

    // A settings file that can no longer be had is reported to the caller.
    const QString help = QString::fromStdString(pd_.program_dir) + "/help";
    QDir(help).removeRecursively();
    // Opening creates a plain file where the directory was, so no path below it can be opened.
    // Unlike a change of permissions, this also holds for a privileged user.
    QFile(help).open(QIODevice::WriteOnly);
    BoxAnswerer again({press(QMessageBox::Cancel, &seen)});
    EXPECT_FALSE(ranking_clear(nullptr, pd_));
}

// A clear that cannot be written says where and why, offers a retry, and never confirms.
TEST_F(Ranking, FailedClearIsToldAndRetried) {
    fill_ranking();
    const QByteArray before = file_bytes();
    static int failures = 0;
    failures = 1;
    // The hook returns false to make a write fail. With failures at 1 the first call compares 1 <=
    // 0 and fails the write; the next compares 0 <= 0 and lets it through, as do all calls after
    // that.
    set_write_fault_hook([](const std::string&) { return failures-- <= 0; });
    std::vector<Box> seen;
    {
        // The inner block ends this answerer before the next part builds its own, so two are never
        // waiting for the same box.
        BoxAnswerer answer({press(QMessageBox::Ok, &seen), press(QMessageBox::Cancel, &seen)});
        EXPECT_TRUE(ranking_clear(nullptr, pd_));
        EXPECT_TRUE(answer.all_answered());
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].title, "保存エラー");
    EXPECT_TRUE(seen[1].text.contains(QString::fromStdString(pd_.ini_path)));
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(pd_.ranking.high_score, 480);  // what the file holds, not a clear that did not happen

    // The counter has dropped to 0 or below by now, so it is set again to make one more write
    // fail.
    failures = 1;
    seen.clear();
    {
        // The answers go to the question, the write error and, as the retried write succeeds, the
        // confirmation.
        BoxAnswerer answer({press(QMessageBox::Ok, &seen), press(QMessageBox::Retry, &seen),
                            press(QMessageBox::Ok, &seen)});
        EXPECT_TRUE(ranking_clear(nullptr, pd_));
        EXPECT_TRUE(answer.all_answered());
    }
    // The hook would otherwise stay in force for the tests that run after this one.
    set_write_fault_hook(nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].title, "クリア完了！");
    EXPECT_EQ(pd_.ranking.high_score, 10000);
    EXPECT_EQ(get("Lank1", "Name"), "");
}

TEST(MessageBox, JapaneseCaptionsPlainTextAndTheAnswerOfTheCloseButton) {
    struct Case {
        Buttons buttons;
        QStringList captions;
        Answer closed;
    };
    const Case cases[] = {
        {Buttons::Ok, {"OK"}, Answer::Ok},
        {Buttons::OkCancel, {"OK", "キャンセル"}, Answer::Cancel},
        {Buttons::YesNo, {"はい", "いいえ"}, Answer::No},
        {Buttons::RetryCancel, {"再試行", "キャンセル"}, Answer::Cancel},
    };
    for (const Case& c : cases) {
        QStringList captions;
        QString text, name;
        // Closes the box without pressing a button, so the answer has to come from the box's own
        // rule for being dismissed.
        BoxAnswerer answer({[&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                captions << b->text().remove(QLatin1Char('&'));
            text = box->text();
            name = box->objectName();
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            box->close();  // as the title bar's close button
        }});
        const Answer a = show_message_box(nullptr, "1行目\r\n<b>2</b>", "題", c.buttons,
                                          Icon::Exclamation, "someBox");
        EXPECT_EQ(a, c.closed);
        // The order of the buttons in a box depends on the desktop's style, so both lists are
        // sorted before they are compared.
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
        // The tags come through as typed, since the text is plain, and CR LF becomes LF.
        EXPECT_EQ(text, "1行目\n<b>2</b>");
        EXPECT_EQ(name, "someBox");
    }
    std::vector<Box> seen;
    BoxAnswerer answer({press(QMessageBox::Retry, &seen)});
    EXPECT_EQ(show_message_box(nullptr, "x", "y", Buttons::RetryCancel, Icon::Information),
              Answer::Retry);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
}

TEST(Twips, RoundToTheNearestPixelAsEveryWindowDidBefore) {
    // The help and ranking windows rounded whole twips up from a half, the start menu its
    // fractional grid places to the nearest: the one rounding agrees with both.
    for (int t = 0; t <= 20000; ++t) ASSERT_EQ(twips_to_px(t), (t + 7) / 15) << t;
    // Fractional places, as the vertical step is 2333.33 twips. Row 1 lies at 2573.33 twips, or
    // 171.56 pixels, and rounds to 172; the horizontal step is 2160 twips, exactly 144 pixels.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            const double x = 240 + col * (1800 + 1800 / 5.0), y = 240 + row * (2000 + 2000 / 6.0);
            EXPECT_EQ(twips_to_px(x), static_cast<int>(std::nearbyint(x / 15.0)));
            EXPECT_EQ(twips_to_px(y), static_cast<int>(std::nearbyint(y / 15.0)));
        }
    }
    EXPECT_EQ(twips_to_px(2000 + 2000 / 6.0), 156);
    EXPECT_EQ(twips_to_px(4 * 2000 + 240 + 1000 + 100), 623);
}

TEST(HelpWindows, RulesTextHas34LinesThatFitTheLabel) {
    const QString text = rules_text();
    const QStringList lines = text.split("\r\n");
    // An ASSERT, because the checks below index lines up to 33.
    ASSERT_EQ(lines.size(), 34);
    EXPECT_FALSE(text.endsWith("\n"));
    EXPECT_EQ(lines[0], "□ルール");
    EXPECT_EQ(lines[8], "　　３．点数の計算方法");
    EXPECT_EQ(lines[17], "　　５．役の説明");
    EXPECT_EQ(lines[26], "　　　　※同時に複数の宣言があるときはチートイツ＞カン＞ポン＞チーの順で");
    EXPECT_EQ(lines[33], "　　10．ジョーカーは使用しません。");
    EXPECT_EQ(lines[19], lines[21]);
    EXPECT_EQ(lines[19], lines[23]);
    EXPECT_EQ(text.count("\r\n"), 33);
    // As many LF as CR LF, so no line ends in a bare LF.
    EXPECT_EQ(text.count("\n"), 33);

    RulesWindow w;
    EXPECT_EQ(w.windowTitle(), "ルール説明");
    EXPECT_EQ(w.text_label()->text().split('\n'), lines);
    const QFontMetrics fm(w.text_label()->font());
    // Measured in a rectangle far larger than the text, so that the result is the size the text
    // needs and not the size it is given.
    const QRect need = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop,
                                       w.text_label()->text());
    EXPECT_LE(need.width(), w.text_label()->contentsRect().width());
    EXPECT_LE(need.height(), w.text_label()->contentsRect().height());
}

// The indentation is made of full-width spaces: it lines up only in a fixed-pitch face, where
// a full-width space is as wide as every other full-width character.
// A box with a short text and a long title is made wide enough for the title and the frame's
// buttons (the window manager would cut it); a question that throws data away answers No
// (Cancel) to Enter.
TEST(MessageBox, WideEnoughForItsTitleAndSafeDefaults) {
    const QString title = QStringLiteral("Confirm the computer players of the next match");
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Read before the click, while the box is open and laid out.
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    show_message_box(nullptr, QStringLiteral("OK?"), title, Buttons::Ok, Icon::Exclamation);
    // The 100 pixels beyond the title leave room for the buttons of the frame.
    EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);

    // Enter is sent to the open box without choosing a button first, so the answer shows which one
    // is the default.
    for (Buttons b : {Buttons::YesNo, Buttons::OkCancel}) {
        QTimer::singleShot(
            0, [&] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
        const Answer a = ask_before_loss(nullptr, QStringLiteral("Throw it away?"), title, b);
        EXPECT_EQ(a, b == Buttons::YesNo ? Answer::No : Answer::Cancel);
    }
}

TEST(HelpWindows, RulesIndentationLinesUp) {
    RulesWindow w;
    const QFont f = w.text_label()->font();
    const QFontMetrics fm(f);
    EXPECT_EQ(fm.horizontalAdvance(QString::fromUtf8("　")),
              fm.horizontalAdvance(QString::fromUtf8("鳴")));
    // Four spaces against four other characters, brackets included, because an indentation is a
    // run of spaces and must match as a whole.
    EXPECT_EQ(fm.horizontalAdvance(QString::fromUtf8("　　　　")),
              fm.horizontalAdvance(QString::fromUtf8("【カン】")));
    // pixelSize() is -1 for a font set in points, so this also requires that the label's font is
    // set in pixels.
    EXPECT_GE(f.pixelSize(), 9) << "still readable";
}

TEST(HelpWindows, EnterAndEscClose) {
    // New windows for each key, since a window closed by one key could not show that the next one
    // works.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        RulesWindow tip;
        AboutWindow about;
        for (QDialog* w : {static_cast<QDialog*>(&tip), static_cast<QDialog*>(&about)}) {
            w->show();
            QTest::keyClick(w, static_cast<Qt::Key>(key));
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString() << " key " << key;
        }
    }
    RulesWindow tip;
    tip.show();
    QTest::mouseClick(tip.ok_button(), Qt::LeftButton);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(tip.ok_button()->text(), "閉じる");
}
