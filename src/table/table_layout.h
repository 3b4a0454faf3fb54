#pragma once
// The table's geometry without widgets: where every picture, label and button lies in the
// 792 x 520 base layout, how that layout is shown scaled into a window of any size, and the
// numbering of the 139 card pictures.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include "model/state.h"

namespace kavalo {

// The card pictures img(0)-img(138). Each has one role; the number is only an index into the
// window's array, and every caller names the role:
//   0          stock (an upright back)
//   1-52       face of card n, upright (the person's hand, the table, seat 3's open hand)
//   53         the joker (not dealt)
//   54-85      back of seat s, slot k (1-8): 54 + 8 (s - 1) + (k - 1); seats 2 and 4 sideways
//   86         discard top (a back until a card is discarded, then that card's face)
//   87-138     side face of card n (seats 2 and 4 open their hands sideways): n + 86
struct PictureId {
    enum class Kind { Stock, Face, Joker, Back, DiscardTop, SideFace, None };

    static constexpr int kCount = 139;
    static constexpr int kSlotsPerSeat = 8;

    static constexpr int stock() { return 0; }
    static constexpr int face(int card_no) { return card_no; }
    static constexpr int joker() { return 53; }
    static constexpr int back(int seat, int slot) {
        return 54 + kSlotsPerSeat * (seat - 1) + (slot - 1);
    }
    static constexpr int discard_top() { return 86; }
    static constexpr int side_face(int card_no) { return card_no + 86; }
    // The face a seat shows its own cards with: sideways at seats 2 and 4.
    static constexpr int open_face(int seat, int card_no) {
        return seat == 2 || seat == 4 ? side_face(card_no) : face(card_no);
    }

    // What an index shows; card (1-52), seat (1-4) and slot (1-8) where they apply.
    struct Parts {
        Kind kind = Kind::None;
        int card = 0;
        int seat = 0;
        int slot = 0;
        bool operator==(const Parts&) const = default;
    };
    static Parts parts(int id);
    // Whether the picture lies sideways (65 x 49 at the base size).
    static bool is_side(int id);
};

// How the base layout is shown in an area: scaled as a whole, its aspect kept, letterboxed
// and centred where the aspect differs.
struct Stage {
    double scale = 1;
    QPointF origin;

    static Stage fit(QSize area);
    // A rectangle of the base layout in area pixels, and back (rounded to the nearest pixel,
    // halves to the even neighbour).
    QRect to_screen(const QRect& r) const;
    QRect to_base(const QRect& r) const;
    // Where the whole base layout lies in the area.
    QRect rect() const;
};

// The base layout for an area (normally kBaseWidth x kBaseHeight): the table's rectangle
// L..R, T..B centred in it, and the places around it.
class TableLayout {
  public:
    static constexpr int kBaseWidth = 792;   // the client area below the menu bar of an outer
    static constexpr int kBaseHeight = 520;  // size of 12000 x 8500 twips
    static constexpr QSize kUpright{49, 65};
    static constexpr QSize kSide{65, 49};
    // The controls' sizes at the base layout.
    static constexpr QSize kScoreBox{70, 25};
    static constexpr QSize kNamePlate{70, 25};
    static constexpr QSize kButton{49, 25};
    static constexpr QSize kHeaderBox{80, 25};  // game number, high-score name and score
    static constexpr QSize kHeaderCaption{110, 13};
    static constexpr QSize kBanner{360, 25};
    static constexpr QSize kStockLabel{49, 17};
    // The person's cards stand this far below the table; a raised card this much higher.
    static constexpr int kHandGap = 20;
    static constexpr int kRaise = 10;

    explicit TableLayout(QSize area = {kBaseWidth, kBaseHeight});

    QSize area() const { return area_; }
    int left() const { return l_; }
    int top() const { return t_; }
    int right() const { return r_; }
    int bottom() const { return b_; }
    // The felt, outline spanning x = L..R, y = T..B.
    QRect table() const { return QRect(QPoint(l_, t_), QPoint(r_, b_)); }
    static QSize picture_size(int id) { return PictureId::is_side(id) ? kSide : kUpright; }

    // Seat s (1-4): the score box and the name plate.
    QRect score_box(int seat) const;
    QRect name_plate(int seat) const;
    QRect button(Cmd cmd) const;
    QRect game_box() const;
    QRect high_name_box() const;
    QRect high_score_box() const;
    // i = 0: under the high-score name, 1: under the high score.
    QRect header_caption(int i) const;
    QRect banner() const;
    // The middle column: 残り and the count above the stock, the discard pile below it.
    QPoint stock() const;
    QPoint discard_top() const;
    QPoint stock_caption() const;
    QPoint stock_count() const;

    // The first place on a hand line for a hand of n cards (the hand stays centred).
    static int first_place(int hand_count) { return hand_count <= 4 ? 4 : 8 - hand_count; }
    // Place q of seat s's hand line; the person's cards stand there unraised.
    QPoint seat_pos(int seat, int q) const;
    // One picture further along a seat's hand line.
    static QPoint hand_step(int seat);
    // KAN_ZAHYO: group place d (1-8), the suits of one rank at half-card steps.
    QPoint group_pos(int d, int suit) const;
    // TIE_ZAHYO: the run grid, column by rank, row by suit.
    QPoint run_pos(int card_no) const;
    // A ninth rank's card, under the discard pile.
    QPoint ninth_pos(int suit) const;

  private:
    QPoint inside_table(QPoint p) const;

    QSize area_;
    int l_ = 0, t_ = 0, r_ = 0, b_ = 0;
};

}  // namespace kavalo
