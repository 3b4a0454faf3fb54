#include "record/record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/json_text.h"
#include "common/regular_file.h"
#include "record/json.h"
#include "record/packing.h"

namespace kavalo {

namespace {

constexpr char kMagic[] = "KVR";  // then one byte of version
constexpr const char* kFormatName = "kavalo-record";
// Far above any game (about a hundred moves); a bound for damaged lengths.
constexpr size_t kMaxMoves = 4096;
constexpr size_t kMaxDraws = 512;
constexpr size_t kMaxRaw = 1 << 20;
constexpr size_t kMaxName = 256;
constexpr uintmax_t kMaxFile = 64u << 20;

const char* const kKindNames[] = {"pass",  "tietoi", "kan", "pon",    "chi",
                                  "seven", "group",  "run", "discard"};
constexpr int kKinds = 9;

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
        if (i < m.n ? !in(s, 1, 8) : s != 0) return (reason = "a move with a bad slot"), false;
    }
    if (!in(m.onto, 0, 52)) return (reason = "a move onto no card"), false;
    const bool meld = m.kind == MoveKind::Kan || m.kind == MoveKind::Pon || m.kind == MoveKind::Chi;
    if (m.claims && !meld) return (reason = "a claim that is no call"), false;
    return true;
}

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
    if (g.winner != 0 && g.first != g.winner) {
        reason = "the first turn is not the last winner's";
        return false;
    }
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
    if (g.finished) {
        put_four(raw, g.scores);
        put_four(raw, g.totals_after);
    }

    return packing::pack(kMagic, kRecordVersion, raw);
}

bool decode_binary(std::string_view bytes, RecordedGame& out, std::string& reason) {
    std::string raw;
    int version = 0;
    const packing::Unpacked u =
        packing::unpack(bytes, kMagic, kRecordVersion, kMaxRaw, raw, version);
    if (u != packing::Unpacked::Ok) {
        reason = packing::refusal(u, version, kRecordVersion, "game record");
        return false;
    }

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
        for (int32_t& c : hand) c = r.byte();
    }
    const uint64_t draws = r.varint();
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

