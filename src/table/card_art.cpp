/*
 * Draws playing-card pictures with QPainter and hands them out as cached pixmaps. A request passes
 * through a shared cache lookup; on a miss a pixmap is made at the current device pixel ratio and
 * painted by the face, back or joker routine. Those routines lay the card out through scale
 * factors relative to a 49 x 65 design, using suit paths and letter outlines that are built once
 * and kept in function statics. Side pictures are the upright ones turned, so a miss there goes
 * through the cache a second time for the upright picture. The cache is one process-wide hash
 * without a lock, so the calls belong on the GUI thread.
 */
#include "table/card_art.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/cards.h"

namespace kavalo {
namespace {

// Everything is designed on the normal 49 x 65 card. Positions scale by the width and height
// factors separately (a maximised table stretches the cards unevenly); symbols and letters
// scale by the smaller factor so they never distort.
constexpr double kBaseW = 49.0;
constexpr double kBaseH = 65.0;

// The picture's size in device-independent pixels and its scale factors against the base card. A
// 98 x 65 picture gives sx = 2, sy = 1 and u = 1: positions spread sideways while symbols keep
// their normal size.
struct Frame {
    double w, h, sx, sy, u;
    explicit Frame(QSizeF s)
        : w(s.width()),
          h(s.height()),
          sx(s.width() / kBaseW),
          sy(s.height() / kBaseH),
          u(std::min(sx, sy)) {}
};

QColor ink_red() {
    return QColor(204, 18, 38);
}
QColor ink_black() {
    return QColor(22, 22, 28);
}

bool is_red(Suit s) {
    return s == Suit::Hearts || s == Suit::Diamonds;
}
QColor suit_colour(Suit s) {
    return is_red(s) ? ink_red() : ink_black();
}

// Suit symbols in a 100-unit box centred on the origin.
QPainterPath heart_path() {
    // The y axis points down, so the tip is at +46 and the lobes at -48. The last three curves
    // mirror the first three with x negated; change both halves together.
    QPainterPath p;
    p.moveTo(0, 46);
    p.cubicTo(-12, 28, -50, 8, -50, -18);
    p.cubicTo(-50, -38, -38, -48, -25, -48);
    p.cubicTo(-12, -48, -3, -40, 0, -30);
    p.cubicTo(3, -40, 12, -48, 25, -48);
    p.cubicTo(38, -48, 50, -38, 50, -18);
    p.cubicTo(50, 8, 12, 28, 0, 46);
    p.closeSubpath();
    return p;
}

// Each control point lies nearer the centre than the midpoint of its straight edge, (16, 20)
// against (20, 25), which bows the sides inwards.
QPainterPath diamond_path() {
    QPainterPath p;
    p.moveTo(0, -50);
    p.quadTo(16, -20, 40, 0);
    p.quadTo(16, 20, 0, 50);
    p.quadTo(-16, 20, -40, 0);
    p.quadTo(-16, -20, 0, -50);
    p.closeSubpath();
    return p;
}

// Appends a second closed subpath to the caller's path. It runs the same way round as the spade's
// body, so under a winding fill their overlap adds up instead of cancelling.
void add_stem(QPainterPath& p) {
    p.moveTo(-3, 18);
    p.cubicTo(-4, 34, -10, 44, -20, 50);
    p.lineTo(20, 50);
    p.cubicTo(10, 44, 4, 34, 3, 18);
    p.closeSubpath();
}

QPainterPath spade_path() {
    QPainterPath p;
    p.moveTo(0, -50);
    p.cubicTo(-12, -32, -50, -12, -50, 12);
    p.cubicTo(-50, 30, -38, 38, -26, 38);
    p.cubicTo(-14, 38, -6, 32, 0, 24);
    p.cubicTo(6, 32, 14, 38, 26, 38);
    p.cubicTo(38, 38, 50, 30, 50, 12);
    p.cubicTo(50, -12, 12, -32, 0, -50);
    p.closeSubpath();
    add_stem(p);
    // The body reaches down to y = 24 in the middle and the stem starts at 18. The default
    // odd-even rule would leave that overlap unpainted.
    p.setFillRule(Qt::WindingFill);
    return p;
}

QPainterPath club_path() {
    QPainterPath p;
    constexpr double r = 23;
    p.addEllipse(QPointF(0, -26), r, r);
    p.addEllipse(QPointF(-25, 10), r, r);
    p.addEllipse(QPointF(25, 10), r, r);
    p.addEllipse(QPointF(0, 4), 12, 12);
    add_stem(p);
    // The small centre circle overlaps all three leaves; with the odd-even rule those overlaps
    // would show as holes.
    p.setFillRule(Qt::WindingFill);
    return p;
}

// The array order must follow the Suit enum, which starts at 1, and only the values 1-4 are valid.
// The paths are built on the first call, and the reference stays good for the rest of the run.
const QPainterPath& suit_path(Suit s) {
    static const QPainterPath paths[4] = {spade_path(), heart_path(), diamond_path(), club_path()};
    return paths[static_cast<int>(s) - 1];
}

// Draws a suit symbol `size` units tall centred on `c`, turned upside down when `flipped`.
void draw_suit(QPainter& p, Suit s, QPointF c, double size, bool flipped) {
    // The painter applies the last transform first: the path is scaled about its own centre, then
    // turned, then moved to `c`. A size of 8 gives a factor of 0.08, so the 100-unit box becomes 8
    // units.
    p.save();
    p.translate(c);
    if (flipped) p.rotate(180);
    p.scale(size / 100.0, size / 100.0);
    p.fillPath(suit_path(s), suit_colour(s));
    p.restore();
}

// Letters drawn as outlines, sized by the font's cap height so that every rank lines up. The
// outlines are made once: extracting them from the font costs more than all the rest.
class Glyphs {
  public:
    // Measures the cap height from the outline of "H" at 100 pixels. The font must be fully set
    // before this, because outlines are kept and would not follow a later change.
    Glyphs(const QString& family, bool bold) : font_(family) {
        font_.setBold(bold);
        font_.setPixelSize(100);
        cap_ = outline(QStringLiteral("H")).boundingRect().height();
    }
    double cap() const { return cap_; }
    // Returns a reference into the hash, to be used before the next call that may insert another
    // text.
    const QPainterPath& outline(const QString& text) {
        auto it = outlines_.find(text);
        if (it == outlines_.end()) {
            QPainterPath path;
            path.addText(0, 0, font_, text);
            it = outlines_.insert(text, path);
        }
        return it.value();
    }

