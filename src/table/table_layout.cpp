/*
 * Works out where things lie on the card table, in unscaled layout pixels, and maps those
 * rectangles to a window of another size. The TableLayout constructor fixes the table's four edges
 * from the area, and the card places are measured from them. The score boxes act as anchors: name
 * plates, the person's buttons and the hand lines of seats 2 to 4 are offset from them, so moving
 * a box moves its dependants. Stage does the scaling separately, and PictureId turns a picture
 * index back into its role.
 */
#include "table/table_layout.h"

#include <algorithm>
#include <cmath>

#include "model/cards.h"

namespace kavalo {

namespace {

// Coordinates are rounded to the nearest integer, halves to the even neighbour.
int nint(double v) {
    // nearbyint follows the current floating-point rounding mode; halves go to even only under the
    // default one, so 77.5 gives 78 and 102.5 gives 102.
    return static_cast<int>(std::nearbyint(v));
}

constexpr int kW = TableLayout::kUpright.width();
constexpr int kH = TableLayout::kUpright.height();
constexpr int kHs = TableLayout::kSide.height();

}  // namespace

// ---------------------------------------------------------------------------------------------
// PictureId

PictureId::Parts PictureId::parts(int id) {
    if (id == stock()) return {Kind::Stock};
    if (id >= 1 && id <= 52) return {Kind::Face, id};
    if (id == joker()) return {Kind::Joker};
    // The tested ranges do not overlap, and an index outside them ends as Kind::None.
    if (id >= back(1, 1) && id <= back(4, kSlotsPerSeat)) {
        // Inverts back(): index 63 gives k = 9, hence seat 9 / 8 + 1 = 2 and slot 9 % 8 + 1 = 2.
        const int k = id - back(1, 1);
        return {Kind::Back, 0, k / kSlotsPerSeat + 1, k % kSlotsPerSeat + 1};
    }
    if (id == discard_top()) return {Kind::DiscardTop};
    if (id >= side_face(1) && id <= side_face(52)) return {Kind::SideFace, id - side_face(0)};
    return {};
}

bool PictureId::is_side(int id) {
    const Parts p = parts(id);
    return p.kind == Kind::SideFace || (p.kind == Kind::Back && (p.seat == 2 || p.seat == 4));
}

// ---------------------------------------------------------------------------------------------
// Stage

Stage Stage::fit(QSize area) {
    constexpr int bw = TableLayout::kBaseWidth, bh = TableLayout::kBaseHeight;
    Stage s;
    // The smaller ratio makes both dimensions fit; 1584 x 1300 gives min(2, 2.5) = 2 and 130 spare
    // pixels above and below. The floor of 0.1 keeps the scale positive, which to_base() needs for
    // its divisions.
    s.scale = std::max(0.1, std::min(area.width() / double(bw), area.height() / double(bh)));
    s.origin = QPointF((area.width() - bw * s.scale) / 2, (area.height() - bh * s.scale) / 2);
    return s;
}

QRect Stage::to_screen(const QRect& r) const {
    // The edges are rounded, not the size, so rectangles that touch in the base layout still touch
    // on screen. The shown width of equal cards may therefore differ by a pixel.
    const int x1 = nint(origin.x() + r.x() * scale);
    const int y1 = nint(origin.y() + r.y() * scale);
    const int x2 = nint(origin.x() + (r.x() + r.width()) * scale);
    const int y2 = nint(origin.y() + (r.y() + r.height()) * scale);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

QRect Stage::to_base(const QRect& g) const {
    // Position and size are rounded separately, so this is only an approximate inverse of
    // to_screen().
    return QRect(nint((g.x() - origin.x()) / scale), nint((g.y() - origin.y()) / scale),
                 nint(g.width() / scale), nint(g.height() / scale));
}

QRect Stage::rect() const {
    return to_screen(QRect(0, 0, TableLayout::kBaseWidth, TableLayout::kBaseHeight));
}

// ---------------------------------------------------------------------------------------------
// TableLayout

TableLayout::TableLayout(QSize area) : area_(area) {
    const int sw = area.width(), sh = area.height();
    // The table is 13 upright cards wide and 4 high. At 792 x 520 the left edge is 77.5, rounded
    // to 78, and the right is 792 - 78 = 714, which leaves the table 636 wide, one pixel short of
    // 13 * 49.
    l_ = nint((sw - 13.0 * kW) / 2);
    r_ = nint(sw - static_cast<double>(l_));
    t_ = nint((sh - 4.0 * kH) / 2);
    b_ = nint(sh - static_cast<double>(t_));
}

QRect TableLayout::score_box(int seat) const {
    switch (seat) {
        case 1:
            return {QPoint(r_ - 3 * kButton.width(), b_ + kHandGap), kScoreBox};
        case 2:
            return {QPoint(l_ - kScoreBox.width(),
                           area_.height() - 2 * kNamePlate.height() - kScoreBox.height() - 10),
                    kScoreBox};
        case 3:
            return {QPoint(l_ + kW + 10, t_ - kHs - kScoreBox.height()), kScoreBox};
        default:
            return {QPoint(r_, kScoreBox.height()), kScoreBox};
    }
}

QRect TableLayout::name_plate(int seat) const {
    const QRect score = score_box(seat);
    // The person's plate stands under the two rows of buttons.
    const int below = seat == 1 ? 3 * score.height() : score.height();
    return {score.topLeft() + QPoint(0, below), kNamePlate};
}

QRect TableLayout::button(Cmd cmd) const {
    // Two rows under the person's score box: ｶﾝ ﾎﾟﾝ ﾁｰ, then 7 付ける 捨てる; ﾁｰﾄｲﾂ over ﾁｰ.
    const QPoint kan = score_box(1).bottomLeft() + QPoint(0, 1);
    const int bw = kButton.width(), bh = kButton.height();
    switch (cmd) {
        case kCmdKan:
            return {kan, kButton};
        case kCmdPon:
            return {kan + QPoint(bw, 0), kButton};
        case kCmdChi:
            return {kan + QPoint(2 * bw, 0), kButton};
        case kCmdTietoi:
            return {kan + QPoint(2 * bw, -bh), kButton};
        case kCmd7:
            return {kan + QPoint(0, bh), kButton};
        case kCmdLayOff:
            return {kan + QPoint(bw, bh), kButton};
        default:
            return {kan + QPoint(2 * bw, bh), kButton};
    }
}

QRect TableLayout::game_box() const {
    return {QPoint(350, 10), kHeaderBox};
}

QRect TableLayout::high_name_box() const {
    return {QPoint(100, 10), kHeaderBox};
}

QRect TableLayout::high_score_box() const {
    return {QPoint(600, 10), kHeaderBox};
}

QRect TableLayout::header_caption(int i) const {
    const QRect box = i == 0 ? high_name_box() : high_score_box();
    // The caption is wider than its box, so the offset is negative: (80 - 110) / 2 = -15 centres
    // it.
    return {QPoint(box.x() + (box.width() - kHeaderCaption.width()) / 2, box.bottom() + 2),
            kHeaderCaption};
}

QRect TableLayout::banner() const {
    return {QPoint(l_ + 100, area_.height() - 40), kBanner};
}

QPoint TableLayout::stock() const {
    // Five card widths lie left of the middle column; group_pos() fills them and run_pos() starts
    // at the sixth.
    return {l_ + 5 * kW, t_ + kH};
}

QPoint TableLayout::discard_top() const {
    return stock() + QPoint(0, kH);
}

QPoint TableLayout::stock_caption() const {
    return stock() - QPoint(0, 3 * kStockLabel.height());
}

QPoint TableLayout::stock_count() const {
    return stock() - QPoint(0, 2 * kStockLabel.height());
}

QPoint TableLayout::seat_pos(int seat, int q) const {
    switch (seat) {
        case 1:
            return {l_ + q * kW, b_ + kHandGap};
        case 2:
            // Seat 2's line runs upwards from its score box, so y falls as q grows. The spacing of
            // each seat here must agree with hand_step().
            return {5, score_box(2).y() - q * kHs};
        case 3:
            return {score_box(3).right() + 1 + (q - 1) * kW, t_ - kH - 10};
        default:
            return {l_ + 13 * kW + 5, name_plate(4).bottom() + 1 + (q - 1) * kHs};
    }
}

QPoint TableLayout::hand_step(int seat) {
    switch (seat) {
        case 2:
            return {0, -kHs};
        case 4:
            return {0, kHs};
        default:
            return {kW, 0};
    }
}

// No card on the table ever crosses its border (the rounding of the table's width would clip
// a run's K by a pixel).
QPoint TableLayout::inside_table(QPoint p) const {
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires.
    return {std::clamp(p.x(), l_, std::max(l_, r_ - kW)),
            std::clamp(p.y(), t_, std::max(t_, b_ - kH))};
}

QPoint TableLayout::group_pos(int d, int suit) const {
    double x = l_ + (kW / 2.0) * (suit - 1);
    // Odd d takes the left half, even d the right. Four suits at half-card steps span 1.5 + 1 =
    // 2.5 widths, so two groups side by side end exactly at the middle column.
    if (d % 2 == 0) x += 2.5 * kW;
    const int row = (d - 1) / 2;
    return inside_table({nint(x), nint(t_ + static_cast<double>(row) * kH)});
}

QPoint TableLayout::run_pos(int card_no) const {
    const int r = rank_of(card_no), s = suit_of(card_no);
    return inside_table(
        {nint(l_ + 6.0 * kW + (kW / 2.0) * (r - 1)), nint(t_ + static_cast<double>(s - 1) * kH)});
}

// A ninth rank has no group place: it goes to the free bottom cell of the middle column,
// under the discard pile, its suits fanned a twelfth of a card apart and ending on the
// table's bottom edge.
QPoint TableLayout::ninth_pos(int suit) const {
    // At the base size suit 4 lies at y = 325 and suit 1 at 325 - 16 = 309, so lower suits stand
    // higher.
    return inside_table({l_ + 5 * kW, b_ - kH - nint(kH * (4 - suit) / 12.0)});
}

}  // namespace kavalo
