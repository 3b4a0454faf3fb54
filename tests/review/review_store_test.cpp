// A finished review as bytes: a real review reads back exactly; damaged, cut or newer bytes are
// refused with a reason and leave the review read into as it was; the method's text tells apart
// every option that changes results; a game's seed comes from its record whatever form it came
// in.

#include "review/review_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "record/packing.h"
#include "record/record.h"
#include "review/reviewed_game.h"

namespace kavalo {
namespace {

using namespace packing;

// Each review goes through encode_review and decode_review, then is compared both as a value and
// as bytes encoded again. The real review supplies ordinary data; the hand-built one supplies
// values that play seldom gives.
TEST(ReviewStore, AReviewReadsBackExactly) {
    const std::vector<RecordedGame> games = test::recorded_match(3);
    ASSERT_EQ(games.size(), 10u);
    const GameReview real = test::reviewed(games[1], 1, test::small_review_budget());
    ASSERT_EQ(real.decisions.size(), 3u);
    // Without played-out decisions and at least two choices in each, the round trip would not
    // exercise real sampled figures, so the fixture has to prove itself first.
    for (const DecisionReview& d : real.decisions) {
        ASSERT_TRUE(d.sampled);
        ASSERT_GE(d.choices.size(), 2u);
    }
    // games[1] is the second game, so a review numbers games from 1 although the vector counts
    // from 0.
    EXPECT_EQ(real.game, 2);

    // What a review may also hold: a decision not played out, one cancelled, marks, losses
    // below nothing, a move of each shape (a call's claim, four slots, a lay-off onto a card).
    GameReview odd;
    odd.match = 12345;
    odd.game = 10;
    odd.cancelled = true;
    DecisionReview unsampled;
    unsampled.choices = {{Move::discard(8), 0, 0}, {Move::pass(), 0, 0}};
    unsampled.made = 1;
    DecisionReview cancelled;
    cancelled.cancelled = true;
    DecisionReview full;
    full.sampled = true;
    full.mark = Mark::Bad;
    // The expected values sit where a narrower or rounded form would fail: as a float, 1e-300
    // would become 0 and 1e300 would overflow, while -0.0 needs its sign bit kept.
    full.choices = {{{MoveKind::Kan, true, 4, {1, 2, 3, 8}, 0}, -1000, 0.125},
                    {{MoveKind::LayOffRun, false, 1, {7, 0, 0, 0}, 52}, 1e-300, 3.5},
                    {{MoveKind::LayOffGroup, false, 1, {2, 0, 0, 0}, 13}, -0.0, 1e300},
                    {Move::tietoi(), 123.456789, 0}};
    full.made = 3;
    full.best = 0;
    // The loss is the expected value of the move made less that of the best: 123.456789 - (-1000)
    // = 1123.456789. A lower expected value is therefore the better one.
    full.loss = 1123.456789;
    full.loss_error = 0.1;
    // This is the largest 32-bit int, the last count accepted; the refusal test tries one more.
    full.worlds = 2147483647;
    // 2^40 does not fit 32 bits, so a reader that narrowed turns would fail here.
    full.turns = int64_t{1} << 40;
    odd.decisions = {unsampled, cancelled, full};
    // The list already holds its own copy of full with Mark::Bad, so changing the mark now adds a
    // second decision and both marks are read back.
    full.mark = Mark::Doubtful;
    odd.decisions.push_back(full);

    // The default GameReview covers the empty case, a review with no decisions at all.
    for (const GameReview& review : {real, odd, GameReview{}}) {
        const std::string bytes = encode_review(review);
        GameReview back;
        std::string reason;
        ASSERT_TRUE(decode_review(bytes, back, reason)) << reason;
        EXPECT_EQ(back, review);
        EXPECT_EQ(encode_review(back), bytes);
    }
    GameReview back;
    std::string reason;
    ASSERT_TRUE(decode_review(encode_review(odd), back, reason));
    // Equality treats -0.0 and 0.0 as the same, and a sign lost while encoding would give equal
    // bytes both times, so only the sign bit itself shows that it survived.
    EXPECT_TRUE(std::signbit(back.decisions[2].choices[2].expected)) << "-0 by its bits";
}

// The fields of one decision as encode_review packs them, to be spoilt one at a time.
struct Fields {
    // The defaults together make a valid review, which lets a test change one field and know what
    // caused the refusal. Keep them consistent when adding a field.
    int64_t match = 1, game = 1;
    int cancelled = 0;
    uint64_t decisions = 1;
    int flags = 1, mark = 0;
    uint64_t made = 1, best = 0, worlds = 64, turns = 500;
    double loss = 10, loss_error = 2;
    uint64_t choices = 2;
    int32_t seat = 1;
    Move first = Move::discard(3);
    double expected = 5;
    std::string tail;

