/*
 * Turns numbers, strings and moves into compact bytes and reads them back. The put_ functions
 * append to a string, which pack() compresses and sets behind a small header; unpack() tests that
 * header through open_frame() and lets refusal() put a failure into words. The fields carry no
 * marks, so Reader must be asked for them in the order they were written. Its ok_ flag stays false
 * once it is false, so a caller can read a run of fields and test ok() once at the end.
 */
#include "record/packing.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <utility>

namespace kavalo::packing {

void put_varint(std::string& b, uint64_t v) {
    // Seven bits to a byte, lowest first; a set top bit says that more follow. 300 becomes AC 02.
    while (v >= 0x80) {
        b += static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    b += static_cast<char>(v);
}

void put_signed(std::string& b, int64_t v) {
    // The shift by 63 gives all ones for a negative number, which moves the sign into the lowest
    // bit: 0, -1, 1, -2 become 0, 1, 2, 3.
    put_varint(b, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

void put_double(std::string& b, double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) b += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

int32_t Reader::byte() {
    if (!ok_ || pos_ >= b_.size()) {
        ok_ = false;
        return 0;
    }
    return static_cast<unsigned char>(b_[pos_++]);
}

uint64_t Reader::varint() {
    uint64_t v = 0;
    // Ten bytes at most, with shifts 0 to 63. A number that goes on beyond them or runs into the
    // end spoils the reader.
    for (int shift = 0; ok_ && shift < 64; shift += 7) {
        if (pos_ >= b_.size()) break;
        const auto c = static_cast<unsigned char>(b_[pos_++]);
        v |= static_cast<uint64_t>(c & 0x7F) << shift;
        if ((c & 0x80) == 0) return v;
    }
    ok_ = false;
    return 0;
}

int64_t Reader::wide(int64_t lo, int64_t hi) {
    const uint64_t u = varint();
    // Undoes put_signed(): an odd u flips all bits of u >> 1, so 5 becomes 2 and then -3.
    const auto v = static_cast<int64_t>((u >> 1) ^ (~(u & 1) + 1));
    if (v < lo || v > hi) ok_ = false;
    return ok_ ? v : 0;
}

int32_t Reader::small(int64_t lo, int64_t hi) {
    return static_cast<int32_t>(wide(lo, hi));
}

double Reader::real() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(byte()) << (8 * i);
    const auto v = std::bit_cast<double>(bits);
    if (!std::isfinite(v)) ok_ = false;
    return ok_ ? v : 0;
}

std::string Reader::text(size_t max) {
    const uint64_t n = varint();
    // n is compared with what is left instead of being added to pos_, where a huge n could wrap
    // round.
    if (!ok_ || n > max || n > b_.size() - pos_) {
        ok_ = false;
        return {};
    }
    std::string s(b_.substr(pos_, n));
    pos_ += n;
    return s;
}

// For seat 3, kind number 3, a claim and slots 2 and 5 the bytes are A3 22 50: (3 - 1) << 6 with
// 0x20 and 3, then the count 2 beside slot 2, then slot 5 beside an empty one.
void put_move(std::string& b, int32_t seat, const Move& m) {
    const bool onto = m.onto != 0;
    b += static_cast<char>(((seat - 1) << 6) | (m.claims ? 0x20 : 0) | (onto ? 0x10 : 0) |
                           static_cast<int>(m.kind));
    b += static_cast<char>((m.n << 4) | m.slot[0]);
    if (m.n > 1) b += static_cast<char>((m.slot[1] << 4) | m.slot[2]);
    if (m.n > 3) b += static_cast<char>(m.slot[3]);
    if (onto) b += static_cast<char>(m.onto);
}

void get_move(Reader& r, int32_t& seat, Move& m) {
    m = Move{};
    const int32_t a = r.byte();
    const int32_t b = r.byte();
    seat = (a >> 6) + 1;
    m.claims = (a & 0x20) != 0;
    const bool onto = (a & 0x10) != 0;
    // Reading goes on after this, so the caller must test ok() before it uses the move.
    if ((a & 15) > static_cast<int>(MoveKind::Discard)) r.spoil();
    m.kind = static_cast<MoveKind>(a & 15);
    m.n = b >> 4;
    m.slot[0] = b & 15;
    if (m.n > 1) {
        const int32_t c = r.byte();
        m.slot[1] = c >> 4;
        m.slot[2] = c & 15;
    }
    if (m.n > 3) m.slot[3] = r.byte();
    if (onto) m.onto = r.byte();
}

std::string pack(std::string_view magic, int version, const std::string& fields) {
    uLongf size = compressBound(static_cast<uLong>(fields.size()));
    std::string out(magic.substr(0, 3));
    out += static_cast<char>(version);
    put_varint(out, fields.size());
    const size_t head = out.size();
    // Room for the worst case; compress2() puts the real length into size, and the second resize
    // cuts off the rest.
    out.resize(head + size);
    compress2(reinterpret_cast<Bytef*>(&out[head]), &size,
              reinterpret_cast<const Bytef*>(fields.data()), static_cast<uLong>(fields.size()), 9);
    out.resize(head + size);
    return out;
}

namespace {

enum class Unpacked { Ok, OtherMagic, OtherVersion, BadLength, DoesNotUnpack };

Unpacked open_frame(std::string_view bytes, std::string_view magic, int newest, size_t max_fields,
                    std::string& fields, int& version) {
    if (bytes.size() < 5 || bytes.substr(0, 3) != magic.substr(0, 3)) return Unpacked::OtherMagic;
    version = static_cast<unsigned char>(bytes[3]);
    if (version < 1 || version > newest) return Unpacked::OtherVersion;
    // Reader does not tell its position, so the end of the length varint is found by hand: its
    // last byte is the first without the top bit.
    size_t head_len = 4;
    while (head_len < bytes.size() && (static_cast<unsigned char>(bytes[head_len]) & 0x80)) {
        ++head_len;
    }
    ++head_len;
    Reader head(bytes.substr(4));
    const uint64_t size = head.varint();
    // Tested before raw is made, so a damaged length cannot ask for more than max_fields bytes.
    if (!head.ok() || size == 0 || size > max_fields || head_len > bytes.size()) {
        return Unpacked::BadLength;
    }
    std::string raw(size, '\0');
    uLongf got = static_cast<uLongf>(size);
    const std::string_view packed = bytes.substr(head_len);
    // got goes in as the room and comes out as the bytes written, so data that unpack to fewer
    // than size bytes are refused too.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &got,
                   reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        got != size) {
        return Unpacked::DoesNotUnpack;
    }
    fields = std::move(raw);
    return Unpacked::Ok;
}

std::string refusal(Unpacked u, int version, int newest, const std::string& what) {
    switch (u) {
        case Unpacked::Ok:
            break;
        case Unpacked::OtherMagic:
            return "not a Kavalo " + what;
        case Unpacked::OtherVersion:
            if (version == 0) return "a damaged " + what + " (version 0)";
            return "a " + what + " of version " + std::to_string(version) +
                   ", newer than this program reads (" + std::to_string(newest) + ")";
        case Unpacked::BadLength:
            return "a damaged " + what + " (its length)";
        case Unpacked::DoesNotUnpack:
            return "a damaged " + what + " (it does not unpack)";
    }
    return {};
}

}  // namespace

bool unpack(std::string_view bytes, std::string_view magic, int newest, size_t max_fields,
            const std::string& what, std::string& fields, std::string& reason) {
    int version = 0;
    const Unpacked u = open_frame(bytes, magic, newest, max_fields, fields, version);
    if (u == Unpacked::Ok) return true;
    reason = refusal(u, version, newest, what);
    return false;
}

}  // namespace kavalo::packing
