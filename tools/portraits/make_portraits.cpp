// Draws the pictures of the four default character sets: for each set the face shown during
// play (_01), the rueful loser (_02), the triumphant winner (_03) and the cheering congratulator
// (_04), 400 x 600 JPEG files named shojoN_0K.jpg.
//
// usage: make_portraits OUTDIR [--sheet FILE.png]
//
// Layout rules the pictures obey: the face stays above y = 300 because the cut-in screens darken
// the strip y = 300-399 and print white text there; the head is large because the speech window
// shows the whole picture at 180 x 240 and the start menu at about 120 x 133.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>
#include <QTransform>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/default_files.h"

namespace {

// Paints sixteen portraits, one for each pairing of four Style records with four Pose values, and
// can collect them on a contact sheet. drawCharacter stacks the layers from back to front on one
// image, so its call order decides what covers what. The pose selects an Expression for the face
// and a list of Arm that the shadow, sleeves and hands share. The draw functions pass pen and
// brush on as they last set them, so a step sets its own before painting, while clips and
// transforms are enclosed in save and restore. Random placement uses fixed seeds, so a rerun
// places everything alike.
constexpr int kWidth = 400;
constexpr int kHeight = 600;
// The mirror axis of the figure, which must stay half of kWidth: mirrored, the flipped arms and
// the flipped effects all reflect about it with 2 * kCx - x.
constexpr double kCx = 200.0;
constexpr double kPi = 3.14159265358979323846;

enum class HairStyle { TwinTails, Hime, Bob, Ponytail };
enum class Outfit { Sailor, Blazer, Hoodie, TrackJacket };
enum class Accessory { Ribbons, Flower, StarClip, Scrunchie };
enum class Pattern { Dots, Stripes, Stars, Rays };
// expressionForPose, armsFor and drawEffects each switch over these values, so a new pose needs a
// case in all three as well as a place in main's list and a file name.
enum class Pose { Play, Lost, Won, Cheer };
// None marks an arm that hangs down out of the picture: drawSleeve then leaves out the elbow fold
// and the cuff, and drawHand returns at once.
enum class Hand { None, Fist, Open, VSign, Scratch };
// Closed and Wink are plain strokes and leave drawEye early; Open and Sparkle share the full eye
// and differ in their highlights.
enum class EyeKind { Open, Sparkle, Closed, Wink };

// Everything that tells one character set from another; the drawing code holds the shapes and this
// record picks among them. Some fields work in more than one place: accessoryColor also colours
// the blazer's ribbon tie and one of the six confetti colours, and bgTop is darkened for the drop
// shadow. defaultStyles fills the record with designated initializers, which C++ requires in
// declaration order, so moving a field here means moving it there too.
struct Style {
    HairStyle hair;
    QColor hairBase, hairDark, hairLight;
    QColor eye, eyeDark;
    QColor skin, skinShade;
    Outfit outfit;
    QColor cloth, clothTrim, clothAccent;
    Accessory accessory;
    QColor accessoryColor;
    Pattern pattern;
    QColor bgTop, bgBottom, bgPattern;
    bool fang;         // a small canine tooth in the grin
    bool ahoge;        // a single strand standing up from the crown
    double eyeTilt;    // degrees; positive lifts the outer corners (a sharper look)
    double eyeHeight;  // vertical scale of the eyes
    bool flipPose;     // raise the other arm: keeps the four sets from posing alike
    Hand wonHand;      // V sign or a fist pump
    Hand cheerHand;    // open hands or fists
};

// --- small drawing helpers -------------------------------------------------------------------

QColor withAlpha(QColor c, int a) {
    // The colour arrives by value, so the caller's Style keeps its own alpha.
    c.setAlpha(a);
    return c;
}

// Blends linearly in all four channels, alpha included: t = 0 gives a and t = 1 gives b. The
// sailor cloth (250, 250, 255) mixed with black at 0.08 keeps 92 percent, so its red becomes 230.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
        float(a.blueF() * (1 - t) + b.blueF() * t), float(a.alphaF() * (1 - t) + b.alphaF() * t));
}