  private:
    QFont font_;
    double cap_ = 1;
    QHash<QString, QPainterPath> outlines_;
};

Glyphs& index_glyphs() {
    static Glyphs g(QStringLiteral("DejaVu Sans"), true);
    return g;
}

Glyphs& court_glyphs() {
    static Glyphs g(QStringLiteral("DejaVu Serif"), true);
    return g;
}

// Fills `text` with its cap height `cap` and its top centre at `top_centre`, squeezed
// horizontally when wider than `max_w`.
void draw_text(QPainter& p, Glyphs& glyphs, const QString& text, QPointF top_centre, double cap,
               double max_w, const QColor& colour) {
    // `k` brings the capitals to the wanted height and `kx` can only be smaller. With a font cap
    // of 75 and `cap` 9, k is 0.12; an outline 100 wide would take 12 units, so a `max_w` of 9.5
    // lowers kx to 0.095 and leaves the height alone.
    const QPainterPath& path = glyphs.outline(text);
    const QRectF br = path.boundingRect();
    const double k = cap / glyphs.cap();
    const double kx = std::min(k, max_w / br.width());
    p.save();
    // The baseline is y = 0 in outline units, the cap top at -cap.
    p.translate(top_centre.x(), top_centre.y() + cap);
    p.scale(kx, k);
    // Centres on the outline's real bounds sideways, but leaves y alone so that letters reaching
    // below the baseline still line up with the others.
    p.translate(-br.center().x(), 0);
    p.fillPath(path, colour);
    p.restore();
}

// Takes ranks 1-13 only; there is no range check before the array is read.
QString rank_text(int rank) {
    static const char* const names[13] = {"A", "2", "3",  "4", "5", "6", "7",
                                          "8", "9", "10", "J", "Q", "K"};
    return QString::fromLatin1(names[rank - 1]);
}

// White card with rounded corners and a thin grey border.
void draw_blank(QPainter& p, const Frame& f) {
    // A whole-number pen, at least 1 wide. A stroke is centred on its path, so the rectangle is
    // inset by half the pen to keep the border inside the picture: u = 1.6 gives a pen of 2 and an
    // inset of 1.
    const double pen = std::max(1.0, std::round(f.u));
    const QRectF r(pen / 2, pen / 2, f.w - pen, f.h - pen);
    p.setPen(QPen(QColor(96, 96, 96), pen));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 4 * f.u, 4 * f.u);
}

// Rank over a small suit in the top-left corner, and the same turned round in the bottom-right.
void draw_indices(QPainter& p, const Frame& f, int rank, Suit s) {
    // The second pass maps (x, y) to (w - x, h - y), so on a base card the rank's top centre at
    // (6.5, 3.5) lands at (42.5, 61.5).
    for (int turn = 0; turn < 2; ++turn) {
        p.save();
        if (turn == 1) {
            p.translate(f.w, f.h);
            p.rotate(180);
        }
        const double cx = 6.5 * f.sx;
        const double top = 3.5 * f.sy;
        const double cap = 9 * f.u;
        draw_text(p, index_glyphs(), rank_text(rank), QPointF(cx, top), cap, 9.5 * f.u,
                  suit_colour(s));
        // Stacked in units of u below the rank: on a base card the rank spans y 3.5 to 12.5 and
        // the suit is centred at 17.5, spanning 14.25 to 20.75.
        draw_suit(p, s, QPointF(cx, top + cap + 5 * f.u), 6.5 * f.u, false);
        p.restore();
    }
}

// Classic pip places: column 0-2 (left, middle, right), row 0-1 from top to bottom.
struct Pip {
    int col;
    // Fraction of the way from the top pip row to the bottom one.
    double row;
};

void draw_pips(QPainter& p, const Frame& f, int rank, Suit s) {
    // Indexed directly by rank; the two empty entries stand for 0 and the ace, which is drawn
    // elsewhere.
    static const std::vector<Pip> layouts[11] = {
        {},
        {},
        {{1, 0}, {1, 1}},
        {{1, 0}, {1, 0.5}, {1, 1}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {0, 1}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 0.25}, {0, 0.5}, {2, 0.5}, {1, 0.75}, {0, 1}, {2, 1}},
        {{0, 0},
         {2, 0},
         {0, 1.0 / 3},
         {2, 1.0 / 3},
         {1, 0.5},
         {0, 2.0 / 3},
         {2, 2.0 / 3},
         {0, 1},
         {2, 1}},
        {{0, 0},
         {2, 0},
         {1, 1.0 / 6},
         {0, 1.0 / 3},
         {2, 1.0 / 3},
         {0, 2.0 / 3},
         {2, 2.0 / 3},
         {1, 5.0 / 6},
         {0, 1},
         {2, 1}},
    };
    const double xs[3] = {16.5 * f.sx, 24.5 * f.sx, 32.5 * f.sx};
    const double y0 = 12.5 * f.sy;
    const double y1 = 52.5 * f.sy;
    const double size = 8 * f.u;
    for (const Pip& pip : layouts[rank]) {
        // Pips below the middle are upside down, those exactly on it upright. For a nine on a base
        // card, row 2/3 gives y = 12.5 + 40 * 2/3 = 39.2, flipped.
        draw_suit(p, s, QPointF(xs[pip.col], y0 + (y1 - y0) * pip.row), size, pip.row > 0.5);
    }
}

