/*
 * Turns recorded games into bytes and back, in two forms: a compressed binary one for a single
 * game and a JSON one for a list. The encoders test no ranges. Both decoders fill a local game,
 * check ranges on the way, end in the same plausible() test and hand the result to the caller only
 * when everything has passed. A refusal comes back as false with a reason, to which the outer
 * levels add where it happened. read_record_file() and write_record_file() put the JSON form into
 * files, the latter by way of a temporary file that is renamed.
 */
#include "record/record.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

#include "common/json_text.h"
#include "common/regular_file.h"
#include "record/packing.h"

namespace kavalo {

namespace {

constexpr char kMagic[] = "KVR";  // then one byte of version
constexpr const char* kFormatName = "kavalo-record";
// Far above any game (about a hundred moves); a bound for damaged lengths.
constexpr size_t kMaxMoves = 4096;
constexpr size_t kMaxDraws = 512;
// The most that the fields may unpack to, 1048576 bytes; unpack() refuses a larger stated length
// before it makes room.
constexpr size_t kMaxRaw = 1 << 20;
constexpr size_t kMaxName = 256;
constexpr uintmax_t kMaxFile = 64u << 20;

// The position is the number of the MoveKind, so the order must follow that enum. The words are
// also what the JSON form stores: change one, and read_move() refuses files written with the old
// word.
const char* const kKindNames[] = {"pass",  "tietoi", "kan", "pon",    "chi",
                                  "seven", "group",  "run", "discard"};
constexpr int kKinds = 9;

// Both ends count. The arguments are 64 bits wide, so a value from a file can be tested before it
// is narrowed.
bool in(int64_t v, int64_t lo, int64_t hi) {
    return v >= lo && v <= hi;
}

bool plausible_move(const SeatMove& sm, std::string& reason) {
    if (!in(sm.seat, 1, 4)) return (reason = "a move of no seat"), false;
    return plausible(sm.move, reason);
}

}  // namespace

bool plausible(const Move& m, std::string& reason) {
    const int k = static_cast<int>(m.kind);
    if (!in(k, 0, kKinds - 1)) return (reason = "a move of an unknown kind"), false;
    if (!in(m.n, 0, 4)) return (reason = "a move of too many cards"), false;
    for (int i = 0; i < 4; ++i) {
        const int32_t s = m.slot[static_cast<size_t>(i)];
        // The first n slots must be 1 to 8 and the rest 0: with n = 2, {3,5,0,0} passes and
        // {3,5,0,1} does not. A leftover in an unused slot could get lost in the binary form,
        // where put_move() leaves out slot[1] to slot[3] when n is 1.
        if (i < m.n ? !in(s, 1, 8) : s != 0) return (reason = "a move with a bad slot"), false;
    }
    // 0 stands for no card, and put_move() relies on that to leave the byte out.
    if (!in(m.onto, 0, 52)) return (reason = "a move onto no card"), false;
    const bool meld = m.kind == MoveKind::Kan || m.kind == MoveKind::Pon || m.kind == MoveKind::Chi;
    if (m.claims && !meld) return (reason = "a claim that is no call"), false;
    return true;
}

// The last test of both decoders. It repeats their ranges and adds what a single read cannot see,
// namely whether fields agree with each other. Totals and scores are not tested here: get_four()
// and Fields::four() bound them while reading.
bool plausible(const RecordedGame& g, std::string& reason) {
    if (!in(g.match, 1, 1000000000) || !in(g.game, 1, 10)) {
        reason = "a game number out of range";
        return false;
    }
    if (!in(g.person_seat, 0, 4) || !in(g.first, 1, 4) || !in(g.winner, 0, 4) ||
        !in(g.streak_player, 0, 4) || !in(g.streak_count, 0, 10)) {
        reason = "a seat out of range";
        return false;
    }
    // Without a last winner (0) any seat may begin.
    if (g.winner != 0 && g.first != g.winner) {
        reason = "the first turn is not the last winner's";
        return false;
    }
    // Indexed by the card's number from 1, so seen[0] stays unused. The range test stands first in
    // the condition and keeps seen[c] inside the array.
    bool seen[53] = {};
    for (const auto& hand : g.deal) {
        for (const int32_t c : hand) {
            if (!in(c, 1, 52) || seen[c]) {
                reason = "a deal that is not of 28 different cards";
                return false;
            }
            seen[c] = true;
        }
    }
    // Unlike in the deal, repeats are allowed: up to 512 draws come from 52 cards.
    for (const int32_t c : g.draws) {
        if (!in(c, 1, 52)) {
            reason = "a draw of no card";
            return false;
        }
    }
    if (g.draws.size() > kMaxDraws || g.moves.size() > kMaxMoves) {
        reason = "a game far too long";
        return false;
    }
    for (size_t p = 0; p < 4; ++p) {
        if (g.members[p].size() > kMaxName) {
            reason = "a member's name far too long";
            return false;
        }
        // As a saved match bounds them: the member's place in the settings file and sex.
        if (!in(g.member_no[p], 1, 20) || !in(g.member_sex[p], 1, 2)) {
            reason = "a member out of range";
            return false;
        }
    }
    for (const SeatMove& m : g.moves) {
        if (!plausible_move(m, reason)) return false;
    }
    return true;
}

// ---- Binary form ----

namespace {

using packing::put_signed;
using packing::put_varint;
using packing::Reader;

constexpr int64_t kBig = 100000000;  // bounds of totals and charges

void put_four(std::string& b, const std::array<int32_t, 4>& a) {
    for (const int32_t v : a) put_signed(b, v);
}
void get_four(Reader& r, std::array<int32_t, 4>& a) {
    for (int32_t& v : a) v = r.small(-kBig, kBig);
}

}  // namespace

// The fields go out without names or marks, so decode_binary() must read them in exactly this
// order. A change to the order or to the width of a field makes existing records of the same
// version unreadable.
std::string encode_binary(const RecordedGame& g) {
    std::string raw;
    put_signed(raw, g.match);
    put_signed(raw, g.game);
    put_signed(raw, g.person_seat);
    for (int p = 0; p < 4; ++p) {
        const auto i = static_cast<size_t>(p);
        put_varint(raw, g.members[i].size());
        raw += g.members[i];
        put_signed(raw, g.member_no[i]);
        put_signed(raw, g.member_sex[i]);
    }
    put_four(raw, g.totals);
    put_signed(raw, g.winner);
    put_signed(raw, g.streak_player);
    put_signed(raw, g.streak_count);
    put_signed(raw, g.first);
    for (const auto& hand : g.deal) {
        for (const int32_t c : hand) raw += static_cast<char>(c);
    }
    put_varint(raw, g.draws.size());
    for (const int32_t c : g.draws) raw += static_cast<char>(c);
    put_varint(raw, g.moves.size());
    for (const SeatMove& sm : g.moves) packing::put_move(raw, sm.seat, sm.move);
    raw += static_cast<char>(g.finished ? 1 : 0);
    // The scores are present only after a flag of 1, and decode_binary() decides by the same flag
    // whether to read them.
    if (g.finished) {
        put_four(raw, g.scores);
        put_four(raw, g.totals_after);
    }

    return packing::pack(kMagic, kRecordVersion, raw);
}

bool decode_binary(std::string_view bytes, RecordedGame& out, std::string& reason) {
    std::string raw;
    if (!packing::unpack(bytes, kMagic, kRecordVersion, kMaxRaw, "game record", raw, reason))
        return false;

    // Reader keeps only a view, so raw must outlive it. The reads below are not tested one by one:
    // after the first failure they give zeros, and r.ok() is asked at the end.
    Reader r(raw);
    RecordedGame g;
    g.match = r.small(1, 1000000000);
    g.game = r.small(1, 10);
    g.person_seat = r.small(0, 4);
    for (int p = 0; p < 4; ++p) {
        const auto i = static_cast<size_t>(p);
        g.members[i] = r.text(kMaxName);
        g.member_no[i] = r.small(1, 20);
        g.member_sex[i] = r.small(1, 2);
    }
    get_four(r, g.totals);
    g.winner = r.small(0, 4);
    g.streak_player = r.small(0, 4);
    g.streak_count = r.small(0, 10);
    g.first = r.small(1, 4);
    for (auto& hand : g.deal) {
        // Taken as it comes; a 0 or a 53 is caught by plausible().
        for (int32_t& c : hand) c = r.byte();
    }
    const uint64_t draws = r.varint();
    // Spoiling the reader also stops the loop below, which asks r.ok() in each round, so a damaged
    // count does not fill memory.
    if (draws > kMaxDraws) r.spoil();
    for (uint64_t i = 0; r.ok() && i < draws; ++i) g.draws.push_back(r.byte());
    const uint64_t moves = r.varint();
    if (moves > kMaxMoves) r.spoil();
    for (uint64_t i = 0; r.ok() && i < moves; ++i) {
        SeatMove sm;
        packing::get_move(r, sm.seat, sm.move);
        g.moves.push_back(sm);
    }
    const int32_t finished = r.byte();
    if (finished > 1) r.spoil();
    g.finished = finished == 1;
    if (g.finished) {
        get_four(r, g.scores);
        get_four(r, g.totals_after);
    }
    // Bytes left over count as damage too: they show that the data and this reading disagree about
    // the layout.
    if (!r.ok() || !r.at_end()) {
        reason = "a damaged game record (its fields)";
        return false;
    }
    if (!plausible(g, reason)) {
        reason = "a damaged game record: " + reason;
        return false;
    }
    out = std::move(g);
    return true;
}

// ---- JSON form ----

namespace {

// A key (with what goes before it) and its number.
void put_key(std::string& b, const char* key, int64_t v) {
    b += key;
    put_int(b, v);
}
void put_ints(std::string& b, const int32_t* v, size_t n) {
    b += '[';
    for (size_t i = 0; i < n; ++i) {
        if (i) b += ',';
        put_int(b, v[i]);
    }
    b += ']';
}

// The punctuation sits in the literals, with commas, braces and line breaks in front of the key
// they precede, so a field cannot be moved or dropped without looking at its neighbours. The kind
// of each move serves as an index into kKindNames, so the game must be plausible before it comes
// here.
void put_game(std::string& b, const RecordedGame& g) {
    put_key(b, "{\"match\":", g.match);
    put_key(b, ",\"game\":", g.game);
    put_key(b, ",\"person_seat\":", g.person_seat);
    b += ",\n   \"members\":[";
    for (size_t p = 0; p < 4; ++p) {
        if (p) b += ',';
        b += "{\"name\":";
        // Names come decoded from the settings file; a byte that is not UTF-8 is replaced
        // rather than written as it is.
        b += nlohmann::json(g.members[p])
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        put_key(b, ",\"no\":", g.member_no[p]);
        put_key(b, ",\"sex\":", g.member_sex[p]);
        b += '}';
    }
    b += "],\n   \"start\":{\"totals\":";
    put_ints(b, g.totals.data(), 4);
    put_key(b, ",\"winner\":", g.winner);
    put_key(b, ",\"streak_player\":", g.streak_player);
    put_key(b, ",\"streak_count\":", g.streak_count);
    // The brace closes "start", so "first" belongs to the game itself, where read_game() looks for
    // it.
    put_key(b, "},\n   \"first\":", g.first);
    b += ",\"deal\":[";
    for (size_t p = 0; p < 4; ++p) {
        if (p) b += ',';
        put_ints(b, g.deal[p].data(), 7);
    }
    b += "],\n   \"draws\":";
    put_ints(b, g.draws.data(), g.draws.size());
    b += ",\n   \"moves\":[";
    for (size_t i = 0; i < g.moves.size(); ++i) {
        const SeatMove& sm = g.moves[i];
        b += i ? ",\n    " : "\n    ";
        put_key(b, "{\"p\":", sm.seat);
        b += ",\"move\":\"";
        b += kKindNames[static_cast<int>(sm.move.kind)];
        b += '"';
        // claims, slots and onto are left out when there is nothing to say; read_move() starts
        // from an empty Move and so arrives at the same values.
        if (sm.move.claims) b += ",\"claims\":true";
        if (sm.move.n > 0) {
            b += ",\"slots\":";
            put_ints(b, sm.move.slot.data(), static_cast<size_t>(sm.move.n));
        }
        if (sm.move.onto != 0) {
            put_key(b, ",\"onto\":", sm.move.onto);
        }
        b += '}';
    }
    b += "],\n   \"finished\":";
    b += g.finished ? "true" : "false";
    if (g.finished) {
        b += ",\"scores\":";
        put_ints(b, g.scores.data(), 4);
        b += ",\"totals_after\":";
        put_ints(b, g.totals_after.data(), 4);
    }
    b += '}';
}

// Reading (nlohmann::json): each getter names the field that is missing or wrong.
using Json = nlohmann::json;
enum class T { Bool, Int, String, Array, Object };

// Deeper than any record: what a damaged or hostile file may not make the reader build.
constexpr int kMaxDepth = 32;

bool has_type(const Json& v, T type) {
    switch (type) {
        case T::Bool:
            return v.is_boolean();
        case T::Int:
            // True for signed and unsigned numbers alike, but not for 2.0, which the library holds
            // as a double.
            return v.is_number_integer();
        case T::String:
            return v.is_string();
        case T::Array:
            return v.is_array();
        case T::Object:
            return v.is_object();
    }
    return false;
}

// A whole number as int64, false beyond it.
bool whole(const Json& v, int64_t& out) {
    // The library keeps numbers without a minus sign as unsigned, and 9223372036854775808 would
    // not fit the cast. This branch must come first, because is_number_integer() is true for
    // unsigned numbers as well.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    out = v.get<int64_t>();
    return true;
}

const Json* member(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Carries the place being read, so that each message says which game it is about. `reason` is the
// caller's own string and must outlive this object.
struct Fields {
    std::string& reason;
    std::string where;

    // The result is always false, so a reader can record the message and give up in one return.
    bool fail(const std::string& what) {
        reason = where + what;
        return false;
    }
    const Json* need(const Json& obj, const char* key, T type) {
        const Json* v = member(obj, key);
        if (!v) {
            fail(std::string("\"") + key + "\" is missing");
            return nullptr;
        }
        if (!has_type(*v, type)) {
            fail(std::string("\"") + key + "\" has the wrong type");
            return nullptr;
        }
        return v;
    }
    // Writes out only on success. lo and hi must lie within int32_t, as those of the callers do,
    // because the last cast tests nothing.
    bool integer(const Json& obj, const char* key, int32_t& out, int64_t lo, int64_t hi) {
        const Json* n = member(obj, key);
        // Looked at before need(), which would call 1.5 a wrong type instead of saying that it is
        // not whole.
        if (n && n->is_number_float()) {
            // Past 64 bits a whole number is read as a double.
            const double x = n->get<double>();
            // int64_t ends at about 9.22e18, just above this limit. So 1e20 is reported as out of
            // range and 1.5 as not whole.
            const bool huge = std::fabs(x) >= 9.2e18 && std::floor(x) == x;
            return fail(std::string("\"") + key +
                        (huge ? "\" is out of range" : "\" is not whole"));
        }
        const Json* v = need(obj, key, T::Int);
        if (!v) return false;
        int64_t i = 0;
        if (!whole(*v, i) || !in(i, lo, hi)) {
            return fail(std::string("\"") + key + "\" is out of range");
        }
        out = static_cast<int32_t>(i);
        return true;
    }
    // The list must have exactly n entries, and out must have room for them. For lists of free
    // length the callers pass the list's own size and bound it beforehand.
    bool ints(const Json& arr, const char* key, int32_t* out, size_t n, int64_t lo, int64_t hi) {
        if (!arr.is_array() || arr.size() != n) {
            return fail(std::string("\"") + key + "\" is not a list of " + std::to_string(n));
        }
        for (size_t i = 0; i < n; ++i) {
            int64_t v = 0;
            if (!whole(arr[i], v) || !in(v, lo, hi)) {
                return fail(std::string("\"") + key + "\" holds a bad value");
            }
            out[i] = static_cast<int32_t>(v);
        }
        return true;
    }
    bool four(const Json& obj, const char* key, std::array<int32_t, 4>& out) {
        const Json* v = need(obj, key, T::Array);
        return v && ints(*v, key, out.data(), 4, -kBig, kBig);
    }
};

bool read_move(Fields& f, const Json& v, SeatMove& sm) {
    if (!v.is_object()) return f.fail("a move is not an object");
    if (!f.integer(v, "p", sm.seat, 1, 4)) return false;
    const Json* kind = f.need(v, "move", T::String);
    if (!kind) return false;
    const std::string& name = kind->get_ref<const std::string&>();
    int k = 0;
    while (k < kKinds && name != kKindNames[k]) ++k;
    if (k == kKinds) return f.fail("a move of an unknown kind \"" + name + "\"");
    // Optional keys that are absent keep these defaults. Whether the fields fit together, such as
    // a claim on a discard, is left to plausible() at the end of read_game().
    sm.move = Move{};
    sm.move.kind = static_cast<MoveKind>(k);
    if (const Json* c = member(v, "claims")) {
        if (!c->is_boolean()) return f.fail("\"claims\" is not true or false");
        sm.move.claims = c->get<bool>();
    }
    if (const Json* s = member(v, "slots")) {
        // An empty list is refused, since a move without cards is written without the key. Four is
        // the room in slot.
        if (!s->is_array() || s->empty() || s->size() > 4) {
            return f.fail("\"slots\" is not a list of 1 to 4");
        }
        sm.move.n = static_cast<int>(s->size());
        if (!f.ints(*s, "slots", sm.move.slot.data(), s->size(), 1, 8)) return false;
    }
    // A written 0 is refused for the same reason: no card means no key.
    if (member(v, "onto") && !f.integer(v, "onto", sm.move.onto, 1, 52)) return false;
    return true;
}

// Stops at the first thing wrong and may leave g half filled, which is why decode_json() hands in
// a fresh one each time. Keys it does not ask for are passed over without complaint.
bool read_game(Fields& f, const Json& v, RecordedGame& g) {
    if (!v.is_object()) return f.fail("a game is not an object");
    if (!f.integer(v, "match", g.match, 1, 1000000000) || !f.integer(v, "game", g.game, 1, 10) ||
        !f.integer(v, "person_seat", g.person_seat, 0, 4)) {
        return false;
    }
    const Json* members = f.need(v, "members", T::Array);
    if (!members) return false;
    if (members->size() != 4) return f.fail("\"members\" is not a list of 4");
    for (size_t p = 0; p < 4; ++p) {
        const Json& m = (*members)[p];
        if (!m.is_object()) return f.fail("a member is not an object");
        const Json* name = f.need(m, "name", T::String);
        if (!name) return false;
        g.members[p] = name->get<std::string>();
        if (!f.integer(m, "no", g.member_no[p], 1, 20) ||
            !f.integer(m, "sex", g.member_sex[p], 1, 2)) {
            return false;
        }
    }
    const Json* start = f.need(v, "start", T::Object);
    // A missing "start" ends the condition before the pointer is followed. Note that "first" is
    // read from v, not from start.
    if (!start || !f.four(*start, "totals", g.totals) ||
        !f.integer(*start, "winner", g.winner, 0, 4) ||
        !f.integer(*start, "streak_player", g.streak_player, 0, 4) ||
        !f.integer(*start, "streak_count", g.streak_count, 0, 10) ||
        !f.integer(v, "first", g.first, 1, 4)) {
        return false;
    }
    const Json* deal = f.need(v, "deal", T::Array);
    if (!deal) return false;
    if (deal->size() != 4) return f.fail("\"deal\" is not a list of 4 hands");
    for (size_t p = 0; p < 4; ++p) {
        if (!f.ints((*deal)[p], "deal", g.deal[p].data(), 7, 1, 52)) return false;
    }
    const Json* draws = f.need(v, "draws", T::Array);
    if (!draws) return false;
    // Bounded before the resize, which takes its size from the file.
    if (draws->size() > kMaxDraws) return f.fail("\"draws\" is far too long");
    g.draws.resize(draws->size());
    if (!f.ints(*draws, "draws", g.draws.data(), g.draws.size(), 1, 52)) return false;
    const Json* moves = f.need(v, "moves", T::Array);
    if (!moves) return false;
    if (moves->size() > kMaxMoves) return f.fail("\"moves\" is far too long");
    for (const Json& m : *moves) {
        SeatMove sm;
        if (!read_move(f, m, sm)) return false;
        g.moves.push_back(sm);
    }
    const Json* finished = f.need(v, "finished", T::Bool);
    if (!finished) return false;
    g.finished = finished->get<bool>();
    // A finished game must have both lists; for an unfinished one they are not looked at, even
    // when present.
    if (g.finished &&
        (!f.four(v, "scores", g.scores) || !f.four(v, "totals_after", g.totals_after))) {
        return false;
    }
    std::string why;
    if (!plausible(g, why)) return f.fail(why);
    return true;
}

// The whole text as one JSON document, no deeper than kMaxDepth and with no key given twice in
// an object (which one would count is anyone's guess); false with the reason in plain words,
// never the bytes of the file.
bool parse_json(std::string_view text, Json& doc, std::string& reason) {
    // One set for each object, innermost last. So "match" may stand in every game of the list,
    // while two of them within one game are refused.
    std::vector<std::unordered_set<std::string>> keys;  // of the objects open
    const Json::parser_callback_t check = [&keys](int depth, Json::parse_event_t event,
                                                  Json& parsed) {
        // Throws because returning false would not end the parsing: the library would drop the
        // value and go on.
        if (depth > kMaxDepth) throw std::length_error("nested too deeply");
        if (event == Json::parse_event_t::object_start) keys.emplace_back();
        if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        if (event == Json::parse_event_t::key && !keys.empty()) {
            if (!keys.back().insert(parsed.get_ref<const std::string&>()).second) {
                throw std::length_error("a key given twice in an object");
            }
        }
        return true;
    };
    try {
        doc = Json::parse(text.begin(), text.end(), check);
        return true;
    } catch (const Json::parse_error& e) {
        const std::string what = e.what();
        const char* says = "a syntax error";
        // This test must come before the next: "unexpected end of input" contains "expected end of
        // input", so a cut-off text would otherwise be reported as text after the document.
        if (what.find("unexpected end of input") != std::string::npos) {
            says = "an unexpected end";
        } else if (what.find("expected end of input") != std::string::npos) {
            says = "text after the document";
        } else if (what.find("surrogate") != std::string::npos) {
            says = "a lone surrogate";
        } else if (what.find("UTF-8") != std::string::npos) {
            says = "text that is not UTF-8";
        }
        reason = std::string(says) + " at byte " + std::to_string(e.byte);
    } catch (const Json::out_of_range&) {
        // 1e999 ends here, as no double can hold it. 1e20 does parse, and Fields::integer()
        // refuses it later.
        reason = "a number too large for any record";
    } catch (const Json::exception&) {
        // Both library errors handled above derive from this one, so their handlers must stand
        // before it.
        reason = "a document this program cannot read";
    } catch (const std::length_error& e) {
        // Thrown by the callback above, with words already fit for the reader.
        reason = e.what();
    }
    return false;
}

}  // namespace

std::string encode_json(const std::vector<RecordedGame>& games) {
    std::string b = "{\"format\":\"";
    b += kFormatName;
    put_key(b, "\",\"version\":", kRecordVersion);
    b += ",\n \"games\":[";
    for (size_t i = 0; i < games.size(); ++i) {
        b += i ? ",\n  " : "\n  ";
        put_game(b, games[i]);
    }
    b += "]}\n";
    return b;
}

// Works from the outside in: JSON, format, version, then the games, so the reason names the
// outermost thing that is wrong. One bad game refuses the whole list, and out then keeps what it
// held.
bool decode_json(std::string_view text, std::vector<RecordedGame>& out, std::string& reason) {
    Json doc;
    std::string why;
    if (!parse_json(text, doc, why)) {
        reason = "not a Kavalo game record (not JSON: " + why + ")";
        return false;
    }
    const Json* format = member(doc, "format");
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != kFormatName) {
        reason = "not a Kavalo game record (no \"format\":\"kavalo-record\")";
        return false;
    }
    const Json* version_field = member(doc, "version");
    int64_t version = 0;
    if (!version_field || !whole(*version_field, version) || version < 1) {
        reason = "a Kavalo game record without a version";
        return false;
    }
    // Refused before the games are looked at, as a newer version may lay them out differently.
    if (version > kRecordVersion) {
        reason = "a Kavalo game record of version " + std::to_string(version) +
                 ", newer than this program reads (" + std::to_string(kRecordVersion) + ")";
        return false;
    }
    const Json* games = member(doc, "games");
    if (!games || !games->is_array()) {
        reason = "a damaged Kavalo game record: \"games\" is missing";
        return false;
    }
    std::vector<RecordedGame> read;
    for (size_t i = 0; i < games->size(); ++i) {
        // Messages written through f land directly in the caller's reason. Games count from 1
        // there: index 2 is reported as game 3.
        Fields f{reason, "a damaged Kavalo game record: game " + std::to_string(i + 1) + ": "};
        RecordedGame g;
        if (!read_game(f, (*games)[i], g)) return false;
        read.push_back(std::move(g));
    }
    out = std::move(read);
    return true;
}

bool read_record_file(const std::string& path, std::vector<RecordedGame>& out,
                      std::string& reason) {
    const int fd = open_regular_file(path.c_str(), kMaxFile);
    if (fd < 0) {
        reason = "cannot read " + path + ": not a readable file of at most 64 MB";
        return false;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal broke in before any data came, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Built before the file is closed, because closing may change errno.
            reason = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!decode_json(bytes, out, reason)) {
        reason = path + ": " + reason;
        return false;
    }
    return true;
}

// Writes beside the target and renames at the end, so a failed write leaves an earlier file at
// `path` as it was, and a reader of `path` does not meet a half-written one.
bool write_record_file(const std::string& path, const std::vector<RecordedGame>& games,
                       std::string& reason) {
    const std::string text = encode_json(games);
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        reason = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Kept because fclose() below may overwrite errno; it is used only when the write itself fell
    // short.
    const int err = errno;
    // fclose() stands first so that the file is closed whatever happened, and because buffered
    // data may fail to go out only then. rename() runs only when both the write and the close went
    // well.
    if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
        reason = "cannot write " + path + ": " + std::strerror(written ? errno : err);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kavalo
