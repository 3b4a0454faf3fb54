/*
 * Turns a match into a line-based text file and back, and guards that file on disk against damage
 * and against a second copy of the program. Encoding and decoding run the same field list,
 * fields(), with a Writer or a Reader. Decoding works from the outside in: size, header, checksum,
 * fields, then check_table for values that are in range but contradict each other. Loading,
 * writing and removing take a ProfileLock first, and without it nothing is written, renamed or
 * unlinked. MatchFile adds a longer claim through a lock file; once that is refused, it neither
 * saves nor removes.
 */
#include "engine/saved_match.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

#include "common/regular_file.h"

namespace kavalo {

namespace {

constexpr std::string_view kMagic = "KavaloMatch";
constexpr std::string_view kCrcKey = "crc32 ";
// 65536 bytes. The same limit serves decoding, the existence test and opening, so a file one of
// them finds too large is not accepted by another.
constexpr std::size_t kMaxFileBytes = 1 << 16;
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxCell = 12;
// Leaves ample room: a std::mt19937_64 state is 312 words of at most 20 digits each, about 6,600
// characters with spaces and a position.
constexpr std::size_t kMaxRandomState = 16384;
constexpr std::size_t kMaxWhen = 19;          // a ranking row's date or time, as the file keeps it
constexpr long long kScoreLimit = 100000000;  // far beyond any total a match can reach

// Writes each field as one line: its key, then its values separated by spaces. Texts are
// written as hexadecimal bytes ("-" when empty), so no name can break the line structure.
class Writer {
  public:
    std::string out;

    void begin(const char* key) { out += key; }
    void end() { out += '\n'; }
    // The bounds are ignored here and checked only by the Reader. A value outside them is written
    // without complaint, and the whole file is then refused when it is loaded.
    template <class T>
    void value(const T& x, long long /*lo*/, long long /*hi*/) {
        // 24 characters hold any long long: at most 19 digits and a sign. to_chars adds no
        // terminator, hence the append up to r.ptr.
        char t[24];
        const auto r = std::to_chars(t, t + sizeof t, static_cast<long long>(x));
        out += ' ';
        out.append(t, r.ptr);
    }
    // Two digits a byte, high half first: "Al" becomes 416c. As with value(), the length limit is
    // enforced only on reading.
    void text(const std::string& s, std::size_t /*max*/) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += ' ';
        // Without the dash an empty text would leave an empty token, which the Reader refuses. It
        // cannot be mistaken for a text, since it is no hexadecimal digit.
        if (s.empty()) out += '-';
        // Unsigned, because a byte above 127 in a signed char would give a negative index into
        // kHex.
        for (unsigned char c : s) {
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    void raw(const std::string& s, std::size_t /*max*/) {
        out += ' ';
        out += s;
    }
};

// Reads the lines back in the same order; the first fault is kept and ends the reading.
class Reader {
  public:
    // The Reader keeps views into body and copies nothing, so the bytes must outlive it.
    explicit Reader(std::string_view body) : rest_(body) {}
    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    bool at_end() const { return rest_.empty(); }
    // Whether the next line is the field `key`.
    bool next_is(const char* key) const {
        // The space after the key is part of the test, so a longer key that merely starts with the
        // same letters does not match. The size test comes first to keep the index in range.
        const std::string_view k(key);
        return ok() && rest_.size() > k.size() && rest_.starts_with(k) && rest_[k.size()] == ' ';
    }