void draw_ace(QPainter& p, const Frame& f, Suit s) {
    const QPointF c(f.w / 2, f.h / 2);
    if (s == Suit::Spades) {
        // The ace of spades carries the large ornamental pip.
        p.save();
        p.setPen(QPen(ink_black(), std::max(0.8, 0.8 * f.u)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 15 * f.u, 15 * f.u);
        p.restore();
        // Drawn after the restore; the 22-unit pip sits inside the ring, which is 30 units across.
        draw_suit(p, s, c, 22 * f.u, false);
    } else {
        draw_suit(p, s, c, 17 * f.u, false);
    }
}

// Court cards: a framed, double-headed panel; each half holds a large serif letter over the suit.
void draw_court(QPainter& p, const Frame& f, int rank, Suit s) {
    const QColor ink = suit_colour(s);
    const QRectF frame(13 * f.sx, 5 * f.sy, 23 * f.sx, 55 * f.sy);
    const double pen = std::max(1.0, std::round(f.u));
    p.save();
    p.setPen(QPen(ink, pen));
    // A tint per rank tells the three courts apart at a glance.
    static const QColor tints[3] = {QColor(206, 224, 248), QColor(232, 218, 248),
                                    QColor(250, 228, 150)};
    // Index 0 is the jack, so the rank must be 11-13.
    p.setBrush(tints[rank - 11]);
    p.drawRect(frame.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    p.setPen(QPen(ink, std::max(0.6, 0.6 * f.u)));
    p.drawLine(QPointF(frame.left() + pen, frame.center().y()),
               QPointF(frame.right() - pen, frame.center().y()));
    p.restore();
    const QString letter = rank_text(rank);
    for (int turn = 0; turn < 2; ++turn) {
        p.save();
        if (turn == 1) {
            p.translate(f.w, f.h);
            p.rotate(180);
        }
        const double cx = frame.center().x();
        // On a base card the letter spans y 8 to 21 and the suit 22.5 to 29.5, which keeps each
        // half clear of the dividing line at 32.5.
        const double top = frame.top() + 3 * f.sy;
        const double cap = 13 * f.u;
        draw_text(p, court_glyphs(), letter, QPointF(cx, top), cap, 18 * f.u, ink);
        draw_suit(p, s, QPointF(cx, top + cap + 5 * f.u), 7 * f.u, false);
        p.restore();
    }
}

// Expects a card number of 1-52, which CardArt::face checks. The blank goes first because its
// white fill covers the whole card. By the numbering in card_art.h, card 27 = (3 - 1) * 13 + 1 is
// the ace of diamonds.
void render_face(QPainter& p, const Frame& f, int card_no) {
    const int rank = rank_of(card_no);
    const Suit s = static_cast<Suit>(suit_of(card_no));
    draw_blank(p, f);
    draw_indices(p, f, rank, s);
    if (rank == 1) {
        draw_ace(p, f, s);
    } else if (rank <= 10) {
        draw_pips(p, f, rank, s);
    } else {
        draw_court(p, f, rank, s);
    }
}

// A jester's cap in a 100-unit box: three points, a band and bells.
void draw_jester_cap(QPainter& p, QPointF c, double size) {
    p.save();
    p.translate(c);
    p.scale(size / 100.0, size / 100.0);
    QPainterPath left;
    left.moveTo(-34, 22);
    left.cubicTo(-34, 0, -40, -18, -50, -34);
    left.cubicTo(-30, -26, -18, -6, -10, 22);
    left.closeSubpath();
    QPainterPath mid;
    mid.moveTo(-14, 22);
    mid.cubicTo(-12, -6, -6, -30, 0, -46);
    mid.cubicTo(6, -30, 12, -6, 14, 22);
    mid.closeSubpath();
    // Mirrored from the left point, so a change of shape there carries over to both sides.
    const QPainterPath right = QTransform::fromScale(-1, 1).map(left);
    p.setPen(QPen(ink_black(), 2.5));
    p.setBrush(ink_red());
    p.drawPath(left);
    p.drawPath(right);
    // Painting order matters from here on: the middle point covers the inner edges of the side
    // points, the band covers the bases of all three, and the bells cover the tips.
    p.setBrush(QColor(40, 70, 170));
    p.drawPath(mid);
    p.setBrush(QColor(236, 188, 40));
    p.drawRoundedRect(QRectF(-38, 18, 76, 16), 5, 5);
    for (const QPointF& bell : {QPointF(-50, -34), QPointF(0, -46), QPointF(50, -34)}) {
        p.drawEllipse(bell, 7, 7);
    }
    p.restore();
}

void render_joker(QPainter& p, const Frame& f) {
    draw_blank(p, f);
    for (int turn = 0; turn < 2; ++turn) {
        p.save();
        if (turn == 1) {
            p.translate(f.w, f.h);
            p.rotate(180);
        }
        const QString word = QStringLiteral("JOKER");
        // One letter at a time, so each is centred on the same column. On a base card the tops run
        // from y = 3.5 to 29.5 in steps of 6.5.
        for (int i = 0; i < word.size(); ++i) {
            draw_text(p, index_glyphs(), word.mid(i, 1),
                      QPointF(6.5 * f.sx, (3.5 + 6.5 * i) * f.sy), 5 * f.u, 6 * f.u, ink_black());
        }
        p.restore();
    }
    draw_jester_cap(p, QPointF(f.w / 2, f.h / 2), 30 * f.u);
}

// White border around a dark red panel with a diamond lattice and a thin white inner frame.
void render_back(QPainter& p, const Frame& f) {
    draw_blank(p, f);
    const QRectF panel(3 * f.sx, 3 * f.sy, f.w - 6 * f.sx, f.h - 6 * f.sy);
    QPainterPath clip;
    clip.addRoundedRect(panel, 2 * f.u, 2 * f.u);
    p.save();
    // The lattice lines run well past the panel; the clip trims them to its rounded shape.
    p.setClipPath(clip);
    p.fillRect(panel, QColor(150, 20, 36));
    p.setPen(QPen(QColor(222, 110, 118), std::max(0.7, 0.7 * f.u)));
    const double step = 5 * f.u;
    const double span = f.w + f.h;
    // Two families of 45-degree lines cross to form the diamonds. A line covers h units sideways,
    // so only starts between -h and w can touch the picture; the range from -(w + h) to w + h
    // includes them all.
    for (double d = -span; d < span; d += step) {
        p.drawLine(QPointF(d, 0), QPointF(d + f.h, f.h));
        p.drawLine(QPointF(d, f.h), QPointF(d + f.h, 0));
    }
    p.restore();
    p.save();
    p.setPen(QPen(Qt::white, std::max(0.8, 0.8 * f.u)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panel.adjusted(2 * f.sx, 2 * f.sy, -2 * f.sx, -2 * f.sy), 1.5 * f.u,
                      1.5 * f.u);
    p.restore();
}

// The value becomes the top byte of the cache key, so two kinds must not share one.
enum class Kind : quint64 { Face, Back, Joker, SideFace, SideBack };

qreal current_dpr() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QHash<quint64, QPixmap>& cache() {
    static QHash<quint64, QPixmap> c;
    return c;
}

// Packs kind, id, width, height and the ratio in hundredths into separate bit fields. Face 27 at
// 49 x 65 and ratio 1.25 gives 0x001B00310041007D. Ratios that round to the same hundredth share
// an entry.
quint64 cache_key(Kind kind, int id, QSize size, qreal dpr) {
    return (static_cast<quint64>(kind) << 56) | (static_cast<quint64>(id & 0xff) << 48) |
           (static_cast<quint64>(size.width() & 0xffff) << 32) |
           (static_cast<quint64>(size.height() & 0xffff) << 16) |
           static_cast<quint64>(std::lround(dpr * 100) & 0xffff);
}

template <typename Paint>
QPixmap render(QSize size, qreal dpr, Paint paint) {
    // The pixmap holds physical pixels, while the ratio set on it lets the painter work in logical
    // units. At 1.25 a 49 x 65 card is 61 x 81 pixels, yet the drawing code still sees 49 x 65.
    QPixmap pm(QSize(std::lround(size.width() * dpr), std::lround(size.height() * dpr)));
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined; this also leaves the area outside the rounded corners
    // see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, Frame(QSizeF(size)));
    return pm;
}

// Turns the pixels a quarter clockwise, 61 x 81 becoming 81 x 61, and sets the ratio so the result
// shows at the same logical scale.
QPixmap turned(const QPixmap& upright, qreal dpr) {
    QPixmap pm = upright.transformed(QTransform().rotate(90));
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// Each size is a few dozen pictures; a table resized many times would otherwise keep them all.
constexpr qsizetype kCacheLimit = 600;

template <typename Make>
QPixmap cached(Kind kind, int id, QSize size, Make make) {
    // The upper bound matches the key's 16-bit size fields; a larger size would be masked down and
    // collide with a smaller one.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 0xffff ||
        size.height() > 0xffff) {
        return QPixmap();
    }
    const qreal dpr = current_dpr();
    const quint64 key = cache_key(kind, id, size, dpr);
    auto& c = cache();
    if (auto it = c.constFind(key); it != c.constEnd()) return it.value();
    // Drops everything at once. Pixmaps already handed out share their data and stay valid.
    if (c.size() >= kCacheLimit) c.clear();
    // For side pictures this re-enters `cached`, which may insert into or clear the hash, so no
    // iterator is kept across it. Such a miss adds two entries, so the count can go from 599 to
    // 601 before the next clear.
    QPixmap pm = make(dpr);
    c.insert(key, pm);
    return pm;
}

QSize transposed(QSize s) {
    return QSize(s.height(), s.width());
}

}  // namespace

QPixmap CardArt::face(int card_no, QSize size) {
    // Checked before the lookup, since the key keeps only the low 8 bits of the id and 257 would
    // otherwise match card 1.
    if (card_no < 1 || card_no > 52) return QPixmap();
    return cached(Kind::Face, card_no, size, [&](qreal dpr) {
        return render(size, dpr, [&](QPainter& p, const Frame& f) { render_face(p, f, card_no); });
    });
}

QPixmap CardArt::back(QSize size) {
    return cached(Kind::Back, 0, size, [&](qreal dpr) { return render(size, dpr, render_back); });
}

QPixmap CardArt::joker(QSize size) {
    return cached(Kind::Joker, 0, size, [&](qreal dpr) { return render(size, dpr, render_joker); });
}

// The side size is swapped to ask for the upright picture: 65 x 49 requests a 49 x 65 face.
QPixmap CardArt::side_face(int card_no, QSize side_size) {
    if (card_no < 1 || card_no > 52) return QPixmap();
    return cached(Kind::SideFace, card_no, side_size,
                  [&](qreal dpr) { return turned(face(card_no, transposed(side_size)), dpr); });
}

QPixmap CardArt::side_back(QSize side_size) {
    return cached(Kind::SideBack, 0, side_size,
                  [&](qreal dpr) { return turned(back(transposed(side_size)), dpr); });
}

// Sorts the index into ranges that do not overlap. `size` is passed on as it is, so side indices
// need the side size. Index 100 is the side face of card 14.
QPixmap CardArt::picture(int img_index, QSize size) {
    if (img_index == 0 || img_index == 86 || (img_index >= 54 && img_index <= 61) ||
        (img_index >= 70 && img_index <= 77)) {
        return back(size);
    }
    if (img_index >= 1 && img_index <= 52) return face(img_index, size);
    if (img_index == 53) return joker(size);
    if ((img_index >= 62 && img_index <= 69) || (img_index >= 78 && img_index <= 85)) {
        return side_back(size);
    }
    if (img_index >= 87 && img_index <= 138) return side_face(img_index - 86, size);
    return QPixmap();
}

// Frees the cache's own references only; later requests draw their pictures again.
void CardArt::clear_cache() {
    cache().clear();
}

}  // namespace kavalo