    // One decision with two moves is written whatever the counts decisions and choices claim, so a
    // false count leaves the reader at odds with the bytes. The order here has to follow the one
    // decode_review reads.
    std::string packed(int version = 1) const {
        std::string b;
        put_signed(b, match);
        put_signed(b, game);
        b += static_cast<char>(cancelled);
        put_varint(b, decisions);
        b += static_cast<char>(flags);
        b += static_cast<char>(mark);
        put_varint(b, made);
        put_varint(b, best);
        put_varint(b, worlds);
        put_varint(b, turns);
        put_double(b, loss);
        put_double(b, loss_error);
        put_varint(b, choices);
        put_move(b, seat, first);
        put_double(b, expected);
        put_double(b, 1);
        put_move(b, 1, Move::discard(4));
        // With the defaults the two moves expect 5 and 15, and made = 1 against best = 0 gives the
        // loss of 10.
        put_double(b, expected + loss);
        put_double(b, 1);
        // The tail goes in before packing, so the header's length covers it and only a check for
        // leftover bytes can refuse it.
        b += tail;
        return pack("KVW", version, b);
    }
};

TEST(ReviewStore, DamagedCutOrNewerBytesAreRefusedWithAReason) {
    GameReview before;
    std::string reason;
    // If the unspoilt bytes were refused, every refusal below would prove nothing. The decoded
    // review also serves as a non-default value in which any overwriting shows.
    ASSERT_TRUE(decode_review(Fields{}.packed(), before, reason)) << reason;
    ASSERT_EQ(before.decisions.size(), 1u);

    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    std::vector<Case> cases;
    // Each case starts from fresh Fields, so no damage carries over to the next one.
    auto spoilt = [&](const char* what, auto change, const char* says = "damaged review") {
        Fields f;
        change(f);
        cases.push_back({what, f.packed(), says});
    };
    cases.push_back({"nothing", "", "not a Kavalo review"});
    cases.push_back({"a game's record", encode_binary(RecordedGame{}), "not a Kavalo review"});
    cases.push_back({"a newer version", Fields{}.packed(2), "newer than this program reads"});
    cases.push_back({"version 0", Fields{}.packed(0), "damaged review (version 0)"});
    std::string other_length = Fields{}.packed();
    // Three letters and the version byte come first, so index 4 is the first byte of the length.
    other_length[4] = static_cast<char>(other_length[4] + 1);
    cases.push_back({"another length", other_length, "does not unpack"});
    std::string flipped = Fields{}.packed();
    // The offset lands beyond the header, and the XOR flips a single bit there.
    flipped[flipped.size() / 2 + 4] ^= 0x10;
    cases.push_back({"a flipped bit in the packed fields", flipped, "damaged review"});
    // The header is built by hand: letters, version 1, a claimed length of 2^40 and a single byte
    // of body. The refusal has to name the length.
    std::string huge = "KVW";
    huge += '\1';
    put_varint(huge, uint64_t{1} << 40);
    huge += "x";
    cases.push_back({"a length far too long", huge, "its length"});
    spoilt("a game out of range", [](Fields& f) { f.game = 11; });
    spoilt("a game neither cancelled nor not", [](Fields& f) { f.cancelled = 2; });
    spoilt("a negative match", [](Fields& f) { f.match = -1; });
    spoilt("more decisions than there are", [](Fields& f) { f.decisions = 2; });
    spoilt("far too many decisions", [](Fields& f) { f.decisions = 1u << 20; });
    spoilt("unknown flags", [](Fields& f) { f.flags = 4; });
    spoilt("a mark that does not exist", [](Fields& f) { f.mark = 3; });
    // Two choices have indexes 0 and 1, so 2 is the first one out of range.
    spoilt("the move made past the choices", [](Fields& f) { f.made = 2; });
    spoilt("the best past the choices", [](Fields& f) { f.best = 7; });
    spoilt("worlds past an int", [](Fields& f) { f.worlds = uint64_t{1} << 31; });
    // packed() also adds the loss to the second move's expected value, so the NaN reaches both
    // fields.
    spoilt("a loss that is not a number", [](Fields& f) { f.loss = std::nan(""); });
    spoilt("an infinite expected result",
           [](Fields& f) { f.expected = std::numeric_limits<double>::infinity(); });
    spoilt("a move of another seat", [](Fields& f) { f.seat = 2; });
    spoilt("a move of an unknown kind",
           [](Fields& f) { f.first.kind = static_cast<MoveKind>(12); });
    spoilt(
        "a slot past the hand", [](Fields& f) { f.first.slot[0] = 9; }, "bad slot");
    spoilt(
        "a claim that is no call", [](Fields& f) { f.first.claims = true; }, "no call");
    // The first test has 52 accepted as a card to lay off onto; 60 is refused.
    spoilt(
        "a lay-off onto no card", [](Fields& f) { f.first.onto = 60; }, "onto no card");
    spoilt("a byte after the fields", [](Fields& f) { f.tail = "x"; });
    const std::string whole = Fields{}.packed();
    // Every proper prefix is tried, from no bytes to all but the last. The expected text is just
    // "review" because it occurs in both refusals, "not a Kavalo review" for the shortest cuts and
    // "damaged review" for others.
    for (size_t n = 0; n < whole.size(); ++n) {
        cases.push_back({"cut short", whole.substr(0, n), "review"});
    }
    for (const Case& c : cases) {
        GameReview out = before;
        std::string why;
        EXPECT_FALSE(decode_review(c.bytes, out, why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        // A decoder that filled the output as it read would fail here on bytes that go wrong late.
        EXPECT_EQ(out, before) << c.what;
    }
}

TEST(ReviewStore, TheMethodTellsApartEveryOptionThatChangesResultsButNotTheThreads) {
    const ReviewOptions base;
    const std::string text = review_method(base);
    EXPECT_NE(text.find("method " + std::to_string(kReviewMethod)), std::string::npos) << text;
    ReviewOptions threads = base;
    threads.threads = 7;
    // The thread count must not alter results, so it stays out of the text.
    EXPECT_EQ(review_method(threads), text);

    // Starting with the base text and adding each new one means every variant must differ from the
    // base and from all the variants before it.
    std::set<std::string> seen = {text};
    auto differs = [&](const char* what, auto change) {
        ReviewOptions o = base;
        change(o);
        const std::string t = review_method(o);
        EXPECT_TRUE(seen.insert(t).second) << what << ": " << t;
    };
    differs("seed", [](ReviewOptions& o) { o.seed = 2; });
    differs("a seed past 63 bits", [](ReviewOptions& o) { o.seed = ~uint64_t{0}; });
    differs("games", [](ReviewOptions& o) { o.most_games = 60001; });
    differs("turns", [](ReviewOptions& o) { o.most_turns = 1; });
    differs("chunk", [](ReviewOptions& o) { o.chunk_worlds = 16; });
    differs("least", [](ReviewOptions& o) { o.least_worlds = 65; });
    differs("doubtful", [](ReviewOptions& o) { o.doubtful_loss = 40.5; });
    // Rounded to six decimals this would read 40.000000, just as a plain 40 would, so the text has
    // to carry more digits.
    differs("doubtful a hair more", [](ReviewOptions& o) { o.doubtful_loss = 40.000000000001; });
    differs("bad", [](ReviewOptions& o) { o.bad_loss = 140; });
    // The text must tie each number to its own threshold; the same two values in exchanged roles
    // are a different method.
    differs("the thresholds swapped", [](ReviewOptions& o) {
        o.doubtful_loss = 150;
        o.bad_loss = 40;
    });
}

// The seed has to depend on the game's content alone, so a copy read back from JSON or from the
// binary form must give the same one.
TEST(ReviewStore, AGamesSeedComesFromItsRecordAndIsTheSameReadFromAFile) {
    const std::vector<RecordedGame> games = test::recorded_match(5);
    ASSERT_EQ(games.size(), 10u);
    std::vector<RecordedGame> from_file;
    std::string reason;
    ASSERT_TRUE(decode_json(encode_json(games), from_file, reason)) << reason;
    ASSERT_EQ(from_file.size(), games.size());
    std::set<uint64_t> seeds;
    for (size_t i = 0; i < games.size(); ++i) {
        const uint64_t seed = review_seed(games[i]);
        EXPECT_EQ(review_seed(from_file[i]), seed) << i;
        RecordedGame from_history;
        ASSERT_TRUE(decode_binary(encode_binary(games[i]), from_history, reason)) << reason;
        EXPECT_EQ(review_seed(from_history), seed) << i;
        seeds.insert(seed);
        RecordedGame other = games[i];
        // x % 7 + 1 differs from x for every slot from 0 to 8: 3 becomes 4, 7 becomes 1 and 8
        // becomes 2. Changing only the last move shows that the seed covers the moves to the end.
        other.moves.back().move.slot[0] = other.moves.back().move.slot[0] % 7 + 1;
        EXPECT_NE(review_seed(other), seed) << i;
    }
    // A set drops duplicates, so equal sizes mean that no two games of the match share a seed.
    EXPECT_EQ(seeds.size(), games.size());
}

}  // namespace
}  // namespace kavalo