    // Cuts the next line off rest_ and takes the key from it, leaving only the values in line_ for
    // the calls that follow. Once a fault is recorded, this and the other reading calls do
    // nothing, so fields() can run to its end without testing after each field.
    void begin(const char* key) {
        if (!ok()) return;
        const std::size_t nl = rest_.find('\n');
        if (nl == std::string_view::npos) return fail(std::string("no field ") + key);
        line_ = rest_.substr(0, nl);
        rest_.remove_prefix(nl + 1);
        key_ = key;
        if (next_token() != key) return fail(std::string("field ") + key + " expected");
    }
    void end() {
        // Catches surplus values. Missing ones show up earlier, as an empty token in value() or
        // text().
        if (ok() && !line_.empty()) fail("too many values in " + key_);
    }
    // Parses as long long first and narrows only after the range test, so a number too big for T
    // is refused instead of wrapping. On a fault x keeps its former value.
    template <class T>
    void value(T& x, long long lo, long long hi) {
        if (!ok()) return;
        const std::string_view t = next_token();
        long long n = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
        // The whole token must be the number: "12x" stops before the end, an empty token has
        // nothing to parse, and a number beyond long long sets r.ec.
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
            return fail("unreadable value in " + key_);
        if (n < lo || n > hi) return fail("value out of range in " + key_);
        if constexpr (std::is_same_v<T, bool>) {
            x = n != 0;
        } else {
            x = static_cast<T>(n);
        }
    }
    // Reverses Writer::text: 416c gives 4 * 16 + 1 = 65, then 6 * 16 + 12 = 108, which is "Al".
    // The limit counts decoded bytes, so 255 allows 510 digits. A fault midway leaves s partly
    // filled, which does no harm as decode_saved_match then drops the whole match.
    void text(std::string& s, std::size_t max) {
        if (!ok()) return;
        const std::string_view t = next_token();
        s.clear();
        if (t == "-") return;
        if (t.empty() || t.size() % 2 != 0 || t.size() / 2 > max)
            return fail("unreadable text in " + key_);
        for (std::size_t i = 0; i < t.size(); i += 2) {
            const int hi = hex_digit(t[i]), lo = hex_digit(t[i + 1]);
            if (hi < 0 || lo < 0) return fail("unreadable text in " + key_);
            s += static_cast<char>(hi * 16 + lo);
        }
    }
    // The rest of the line: digits and single spaces only.
    void raw(std::string& s, std::size_t max) {
        // An empty line is a fault here, so a match written with an empty random_state cannot be
        // loaded again.
        if (!ok()) return;
        if (line_.empty() || line_.size() > max) return fail("unreadable " + key_);
        for (char c : line_) {
            if ((c < '0' || c > '9') && c != ' ') return fail("unreadable " + key_);
        }
        s.assign(line_);
        line_ = {};
    }
    void fail(const std::string& why) {
        if (why_.empty()) why_ = why;
    }

  private:
    // Lower case only, as the Writer produces it; -1 marks any other character.
    static int hex_digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
    // Takes one value off the front of line_: "7 0 12" yields "7" and leaves "0 12". The last
    // value leaves line_ empty, and a doubled space yields an empty token.
    std::string_view next_token() {
        const std::size_t sp = line_.find(' ');
        const std::string_view t = line_.substr(0, sp);
        line_ = sp == std::string_view::npos ? std::string_view() : line_.substr(sp + 1);
        return t;
    }

