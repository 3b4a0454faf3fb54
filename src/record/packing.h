#pragma once
// The pieces of Kavalo's compact binary forms (a game's record, a game's review): varints,
// a bounded reader, a Move in two to five bytes, and the frame around the packed fields (three
// bytes of magic, one of version, the fields' length as a varint, the fields packed with zlib).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/move.h"

namespace kavalo::packing {

void put_varint(std::string& b, uint64_t v);
// Zig-zag, so that small negative numbers stay short.
void put_signed(std::string& b, int64_t v);
// A double by its bits, little-endian, so that it reads back exactly.
void put_double(std::string& b, double v);

// Reads what the writers above wrote; any read past the end or out of its bounds spoils it, and
// a spoilt reader answers zeros from then on.
class Reader {
  public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool ok() const { return ok_; }
    void spoil() { ok_ = false; }
    bool at_end() const { return pos_ == b_.size(); }
    int32_t byte();
    uint64_t varint();
    // A zig-zag number within [lo, hi].
    int32_t small(int64_t lo, int64_t hi);
    // A zig-zag number of 64 bits within [lo, hi].
    int64_t wide(int64_t lo, int64_t hi);
    // A finite double.
    double real();
    // A length and that many bytes, at most max.
    std::string text(size_t max);

  private:
    std::string_view b_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// A move and its seat (1-4): seat, claim, lay-off flag and kind; the count and the first slot;
// two slots to a byte; the fourth slot; the card it goes onto. The fields must be in range
// (plausible, record.h) to read back the same.
void put_move(std::string& b, int32_t seat, const Move& m);
// Spoils the reader on a kind that does not exist; the slots and onto are left to the caller's
// plausibility check.
void get_move(Reader& r, int32_t& seat, Move& m);

// The frame: magic (three bytes), version (one byte), the length of `fields`, zlib level 9.
std::string pack(std::string_view magic, int version, const std::string& fields);

// Opens the frame of a form named `what` (e.g. "game record") into `fields`: false, with the
// reason in plain words, for another magic, a version 0 or above `newest`, a damaged length or
// one above max_fields, or bytes that do not unpack to that length.
bool unpack(std::string_view bytes, std::string_view magic, int newest, size_t max_fields,
            const std::string& what, std::string& fields, std::string& reason);

}  // namespace kavalo::packing
