/*
 * Draws card pictures through CardArt and checks them from the outside: size, null results, cache
 * identity, ink colour and exact pixels. Tests about sharing compare cacheKey(), while tests about
 * looks first pass the pixmap through image_of(). The cache belongs to CardArt and outlives a
 * single test, so the cache test takes its reference pixmap before clearing it.
 */
#include "table/card_art.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <QSet>
#include <QTransform>

namespace kavalo {
namespace {

const QSize kUpright(49, 65);
const QSize kSide(65, 49);

// Picks the size for a plan number: 86 is upright, 87 lies on its side. The last range has no
// upper end, so the caller's loop bounds it at 138.
bool is_side_picture(int i) {
    return (i >= 62 && i <= 69) || (i >= 78 && i <= 85) || i >= 87;
}

// One fixed 32-bit format makes images comparable and leaves no padding bytes at row ends, which
// the digest in AllFacesDiffer relies on.
QImage image_of(const QPixmap& pm) {
    return pm.toImage().convertToFormat(QImage::Format_ARGB32);
}

struct InkCount {
    int red = 0;
    int black = 0;
};

InkCount count_ink(const QPixmap& pm) {
    const QImage img = image_of(pm);
    InkCount n;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A fully transparent pixel reads as 0,0,0 and would otherwise count as black.
            if (c.alpha() < 255) continue;
            // The red ranges of the two tests exclude each other, so a pixel counts once at most;
            // a mid grey such as 100,100,100 counts for neither.
            if (c.red() > 150 && c.green() < 80 && c.blue() < 90) ++n.red;
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++n.black;
        }
    }
    return n;
}

TEST(CardArt, PicturesHaveTheRequestedSize) {
    // Normal, doubled and a maximised (unevenly stretched) card size.
    for (const QSize up : {kUpright, QSize(98, 130), QSize(118, 124)}) {
        const QSize side(up.height(), up.width());
        EXPECT_EQ(CardArt::face(12, up).deviceIndependentSize().toSize(), up);
        EXPECT_EQ(CardArt::back(up).deviceIndependentSize().toSize(), up);
        EXPECT_EQ(CardArt::joker(up).deviceIndependentSize().toSize(), up);
        EXPECT_EQ(CardArt::side_face(12, side).deviceIndependentSize().toSize(), side);
        EXPECT_EQ(CardArt::side_back(side).deviceIndependentSize().toSize(), side);
    }
}

TEST(CardArt, EveryPictureOfThePlanExists) {
    for (int i = 0; i <= 138; ++i) {
        const QSize size = is_side_picture(i) ? kSide : kUpright;
        const QPixmap pm = CardArt::picture(i, size);
        ASSERT_FALSE(pm.isNull()) << i;
        EXPECT_EQ(pm.deviceIndependentSize().toSize(), size) << i;
    }
    // Equal keys mean shared pixmap data, not just equal looks.
    EXPECT_EQ(CardArt::picture(0, kUpright).cacheKey(), CardArt::back(kUpright).cacheKey());
    EXPECT_EQ(CardArt::picture(87, kSide).cacheKey(), CardArt::side_face(1, kSide).cacheKey());
    EXPECT_TRUE(CardArt::picture(-1, kUpright).isNull());
    EXPECT_TRUE(CardArt::picture(139, kUpright).isNull());
    EXPECT_TRUE(CardArt::face(0, kUpright).isNull());
    EXPECT_TRUE(CardArt::face(53, kUpright).isNull());
    EXPECT_TRUE(CardArt::face(1, QSize(0, 65)).isNull());
}

TEST(CardArt, CacheKeepsOnePicturePerCardAndSize) {
    const QPixmap a = CardArt::face(5, kUpright);
    EXPECT_EQ(CardArt::face(5, kUpright).cacheKey(), a.cacheKey());
    EXPECT_NE(CardArt::face(5, QSize(98, 130)).cacheKey(), a.cacheKey());
    EXPECT_NE(CardArt::face(6, kUpright).cacheKey(), a.cacheKey());
    CardArt::clear_cache();
    // Still holding a keeps its pixels alive after the clearing, so the redrawn card can be
    // compared with it.
    const QPixmap b = CardArt::face(5, kUpright);
    EXPECT_NE(b.cacheKey(), a.cacheKey());
    EXPECT_EQ(image_of(b), image_of(a));  // drawing is deterministic
}

TEST(CardArt, SuitsOneToFourAreSpadesHeartsDiamondsClubs) {
    for (int card_no = 1; card_no <= 52; ++card_no) {
        // With 13 cards a suit, 14 to 26 and 27 to 39 are the red ones.
        const bool red_suit = card_no >= 14 && card_no <= 39;
        const InkCount n = count_ink(CardArt::face(card_no, kUpright));
        if (red_suit) {
            EXPECT_GT(n.red, 20) << card_no;
        } else {
            EXPECT_EQ(n.red, 0) << card_no;
            EXPECT_GT(n.black, 20) << card_no;
        }
    }
}

TEST(CardArt, AllFacesDiffer) {
    QSet<QByteArray> seen;
    const auto digest = [](const QPixmap& pm) {
        const QImage img = image_of(pm);
        return QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()),
            QCryptographicHash::Sha1);
    };
    for (int card_no = 1; card_no <= 52; ++card_no)
        seen.insert(digest(CardArt::face(card_no, kUpright)));
    seen.insert(digest(CardArt::back(kUpright)));
    seen.insert(digest(CardArt::joker(kUpright)));
    // 52 faces, the back and the joker; two identical pictures would collapse into one entry.
    EXPECT_EQ(seen.size(), 54);
}

TEST(CardArt, SideFacesAreUprightFacesTurnedAQuarter) {
    for (const QSize side : {kSide, QSize(130, 98)}) {
        for (int card_no : {1, 10, 25, 52}) {
            const QImage upright = image_of(CardArt::face(card_no, side.transposed()));
            // A positive angle turns clockwise: the top left pixel of a 49x65 face lands at x =
            // 64, y = 0.
            const QImage turned = upright.transformed(QTransform().rotate(90));
            EXPECT_EQ(image_of(CardArt::side_face(card_no, side)), turned) << card_no;
        }
        const QImage back = image_of(CardArt::back(side.transposed()));
        EXPECT_EQ(image_of(CardArt::side_back(side)), back.transformed(QTransform().rotate(90)));
    }
}

}  // namespace
}  // namespace kavalo
