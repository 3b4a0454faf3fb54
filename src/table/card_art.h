#pragma once
// Playing-card pictures drawn by the program at the size they are shown, so a maximised table
// stays crisp. Every picture is cached per card, size and device pixel ratio.

#include <QPixmap>
#include <QSize>

namespace kavalo {

// The one place that fixes which suit a card number shows: card_no = (suit - 1) * 13 + rank with
// suit 1 = spades, 2 = hearts, 3 = diamonds, 4 = clubs (black, red, red, black). The rules never
// rank suits, so this order only decides the pictures and the suit rows of the run grid.
enum class Suit { Spades = 1, Hearts = 2, Diamonds = 3, Clubs = 4 };

class CardArt {
  public:
    // Upright pictures, `size` in device-independent pixels (normally 49 x 65). The pixmap
    // carries the application's device pixel ratio. Null for a card outside 1-52 or an empty
    // size.
    static QPixmap face(int card_no, QSize size);
    static QPixmap back(QSize size);
    static QPixmap joker(QSize size);

    // Side pictures (normally 65 x 49): the upright picture turned a quarter clockwise, its top
    // towards the right.
    static QPixmap side_face(int card_no, QSize side_size);
    static QPixmap side_back(QSize side_size);

    // The picture of img(img_index), 0-138, at that picture's own size: 0 and the slot backs
    // 54-61, 70-77 upright backs; 1-52 faces; 53 the joker; 62-69, 78-85 side backs; 86 the
    // back (the discard top starts as a copy of the stock and shows a face once a card is
    // discarded); 87-138 the side face of card img_index - 86. Null outside 0-138.
    static QPixmap picture(int img_index, QSize size);

    static void clear_cache();
};

}  // namespace kavalo
