/*
 * Turns a game's review into packed bytes and back, and derives the text and the seed that tie a
 * review to its options and its game. encode_review and decode_review must handle the same fields
 * in the same order, since nothing in the bytes names a field. The decoder mostly marks its reader
 * as spoiled on a bad value and refuses once at the end.
 */
#include "review/review_store.h"

#include <charconv>
#include <utility>

#include "common/splitmix64.h"
#include "record/packing.h"

namespace kavalo {

namespace {

using packing::put_double;
using packing::put_signed;
using packing::put_varint;
using packing::Reader;

constexpr char kMagic[] = "KVW";
// Far above any game (a record holds at most 4096 moves; a decision lists a few dozen moves).
constexpr uint64_t kMaxDecisions = 4096;
// The limits on counts are checked before their loops, so a damaged count cannot make the decoder
// build a huge list.
constexpr uint64_t kMaxChoices = 1024;
constexpr size_t kMaxFields = 16u << 20;
constexpr int64_t kMaxTurns = int64_t{1} << 50;

// Separate bits of one byte: a decision both sampled and cancelled is stored as 3, the highest
// value the decoder accepts.
enum : int { kSampled = 1, kCancelled = 2 };

void put_number(std::string& b, double v) {
    char t[32];
    const auto r = std::to_chars(t, t + sizeof t, v);  // the shortest text that reads back as v
    b.append(t, r.ptr);
}

}  // namespace

std::string encode_review(const GameReview& review) {
    std::string raw;
    put_signed(raw, review.match);
    put_signed(raw, review.game);
    raw += static_cast<char>(review.cancelled ? 1 : 0);
    put_varint(raw, review.decisions.size());
    for (const DecisionReview& d : review.decisions) {
        raw += static_cast<char>((d.sampled ? kSampled : 0) | (d.cancelled ? kCancelled : 0));
        raw += static_cast<char>(static_cast<int>(d.mark));
        // The casts expect values that are not negative: -1 would become a huge number, which the
        // decoder refuses.
        put_varint(raw, static_cast<uint64_t>(d.made));
        put_varint(raw, static_cast<uint64_t>(d.best));
        put_varint(raw, static_cast<uint64_t>(d.worlds));
        put_varint(raw, static_cast<uint64_t>(d.turns));
        put_double(raw, d.loss);
        put_double(raw, d.loss_error);
        put_varint(raw, d.choices.size());
        for (const ChoiceReview& c : d.choices) {
            packing::put_move(raw, 1, c.move);  // a review is of one seat: the seat is not kept
            put_double(raw, c.expected);
            put_double(raw, c.error);
        }
    }
    return packing::pack(kMagic, kReviewFormat, raw);
}

bool decode_review(std::string_view bytes, GameReview& out, std::string& reason) {
    std::string raw;
    if (!packing::unpack(bytes, kMagic, kReviewFormat, kMaxFields, "review", raw, reason))
        return false;

    Reader r(raw);
    GameReview g;
    g.match = r.small(0, 1000000000);
    g.game = r.small(0, 10);
    const int32_t cancelled = r.byte();
    if (cancelled > 1) r.spoil();
    g.cancelled = cancelled == 1;
    const uint64_t decisions = r.varint();
    if (decisions > kMaxDecisions) r.spoil();
    std::string why;
    for (uint64_t i = 0; r.ok() && i < decisions; ++i) {
        DecisionReview d;
        const int32_t flags = r.byte();
        if (flags > (kSampled | kCancelled)) r.spoil();
        d.sampled = (flags & kSampled) != 0;
        d.cancelled = (flags & kCancelled) != 0;
        const int32_t mark = r.byte();
        if (mark > static_cast<int>(Mark::Bad)) r.spoil();
        d.mark = static_cast<Mark>(mark);
        const uint64_t made = r.varint();
        const uint64_t best = r.varint();
        const uint64_t worlds = r.varint();
        // Checked before the cast, as a larger number would not fit the int.
        if (worlds > INT32_MAX) r.spoil();
        d.worlds = static_cast<int>(worlds);
        const uint64_t turns = r.varint();
        if (turns > static_cast<uint64_t>(kMaxTurns)) r.spoil();
        d.turns = static_cast<int64_t>(turns);
        d.loss = r.real();
        d.loss_error = r.real();
        const uint64_t choices = r.varint();
        if (choices > kMaxChoices) r.spoil();
        // An empty decision says 0 for both; otherwise both point into its choices.
        if (choices == 0 ? made != 0 || best != 0 : made >= choices || best >= choices) r.spoil();
        // Once the check above has passed, both are below 1024 and fit an int; with 3 choices, 0
        // to 2 are accepted.
        d.made = static_cast<int>(made);
        d.best = static_cast<int>(best);
        for (uint64_t c = 0; r.ok() && c < choices; ++c) {
            ChoiceReview ch;
            int32_t seat = 0;
            packing::get_move(r, seat, ch.move);
            if (seat != 1) r.spoil();
            // r.ok() comes first so that a move that was not read properly gets the general
            // message below, not a reason about its contents.
            if (r.ok() && !plausible(ch.move, why)) {
                reason = "a damaged review: " + why;
                return false;
            }
            ch.expected = r.real();
            ch.error = r.real();
            d.choices.push_back(ch);
        }
        g.decisions.push_back(std::move(d));
    }
    // Bytes left over after the last decision are refused too.
    if (!r.ok() || !r.at_end()) {
        reason = "a damaged review (its fields)";
        return false;
    }
    // The only write to out, so a refusal leaves the caller's review untouched.
    out = std::move(g);
    return true;
}

// The wording and order are part of the identity: changing either makes the text differ from one
// kept earlier, even with equal options.
std::string review_method(const ReviewOptions& o) {
    std::string b = "method ";
    b += std::to_string(kReviewMethod);
    b += " seed " + std::to_string(o.seed);
    b += " games " + std::to_string(o.most_games);
    b += " turns " + std::to_string(o.most_turns);
    b += " chunk " + std::to_string(o.chunk_worlds);
    b += " least " + std::to_string(o.least_worlds);
    b += " doubtful ";
    put_number(b, o.doubtful_loss);
    b += " bad ";
    put_number(b, o.bad_loss);
    return b;
}

uint64_t review_seed(const RecordedGame& game) {
    const std::string bytes = encode_binary(game);
    // Starting from the length tells apart records that differ only in trailing zero bytes, which
    // the zero-filled last word would hide: 9 bytes make two words, the second with one byte set.
    uint64_t h = bytes.size();
    for (size_t i = 0; i < bytes.size(); i += 8) {
        uint64_t word = 0;
        for (size_t j = 0; j < 8 && i + j < bytes.size(); ++j) {
            // The first byte goes lowest on every machine, and the cast through unsigned char
            // keeps a byte such as 0xFF from spreading its sign over the higher bits.
            word |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i + j])) << (8 * j);
        }
        h = splitmix64_mix((h + kSplitMix64Step) ^ word);
    }
    return h;
}

}  // namespace kavalo