    std::string_view rest_;
    std::string_view line_;
    std::string key_;
    std::string why_;
};

// Writes or reads a one-based array as a single line. The number of values comes from the array's
// own bounds and is not stored, so changing an array's size makes existing files unreadable.
template <class V, class A>
void values(V& v, const char* key, A& a, long long lo, long long hi) {
    v.begin(key);
    for (int i = a.first(); i <= a.last(); ++i) v.value(a(i), lo, hi);
    v.end();
}

template <class V, class T>
void one(V& v, const char* key, T& x, long long lo, long long hi) {
    v.begin(key);
    v.value(x, lo, hi);
    v.end();
}

// Every field in file order, for the writer (M = const SavedMatch) and the reader alike, so
// the two cannot drift apart. Fields of a later version follow those of the earlier ones.
// What files of versions 1 and 2 kept besides the table: the meld tests' working results and a
// flag of the window's unload. Read and dropped; nothing reads them since.
struct DroppedFields {
    Arr<int32_t, 3> other_suit;
    int32_t card_suit = 0;
    Arr<int32_t, 4> kan_slot;
    Arr<int32_t, 3> pon_slot;
    Arr<int32_t, 3> chi_slot;
    Arr<int32_t, 4> seven_slot;
    int32_t tuke_slot = 0;
    int32_t tuke_kind = 0;
    int32_t saved_turn = 0;
    int32_t replay_unload = 0;
    // The person's selection: never kept at a quiet point.
    Selection selection;
};

// The order of the calls is the file format: the Reader expects each key exactly where the Writer
// put it. The Writer is always given the current version, so the branches for version < 3 run only
// when an older file is read. A field added, moved or dropped needs a new version and a branch
// that still accepts the former layout.
template <class V, class M>
void fields(V& v, M& m, int version) {
    auto& g = m.state;
    auto& d = m.display;
    DroppedFields old;
    // The range matches the two enumerators of Point, so the Reader's cast cannot produce another
    // one.
    one(v, "point", m.point, 1, 2);
    if (version < 3) {
        // The old flag goes straight into person_seat: 1 meant that the person had seat 1, and 0
        // already meant nobody.
        one(v, "seat1_person", m.person_seat, 0, 1);
    } else {
        one(v, "person_seat", m.person_seat, 0, kPlayers);
    }
    one(v, "match_count", m.match_count, 1, 1000000000);
    one(v, "game_drawn", m.game_drawn, 0, 1);

    v.begin("member_name");
    for (int p = 1; p <= kPlayers; ++p) v.text(m.member_name(p), kMaxName);
    v.end();
    values(v, "member_sex", m.member_sex, 1, 2);
    values(v, "member_no", m.member_no, 1, 20);
    values(v, "game_score", m.game_score, -kScoreLimit, kScoreLimit);
    values(v, "total_score", m.total_score, -kScoreLimit, kScoreLimit);
    values(v, "match_rank", m.match_rank, 0, kPlayers);
    one(v, "game_no", m.game_no, 1, 10);
    // One line for all 48 cells, column by column; empty cells are kept as dashes so that the
    // later ones stay in place.
    v.begin("results");
    for (auto& column : m.results_cell) {
        for (auto& cell : column) v.text(cell, kMaxCell);
    }
    v.end();

    v.begin("hand");
    // All slots of seat 1 come first, then those of seat 2 and so on. The range matters beyond
    // this field: check_table uses each card number as an index.
    for (int p = 1; p <= kPlayers; ++p) {
        for (int s = 1; s <= kSlots; ++s) v.value(g.hand(p, s), 0, kCards);
    }
    v.end();
    values(v, "hand_count", g.hand_count, 0, kSlots);
    // -1 is a card that has been dealt, 0 one still in the stock; check_table counts the zeros
    // against stock_left.
    values(v, "used_card", g.used_card, -1, 0);
    one(v, "stock_left", g.stock_left, 0, kCards);
    one(v, "stock_out_count", g.stock_out_count, 0, 2);
    values(v, "discard_pile", g.discard_pile, 0, kCards);
    // The upper limit is the length of the pile that check_table walks, so the count can be used
    // as an index there.
    one(v, "discard_count", g.discard_count, 0, 24);
    one(v, "last_discard", g.last_discard, 0, kCards);
    values(v, "group_rank", g.group_rank, 0, 13);
    values(v, "run_card", g.run_card, 0, 1);
    values(v, "has_meld", g.has_meld, 0, 1);
    one(v, "turn", g.turn, 0, kPlayers);
    // Dropped fields are read at their old place in the order. Skipping one would make the next
    // begin() meet the wrong key and refuse the file.
    if (version < 3) one(v, "saved_turn", old.saved_turn, 0, kPlayers);
    one(v, "winner", g.winner, 0, kPlayers);
    one(v, "game_over", g.game_over, 0, 1);
    one(v, "tietoi_win", g.tietoi_win, 0, 1);
    if (version < 3) {
        values(v, "other_suit", old.other_suit, 0, kCards);
        one(v, "card_suit", old.card_suit, 0, 4);
        values(v, "kan_slot", old.kan_slot, 0, kSlots);
        values(v, "pon_slot", old.pon_slot, 0, kSlots);
        values(v, "chi_slot", old.chi_slot, 0, kSlots);
        values(v, "seven_slot", old.seven_slot, 0, kSlots);
        one(v, "tuke_slot", old.tuke_slot, 0, kSlots);
        one(v, "tuke_kind", old.tuke_kind, 0, 7);
    }
    if (version < 3) {
        values(v, "selected", old.selection.selected, 0, 1);
        one(v, "selected_count", old.selection.selected_count, 0, kSlots);
    }
    one(v, "select_mode", g.select_mode, 0, 2);
    one(v, "streak_player", g.streak_player, 0, kPlayers);
    one(v, "streak_count", g.streak_count, 0, 10);
    // What the view showed: the table comes back as it was left.
    one(v, "banner_phase", d.banner_phase, 0, 1);
    one(v, "bgm_on", d.bgm_on, 0, 1);
    one(v, "bgm_loop", d.bgm_loop, 0, 1);
    if (version < 3) one(v, "replay_unload", old.replay_unload, 0, 1);
    v.begin("cmd_enabled");
    for (auto& b : d.cmd_enabled) v.value(b, 0, 1);
    v.end();
    values(v, "card_enabled", d.card_enabled, 0, 1);
    // The key differs from the member's name. Keys are part of the format: changing this one to
    // match would make every existing file unreadable.
    one(v, "kaisi_enabled", d.start_enabled, 0, 1);
    values(v, "total_label", d.total_label, -kScoreLimit, kScoreLimit);
    one(v, "game_label", d.game_label, 0, 10);
    one(v, "stock_label", d.stock_label, 0, kCards);

    v.begin("random");
    v.raw(m.random_state, kMaxRandomState);
    v.end();

    // A version 1 file ends here and leaves laid_by at its default.
    if (version < 2) return;
    values(v, "laid_by", g.laid_by, 0, kPlayers);
}

// The optional last field, for the writer (R = const RankingRow) and the reader alike.
template <class V, class R>
void result_entry_field(V& v, R& row) {
    // Unlike most fields, this line mixes texts and a number, so the order within it counts too.
    v.begin("result_entry");
    v.text(row.name, kMaxName);
    v.value(row.total, -kScoreLimit, kScoreLimit);
    v.text(row.date, kMaxWhen);
    v.text(row.time, kMaxWhen);
    v.end();
}

// An optional minus and at least one digit: "-12" passes, "-" and the empty text do not. The
// caller lets empty cells through before asking.
bool is_number_text(const std::string& s) {
    std::size_t i = s.starts_with('-') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// What the ranges alone do not catch: a table no game can reach.
std::string check_table(const SavedMatch& m) {
    // Returns the first contradiction found, or an empty text when there is none. It indexes by
    // card numbers and counts from the match, so it may run only after the Reader has accepted
    // their ranges.
    const GameState& g = m.state;
    // With no person at the table the home seat is seat 1.
    const int32_t home = m.person_seat != 0 ? m.person_seat : 1;
    if (m.point == SavedMatch::Point::HomeSeatsTurn && (g.turn != home || g.game_over != 0))
        return "not the home seat's turn";
    if (m.point == SavedMatch::Point::BetweenGames && g.game_over != 1) return "game not over";
    if (m.result_entry && (m.point != SavedMatch::Point::BetweenGames || m.game_no != 10))
        return "result entry before the end of the match";
    for (const auto& column : m.results_cell) {
        for (const auto& cell : column) {
            if (!cell.empty() && !is_number_text(cell)) return "unreadable results";
        }
    }
    for (int i = 1; i <= 24; ++i) {
        // The first discard_count entries must be filled and the rest empty: with a count of 3,
        // entries 1 to 3 hold cards and 4 to 24 hold 0.
        if ((g.discard_pile(i) != 0) != (i <= g.discard_count)) return "discard pile";
    }
    // Each card lies in one place only; the card being claimed is in the caller's slot 8
    // while it still tops the pile.
    const int32_t top = g.discard_count > 0 ? g.discard_pile(g.discard_count) : 0;
    // Counts where each card turns up, first over the hands and then over the pile. The tests
    // below use the count from before the increment, so the second sighting is the one that fails.
    Arr<int, kCards> seen;
    for (int p = 1; p <= kPlayers; ++p) {
        for (int s = 1; s <= kSlots; ++s) {
            const int32_t c = g.hand(p, s);
            if (c == 0) continue;
            if (g.used_card(c) != -1) return "card in hand not dealt";
            // Not counted here, because the pile loop below counts the same card. If card 17 tops
            // the pile and also lies in slot 8, it is seen once, not twice.
            if (s == kSlots && c == top && c == g.last_discard) continue;
            if (seen(c)++ != 0) return "card held twice";
        }
    }
    for (int i = 1; i <= g.discard_count; ++i) {
        const int32_t c = g.discard_pile(i);
        if (g.used_card(c) != -1) return "discard not dealt";
        if (seen(c)++ != 0) return "card held and discarded";
    }
    int unused = 0;
    for (int c = 1; c <= kCards; ++c) {
        // Cards on the table must have been dealt and lie in no hand or pile. This has to follow
        // both loops above, when seen is complete.
        if (g.run_card(c) != 0 && (seen(c) != 0 || g.used_card(c) != -1))
            return "run card elsewhere";
        if (g.laid_by(c) != 0 && (seen(c) != 0 || g.used_card(c) != -1))
            return "laid card elsewhere";
        unused += g.used_card(c) == 0;
    }
    // The stock is exactly the cards not in play; a draw from fewer would never end.
    if (unused != g.stock_left) return "stock does not match the cards in play";
    return {};
}

// The standard CRC-32 of zlib, started from 0.
uint32_t crc_of(std::string_view bytes) {
    return static_cast<uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Fills from the last digit backwards, which keeps leading zeros: 0x1a2b gives "00001a2b". The
// fixed width matters because decoding compares texts, not numbers. The buffer has no terminator,
// so the length is passed.
std::string hex8(uint32_t v) {
    char t[9];
    for (int i = 7; i >= 0; --i) {
        t[i] = "0123456789abcdef"[v & 15];
        v >>= 4;
    }
    return std::string(t, 8);
}

}  // namespace

std::string encode_saved_match(const SavedMatch& match) {
    Writer w;
    w.out.reserve(8192);
    w.out += kMagic;
    w.out += ' ';
    w.out += std::to_string(kSavedMatchVersion);
    w.out += '\n';
    fields(w, match, kSavedMatchVersion);
    // Must stay behind fields(), as decoding looks for it only once all the others are read.
    if (match.result_entry) result_entry_field(w, *match.result_entry);
    // Taken before the checksum line is added, so it covers the header and every field with its
    // line break, but not itself.
    const uint32_t crc = crc_of(w.out);
    w.out += kCrcKey;
    w.out += hex8(crc);
    w.out += '\n';
    // A member of a local object is not moved by a plain return, so the move is spelled out to
    // avoid copying the text.
    return std::move(w.out);
}

// On refusal out is left untouched and reason is set; on success reason is not changed.
bool decode_saved_match(std::string_view bytes, SavedMatch& out, std::string& reason) {
    auto refuse = [&](const std::string& why) {
        reason = why;
        return false;
    };
    if (bytes.size() > kMaxFileBytes) return refuse("file too large");
    const std::size_t first = bytes.find('\n');
    const std::string_view head = bytes.substr(0, first);
    if (first == std::string_view::npos || !head.starts_with(kMagic) ||
        head.size() <= kMagic.size() || head[kMagic.size()] != ' ')
        return refuse("not a saved match");
    const std::string_view version_text = head.substr(kMagic.size() + 1);
    int version = 0;
    // Compared as text, so only the exact spelling counts: "3" is accepted, "03" or "3x" is not.
    for (int v = 1; v <= kSavedMatchVersion; ++v) {
        if (version_text == std::to_string(v)) version = v;
    }
    if (version == 0)
        return refuse("written by another version (" + std::string(version_text.substr(0, 16)) +
                      ")");

    // The last line holds the checksum of everything before it.
    if (!bytes.ends_with('\n')) return refuse("damaged: incomplete");
    // Starts before the final line break to find the one ahead of the last line. A file with a
    // header alone has no such break and is refused.
    const std::size_t last = bytes.rfind('\n', bytes.size() - 2);
    if (last == std::string_view::npos || last < first) return refuse("damaged: no checksum");
    // The last line without its break. With "crc32 " and eight digits that is 14 characters, and
    // last is then 16 less than the file's size.
    const std::string_view sum_line = bytes.substr(last + 1, bytes.size() - last - 2);
    const std::string_view covered = bytes.substr(0, last + 1);
    if (!sum_line.starts_with(kCrcKey) || sum_line.substr(kCrcKey.size()) != hex8(crc_of(covered)))
        return refuse("damaged: checksum does not match");

    SavedMatch m;
    // Skips the header line. This stays in range because last is not before first, so covered
    // includes the header's break.
    Reader r(covered.substr(first + 1));
    fields(r, m, version);
    // The entry is created before it is read; if reading it fails, it goes away with m.
    if (r.next_is("result_entry")) result_entry_field(r, m.result_entry.emplace());
    if (r.ok() && !r.at_end()) r.fail("unknown fields at the end");
    if (!r.ok()) return refuse("damaged: " + r.why());
    const std::string table = check_table(m);
    if (!table.empty()) return refuse("damaged: " + table);
    out = std::move(m);
    return true;
}

// Keeps the slash with the folder: "data/settings" gives "data/Kavalo.match", and a bare name
// gives a file in the current folder.
std::string saved_match_path(const std::string& settings_path) {
    const std::size_t slash = settings_path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : settings_path.substr(0, slash + 1);
    return folder + "Kavalo.match";
}

bool saved_match_exists(const std::string& path) {
    return is_regular_file_within(path.c_str(), kMaxFileBytes);
}

SavedMatchLoad load_saved_match(const std::string& path, int32_t person_seat) {
    SavedMatchLoad result;
    ProfileLock lock(path);
    struct stat st {};
    // lstat looks at the name itself, so a link that leads nowhere still counts as present and is
    // reported rather than passed over.
    if (::lstat(path.c_str(), &st) != 0) return result;  // none saved

    std::string bytes;
    std::string why;
    bool denied = false;
    const int fd = open_regular_file(path.c_str(), kMaxFileBytes);
    if (fd < 0) {
        // A file of the right kind that this user may not read is the player's to mend.
        const int err = errno;
        denied = (err == EACCES || err == EPERM) && saved_match_exists(path);
        why = denied ? std::string("not readable: ") + std::strerror(err)
                     : "not a regular file of at most 64 KB";
    } else {
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // A read interrupted by a signal is repeated; it is not a fault of the file.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
            // The file may have grown since it was opened. One block past the limit is enough for
            // decode_saved_match to refuse it as too large.
            if (bytes.size() > kMaxFileBytes) break;
        }
        ::close(fd);
    }
    // A good match is returned even when the lock is not held, since only the renaming below
    // depends on it.
    if (why.empty() && decode_saved_match(bytes, result.match, why)) {
        if (result.match.person_seat == person_seat) {
            result.status = SavedMatchLoad::Status::Ok;
            return result;
        }
        // The file is sound but belongs to another kind of table. result.match is already filled
        // at this point, so callers must go by the status.
        why = result.match.person_seat == 0 ? "saved by the simulator"
              : person_seat == 0            ? "saved by the program"
                                            : "saved with the person at another seat";
    }
    result.status = SavedMatchLoad::Status::SetAside;
    result.reason = why;
    if (!lock.held()) {
        result.reason += " / " + lock.failure();
        return result;
    }
    // A file that merely cannot be read for its permissions stays where it is, so it can be loaded
    // once they are put right.
    if (denied) return result;
    const std::string aside = set_file_aside(path);
    if (!aside.empty()) {
        result.set_aside_path = aside;
    } else {
        result.reason += std::string(" / ") + std::strerror(errno);
    }
    return result;
}

SaveResult write_saved_match(const std::string& path, const SavedMatch& match) {
    ProfileLock lock(path);
    if (!lock.held()) return SaveResult::failed(path, lock.failure());
    // The lock is released only after the write has finished, as the result is built before lock
    // is destroyed.
    return write_file_atomically(path, encode_saved_match(match));
}

bool remove_saved_match(const std::string& path) {
    ProfileLock lock(path);
    if (!lock.held()) return false;
    // A file that was already gone counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

MatchFile::~MatchFile() {
    release();
}

// "data/Kavalo.match" gives "data/.Kavalo.match.lock". The lock file lies in the same folder, so
// copies using the same path meet on the same name.
std::string MatchFile::lock_path() const {
    const std::size_t slash = path_.rfind('/');
    return slash == std::string::npos
               ? "." + path_ + ".lock"
               : path_.substr(0, slash + 1) + "." + path_.substr(slash + 1) + ".lock";
}

// The lock file is removed by its holder on release; one opened just before that is no longer
// the file of that name, and is opened again.
bool MatchFile::claim() {
    // A decided claim is final: Held and Refused are answered without touching the disk, and only
    // None leads to a new try.
    if (claim_ != Claim::None) return claim_ == Claim::Held;
    const std::string lock = lock_path();
    // Bounded, so that files replaced again and again cannot keep it here. After 16 tries the
    // claim is still None, and a later call may succeed.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // O_CLOEXEC keeps a program started from this one from inheriting the descriptor and with
        // it the lock. O_NOFOLLOW makes the call fail if the name is a symbolic link.
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EINTR) continue;
            // Only a lock held elsewhere settles the matter. Other errors leave the claim open for
            // another call.
            if (err == EWOULDBLOCK) claim_ = Claim::Refused;
            return false;
        }
        struct stat held {};
        struct stat named {};
        // Same device and inode means that the locked file is still the one others will open.
        // Otherwise two copies could each hold a lock, on different files, and both believe the
        // claim theirs.
        if (::fstat(fd, &held) == 0 && ::stat(lock.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock_fd_ = fd;
            claim_ = Claim::Held;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void MatchFile::release() {
    if (claim_ == Claim::Held) {
        // Removed while still locked: a copy that opened it meanwhile finds, once it has the
        // lock, that the name is no longer that file, and opens the new one.
        ::unlink(lock_path().c_str());
        ::close(lock_fd_);
        lock_fd_ = -1;
    }
    // A claim once held turns into Refused, so save() and remove() stop from here on. One never
    // made stays None, and the destructor can call this again without effect.
    if (claim_ != Claim::None) claim_ = Claim::Refused;
}

bool MatchFile::save(const SavedMatch& match) {
    // Asks for refused(), not for a held claim, so a MatchFile that never claimed still writes.
    if (refused()) {
        last_ = SaveResult::failed(path_, "another copy of the game keeps its match here");
        return false;
    }
    last_ = write_saved_match(path_, match);
    return last_.ok;
}

void MatchFile::remove() {
    if (!refused()) remove_saved_match(path_);
}

}  // namespace kavalo