void put_game(std::string& b, const RecordedGame& g) {
    put_key(b, "{\"match\":", g.match);
    put_key(b, ",\"game\":", g.game);
    put_key(b, ",\"person_seat\":", g.person_seat);
    b += ",\n   \"members\":[";
    for (size_t p = 0; p < 4; ++p) {
        if (p) b += ',';
        b += "{\"name\":";
        json::put_string(b, g.members[p]);
        put_key(b, ",\"no\":", g.member_no[p]);
        put_key(b, ",\"sex\":", g.member_sex[p]);
        b += '}';
    }
    b += "],\n   \"start\":{\"totals\":";
    put_ints(b, g.totals.data(), 4);
    put_key(b, ",\"winner\":", g.winner);
    put_key(b, ",\"streak_player\":", g.streak_player);
    put_key(b, ",\"streak_count\":", g.streak_count);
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

// Reading: each getter names the field that is missing or wrong.
struct Fields {
    std::string& reason;
    std::string where;

    bool fail(const std::string& what) {
        reason = where + what;
        return false;
    }
    const json::Value* need(const json::Value& obj, const char* key, json::Value::Type type) {
        const json::Value* v = obj.find(key);
        if (!v) {
            fail(std::string("\"") + key + "\" is missing");
            return nullptr;
        }
        if (v->type != type) {
            fail(std::string("\"") + key + "\" has the wrong type");
            return nullptr;
        }
        return v;
    }
    bool integer(const json::Value& obj, const char* key, int32_t& out, int64_t lo, int64_t hi) {
        const json::Value* v = need(obj, key, json::Value::Type::Int);
        if (!v) return false;
        if (!in(v->i, lo, hi)) return fail(std::string("\"") + key + "\" is out of range");
        out = static_cast<int32_t>(v->i);
        return true;
    }
    bool ints(const json::Value& arr, const char* key, int32_t* out, size_t n, int64_t lo,
              int64_t hi) {
        if (arr.type != json::Value::Type::Array || arr.a.size() != n) {
            return fail(std::string("\"") + key + "\" is not a list of " + std::to_string(n));
        }
        for (size_t i = 0; i < n; ++i) {
            if (arr.a[i].type != json::Value::Type::Int || !in(arr.a[i].i, lo, hi)) {
                return fail(std::string("\"") + key + "\" holds a bad value");
            }
            out[i] = static_cast<int32_t>(arr.a[i].i);
        }
        return true;
    }
    bool four(const json::Value& obj, const char* key, std::array<int32_t, 4>& out) {
        const json::Value* v = need(obj, key, json::Value::Type::Array);
        return v && ints(*v, key, out.data(), 4, -kBig, kBig);
    }
};

bool read_move(Fields& f, const json::Value& v, SeatMove& sm) {
    if (v.type != json::Value::Type::Object) return f.fail("a move is not an object");
    if (!f.integer(v, "p", sm.seat, 1, 4)) return false;
    const json::Value* kind = f.need(v, "move", json::Value::Type::String);
    if (!kind) return false;
    int k = 0;
    while (k < kKinds && kind->s != kKindNames[k]) ++k;
    if (k == kKinds) return f.fail("a move of an unknown kind \"" + kind->s + "\"");
    sm.move = Move{};
    sm.move.kind = static_cast<MoveKind>(k);
    if (const json::Value* c = v.find("claims")) {
        if (c->type != json::Value::Type::Bool) return f.fail("\"claims\" is not true or false");
        sm.move.claims = c->b;
    }
    if (const json::Value* s = v.find("slots")) {
        if (s->type != json::Value::Type::Array || s->a.empty() || s->a.size() > 4) {
            return f.fail("\"slots\" is not a list of 1 to 4");
        }
        sm.move.n = static_cast<int>(s->a.size());
        if (!f.ints(*s, "slots", sm.move.slot.data(), s->a.size(), 1, 8)) return false;
    }
    if (v.find("onto") && !f.integer(v, "onto", sm.move.onto, 1, 52)) return false;
    return true;
}

bool read_game(Fields& f, const json::Value& v, RecordedGame& g) {
    using T = json::Value::Type;
    if (v.type != T::Object) return f.fail("a game is not an object");
    if (!f.integer(v, "match", g.match, 1, 1000000000) || !f.integer(v, "game", g.game, 1, 10) ||
        !f.integer(v, "person_seat", g.person_seat, 0, 4)) {
        return false;
    }
    const json::Value* members = f.need(v, "members", T::Array);
    if (!members) return false;
    if (members->a.size() != 4) return f.fail("\"members\" is not a list of 4");
    for (size_t p = 0; p < 4; ++p) {
        const json::Value& m = members->a[p];
        if (m.type != T::Object) return f.fail("a member is not an object");
        const json::Value* name = f.need(m, "name", T::String);
        if (!name) return false;
        g.members[p] = name->s;
        if (!f.integer(m, "no", g.member_no[p], 1, 20) ||
            !f.integer(m, "sex", g.member_sex[p], 1, 2)) {
            return false;
        }
    }
    const json::Value* start = f.need(v, "start", T::Object);
    if (!start || !f.four(*start, "totals", g.totals) ||
        !f.integer(*start, "winner", g.winner, 0, 4) ||
        !f.integer(*start, "streak_player", g.streak_player, 0, 4) ||
        !f.integer(*start, "streak_count", g.streak_count, 0, 10) ||
        !f.integer(v, "first", g.first, 1, 4)) {
        return false;
    }
    const json::Value* deal = f.need(v, "deal", T::Array);
    if (!deal) return false;
    if (deal->a.size() != 4) return f.fail("\"deal\" is not a list of 4 hands");
    for (size_t p = 0; p < 4; ++p) {
        if (!f.ints(deal->a[p], "deal", g.deal[p].data(), 7, 1, 52)) return false;
    }
    const json::Value* draws = f.need(v, "draws", T::Array);
    if (!draws) return false;
    if (draws->a.size() > kMaxDraws) return f.fail("\"draws\" is far too long");
    g.draws.resize(draws->a.size());
    if (!f.ints(*draws, "draws", g.draws.data(), g.draws.size(), 1, 52)) return false;
    const json::Value* moves = f.need(v, "moves", T::Array);
    if (!moves) return false;
    if (moves->a.size() > kMaxMoves) return f.fail("\"moves\" is far too long");
    for (const json::Value& m : moves->a) {
        SeatMove sm;
        if (!read_move(f, m, sm)) return false;
        g.moves.push_back(sm);
    }
    const json::Value* finished = f.need(v, "finished", T::Bool);
    if (!finished) return false;
    g.finished = finished->b;
    if (g.finished &&
        (!f.four(v, "scores", g.scores) || !f.four(v, "totals_after", g.totals_after))) {
        return false;
    }
    std::string why;
    if (!plausible(g, why)) return f.fail(why);
    return true;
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

bool decode_json(std::string_view text, std::vector<RecordedGame>& out, std::string& reason) {
    json::Value doc;
    std::string why;
    if (!json::parse(text, doc, why)) {
        reason = "not a Kavalo game record (not JSON: " + why + ")";
        return false;
    }
    const json::Value* format = doc.find("format");
    if (!format || format->type != json::Value::Type::String || format->s != kFormatName) {
        reason = "not a Kavalo game record (no \"format\":\"kavalo-record\")";
        return false;
    }
    const json::Value* version = doc.find("version");
    if (!version || version->type != json::Value::Type::Int || version->i < 1) {
        reason = "a Kavalo game record without a version";
        return false;
    }
    if (version->i > kRecordVersion) {
        reason = "a Kavalo game record of version " + std::to_string(version->i) +
                 ", newer than this program reads (" + std::to_string(kRecordVersion) + ")";
        return false;
    }
    const json::Value* games = doc.find("games");
    if (!games || games->type != json::Value::Type::Array) {
        reason = "a damaged Kavalo game record: \"games\" is missing";
        return false;
    }
    std::vector<RecordedGame> read;
    for (size_t i = 0; i < games->a.size(); ++i) {
        Fields f{reason, "a damaged Kavalo game record: game " + std::to_string(i + 1) + ": "};
        RecordedGame g;
        if (!read_game(f, games->a[i], g)) return false;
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
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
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
    const int err = errno;
    if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
        reason = "cannot write " + path + ": " + std::strerror(written ? errno : err);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kavalo