// Round caps and joins keep the sharp corners of strands and stars from growing long miter spikes.
QPen linePen(const QColor& c, double w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fillOutlined(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& line,
                  double w) {
    // A width of 0 has to become NoPen, because Qt draws a pen of width 0 as a hairline one pixel
    // wide instead of leaving it out.
    p.setPen(w > 0 ? linePen(line, w) : Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

// Turns a centre line into a closed area that can be filled, outlined, clipped to or united with
// other shapes. The width is the full one, so 44 reaches 22 to either side. simplified merges the
// overlaps that a bent line produces, which would otherwise show as stray lines inside the
// outline.
QPainterPath tube(const QPainterPath& centre, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(cap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(centre).simplified();
}

QPainterPath ellipse(QPointF c, double rx, double ry) {
    QPainterPath e;
    e.addEllipse(c, rx, ry);
    return e;
}

// The matrix maps x to 400 - x and leaves y alone, so a point at x = 114 lands at 286. It suits
// paths in picture coordinates; shapes drawn around a local origin need their own reflection.
QPainterPath mirrored(const QPainterPath& path) {
    return QTransform(-1, 0, 0, 1, 2 * kCx, 0).map(path);
}

// Walks 2 * points corners at equal angles, outer and inner by turns. Subtracting a quarter turn
// puts the first tip straight up, since y grows downward; with five points the next, inner corner
// follows 36 degrees later. The rotation is in radians, unlike the hand and finger angles, which
// are in degrees.
QPainterPath star(QPointF c, double outer, double inner, int points, double rotation) {
    QPainterPath s;
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        double a = rotation + kPi * i / points - kPi / 2;
        QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            s.moveTo(pt);
        else
            s.lineTo(pt);
    }
    s.closeSubpath();
    return s;
}

// Each side uses the centre as its control point, which pulls it inward and leaves four thin tips.
// The shape is narrower than it is tall: size 10 reaches 10 up and down but 8 to the sides.
QPainterPath sparkleShape(QPointF c, double size) {
    QPainterPath s;
    s.moveTo(c.x(), c.y() - size);
    s.quadTo(c, QPointF(c.x() + size * 0.8, c.y()));
    s.quadTo(c, QPointF(c.x(), c.y() + size));
    s.quadTo(c, QPointF(c.x() - size * 0.8, c.y()));
    s.quadTo(c, QPointF(c.x(), c.y() - size));
    return s;
}

// Two curves that mirror each other, up the left side to the notch and down the right side back to
// the tip. With s = 9 the tip lies 9 below the centre and the notch 3.15 above it.
QPainterPath heart(QPointF c, double s) {
    QPainterPath h;
    h.moveTo(c.x(), c.y() + s);
    h.cubicTo(c.x() - s * 1.4, c.y() + s * 0.1, c.x() - s * 0.9, c.y() - s * 1.1, c.x(),
              c.y() - s * 0.35);
    h.cubicTo(c.x() + s * 0.9, c.y() - s * 1.1, c.x() + s * 1.4, c.y() + s * 0.1, c.x(), c.y() + s);
    return h;
}

// A strand-edged path through the points: each segment bows sideways by curl times its length.
void strandTo(QPainterPath& path, const std::vector<QPointF>& pts, double curl) {
    // Continues from the path's current point, so the caller must already have moved or drawn to
    // where the edge begins.
    QPointF a = path.currentPosition();
    for (const QPointF& b : pts) {
        QPointF d = b - a;
        double len = std::hypot(d.x(), d.y());
        // The unit normal of the segment. Two equal points in a row would divide by zero, so they
        // get a zero normal and no bow.
        QPointF n = len > 0 ? QPointF(-d.y() / len, d.x() / len) : QPointF();
        // The sign of curl and the drawing direction together decide the side. From (0, 0) to (10,
        // 0) with curl 0.12 the control point is (5, 1.2), below the segment on screen; drawn from
        // right to left, the same curl bows upward. The curve itself reaches half as far as its
        // control point.
        path.quadTo((a + b) / 2 + n * curl * len, b);
        a = b;
    }
}

// --- background ------------------------------------------------------------------------------

void drawBackground(QPainter& p, const Style& st) {
    // The fill covers the whole image and has to come first, because drawCharacter starts from an
    // image whose pixels are not yet set.
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0, st.bgTop);
    g.setColorAt(1, st.bgBottom);
    p.fillRect(0, 0, kWidth, kHeight, g);

    p.setPen(Qt::NoPen);
    p.setBrush(st.bgPattern);
    switch (st.pattern) {
        case Pattern::Dots:
            for (int row = 0; row * 44 < kHeight + 44; ++row)
                for (int col = -1; col * 44 < kWidth + 44; ++col) {
                    // Odd rows move by 22, half of the 44 pixel spacing, so the dots stand
                    // staggered instead of in columns.
                    double x = col * 44 + (row % 2) * 22;
                    p.drawEllipse(QPointF(x, row * 44), 7, 7);
                }
            break;
        case Pattern::Stripes: {
            QPainterPath stripes;
            // Bands 24 wide repeat every 56 and move left by kHeight on their way down. The count
            // therefore has to run past the right edge: a band that starts at x = 900 at the top
            // is outside the picture there but reaches x = 300 at the bottom.
            for (int i = -kHeight; i < kWidth + kHeight; i += 56) {
                stripes.moveTo(i, 0);
                stripes.lineTo(i + 24, 0);
                stripes.lineTo(i + 24 - kHeight, kHeight);
                stripes.lineTo(i - kHeight, kHeight);
                stripes.closeSubpath();
            }
            p.drawPath(stripes);
            p.setBrush(withAlpha(st.bgPattern, 150));
            // Six hearts in a row at x = 40 to 375, alternating between y = 28 and y = 62.
            for (int i = 0; i < 6; ++i)
                p.drawPath(heart(QPointF(40 + i * 67, 28 + (i % 2) * 34), 9));
            break;
        }
        case Pattern::Stars: {
            // The constant seed gives a set's four pictures the same sky. Adding, removing or
            // reordering a draw from this generator shifts all the stars and dots that come after
            // it.
            QRandomGenerator rng(7);
            for (int i = 0; i < 26; ++i) {
                QPointF c(rng.bounded(kWidth), rng.bounded(kHeight));
                // bounded(9) yields 0 to 8, so the outer radius lies between 6 and 14; the inner
                // one follows at 45 percent to keep the proportions.
                double r = 6 + rng.bounded(9);
                p.drawPath(star(c, r, r * 0.45, 5, rng.bounded(1.0)));
            }
            p.setBrush(withAlpha(st.bgPattern, 120));
            for (int i = 0; i < 14; ++i)
                p.drawEllipse(QPointF(rng.bounded(kWidth), rng.bounded(kHeight)), 4, 4);
            break;
        }
        case Pattern::Rays: {
            QPointF c(kCx, 190);
            QPainterPath rays;
            // The circle is cut into 24 sectors of 15 degrees and the step of 2 fills every other
            // one: i = 2 covers 30 to 45 degrees. The radius of 900 is far longer than the
            // distance from the centre to the farthest corner, about 456, so the outer ends of the
            // rays stay out of sight.
            for (int i = 0; i < 24; i += 2) {
                double a0 = 2 * kPi * i / 24, a1 = 2 * kPi * (i + 1) / 24;
                rays.moveTo(c);
                rays.lineTo(c + QPointF(900 * std::cos(a0), 900 * std::sin(a0)));
                rays.lineTo(c + QPointF(900 * std::cos(a1), 900 * std::sin(a1)));
                rays.closeSubpath();
            }
            p.drawPath(rays);
            break;
        }
    }

    // A soft light behind the head lifts the figure off the pattern.
    QRadialGradient halo(QPointF(kCx, 170), 230);
    // Alpha falls from 170 at the centre to 70 at about 126 pixels and to 0 at 230. The last stop
    // must be fully transparent, because the gradient repeats its end colour beyond the radius and
    // the fill covers the whole picture.
    halo.setColorAt(0, QColor(255, 255, 255, 170));
    halo.setColorAt(0.55, QColor(255, 255, 255, 70));
    halo.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(0, 0, kWidth, kHeight, halo);
}

// --- hair ------------------------------------------------------------------------------------

QBrush hairBrush(const Style& st, double top, double bottom) {
    // The gradient lies in picture coordinates, so the caller passes the y range of the hair. For
    // 30 to 260 the pure base colour falls at y = 133.5, with lighter hair above and darker hair
    // below.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, mix(st.hairBase, st.hairLight, 0.25));
    g.setColorAt(0.45, st.hairBase);
    g.setColorAt(1, mix(st.hairBase, st.hairDark, 0.55));
    return g;
}

QColor hairLine(const Style& st) {
    return st.hairDark.darker(135);
}

// Outlines the hair that hangs behind the head and body. drawBackHair fills it and also clips to
// it, and drawDropShadow takes it as part of the figure, so a change here moves the hair, its
// strand lines' limits and its shadow together. The strand lines themselves have their own
// coordinates in drawBackHair and must be moved by hand.
QPainterPath backHairPath(const Style& st) {
    QPainterPath h;
    switch (st.hair) {
        case HairStyle::TwinTails: {
            h.moveTo(96, 200);
            h.cubicTo(86, 56, 314, 56, 304, 200);
            h.cubicTo(300, 245, 100, 245, 96, 200);
            QPainterPath tail;
            tail.moveTo(114, 86);
            tail.cubicTo(56, 96, 28, 170, 36, 250);
            tail.cubicTo(42, 320, 70, 360, 58, 420);
            tail.cubicTo(52, 450, 40, 470, 30, 486);
            tail.cubicTo(64, 470, 92, 440, 96, 396);
            tail.cubicTo(100, 350, 84, 300, 92, 240);
            tail.cubicTo(96, 180, 110, 140, 132, 110);
            tail.closeSubpath();
            // united turns the cap and both tails into one outline. Filled one by one, they would
            // show border lines where each tail crosses the cap.
            h = h.united(tail).united(mirrored(tail));
            break;
        }
        case HairStyle::Hime:
            h.moveTo(200, 34);
            h.cubicTo(120, 34, 86, 84, 86, 170);
            h.lineTo(82, 330);
            h.cubicTo(80, 400, 74, 450, 70, 500);
            // The lower edge runs from left to right through points that alternate between about y
            // = 490 and y = 505, so the long hair ends in uneven tips instead of a straight cut.
            strandTo(h,
                     {{96, 488},
                      {118, 504},
                      {146, 490},
                      {170, 506},
                      {200, 494},
                      {230, 506},
                      {254, 490},
                      {282, 504},
                      {304, 488},
                      {330, 500}},
                     0.12);
            h.cubicTo(326, 450, 320, 400, 318, 330);
            h.lineTo(314, 170);
            h.cubicTo(314, 84, 280, 34, 200, 34);
            break;
        case HairStyle::Bob:
            h.moveTo(200, 36);
            h.cubicTo(112, 36, 78, 100, 80, 176);
            h.cubicTo(82, 226, 90, 262, 118, 276);
            h.lineTo(282, 276);
            h.cubicTo(310, 262, 318, 226, 320, 176);
            h.cubicTo(322, 100, 288, 36, 200, 36);
            break;
        case HairStyle::Ponytail: {
            h.moveTo(98, 190);
            h.cubicTo(88, 50, 312, 50, 302, 190);
            h.cubicTo(298, 230, 102, 230, 98, 190);
            QPainterPath tail;
            // The tail grows from the right side of the crown and has no mirrored twin. Its root
            // lies near (250, 50), where drawAccessory later puts the scrunchie over it at (264,
            // 48).
            tail.moveTo(250, 50);
            tail.cubicTo(300, 14, 372, 40, 372, 130);
            tail.cubicTo(372, 210, 350, 270, 356, 340);
            tail.cubicTo(338, 310, 330, 290, 322, 250);
            tail.cubicTo(316, 280, 318, 300, 324, 322);
            tail.cubicTo(304, 290, 300, 250, 310, 200);
            tail.cubicTo(318, 150, 300, 100, 262, 80);
            tail.closeSubpath();
            h = h.united(tail);
            break;
        }
    }
    return h;
}

void drawBackHair(QPainter& p, const Style& st) {
    QPainterPath h = backHairPath(st);
    // The range of 40 to 500 spans the longest hair, so short styles such as the bob use just the
    // upper, lighter part of the gradient.
    QLinearGradient g(0, 40, 0, 500);
    g.setColorAt(0, st.hairBase);
    g.setColorAt(1, mix(st.hairBase, st.hairDark, 0.7));
    fillOutlined(p, h, g, hairLine(st), 3);

    // Strand lines follow the long locks.
    p.save();
    // Keeps the strand lines and the nape shade below inside the hair; without it the rectangle of
    // shade would also darken the background.
    p.setClipPath(h);
    p.setPen(linePen(withAlpha(st.hairDark, 150), 2));
    p.setBrush(Qt::NoBrush);
    // Draws a lock and its reflection with one call, which fits the styles whose back hair is
    // symmetrical.
    auto strand = [&](QPointF a, QPointF c1, QPointF c2, QPointF b) {
        QPainterPath s;
        s.moveTo(a);
        s.cubicTo(c1, c2, b);
        p.drawPath(s);
        p.drawPath(mirrored(s));
    };
    switch (st.hair) {
        case HairStyle::TwinTails:
            strand({100, 110}, {60, 160}, {56, 260}, {70, 330});
            strand({88, 130}, {70, 200}, {80, 300}, {74, 400});
            strand({66, 350}, {70, 390}, {60, 430}, {48, 460});
            break;
        case HairStyle::Hime:
            strand({104, 230}, {100, 320}, {98, 400}, {94, 480});
            strand({128, 300}, {124, 380}, {126, 440}, {124, 494});
            break;
        case HairStyle::Bob:
            strand({96, 200}, {96, 230}, {104, 256}, {118, 268});
            break;
        // The tail exists on one side, so its two lines are drawn directly and not through the
        // mirroring helper.
        case HairStyle::Ponytail: {
            QPainterPath s;
            s.moveTo(290, 60);
            s.cubicTo(340, 70, 350, 150, 340, 230);
            p.drawPath(s);
            s = QPainterPath();
            s.moveTo(320, 110);
            s.cubicTo(340, 170, 330, 240, 342, 310);
            p.drawPath(s);
            break;
        }
    }
    // Shade at the nape, where the head throws its shadow onto the hair behind it.
    QRadialGradient nape(QPointF(kCx, 230), 130);
    // The shade fades out at 130 pixels from (200, 230). It goes on after the strand lines, so it
    // darkens them as well.
    nape.setColorAt(0, withAlpha(st.hairDark, 150));
    nape.setColorAt(1, withAlpha(st.hairDark, 0));
    p.fillRect(QRectF(60, 120, 280, 250), nape);
    p.restore();
}

// The hair that lies over the head: the crown, the fringe and the side locks.
QPainterPath frontHairPath(const Style& st) {
    // Each outline starts at the foot of the left lock, climbs over the crown, comes down on the
    // right and returns to the left along the fringe. The same shape serves four uses: the hair
    // itself, the clip for its details and its light band, the shadow on the forehead and the drop
    // shadow. It has to be built the same way for all of them, or the shadows would not fit the
    // hair.
    QPainterPath h;
    switch (st.hair) {
        case HairStyle::TwinTails:
            h.moveTo(106, 248);
            h.cubicTo(84, 190, 80, 120, 106, 80);
            h.cubicTo(130, 42, 168, 32, 200, 32);
            h.cubicTo(232, 32, 270, 42, 294, 80);
            h.cubicTo(320, 120, 316, 190, 294, 248);
            h.cubicTo(290, 210, 282, 180, 278, 150);
            // The fringe alternates between high and low points: y near 150 is the tip of a strand
            // and y near 105 the gap between two strands. The path runs from right to left here,
            // so the negative curl bows the edges downward.
            strandTo(h,
                     {{270, 108},
                      {262, 150},
                      {246, 104},
                      {232, 146},
                      {216, 100},
                      {196, 144},
                      {184, 100},
                      {164, 148},
                      {152, 104},
                      {136, 150},
                      {128, 112},
                      {122, 150}},
                     -0.12);
            h.cubicTo(118, 180, 110, 210, 106, 248);
            break;
        case HairStyle::Hime:
            h.moveTo(96, 262);
            h.cubicTo(80, 190, 82, 120, 104, 80);
            h.cubicTo(128, 42, 166, 32, 200, 32);
            h.cubicTo(234, 32, 272, 42, 296, 80);
            h.cubicTo(318, 120, 320, 190, 304, 262);
            // The side lock ends in a flat cut 32 pixels wide, from x = 304 to 272, before the
            // edge rises to the fringe.
            h.lineTo(272, 262);
            h.cubicTo(274, 220, 276, 180, 276, 140);
            // The points differ by 8 pixels at most, from y = 134 to 142, which gives a nearly
            // straight fringe with a slight ripple.
            strandTo(h,
                     {{262, 136},
                      {252, 142},
                      {236, 134},
                      {222, 142},
                      {206, 134},
                      {192, 142},
                      {176, 134},
                      {162, 142},
                      {148, 134},
                      {136, 142},
                      {124, 140}},
                     0.08);
            h.cubicTo(124, 180, 126, 220, 128, 262);
            // Here the closing line is a visible edge: the last curve stops at (128, 262), and the
            // way back to (96, 262) forms the flat end of the left lock, as wide as the right one.
            h.closeSubpath();
            break;
        case HairStyle::Bob:
            h.moveTo(120, 270);
            h.cubicTo(86, 250, 76, 190, 84, 136);
            h.cubicTo(92, 70, 140, 34, 200, 34);
            h.cubicTo(260, 34, 308, 70, 316, 136);
            h.cubicTo(324, 190, 314, 250, 280, 270);
            h.cubicTo(286, 236, 286, 190, 276, 150);
            strandTo(h,
                     {{262, 104},
                      {256, 146},
                      {236, 100},
                      {222, 138},
                      {200, 96},
                      {176, 134},
                      {158, 98},
                      {136, 148},
                      {128, 120},
                      {122, 160}},
                     0.14);
            h.cubicTo(114, 200, 112, 240, 120, 270);
            break;
        case HairStyle::Ponytail:
            h.moveTo(114, 236);
            h.cubicTo(92, 180, 86, 120, 108, 80);
            h.cubicTo(132, 44, 168, 36, 200, 36);
            h.cubicTo(232, 36, 268, 44, 292, 80);
            h.cubicTo(314, 120, 308, 180, 286, 236);
            h.cubicTo(282, 190, 280, 150, 272, 118);
            strandTo(h,
                     {{258, 146},
                      {246, 104},
                      {226, 132},
                      {210, 96},
                      {192, 124},
                      {176, 94},
                      {154, 140},
                      {142, 106},
                      {128, 124}},
                     0.1);
            h.cubicTo(122, 170, 118, 200, 114, 236);
            break;
    }
    h.closeSubpath();
    return h;
}

void drawAngelRing(QPainter& p, const Style& st, const QPainterPath& clip) {
    // A band of light across the crown: smooth on top, cut into strand tips below, thinning
    // toward both ends.
    const QPointF c(kCx, 178);
    // The band follows an ellipse around (200, 178). The angles run from about 212 to 328 degrees,
    // which passes over the top because y grows downward; the highest point of its middle line is
    // at y = 68.
    const double rx = 100, ry = 110;
    const int n = 26;
    const double a0 = kPi * 1.18, a1 = kPi * 1.82;
    std::vector<QPointF> upper, lower;
    for (int i = 0; i <= n; ++i) {
        double t = double(i) / n;
        double a = a0 + (a1 - a0) * t;
        // The thickness follows half a sine wave: 0 at both ends, so the band tapers to points,
        // and 16 halfway along.
        double th = 16 * std::sin(kPi * t);
        QPointF dir(std::cos(a), std::sin(a));
        QPointF mid(c.x() + rx * dir.x(), c.y() + ry * dir.y());
        upper.push_back(mid + dir * th * 0.35);
        // Even steps reach inward by the full thickness and odd ones by 0.3 of it, which makes the
        // teeth of the lower edge. Near the middle that is nearly 16 against 4.8, while the upper
        // edge stays smooth at 5.6 outward.
        lower.push_back(mid - dir * th * (i % 2 == 0 ? 1.0 : 0.3));
    }
    QPainterPath band;
    band.moveTo(upper.front());
    for (int i = 1; i <= n; ++i) band.lineTo(upper[i]);
    // The lower points are added backward so that the outline runs once around the band; in
    // forward order the edge would cut across it.
    for (int i = n; i >= 0; --i) band.lineTo(lower[i]);
    band.closeSubpath();
    p.save();
    // The band ignores the shape of the fringe, so the clip removes whatever would fall into the
    // gaps between strands and onto the face.
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(st.hairLight, 185));
    p.drawPath(band);
    p.restore();
}

void drawFrontHair(QPainter& p, const Style& st) {
    QPainterPath h = frontHairPath(st);
    // The outline is filled before the clip is set, because clipping to the same path would cut
    // away the outer half of the border line.
    fillOutlined(p, h, hairBrush(st, 30, 260), hairLine(st), 3);
    p.save();
    p.setClipPath(h);
    // Strands from the crown down into the fringe.
    p.setPen(linePen(withAlpha(st.hairDark, 140), 1.8));
    p.setBrush(Qt::NoBrush);
    const std::array<double, 7> xs{130, 152, 176, 200, 224, 248, 270};
    // The x positions where the seven strand lines end in the fringe at y = 124.
    for (double x : xs) {
        QPainterPath s;
        // Lines start at 30 percent of their distance from the middle, so they fan out from the
        // crown. The line for x = 130 starts at x = 179 and bends through a control point at x =
        // 119.5.
        s.moveTo(kCx + (x - kCx) * 0.3, 46);
        s.quadTo(x + (x - kCx) * 0.15, 80, x, 124);
        p.drawPath(s);
    }
    // Darker inner edge of the side locks gives the hair some depth.
    QLinearGradient edge(0, 150, 0, 270);
    // The gradient begins with alpha 0 at y = 150, where the rectangle also begins, so the shade
    // has no visible upper edge. The clip confines it to the hair, which at that height is mainly
    // the side locks.
    edge.setColorAt(0, withAlpha(st.hairDark, 0));
    edge.setColorAt(1, withAlpha(st.hairDark, 120));
    p.fillRect(QRectF(60, 150, 280, 130), edge);
    p.restore();
    drawAngelRing(p, st, h);
    // The strand stands above the crown, outside the hair outline, so it has to wait until the
    // clip is gone.
    if (st.ahoge) {
        QPainterPath strand;
        strand.moveTo(196, 38);
        // The control point at y = -2 lies above the picture but just pulls on the curve, which
        // itself peaks near y = 6 and stays visible.
        strand.cubicTo(190, 10, 214, -2, 226, 12);
        strand.cubicTo(214, 6, 204, 14, 206, 38);
        strand.closeSubpath();
        fillOutlined(p, strand, st.hairBase, hairLine(st), 2.5);
    }
}

// --- face ------------------------------------------------------------------------------------

QPainterPath facePath() {
    // An outline symmetrical about x = 200, from (118, 130) over the forehead and down to the chin
    // at y = 266. Besides being filled, it clips the fringe shadow in drawFace and, moved down,
    // serves as the chin's shadow in drawNeck. Neck, collars and fringe are placed to fit these
    // coordinates, so changing the face means checking them as well.
    QPainterPath f;
    f.moveTo(118, 130);
    f.cubicTo(118, 60, 282, 60, 282, 130);
    f.cubicTo(284, 182, 274, 216, 240, 246);
    f.cubicTo(222, 260, 210, 266, 200, 266);
    f.cubicTo(190, 266, 178, 260, 160, 246);
    f.cubicTo(126, 216, 116, 182, 118, 130);
    f.closeSubpath();
    return f;
}

QColor lashColor(const Style& st) {
    // A share of 0.4 of the dark hair colour stays in, so lashes and brows follow the hair without
    // losing contrast.
    return mix(st.hairDark, QColor(40, 20, 30), 0.6);
}

// Eyes are drawn in local coordinates with the outer corner toward +x.
void drawEye(QPainter& p, const Style& st, QPointF c, int outer, EyeKind kind) {
    p.save();
    p.translate(c);
    // outer is 1 for the eye on the viewer's right and -1 for the left one, where it reflects
    // everything below. One set of shapes serves both eyes, and their highlights mirror each other
    // too.
    p.scale(outer, 1);
    // Qt turns clockwise for positive angles, so the sign is reversed to lift the +x end. With a
    // tilt of 7 degrees the corner at x = 27 rises by about 3 pixels. The reflection set before it
    // makes the left eye lift its outer corner as well.
    p.rotate(-st.eyeTilt);
    // The last transform set is the first to act on a shape, so the height changes along the eye's
    // own axis before the tilt. Placed before the rotation, it would skew the tilted eye.
    p.scale(1, st.eyeHeight);
    const QColor lash = lashColor(st);
    if (kind == EyeKind::Closed || kind == EyeKind::Wink) {
        QPainterPath a;
        // Closed is one arch, the happy shut eye; Wink is two strokes that spread outward from the
        // inner corner at (-20, 4), a tightly pinched eye.
        if (kind == EyeKind::Closed) {
            a.moveTo(-21, 8);
            a.cubicTo(-12, -12, 12, -14, 25, 6);
        } else {
            a.moveTo(-20, 4);
            a.cubicTo(-6, 2, 10, -2, 24, -10);
            a.moveTo(-20, 4);
            a.cubicTo(-4, 6, 10, 10, 22, 16);
        }
        p.setPen(linePen(lash, 5.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(a);
        if (kind == EyeKind::Closed) {
            p.setPen(linePen(lash, 3));
            p.drawLine(QPointF(23, 3), QPointF(30, 0));
        }
        // This early exit must undo the save at the top, or the eye's transform would stay on the
        // painter for everything drawn afterward.
        p.restore();
        return;
    }

    QPainterPath white;
    white.moveTo(-22, -6);
    white.cubicTo(-14, -26, 14, -30, 27, -10);
    white.cubicTo(26, 8, 16, 25, 2, 25);
    white.cubicTo(-10, 25, -20, 14, -22, -6);
    white.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(white);

    p.save();
    // The iris and the lid shadow are larger than the opening in places, and the clip trims them
    // to the white of the eye.
    p.setClipPath(white);
    // The iris runs from dark at the top to a lightened colour at the bottom, which together with
    // the pale ellipse low in it suggests light passing through.
    QLinearGradient ig(0, -22, 0, 24);
    ig.setColorAt(0, st.eyeDark);
    ig.setColorAt(0.55, st.eye);
    ig.setColorAt(1, st.eye.lighter(145));
    QPainterPath iris = ellipse(QPointF(2, 3), 16, 22);
    fillOutlined(p, iris, ig, st.eyeDark.darker(130), 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(st.eyeDark.darker(170));
    p.drawEllipse(QPointF(2, 1), 7.5, 11);
    p.setBrush(withAlpha(st.eye.lighter(170), 170));
    p.drawEllipse(QPointF(2, 16), 10, 5);
    // Shadow of the upper lid.
    QLinearGradient lid(0, -30, 0, -4);
    lid.setColorAt(0, withAlpha(st.eyeDark.darker(150), 190));
    lid.setColorAt(1, withAlpha(st.eyeDark, 0));
    // The gradient reaches alpha 0 at y = -4, just before the rectangle ends at -2, so the shadow
    // leaves no hard edge across the iris.
    p.fillRect(QRectF(-30, -32, 60, 30), lid);
    // Besides ending the clip, this brings back the NoPen set before the white was drawn, so the
    // highlights and lashes that follow get no outline from the iris pen.
    p.restore();

    p.setBrush(QColor(255, 255, 255));
    if (kind == EyeKind::Sparkle) {
        p.drawPath(sparkleShape(QPointF(-5, -7), 10));
        p.drawEllipse(QPointF(9, 11), 3.2, 3.2);
        p.drawEllipse(QPointF(-6, 13), 1.8, 1.8);
    } else {
        // The large highlight sits toward the inner corner and up, with a small one diagonally
        // opposite; both lie over the pupil and the lid shadow, so they stay pure white.
        p.drawEllipse(QPointF(-5, -8), 6, 7.5);
        p.drawEllipse(QPointF(9, 11), 3, 3);
    }

    // Upper lash line, thick in the middle with a flick at the outer corner.
    QPainterPath lashes;
    lashes.moveTo(-25, -3);
    lashes.cubicTo(-16, -29, 16, -35, 31, -12);
    // The short corner outside the curve is the flick: the upper edge ends at x = 31, runs out to
    // 34 and then turns back to 26.
    lashes.lineTo(34, -6);
    lashes.lineTo(26, -8);
    lashes.cubicTo(14, -26, -12, -24, -21, -4);
    lashes.closeSubpath();
    p.setBrush(lash);
    p.drawPath(lashes);
    p.setPen(linePen(withAlpha(lash, 200), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath crease;
    crease.moveTo(-10, -31);
    crease.quadTo(8, -38, 22, -27);
    p.setPen(linePen(withAlpha(st.skinShade.darker(130), 200), 1.6));
    p.drawPath(crease);
    p.setPen(linePen(withAlpha(lash, 200), 2));
    QPainterPath lower;
    lower.moveTo(-8, 25);
    lower.quadTo(6, 27, 17, 20);
    p.drawPath(lower);
    p.restore();
}

// One value applies to both brows, because drawBrow mirrors the shape as drawEye does.
enum class Brow { Calm, Worried, Raised, Proud };

void drawBrow(QPainter& p, const Style& st, QPointF eyeC, int outer, Brow kind) {
    p.save();
    p.translate(eyeC);
    // Negative x is the inner end of the brow on both sides. The eye's tilt and height are not
    // applied, so the brows keep their height above the eye centre in all styles.
    p.scale(outer, 1);
    QPainterPath b;
    switch (kind) {
        case Brow::Calm:
            b.moveTo(-16, -41);
            b.quadTo(4, -50, 24, -43);
            break;
        // The inner end is at y = -52 and the outer at -38, so the brow falls 14 pixels outward,
        // which reads as worry. Calm and Proud go the other way and rise toward the outside, by 2
        // and 6 pixels.
        case Brow::Worried:
            b.moveTo(-16, -52);
            b.quadTo(4, -48, 24, -38);
            break;
        case Brow::Raised:
            b.moveTo(-16, -47);
            b.quadTo(4, -58, 24, -50);
            break;
        case Brow::Proud:
            b.moveTo(-16, -42);
            b.quadTo(4, -52, 24, -48);
            break;
    }
    p.setPen(linePen(withAlpha(lashColor(st), 220), 3.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(b);
    p.restore();
}

enum class Mouth { Smile, Wry, Grin, Cheer };

void drawMouth(QPainter& p, const Style& st, Mouth kind) {
    p.save();
    // The mouth shapes are written around (200, 236), with negative y being the upper lip.
    p.translate(kCx, 236);
    const QColor line(122, 36, 48);
    const QColor inside(176, 52, 72);
    const QColor tongue(240, 122, 138);
    QPainterPath m;
    switch (kind) {
        case Mouth::Smile:
            m.moveTo(-13, -3);
            m.cubicTo(-5, 0, 5, 0, 13, -3);
            m.cubicTo(11, 9, 5, 13, 0, 13);
            m.cubicTo(-5, 13, -11, 9, -13, -3);
            break;
        case Mouth::Wry:
            // A wobbly, lopsided "ahaha" mouth.
            m.moveTo(-15, 0);
            m.cubicTo(-10, -5, -5, 2, 0, -2);
            m.cubicTo(5, -6, 10, -3, 15, -8);
            m.cubicTo(14, 2, 8, 9, 1, 9);
            m.cubicTo(-6, 9, -12, 6, -15, 0);
            break;
        case Mouth::Grin:
            m.moveTo(-24, -5);
            m.cubicTo(-10, 0, 10, 0, 24, -5);
            m.cubicTo(22, 13, 11, 23, 0, 23);
            m.cubicTo(-11, 23, -22, 13, -24, -5);
            break;
        case Mouth::Cheer:
            m.moveTo(-17, -4);
            m.cubicTo(-8, -1, 8, -1, 17, -4);
            m.cubicTo(18, 14, 9, 27, 0, 27);
            m.cubicTo(-9, 27, -18, 14, -17, -4);
            break;
    }
    m.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(inside);
    p.drawPath(m);
    p.save();
    // Tongue and teeth are drawn larger than the opening and cut to it, so they fit without
    // following its outline.
    p.setClipPath(m);
    p.setBrush(tongue);
    QRectF b = m.boundingRect();
    // Sizing the tongue from the bounding box suits all four mouths. The grin is 48 wide and 28
    // high with its bottom at 23, which gives an ellipse about 16 by 10.6 around y = 22, of which
    // the upper half is seen.
    p.drawEllipse(QPointF(0, b.bottom() - 1), b.width() * 0.33, b.height() * 0.38);
    if (kind == Mouth::Grin) {
        p.setBrush(QColor(255, 255, 255));
        QPainterPath teeth;
        teeth.moveTo(-26, -8);
        teeth.lineTo(26, -8);
        teeth.lineTo(26, 1);
        teeth.cubicTo(10, 6, -10, 6, -26, 1);
        p.drawPath(teeth);
    }
    p.restore();
    // The tooth hangs from the row of teeth down to y = 8 and is drawn after the clip is lifted.
    // It stays on the viewer's right even for a set with flipPose, since the mouth is not
    // mirrored.
    if (kind == Mouth::Grin && st.fang) {
        QPainterPath f;
        f.moveTo(9, 0);
        f.lineTo(15, 0);
        f.lineTo(12, 8);
        f.closeSubpath();
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(f);
    }
    // The contour comes last so that it covers the cut edges of tongue and teeth; with no brush it
    // leaves the inside as painted.
    fillOutlined(p, m, Qt::NoBrush, line, 2.2);
    p.restore();
}

void drawBlush(QPainter& p, bool strong) {
    for (int side : {-1, 1}) {
        QPointF c(kCx + side * 52, 214);
        QRadialGradient g(c, 30);
        g.setColorAt(0, QColor(255, 120, 140, strong ? 150 : 105));
        g.setColorAt(1, QColor(255, 120, 140, 0));
        p.save();
        // Moving to the cheek, halving y and moving back squashes the circle about its own centre,
        // gradient included: the radius of 30 becomes 30 by 15 and the cheek stays in place.
        // Scaling alone would pull it up to half its y.
        p.translate(c);
        p.scale(1, 0.5);
        p.translate(-c);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, 30, 30);
        p.restore();
        if (strong) {
            p.setPen(linePen(QColor(235, 110, 130, 200), 1.8));
            // Three slanted strokes 8 pixels apart, drawn after the restore so that the squash
            // does not flatten them.
            for (int i = -1; i <= 1; ++i) {
                double x = c.x() + i * 8;
                p.drawLine(QPointF(x + 3, c.y() - 5), QPointF(x - 3, c.y() + 5));
            }
        }
    }
}

struct Expression {
    EyeKind left, right;  // as seen by the viewer
    Brow brow;
    Mouth mouth;
    bool strongBlush;
};

// Gives the expression before any flipping. Won is the one pose whose eyes differ: it winks with
// the eye on the viewer's right.
Expression expressionForPose(Pose pose) {
    switch (pose) {
        case Pose::Play:
            return {EyeKind::Open, EyeKind::Open, Brow::Calm, Mouth::Smile, false};
        case Pose::Lost:
            return {EyeKind::Closed, EyeKind::Closed, Brow::Worried, Mouth::Wry, false};
        case Pose::Won:
            return {EyeKind::Open, EyeKind::Wink, Brow::Proud, Mouth::Grin, true};
        case Pose::Cheer:
            return {EyeKind::Sparkle, EyeKind::Sparkle, Brow::Raised, Mouth::Cheer, true};
    }
    // Reached just for a value outside the enumeration; the cases above return for all four poses.
    return {};
}

Expression expressionFor(const Style& st, Pose pose) {
    Expression ex = expressionForPose(pose);
    // Keeps the wink on the same side of the body when the arms are flipped. The other poses have
    // two equal eyes, so the swap changes nothing for them.
    if (st.flipPose) std::swap(ex.left, ex.right);
    return ex;
}

void drawFace(QPainter& p, const Style& st, Pose pose) {
    QPainterPath face = facePath();
    // The skin is slightly lighter at the centre and shades off toward the jaw, where the gradient
    // nears its radius of 140.
    QRadialGradient skin(QPointF(kCx, 170), 140);
    skin.setColorAt(0, st.skin.lighter(104));
    skin.setColorAt(0.7, st.skin);
    skin.setColorAt(1, mix(st.skin, st.skinShade, 0.5));
    fillOutlined(p, face, skin, st.skinShade.darker(150), 2.5);

    // The fringe throws a soft shadow onto the forehead.
    p.save();
    p.setClipPath(face);
    // The front hair's own outline, 12 pixels lower and clipped to the face. drawFrontHair later
    // covers most of it, so a narrow strip under the fringe is what remains; drawn after the hair,
    // the shadow would lie on top of it.
    QPainterPath shadow = frontHairPath(st).translated(0, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(st.skinShade, 170));
    p.drawPath(shadow);
    p.restore();

    Expression ex = expressionFor(st, pose);
    // The centres stand 43 to either side of the middle. drawBrows repeats the same coordinates,
    // so both places have to change together.
    const QPointF leftEye(157, 180), rightEye(243, 180);
    // The blush goes under the eyes, whose lower lashes reach into it.
    drawBlush(p, ex.strongBlush);
    drawEye(p, st, leftEye, -1, ex.left);
    drawEye(p, st, rightEye, 1, ex.right);
    // Nose: a small touch of shade.
    p.setPen(linePen(st.skinShade.darker(125), 2.2));
    p.drawLine(QPointF(202, 212), QPointF(199, 217));
    drawMouth(p, st, ex.mouth);
}

// Separate from drawFace because the brows must be painted after the front hair. They lie around y
// = 130 to 140, where strands of the fringe reach down to about 150 and would hide them.
void drawBrows(QPainter& p, const Style& st, Pose pose) {
    Expression ex = expressionFor(st, pose);
    drawBrow(p, st, QPointF(157, 180), -1, ex.brow);
    drawBrow(p, st, QPointF(243, 180), 1, ex.brow);
}

// --- body ------------------------------------------------------------------------------------

QPainterPath torsoPath() {
    // The sides run on to y = 610, ten pixels below the picture, so the bottom line of the outline
    // is never seen. The neckline at y = 284 lies under the collars, and the shoulders reach out
    // to about x = 100 and x = 300.
    QPainterPath t;
    t.moveTo(176, 284);
    t.cubicTo(160, 296, 128, 300, 112, 312);
    t.cubicTo(98, 322, 98, 338, 102, 362);
    t.lineTo(108, 610);
    t.lineTo(292, 610);
    t.lineTo(298, 362);
    t.cubicTo(302, 338, 302, 322, 288, 312);
    t.cubicTo(272, 300, 240, 296, 224, 284);
    t.closeSubpath();
    return t;
}

// One arm as a line of joints with a hand at its end. drawSleeve takes path[1] as the elbow and
// the last two points as the forearm, so an arm with a hand needs at least these points, and the
// wrist must differ from the point before it.
struct Arm {
    std::vector<QPointF> path;  // shoulder, elbow, wrist
    Hand hand;
    double handAngle;  // degrees; 0 points the fingers up
    bool mirror;       // the arm on the viewer's right
};

std::vector<Arm> armsFor(const Style& st, Pose pose) {
    // The resting arms end at y = 620, below the picture, and so need no hand. restR is the exact
    // reflection of restL.
    const Arm restL{{{118, 324}, {98, 450}, {94, 620}}, Hand::None, 0, false};
    const Arm restR{{{282, 324}, {302, 450}, {306, 620}}, Hand::None, 0, true};
    std::vector<Arm> arms;
    switch (pose) {
        case Pose::Play:
            // Returns before the flip below, which would just swap two arms that already mirror
            // each other.
            return {restL, restR};
        case Pose::Lost:
            // The wrist at (322, 168) brings the hand to the side of the head, and the angle of
            // -40 turns the fingers in toward the hair.
            arms = {restL, Arm{{{282, 326}, {352, 260}, {322, 168}}, Hand::Scratch, -40, true}};
            break;
        case Pose::Won:
            // A fist gets a higher elbow and wrist than the V sign. Any other value of wonHand
            // falls through to the V sign.
            if (st.wonHand == Hand::Fist)
                arms = {Arm{{{118, 326}, {50, 300}, {70, 206}}, Hand::Fist, -6, false}, restR};
            else
                arms = {Arm{{{118, 326}, {62, 344}, {84, 250}}, Hand::VSign, -8, false}, restR};
            break;
        case Pose::Cheer:
            arms = {Arm{{{120, 324}, {56, 246}, {70, 150}}, st.cheerHand, -12, false},
                    Arm{{{280, 324}, {344, 246}, {330, 150}}, st.cheerHand, 12, true}};
            break;
    }
    // Reflects the joints, reverses the angle and swaps the thumb side; all three are needed, or
    // the hand would not fit its arm. The V sign with its wrist at (84, 250) and angle -8 becomes
    // one at (316, 250) with angle 8. In Cheer both arms already mirror each other, so the flip
    // changes just the order in which they are drawn.
    if (st.flipPose) {
        for (Arm& a : arms) {
            for (QPointF& pt : a.path) pt.setX(2 * kCx - pt.x());
            a.handAngle = -a.handAngle;
            a.mirror = !a.mirror;
        }
    }
    return arms;
}

// Joins the joints with straight segments. The sleeve and the drop shadow both widen this line to
// 44, which keeps the shadow in step with the arm.
QPainterPath armCentre(const Arm& a) {
    QPainterPath c;
    c.moveTo(a.path[0]);
    for (size_t i = 1; i < a.path.size(); ++i) c.lineTo(a.path[i]);
    return c;
}

void drawSleeve(QPainter& p, const Style& st, const Arm& a) {
    const QPainterPath centre = armCentre(a);
    const QPainterPath sleeve = tube(centre, 44);
    // Runs from shoulder to wrist, wherever the arm points, and is slightly darker near the body.
    QLinearGradient g(a.path.front(), a.path.back());
    g.setColorAt(0, mix(st.cloth, QColor(0, 0, 0), 0.08));
    g.setColorAt(1, st.cloth);
    fillOutlined(p, sleeve, g, st.cloth.darker(170), 3);

    p.save();
    p.setClipPath(sleeve);
    if (st.outfit == Outfit::TrackJacket) {
        p.setPen(linePen(st.clothTrim, 14));
        p.drawPath(centre);
        p.setPen(linePen(st.cloth, 5));
        p.drawPath(centre);
    }
    // A fold at the elbow.
    if (a.hand != Hand::None) {
        p.setPen(linePen(withAlpha(st.cloth.darker(160), 160), 2));
        QPointF e = a.path[1];
        p.drawLine(e + QPointF(-8, -8), e + QPointF(8, 8));
    }
    p.restore();

    // The clip is already undone here, so leaving early keeps the painter's state balanced.
    if (a.hand == Hand::None) return;
    // Cuff at the wrist end.
    QPointF w = a.path.back(), e = a.path[a.path.size() - 2];
    QPointF d = w - e;
    double len = std::hypot(d.x(), d.y());
    // Makes d the unit direction of the forearm, so the distances below are pixels along the arm
    // at any angle.
    d /= len;
    QPainterPath cuffLine;
    cuffLine.moveTo(w - d * 14);
    cuffLine.lineTo(w - d * 2);
    // The cuff spans from 14 to 2 pixels before the wrist. The flat cap keeps it 12 long, where
    // round ends would add 23 at each side, and the width of 46 lets it stand out one pixel beyond
    // the sleeve on both edges.
    QPainterPath cuff = tube(cuffLine, 46, Qt::FlatCap);
    QColor cuffColor = st.outfit == Outfit::Sailor   ? st.clothTrim
                       : st.outfit == Outfit::Blazer ? st.clothTrim
                                                     : st.cloth.darker(115);
    fillOutlined(p, cuff, cuffColor, st.cloth.darker(170), 3);
    if (st.outfit == Outfit::Sailor) {
        p.setPen(linePen(QColor(255, 255, 255), 2));
        // A right angle to the forearm. The white line crosses the cuff in the middle of its
        // length, 8 before the wrist, and stops at 21 to each side, short of the cuff's half width
        // of 23.
        QPointF s(-d.y(), d.x());
        p.drawLine(w - d * 8 - s * 21, w - d * 8 + s * 21);
    }
}

// Hands in local coordinates: the wrist at the origin, the fingers pointing to -y, palm facing
// the viewer, thumb toward -x.
QPainterPath finger(QPointF base, double angleDeg, double length, double width) {
    // An angle of 0 points up and positive angles lean toward +x. A finger of length 22 at -16
    // degrees ends about 6 to the left of its base and 21 above it; the round cap then adds half
    // the width.
    double a = angleDeg * kPi / 180;
    QPointF tip = base + QPointF(std::sin(a) * length, -std::cos(a) * length);
    QPainterPath c;
    c.moveTo(base);
    c.lineTo(tip);
    return tube(c, width);
}

void drawHand(QPainter& p, const Style& st, const Arm& a) {
    if (a.hand == Hand::None) return;
    p.save();
    p.translate(a.path.back());
    // Transforms act on the shape in reverse order of these calls: it is enlarged, then mirrored,
    // then turned, then moved to the wrist. Mirroring before the turn lets handAngle mean the same
    // direction on screen for either hand.
    p.rotate(a.handAngle);
    if (a.mirror) p.scale(-1, 1);
    // Enlarges the hand about the wrist, so it stays attached to the arm. The palm, 38 high in
    // local units, comes out at nearly 49 pixels, and the outline grows by the same factor.
    p.scale(1.28, 1.28);
    const QColor line = st.skinShade.darker(150);
    QLinearGradient g(0, -60, 0, 0);
    g.setColorAt(0, st.skin.lighter(103));
    g.setColorAt(1, mix(st.skin, st.skinShade, 0.45));

    QPainterPath palm;
    palm.addRoundedRect(QRectF(-16, -36, 32, 38), 13, 13);
    // Lines that lie inside the silhouette, such as a folded thumb, are collected here and stroked
    // after the fill, which would otherwise cover them.
    std::vector<QPainterPath> details;
    QPainterPath shape = palm;
    switch (a.hand) {
        case Hand::Open:
            // The fingers start inside the palm, and united melts them into it, so the outline
            // runs around the whole hand with no line at the finger roots.
            shape = shape.united(finger({-10, -30}, -16, 22, 9.5))
                        .united(finger({-3.5, -32}, -5, 28, 10))
                        .united(finger({3.5, -32}, 5, 27, 10))
                        .united(finger({10, -30}, 15, 21, 9));
            shape = shape.united(finger({-13, -10}, -58, 20, 11));
            break;
        case Hand::VSign: {
            shape = shape.united(finger({-6, -32}, -14, 32, 10.5))
                        .united(finger({5, -32}, 12, 31, 10.5));
            QPainterPath knuckles;
            // The two folded fingers appear as one rounded block at the top of the palm; the curl
            // line then divides them.
            knuckles.addRoundedRect(QRectF(-2, -40, 19, 20), 8, 8);
            shape = shape.united(knuckles);
            QPainterPath thumb;
            thumb.moveTo(-15, -14);
            thumb.quadTo(-4, -24, 9, -22);
            details.push_back(thumb);
            QPainterPath curl;
            curl.moveTo(8, -38);
            curl.quadTo(10, -30, 8, -24);
            details.push_back(curl);
            break;
        }
        case Hand::Fist: {
            QPainterPath knuckles;
            knuckles.addRoundedRect(QRectF(-17, -44, 34, 22), 9, 9);
            shape = shape.united(knuckles);
            // Three short lines divide the knuckle block into four fingers.
            for (double x : {-8.5, 0.0, 8.5}) {
                QPainterPath l;
                l.moveTo(x, -43);
                l.lineTo(x, -34);
                details.push_back(l);
            }
            QPainterPath thumb;
            thumb.moveTo(-16, -20);
            thumb.quadTo(-2, -28, 10, -24);
            details.push_back(thumb);
            break;
        }
        case Hand::Scratch:
            // The back of the hand with the fingers bent over the hair.
            shape = shape.united(finger({-9, -32}, -4, 20, 10))
                        .united(finger({-2.5, -33}, 0, 23, 10))
                        .united(finger({4, -33}, 4, 22, 10))
                        .united(finger({10, -31}, 9, 18, 9));
            // The lines sit between neighbouring fingers, whose bases are at x = -9, -2.5, 4 and
            // 10. They are needed because united removed the borders between the fingers.
            for (double x : {-6.0, 0.6, 7.2}) {
                QPainterPath l;
                l.moveTo(x, -54);
                l.lineTo(x, -40);
                details.push_back(l);
            }
            break;
        case Hand::None:
            break;
    }
    fillOutlined(p, shape, g, line, 2.6);
    p.setPen(linePen(withAlpha(line, 190), 2));
    p.setBrush(Qt::NoBrush);
    for (const QPainterPath& d : details) p.drawPath(d);
    p.restore();
}

void drawNeck(QPainter& p, const Style& st) {
    QPainterPath n;
    // The neck starts at y = 230, well above the chin at 266, so the face drawn later covers its
    // upper end and no gap can open between them.
    n.moveTo(180, 230);
    n.lineTo(180, 292);
    n.cubicTo(190, 302, 210, 302, 220, 292);
    n.lineTo(220, 230);
    n.closeSubpath();
    fillOutlined(p, n, st.skin, st.skinShade.darker(150), 2.5);
    p.save();
    p.setClipPath(n);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(st.skin, st.skinShade, 0.8));
    // The face outline moved down by 16 and clipped to the neck. Once the face covers the upper
    // part, what is left is the chin's shadow, down to y = 282.
    p.drawPath(facePath().translated(0, 16));
    p.restore();
}

void drawOutfit(QPainter& p, const Style& st) {
    const QPainterPath torso = torsoPath();
    const QColor line = st.cloth.darker(170);
    // Both flanks are darker, and the cloth colour is flat between x = 180 and x = 220, which
    // rounds the body.
    QLinearGradient g(100, 0, 300, 0);
    g.setColorAt(0, mix(st.cloth, QColor(0, 0, 0), 0.12));
    g.setColorAt(0.4, st.cloth);
    g.setColorAt(0.6, st.cloth);
    g.setColorAt(1, mix(st.cloth, QColor(0, 0, 0), 0.12));

    if (st.outfit == Outfit::Hoodie) {
        // The hood lies around the neck, behind it.
        QPainterPath hood;
        hood.moveTo(128, 318);
        hood.cubicTo(120, 262, 160, 252, 200, 256);
        hood.cubicTo(240, 252, 280, 262, 272, 318);
        hood.closeSubpath();
        fillOutlined(p, hood, st.cloth.darker(118), line, 3);
        // The neck must go between the hood and the torso. drawCharacter therefore skips its own
        // call for a hoodie; drawn before the hood, the neck would vanish behind it.
        drawNeck(p, st);
    }
    fillOutlined(p, torso, g, line, 3);

    p.save();
    // Collar, pocket and shoulder stripes are drawn out to or past the edge of the body, and the
    // clip trims them to it.
    p.setClipPath(torso);
    switch (st.outfit) {
        case Outfit::Sailor: {
            QPainterPath collar;
            collar.moveTo(100, 318);
            collar.cubicTo(130, 296, 160, 290, 176, 284);
            collar.lineTo(200, 372);
            collar.lineTo(224, 284);
            collar.cubicTo(240, 290, 270, 296, 300, 318);
            collar.lineTo(300, 336);
            collar.cubicTo(260, 360, 226, 392, 200, 420);
            collar.cubicTo(174, 392, 140, 360, 100, 336);
            collar.closeSubpath();
            fillOutlined(p, collar, st.clothTrim, st.clothTrim.darker(160), 3);
            p.setPen(linePen(QColor(255, 255, 255), 2.5));
            p.setBrush(Qt::NoBrush);
            QPainterPath stripe;
            stripe.moveTo(100, 326);
            stripe.cubicTo(140, 350, 176, 382, 200, 408);
            stripe.cubicTo(224, 382, 260, 350, 300, 326);
            p.drawPath(stripe);
            // Scarf knot and its two tails.
            QPainterPath tails;
            // One path holds both tails, which meet at (200, 400). The knot is drawn afterward and
            // reaches down to y = 402, hiding that seam.
            tails.moveTo(192, 394);
            tails.cubicTo(182, 420, 170, 446, 164, 470);
            tails.lineTo(186, 462);
            tails.lineTo(196, 474);
            tails.cubicTo(200, 446, 200, 420, 200, 400);
            tails.cubicTo(200, 420, 204, 446, 208, 474);
            tails.lineTo(218, 460);
            tails.lineTo(238, 466);
            tails.cubicTo(230, 446, 218, 420, 208, 394);
            tails.closeSubpath();
            fillOutlined(p, tails, st.clothAccent, st.clothAccent.darker(160), 2.5);
            QPainterPath knot;
            knot.addRoundedRect(QRectF(186, 378, 28, 24), 9, 9);
            fillOutlined(p, knot, st.clothAccent.lighter(110), st.clothAccent.darker(160), 2.5);
            QPainterPath wings;
            wings.moveTo(188, 384);
            wings.cubicTo(170, 368, 150, 372, 148, 392);
            wings.cubicTo(160, 400, 176, 398, 188, 396);
            wings.closeSubpath();
            fillOutlined(p, wings, st.clothAccent, st.clothAccent.darker(160), 2.5);
            // The loops of the bow are symmetrical, so the second is the reflection of the first
            // about the figure's axis.
            fillOutlined(p, mirrored(wings), st.clothAccent, st.clothAccent.darker(160), 2.5);
            break;
        }
        case Outfit::Blazer: {
            // The layers go on as they would be worn: shirt, lapels, collar points, then the tie.
            // Each one covers the raw edges of the one before.
            QPainterPath shirt;
            shirt.moveTo(170, 284);
            shirt.lineTo(230, 284);
            shirt.lineTo(200, 420);
            shirt.closeSubpath();
            fillOutlined(p, shirt, st.clothTrim, st.clothTrim.darker(140), 2);
            QPainterPath lapel;
            lapel.moveTo(174, 288);
            lapel.lineTo(200, 420);
            lapel.lineTo(186, 436);
            lapel.lineTo(136, 340);
            // The step in to (150, 326) between two corners at x = 136 cuts the notch of the
            // lapel.
            lapel.lineTo(150, 326);
            lapel.lineTo(136, 318);
            lapel.closeSubpath();
            QColor lapelColor = st.cloth.darker(115);
            fillOutlined(p, lapel, lapelColor, line, 2.5);
            fillOutlined(p, mirrored(lapel), lapelColor, line, 2.5);
            // Shirt collar points.
            QPainterPath point;
            point.moveTo(180, 286);
            point.lineTo(200, 312);
            point.lineTo(170, 318);
            point.lineTo(166, 292);
            point.closeSubpath();
            fillOutlined(p, point, st.clothTrim, st.clothTrim.darker(150), 2);
            fillOutlined(p, mirrored(point), st.clothTrim, st.clothTrim.darker(150), 2);
            // Ribbon tie.
            QPainterPath loop;
            loop.moveTo(200, 314);
            loop.cubicTo(186, 298, 166, 302, 170, 320);
            loop.cubicTo(174, 334, 190, 326, 200, 318);
            loop.closeSubpath();
            // The tie takes the accessory colour, so the blazer matches the ornament in the hair
            // without a field of its own.
            QColor tie = st.accessoryColor;
            fillOutlined(p, loop, tie, tie.darker(160), 2.2);
            fillOutlined(p, mirrored(loop), tie, tie.darker(160), 2.2);
            QPainterPath ends;
            ends.moveTo(196, 318);
            ends.lineTo(186, 356);
            ends.lineTo(194, 352);
            ends.lineTo(200, 360);
            ends.lineTo(206, 352);
            ends.lineTo(214, 356);
            ends.lineTo(204, 318);
            ends.closeSubpath();
            fillOutlined(p, ends, tie.darker(110), tie.darker(160), 2.2);
            // Drawn last, the knot covers the point where the two loops and the ends come
            // together.
            fillOutlined(p, ellipse(QPointF(200, 316), 7, 6), tie.lighter(110), tie.darker(160),
                         2.2);
            // Crest on the breast pocket and the gold buttons.
            QPainterPath crest;
            // The crest and its pocket line stay on the viewer's right whatever flipPose says,
            // since the outfit is not flipped.
            crest.moveTo(240, 392);
            crest.lineTo(262, 392);
            crest.lineTo(262, 404);
            crest.cubicTo(262, 414, 254, 420, 251, 422);
            crest.cubicTo(248, 420, 240, 414, 240, 404);
            crest.closeSubpath();
            fillOutlined(p, crest, st.clothAccent, st.clothAccent.darker(150), 2);
            p.setPen(linePen(withAlpha(st.clothAccent, 200), 2));
            p.drawLine(QPointF(226, 426), QPointF(282, 426));
            for (double y : {470.0, 530.0})
                fillOutlined(p, ellipse(QPointF(214, y), 6, 6), st.clothAccent,
                             st.clothAccent.darker(150), 2);
            break;
        }
        case Outfit::Hoodie: {
            // The hood's opening crossing in front of the neck.
            QPainterPath opening;
            opening.moveTo(150, 290);
            opening.cubicTo(170, 330, 230, 330, 250, 290);
            opening.cubicTo(250, 310, 236, 344, 200, 348);
            opening.cubicTo(164, 344, 150, 310, 150, 290);
            opening.closeSubpath();
            fillOutlined(p, opening, st.cloth.darker(112), line, 2.5);
            p.setPen(linePen(st.clothTrim, 3.5));
            // The cords hang to different lengths, 410 and 404, and the metal tips below are
            // centred on those two ends. Moving a cord means moving its tip.
            p.drawLine(QPointF(184, 336), QPointF(178, 410));
            p.drawLine(QPointF(216, 336), QPointF(224, 404));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(190, 196, 206));
            p.drawRoundedRect(QRectF(174, 408, 8, 14), 3, 3);
            p.drawRoundedRect(QRectF(220, 402, 8, 14), 3, 3);
            p.setBrush(st.clothTrim);
            // The eyelets come after the cords and hide their upper ends.
            p.drawEllipse(QPointF(184, 334), 4, 4);
            p.drawEllipse(QPointF(216, 334), 4, 4);
            // A star patch on the chest and the front pocket.
            fillOutlined(p, star(QPointF(252, 430), 17, 8, 5, 0.2), st.clothAccent,
                         st.clothAccent.darker(150), 2.2);
            QPainterPath pocket;
            // The pocket starts and ends at y = 620, below the picture, so its open lower side is
            // not seen.
            pocket.moveTo(140, 620);
            pocket.lineTo(150, 500);
            pocket.lineTo(250, 500);
            pocket.lineTo(260, 620);
            p.setPen(linePen(line, 2.5));
            p.setBrush(st.cloth.darker(106));
            p.drawPath(pocket);
            break;
        }
        case Outfit::TrackJacket: {
            // Stripes over the shoulders, the stand collar and the zip.
            p.setPen(linePen(st.clothTrim, 12));
            p.setBrush(Qt::NoBrush);
            QPainterPath shoulder;
            shoulder.moveTo(172, 294);
            shoulder.cubicTo(150, 304, 124, 310, 108, 326);
            p.drawPath(shoulder);
            p.drawPath(mirrored(shoulder));
            // The cloth colour, 4 wide, over the trim, 12 wide, leaves two stripes of 4 pixels on
            // each shoulder, as on the sleeves.
            p.setPen(linePen(st.cloth, 4));
            p.drawPath(shoulder);
            p.drawPath(mirrored(shoulder));
            p.setPen(linePen(st.cloth.darker(150), 3));
            p.drawLine(QPointF(200, 300), QPointF(200, 610));
            p.setPen(linePen(withAlpha(st.cloth.darker(150), 140), 1.5));
            // Teeth 6 pixels wide every 7 pixels, from y = 304 down to 598, across the zip line at
            // x = 200.
            for (int y = 304; y < 600; y += 7) p.drawLine(QPointF(197, y), QPointF(203, y));
            // Number patch.
            fillOutlined(p, ellipse(QPointF(250, 430), 18, 18), st.clothTrim,
                         st.clothTrim.darker(160), 2);
            fillOutlined(p, star(QPointF(250, 430), 11, 5, 5, 0), st.clothAccent,
                         st.clothAccent.darker(150), 1.5);
            break;
        }
    }
    // Folds and the shadow of the head on the chest.
    QRadialGradient chin(QPointF(kCx, 286), 70);
    // The shade fades out 70 pixels from (200, 286), inside the rectangle filled below, so no edge
    // shows. It is painted after the clothes and so darkens collar and shirt alike.
    chin.setColorAt(0, withAlpha(QColor(40, 20, 40), 70));
    chin.setColorAt(1, withAlpha(QColor(40, 20, 40), 0));
    p.fillRect(QRectF(120, 270, 160, 90), chin);
    p.restore();

    // The stand collar rises to y = 268, above the torso's upper edge at 284, and would be cut off
    // by the clip that has just been lifted. It hides the base of the neck, and the face is drawn
    // over it later.
    if (st.outfit == Outfit::TrackJacket) {
        // The stand collar rises around the neck, above the shoulder line.
        QPainterPath collar;
        collar.moveTo(172, 268);
        collar.cubicTo(190, 274, 210, 274, 228, 268);
        collar.lineTo(236, 300);
        collar.cubicTo(220, 310, 180, 310, 164, 300);
        collar.closeSubpath();
        QLinearGradient cg(0, 268, 0, 306);
        cg.setColorAt(0, st.clothTrim.darker(112));
        cg.setColorAt(1, st.clothTrim);
        fillOutlined(p, collar, cg, st.clothTrim.darker(170), 2.5);
        p.setPen(linePen(st.clothAccent, 4));
        QPainterPath piping;
        piping.moveTo(167, 295);
        piping.cubicTo(182, 303, 218, 303, 233, 295);
        p.drawPath(piping);
        p.setPen(linePen(st.cloth.darker(150), 3));
        p.drawLine(QPointF(200, 274), QPointF(200, 306));
        QPainterPath pull;
        // The pull hangs from the lower end of the collar's zip and covers the joint with the line
        // on the jacket.
        pull.addRoundedRect(QRectF(195, 300, 10, 22), 4, 4);
        fillOutlined(p, pull, QColor(210, 214, 222), QColor(120, 124, 134), 2);
    }
}

// --- accessories and effects -----------------------------------------------------------------

void drawBow(QPainter& p, QPointF c, double scale, double angle, const QColor& color) {
    // Draws the bow around its knot at the origin, so the caller gives the knot's position. The
    // scale also thickens or thins the outlines.
    p.save();
    p.translate(c);
    p.rotate(angle);
    p.scale(scale, scale);
    const QColor line = color.darker(160);
    QPainterPath tails;
    // The tails go first, so that the loops and the knot hide their upper ends.
    tails.moveTo(-4, 2);
    tails.lineTo(-16, 30);
    tails.lineTo(-8, 28);
    tails.lineTo(-4, 36);
    tails.lineTo(2, 4);
    tails.moveTo(4, 2);
    tails.lineTo(18, 28);
    tails.lineTo(10, 28);
    tails.lineTo(8, 36);
    tails.lineTo(-1, 4);
    fillOutlined(p, tails, color.darker(112), line, 2.5);
    QPainterPath loop;
    loop.moveTo(0, 0);
    loop.cubicTo(-10, -22, -36, -20, -32, 0);
    loop.cubicTo(-30, 16, -10, 12, 0, 0);
    loop.closeSubpath();
    fillOutlined(p, loop, color, line, 2.5);
    // Reflects about x = 0, the bow's own middle. mirrored would reflect about x = 200 and throw
    // the second loop far away from the knot.
    fillOutlined(p, QTransform(-1, 0, 0, 1, 0, 0).map(loop), color, line, 2.5);
    p.setPen(linePen(withAlpha(line, 160), 1.6));
    p.drawLine(QPointF(-8, -2), QPointF(-22, -8));
    p.drawLine(QPointF(8, -2), QPointF(22, -8));
    fillOutlined(p, ellipse(QPointF(0, 0), 7, 8), color.lighter(112), line, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(-20, -7), 4, 2.5);
    p.restore();
}

void drawAccessory(QPainter& p, const Style& st) {
    const QColor c = st.accessoryColor;
    switch (st.accessory) {
        case Accessory::Ribbons:
            // The bows sit where the two tails leave the head, whose outline starts at (114, 86),
            // and lean by opposite angles.
            drawBow(p, QPointF(112, 84), 1.0, -25, c);
            drawBow(p, QPointF(288, 84), 1.0, 25, c);
            break;
        case Accessory::Flower: {
            QPointF f(284, 96);
            for (int i = 0; i < 2; ++i) {
                QPainterPath leaf;
                // Two leaves at -20 and 60 degrees, drawn before the petals so that the blossom
                // covers their stems.
                double a = i == 0 ? -20 : 60;
                p.save();
                p.translate(f);
                p.rotate(a);
                leaf.moveTo(0, 0);
                leaf.quadTo(14, -10, 34, 0);
                leaf.quadTo(14, 10, 0, 0);
                fillOutlined(p, leaf, QColor(110, 180, 120), QColor(60, 120, 70), 2);
                p.restore();
            }
            for (int i = 0; i < 5; ++i) {
                p.save();
                p.translate(f);
                // Five petals share the circle in steps of 72 degrees. Each is drawn pointing up
                // and turned into place, so its gradient turns with it and the darker part stays
                // at the centre of the flower.
                p.rotate(i * 72 + 10);
                QPainterPath petal;
                petal.moveTo(0, 0);
                petal.cubicTo(-14, -8, -12, -26, 0, -24);
                petal.cubicTo(12, -26, 14, -8, 0, 0);
                QRadialGradient g(QPointF(0, 0), 26);
                g.setColorAt(0, c.darker(115));
                g.setColorAt(1, c.lighter(125));
                fillOutlined(p, petal, g, c.darker(150), 2);
                p.restore();
            }
            fillOutlined(p, ellipse(f, 6, 6), QColor(255, 214, 90), QColor(200, 150, 40), 2);
            break;
        }
        case Accessory::StarClip:
            p.setPen(linePen(c.darker(140), 4));
            p.drawLine(QPointF(118, 120), QPointF(150, 96));
            // The star lies over the upper end of the clip's bar at (150, 96), which therefore
            // needs no neat finish.
            fillOutlined(p, star(QPointF(150, 92), 17, 8, 5, 0.15), c, c.darker(160), 2.5);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 170));
            p.drawEllipse(QPointF(146, 86), 3.5, 2.5);
            p.setPen(linePen(QColor(250, 250, 255), 4));
            p.drawLine(QPointF(122, 132), QPointF(148, 116));
            break;
        case Accessory::Scrunchie: {
            QPointF s(264, 48);
            for (int i = 0; i < 6; ++i) {
                // Six puffs at 60 degree steps on a flattened ring, 11 by 7, make the gathered
                // cloth; the lighter ellipse afterward fills the middle.
                double a = i * kPi / 3;
                fillOutlined(p, ellipse(s + QPointF(11 * std::cos(a), 7 * std::sin(a)), 9, 8), c,
                             c.darker(160), 2);
            }
            fillOutlined(p, ellipse(s, 8, 6), c.lighter(110), c.darker(160), 2);
            // Two hair pins holding the side bang.
            p.setPen(linePen(c.darker(150), 6));
            p.drawLine(QPointF(124, 122), QPointF(150, 104));
            p.drawLine(QPointF(128, 134), QPointF(154, 116));
            p.setPen(linePen(c, 3));
            p.drawLine(QPointF(124, 122), QPointF(150, 104));
            p.drawLine(QPointF(128, 134), QPointF(154, 116));
            break;
        }
    }
}

void drawSweatDrop(QPainter& p, QPointF c, double s) {
    p.save();
    p.translate(c);
    // The drop is 40 units from tip to bottom, so a scale of 1.1 makes it 44 pixels; the gradient
    // is in local units and scales along with it.
    p.scale(s, s);
    QPainterPath d;
    d.moveTo(0, -20);
    d.cubicTo(4, -9, 12, 0, 12, 8);
    d.cubicTo(12, 16, 6, 20, 0, 20);
    d.cubicTo(-6, 20, -12, 16, -12, 8);
    d.cubicTo(-12, 0, -4, -9, 0, -20);
    QLinearGradient g(0, -20, 0, 20);
    g.setColorAt(0, QColor(225, 245, 255));
    g.setColorAt(1, QColor(120, 195, 245));
    fillOutlined(p, d, g, QColor(60, 130, 200), 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(-4, 8), 3, 5);
    p.restore();
}

void drawSparkle(QPainter& p, QPointF c, double s, const QColor& color) {
    fillOutlined(p, sparkleShape(c, s), color, color.darker(130), 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // The white core grows with the sparkle: a size of 16 gives a radius of about 2.9.
    p.drawEllipse(c, s * 0.18, s * 0.18);
}

void drawConfetti(QPainter& p, const Style& st, unsigned seed, bool foreground) {
    // Each call has a generator of its own, so the two confetti layers do not influence each
    // other; what they draw follows from the seed alone.
    QRandomGenerator rng(seed);
    const std::array<QColor, 6> colors{QColor(255, 94, 120),  QColor(255, 200, 60),
                                       QColor(80, 190, 255),  QColor(120, 220, 130),
                                       QColor(190, 120, 255), st.accessoryColor};
    // The count is an upper limit, because pieces that fall on the face are dropped and not placed
    // again. The front layer has fewer pieces and keeps to y below 300, which leaves the body and
    // the caption strip free.
    const int count = foreground ? 16 : 34;
    for (int i = 0; i < count; ++i) {
        QPointF c(rng.bounded(kWidth), rng.bounded(foreground ? 300 : 560));
        // Keep the face clear.
        if (c.x() > 96 && c.x() < 304 && c.y() > 40 && c.y() < 290) continue;
        QColor col = colors[rng.bounded(int(colors.size()))];
        p.save();
        p.translate(c);
        p.rotate(rng.bounded(360));
        // One piece in three, on average, is a curled ribbon and the others are small rectangles,
        // both drawn around the origin and turned by the same random angle.
        if (rng.bounded(3) == 0) {
            QPainterPath ribbon;
            ribbon.moveTo(-12, 0);
            ribbon.cubicTo(-6, -8, 0, 8, 6, 0);
            ribbon.cubicTo(9, -4, 12, -2, 14, 0);
            p.setPen(linePen(col, 4));
            p.setBrush(Qt::NoBrush);
            p.drawPath(ribbon);
        } else {
            p.setPen(linePen(col.darker(130), 1));
            p.setBrush(col);
            p.drawRect(QRectF(-6, -3.5, 12, 7));
        }
        p.restore();
    }
}

void drawEffects(QPainter& p, const Style& st, Pose pose, unsigned seed) {
    p.save();
    // Reflects the marks to follow the flipped arms and face: the sweat drop at x = 100 moves to
    // 300, still opposite the scratching hand. setTransform replaces the current matrix instead of
    // adding to it, which works because drawCharacter calls this with no transform in place.
    if (st.flipPose && pose != Pose::Cheer) p.setTransform(QTransform(-1, 0, 0, 1, 2 * kCx, 0));
    switch (pose) {
        case Pose::Play:
            break;
        case Pose::Lost: {
            drawSweatDrop(p, QPointF(100, 146), 1.1);
            // Little marks beside the scratching hand.
            p.setPen(linePen(QColor(90, 80, 110, 210), 2.5));
            // The three dashes lie on rays from this point, between 44 and 58 pixels out. At -45
            // degrees the dash runs from about (331, 87) to (341, 77), up and away from the head.
            const QPointF c(300, 118);
            for (double deg : {-75.0, -45.0, -15.0}) {
                QPointF d(std::cos(deg * kPi / 180), std::sin(deg * kPi / 180));
                p.drawLine(c + d * 44, c + d * 58);
            }
            break;
        }
        case Pose::Won:
            drawSparkle(p, QPointF(40, 150), 16, QColor(255, 230, 120));
            drawSparkle(p, QPointF(62, 100), 9, QColor(255, 255, 255));
            drawSparkle(p, QPointF(340, 110), 13, QColor(255, 230, 120));
            drawSparkle(p, QPointF(352, 200), 8, QColor(255, 255, 255));
            break;
        case Pose::Cheer:
            // The offset gives the front layer a different sequence from the background confetti,
            // which uses the plain seed; with the same one the pieces would begin at the same
            // random draws.
            drawConfetti(p, st, seed + 101, true);
            drawSparkle(p, QPointF(146, 18), 13, QColor(255, 240, 150));
            drawSparkle(p, QPointF(24, 260), 11, QColor(255, 255, 255));
            drawSparkle(p, QPointF(376, 260), 11, QColor(255, 255, 255));
            break;
    }
    p.restore();
}

// A soft shadow of the whole figure falling on the background, feathered by strokes of
// growing width.
void drawDropShadow(QPainter& p, const Style& st, const std::vector<Arm>& arms) {
    // The parts are joined into one path first. Filled separately with a transparent colour, their
    // overlaps would come out darker. Hands, accessories and the standing strand are not part of
    // it and cast no shadow here.
    QPainterPath figure = backHairPath(st).united(torsoPath()).united(frontHairPath(st));
    for (const Arm& a : arms) figure = figure.united(tube(armCentre(a), 44));
    figure.translate(12, 10);
    const QColor c = st.bgTop.darker(175);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(c, 40));
    p.drawPath(figure);
    p.setBrush(Qt::NoBrush);
    // Strokes centred on the edge overlap more the closer they are to it: within 2.5 pixels all
    // four add up, while between 10 and 14 pixels just the widest is left. That makes the soft
    // falloff without a blur.
    for (double w : {28.0, 20.0, 12.0, 5.0}) {
        p.setPen(linePen(withAlpha(c, 16), w));
        p.drawPath(figure);
    }
    p.restore();
}

// --- the whole picture -----------------------------------------------------------------------

QImage drawCharacter(const Style& st, Pose pose, unsigned seed) {
    // The format has no alpha and the new image's pixels are undefined, so drawBackground has to
    // cover the whole area before anything transparent is laid on top.
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p, st);
    if (pose == Pose::Cheer) drawConfetti(p, st, seed, false);

    // Computed once and passed on, so the shadow, the sleeves and the hands agree on the joints.
    std::vector<Arm> arms = armsFor(st, pose);
    drawDropShadow(p, st, arms);
    drawBackHair(p, st);
    // The sleeves lie over the back hair but under the outfit, whose torso covers the round ends
    // at the shoulders.
    for (const Arm& a : arms) drawSleeve(p, st, a);
    // For a hoodie, drawOutfit places the neck itself, between hood and torso.
    if (st.outfit != Outfit::Hoodie) drawNeck(p, st);
    drawOutfit(p, st);
    drawFace(p, st, pose);
    // Must follow the face, whose forehead and fringe shadow it covers, and come before the brows,
    // which stay visible on top of the fringe.
    drawFrontHair(p, st);
    drawBrows(p, st, pose);
    drawAccessory(p, st);
    // The hands wait until hair and accessories are done, so that the scratching hand lies on the
    // hair instead of behind it.
    for (const Arm& a : arms) drawHand(p, st, a);
    drawEffects(p, st, pose, seed);
    // Ends painting before the image is handed to the caller.
    p.end();
    return img;
}

// Builds the four sets from literal colours and choices. Sets two and four set flipPose, which
// turns their raised arm, wink and effects to the other side.
std::array<Style, 4> defaultStyles() {
    // 1 ぽこみ: pink twin tails with red bows, amber eyes, sailor uniform, polka dots.
    const Style pokomi{.hair = HairStyle::TwinTails,
                       .hairBase = QColor(246, 138, 178),
                       .hairDark = QColor(196, 82, 128),
                       .hairLight = QColor(255, 214, 230),
                       .eye = QColor(232, 140, 40),
                       .eyeDark = QColor(138, 64, 16),
                       .skin = QColor(255, 230, 216),
                       .skinShade = QColor(240, 180, 168),
                       .outfit = Outfit::Sailor,
                       .cloth = QColor(250, 250, 255),
                       .clothTrim = QColor(44, 62, 120),
                       .clothAccent = QColor(226, 52, 74),
                       .accessory = Accessory::Ribbons,
                       .accessoryColor = QColor(255, 90, 96),
                       .pattern = Pattern::Dots,
                       .bgTop = QColor(178, 224, 255),
                       .bgBottom = QColor(226, 244, 255),
                       .bgPattern = QColor(255, 255, 255, 140),
                       .fang = true,
                       .ahoge = false,
                       .eyeTilt = -4,
                       .eyeHeight = 1.04,
                       .flipPose = false,
                       .wonHand = Hand::VSign,
                       .cheerHand = Hand::Open};
    // 2 りせら: long navy hair in a hime cut with a flower, violet eyes, wine blazer, stripes.
    const Style risera{.hair = HairStyle::Hime,
                       .hairBase = QColor(52, 62, 112),
                       .hairDark = QColor(26, 30, 66),
                       .hairLight = QColor(130, 150, 220),
                       .eye = QColor(156, 96, 216),
                       .eyeDark = QColor(72, 34, 128),
                       .skin = QColor(252, 232, 222),
                       .skinShade = QColor(236, 186, 176),
                       .outfit = Outfit::Blazer,
                       .cloth = QColor(128, 36, 66),
                       .clothTrim = QColor(248, 246, 240),
                       .clothAccent = QColor(222, 180, 72),
                       .accessory = Accessory::Flower,
                       .accessoryColor = QColor(255, 170, 200),
                       .pattern = Pattern::Stripes,
                       .bgTop = QColor(232, 218, 255),
                       .bgBottom = QColor(248, 240, 255),
                       .bgPattern = QColor(255, 255, 255, 120),
                       .fang = false,
                       .ahoge = false,
                       .eyeTilt = 5,
                       .eyeHeight = 0.92,
                       .flipPose = true,
                       .wonHand = Hand::VSign,
                       .cheerHand = Hand::Open};
    // 3 ぬいか: chestnut bob with a star clip, blue eyes, yellow hoodie, stars.
    const Style nuika{.hair = HairStyle::Bob,
                      .hairBase = QColor(170, 102, 60),
                      .hairDark = QColor(108, 58, 28),
                      .hairLight = QColor(236, 172, 120),
                      .eye = QColor(58, 146, 226),
                      .eyeDark = QColor(22, 72, 140),
                      .skin = QColor(255, 226, 206),
                      .skinShade = QColor(238, 178, 154),
                      .outfit = Outfit::Hoodie,
                      .cloth = QColor(245, 196, 80),
                      .clothTrim = QColor(255, 255, 255),
                      .clothAccent = QColor(255, 122, 162),
                      .accessory = Accessory::StarClip,
                      .accessoryColor = QColor(255, 122, 162),
                      .pattern = Pattern::Stars,
                      .bgTop = QColor(196, 240, 222),
                      .bgBottom = QColor(236, 250, 244),
                      .bgPattern = QColor(255, 255, 255, 170),
                      .fang = false,
                      .ahoge = true,
                      .eyeTilt = 0,
                      .eyeHeight = 1.08,
                      .flipPose = false,
                      .wonHand = Hand::VSign,
                      .cheerHand = Hand::Open};
    // 4 てろん: blonde ponytail, green eyes, blue track jacket, sunburst.
    const Style teron{.hair = HairStyle::Ponytail,
                      .hairBase = QColor(246, 208, 96),
                      .hairDark = QColor(196, 146, 44),
                      .hairLight = QColor(255, 246, 200),
                      .eye = QColor(56, 178, 110),
                      .eyeDark = QColor(20, 98, 56),
                      .skin = QColor(255, 228, 210),
                      .skinShade = QColor(238, 182, 160),
                      .outfit = Outfit::TrackJacket,
                      .cloth = QColor(48, 140, 216),
                      .clothTrim = QColor(255, 255, 255),
                      .clothAccent = QColor(255, 96, 96),
                      .accessory = Accessory::Scrunchie,
                      .accessoryColor = QColor(255, 96, 110),
                      .pattern = Pattern::Rays,
                      .bgTop = QColor(255, 196, 150),
                      .bgBottom = QColor(255, 228, 200),
                      .bgPattern = QColor(255, 255, 255, 90),
                      .fang = true,
                      .ahoge = false,
                      .eyeTilt = 7,
                      .eyeHeight = 1.0,
                      .flipPose = true,
                      .wonHand = Hand::Fist,
                      .cheerHand = Hand::Fist};
    // The position in this array becomes part of the index into the file names in main, so
    // reordering the sets would store each one under another's name.
    return {pokomi, risera, nuika, teron};
}

}  // namespace

// Writes the sixteen pictures and returns 0, 2 for wrong arguments or 1 when a directory or file
// cannot be written. The first failure ends the run, and pictures saved before it remain on disk.
int main(int argc, char** argv) {
    // argv[2] is looked at just when there are four arguments, since the test for argc comes
    // first.
    if (argc != 2 && !(argc == 4 && QString(argv[2]) == "--sheet")) {
        std::fprintf(stderr, "usage: %s OUTDIR [--sheet FILE.png]\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parent directories too and also succeeds when the directory already
    // exists, so a second run overwrites the pictures in place.
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const std::array<Style, 4> styles = defaultStyles();
    // The order gives the second half of the index into the file names: Play, Lost, Won and Cheer
    // belong to the endings _01 to _04.
    const std::array<Pose, 4> poses{Pose::Play, Pose::Lost, Pose::Won, Pose::Cheer};
    // Thumbnails keep the 2 to 3 proportions of the full picture. With a gap around every cell the
    // sheet measures 680 by 1000.
    constexpr int kThumbW = 160, kThumbH = 240, kGap = 8;
    QImage sheet(4 * kThumbW + 5 * kGap, 4 * kThumbH + 5 * kGap, QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 70));
    // Declared after the sheet, so on an early return the painter is destroyed before the image it
    // paints on. The sheet is composed on each run, even if nobody asked for it to be saved.
    QPainter sp(&sheet);
    sp.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 4; ++k) {
            // The seeds run from 0 to 54 with no repeats. Just the cheering pose draws on them, so
            // its confetti differs between the sets, with seeds 3, 20, 37 and 54.
            QImage img = drawCharacter(styles[s], poses[k], unsigned(17 * s + k));
            // Set s and pose k pick name s * 4 + k, so the table must list a set's four names
            // together and in pose order. The winner of the second set, s = 1 and k = 2, gets
            // entry 6.
            const QString name = QDir(outDir).filePath(
                QString::fromUtf8(kavalo::kDefaultPictures[static_cast<size_t>(s * 4 + k)]));
            if (!img.save(name, "JPG", 92)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
            // Sets go down the sheet and poses across it. For s = 1 and k = 2 the corner is at x =
            // 8 + 2 * 168 = 344 and y = 8 + 248 = 256.
            sp.drawImage(
                QRect(kGap + k * (kThumbW + kGap), kGap + s * (kThumbH + kGap), kThumbW, kThumbH),
                img);
        }
    }
    // The painter has to let go of the sheet before it is saved.
    sp.end();
    if (argc == 4 && !sheet.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
