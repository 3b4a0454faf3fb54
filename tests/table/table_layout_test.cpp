// The table's geometry and picture numbering, without widgets or a display.

#include "table/table_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "model/cards.h"

namespace kavalo {
namespace {

using Kind = PictureId::Kind;

TEST(PictureId, EveryIndexNamesOneRoleAndComesBackFromIt) {
    std::set<int> made;
    auto add = [&](int id, PictureId::Parts want) {
        EXPECT_TRUE(made.insert(id).second) << "two roles share " << id;
        EXPECT_EQ(PictureId::parts(id), want) << id;
    };
    add(PictureId::stock(), {Kind::Stock});
    add(PictureId::joker(), {Kind::Joker});
    add(PictureId::discard_top(), {Kind::DiscardTop});
    for (int cd = 1; cd <= kCards; ++cd) {
        add(PictureId::face(cd), {Kind::Face, cd});
        add(PictureId::side_face(cd), {Kind::SideFace, cd});
    }
    for (int seat = 1; seat <= 4; ++seat)
        for (int slot = 1; slot <= PictureId::kSlotsPerSeat; ++slot)
            add(PictureId::back(seat, slot), {Kind::Back, 0, seat, slot});
    // Together they are exactly the window's pictures.
    EXPECT_EQ(int(made.size()), PictureId::kCount);
    EXPECT_EQ(*made.begin(), 0);
    EXPECT_EQ(*made.rbegin(), PictureId::kCount - 1);
    for (int outside : {-1, PictureId::kCount, 1000}) {
        EXPECT_EQ(PictureId::parts(outside).kind, Kind::None) << outside;
    }
}

TEST(PictureId, SeatsTwoAndFourLieSideways) {
    for (int id = 0; id < PictureId::kCount; ++id) {
        const PictureId::Parts p = PictureId::parts(id);
        const bool side =
            p.kind == Kind::SideFace || (p.kind == Kind::Back && (p.seat == 2 || p.seat == 4));
        EXPECT_EQ(PictureId::is_side(id), side) << id;
        EXPECT_EQ(TableLayout::picture_size(id), side ? TableLayout::kSide : TableLayout::kUpright)
            << id;
    }
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(PictureId::is_side(PictureId::open_face(seat, 17)), seat == 2 || seat == 4);
        EXPECT_EQ(PictureId::parts(PictureId::open_face(seat, 17)).card, 17);
    }
}

TEST(TableLayout, BaseLayoutKeepsItsPlaces) {
    const TableLayout l;
    EXPECT_EQ(l.area(), QSize(792, 520));
    // 13 card widths by 4 card heights, centred; the half pixel of the width goes to the even.
    EXPECT_EQ(l.table(), QRect(QPoint(78, 130), QPoint(714, 390)));
    EXPECT_EQ(l.stock(), QPoint(323, 195));
    EXPECT_EQ(l.discard_top(), QPoint(323, 260));
    EXPECT_EQ(l.stock_caption(), QPoint(323, 144));
    EXPECT_EQ(l.stock_count(), QPoint(323, 161));
    EXPECT_EQ(l.score_box(1), QRect(567, 410, 70, 25));
    EXPECT_EQ(l.score_box(2), QRect(8, 435, 70, 25));
    EXPECT_EQ(l.score_box(3), QRect(137, 56, 70, 25));
    EXPECT_EQ(l.score_box(4), QRect(714, 25, 70, 25));
    EXPECT_EQ(l.name_plate(1), QRect(567, 485, 70, 25));
    EXPECT_EQ(l.name_plate(4), QRect(714, 50, 70, 25));
    EXPECT_EQ(l.button(kCmdKan), QRect(567, 435, 49, 25));
    EXPECT_EQ(l.button(kCmdTietoi), QRect(665, 410, 49, 25));
    EXPECT_EQ(l.button(kCmdDiscard), QRect(665, 460, 49, 25));
    EXPECT_EQ(l.header_caption(0), QRect(85, 36, 110, 13));
    EXPECT_EQ(l.banner(), QRect(178, 480, 360, 25));
    EXPECT_EQ(l.seat_pos(1, 4), QPoint(274, 410));
    EXPECT_EQ(l.seat_pos(2, 1), QPoint(5, 386));
    EXPECT_EQ(l.seat_pos(3, 1), QPoint(207, 55));
    EXPECT_EQ(l.seat_pos(4, 1), QPoint(720, 75));
    EXPECT_EQ(l.group_pos(1, 1), QPoint(78, 130));
    EXPECT_EQ(l.group_pos(8, 4), QPoint(274, 325));
    EXPECT_EQ(l.run_pos(13), QPoint(665, 130));  // ♠K, kept inside the right edge
    EXPECT_EQ(l.ninth_pos(4), QPoint(323, 325));
}

TEST(TableLayout, PlacesFollowTheAreaAndStayInsideTheTable) {
    for (const QSize area : {QSize(792, 520), QSize(1000, 700), QSize(793, 521)}) {
        const TableLayout l(area);
        const QRect t = l.table();
        SCOPED_TRACE(testing::Message() << area.width() << "x" << area.height());
        // Centred: the same margin on both sides (up to the rounding of an odd remainder).
        EXPECT_LE(std::abs(t.left() - (area.width() - 1 - t.right())), 1);
        // 13 card widths by 4 heights between the outline's lines, to the rounding's pixel.
        EXPECT_NEAR(t.right() - t.left(), 13 * TableLayout::kUpright.width(), 1);
        EXPECT_NEAR(t.bottom() - t.top(), 4 * TableLayout::kUpright.height(), 1);
        const QRect inner(t.topLeft(), t.bottomRight() + QPoint(1, 1));
        for (int cd = 1; cd <= kCards; ++cd) {
            EXPECT_TRUE(inner.contains(QRect(l.run_pos(cd), TableLayout::kUpright))) << cd;
        }
        for (int d = 1; d <= 8; ++d)
            for (int suit = 1; suit <= 4; ++suit)
                EXPECT_TRUE(inner.contains(QRect(l.group_pos(d, suit), TableLayout::kUpright)));
        // The person's hand stands under the table, one card width a place; the others'
        // hand lines step by a card along their edge.
        EXPECT_EQ(l.seat_pos(1, 5) - l.seat_pos(1, 4), TableLayout::hand_step(1));
        EXPECT_GT(l.seat_pos(1, 1).y(), t.bottom());
        for (int seat = 2; seat <= 4; ++seat)
            EXPECT_EQ(l.seat_pos(seat, 3) - l.seat_pos(seat, 2), TableLayout::hand_step(seat));
        EXPECT_EQ(l.stock().x(), t.left() + 5 * TableLayout::kUpright.width());
        EXPECT_EQ(l.banner().bottom(), area.height() - 16);
    }
    EXPECT_EQ(TableLayout::first_place(7), 1);
    EXPECT_EQ(TableLayout::first_place(4), 4);
    EXPECT_EQ(TableLayout::first_place(1), 4);
}

TEST(Stage, ScalesTheBaseLayoutIntoTheAreaLetterboxed) {
    struct Case {
        QSize area;
        double scale;
        QRect rect;
    };
    const Case cases[] = {
        {{792, 520}, 1.0, QRect(0, 0, 792, 520)},
        {{1584, 1040}, 2.0, QRect(0, 0, 1584, 1040)},
        // Wider than the layout: bars left and right.
        {{1600, 1000}, 1000.0 / 520, QRect(38, 0, 1524, 1000)},
        // Taller: bars above and below.
        {{792, 700}, 1.0, QRect(0, 90, 792, 520)},
    };
    for (const Case& c : cases) {
        const Stage s = Stage::fit(c.area);
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        EXPECT_DOUBLE_EQ(s.scale, c.scale);
        EXPECT_EQ(s.rect(), c.rect);
        // A card's place survives the way to the screen and back.
        const TableLayout l;
        for (const QRect r : {QRect(l.stock(), TableLayout::kUpright), l.score_box(4),
                              QRect(l.seat_pos(2, 3), TableLayout::kSide)}) {
            EXPECT_EQ(s.to_base(s.to_screen(r)), r);
        }
    }
    // A collapsed area still gives a usable scale.
    EXPECT_GT(Stage::fit(QSize(0, 0)).scale, 0);
}

}  // namespace
}  // namespace kavalo
