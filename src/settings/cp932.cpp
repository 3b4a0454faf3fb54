/*
 * Converts text between CP932, UTF-8 and UTF-16 and checks UTF-8 by hand. The iconv conversions
 * share one loop, which hands each unconvertible spot to a callback that writes a replacement and
 * says how far to skip, so bad input never stops a conversion. The CP932 directions keep one
 * descriptor per thread and have fallbacks for a system where iconv cannot open them.
 */
#include "settings/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace kavalo::cp932 {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One iconv descriptor per direction and thread, reset before every use.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() {
        // Null buffers put iconv back in its initial state, so nothing left by an earlier text or
        // a bad sequence affects the next call.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

  private:
    iconv_t cd_;
};

Converter& decoder() {
    // A descriptor carries conversion state and must not be used by two threads at once, hence one
    // for each thread, opened on first use.
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& encoder() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

// Runs iconv over the whole input; at each byte it cannot convert, `on_bad` appends a
// replacement and answers how many input bytes to skip.
template <class OnBad>
std::string convert(Converter& conv, std::string_view in, std::size_t out_factor, OnBad on_bad) {
    std::string out;
    out.reserve(in.size() * out_factor + 16);
    iconv_t cd = conv.get();
    char buf[4096];
    std::size_t pos = 0;
    while (pos < in.size()) {
        char* src = const_cast<char*>(in.data() + pos);
        std::size_t src_left = in.size() - pos;
        char* dst = buf;
        std::size_t dst_left = sizeof buf;
        std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        // Saved at once, because the append below may allocate and change errno.
        const int err = errno;
        out.append(buf, static_cast<std::size_t>(dst - buf));
        pos = in.size() - src_left;
        // E2BIG only means that buf is full: the output so far is kept and the loop goes on from
        // the new pos.
        if (r != static_cast<std::size_t>(-1) || err == E2BIG) continue;
        // on_bad must answer at least 1 or the loop would never end. An answer past the end of the
        // input is harmless, since the loop only tests pos < in.size().
        pos += on_bad(out, pos);  // EILSEQ, or EINVAL for a sequence cut at the end
        cd = conv.get();
    }
    return out;
}

}  // namespace

// Length of the well-formed sequence starting at i, or 0 if there is none; i must be inside s. The
// narrowed second-byte ranges reject overlong forms (after E0 and F0), surrogates (after ED) and
// values above U+10FFFF (after F4).
std::size_t utf8_seq_len(std::string_view s, std::size_t i) {
    auto at = [&](std::size_t k) -> unsigned { return static_cast<unsigned char>(s[k]); };
    const unsigned c = at(i);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    }
    return n;
}

// Bad input is replaced byte by byte: a text ending in E3 81, a three-byte sequence cut short,
// gets two replacement characters.
std::string clean_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_seq_len(s, i);
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string to_utf8(std::string_view in) {
    Converter& conv = decoder();
    if (!conv.ok()) {  // no CP932 tables installed: keep ASCII, mark the rest
        std::string out;
        for (unsigned char c : in) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += kReplacement;
            }
        }
        return out;
    }
    // The factor 3 reserves for the half-width katakana, where one CP932 byte becomes three UTF-8
    // bytes.
    return convert(conv, in, 3, [&](std::string& out, std::size_t pos) -> std::size_t {
        out += kReplacement;
        // A lead byte with a possible trail byte is one broken character, not two.
        const bool pair = pos + 1 < in.size() && is_lead(static_cast<unsigned char>(in[pos])) &&
                          is_trail(static_cast<unsigned char>(in[pos + 1]));
        return pair ? 2 : 1;
    });
}

std::string from_utf8(std::string_view in) {
    Converter& conv = encoder();
    if (!conv.ok()) {
        std::string out;
        for (std::size_t i = 0; i < in.size();) {
            const std::size_t n = utf8_seq_len(in, i);
            // A whole multibyte character gives a single '?', and so does each malformed byte.
            out += n == 1 ? in[i] : '?';
            i += n == 0 ? 1 : n;
        }
        return out;
    }
    return convert(conv, in, 1, [&](std::string& out, std::size_t pos) -> std::size_t {
        out += '?';
        const std::size_t n = utf8_seq_len(in, pos);
        return n == 0 ? 1 : n;
    });
}

// Runs a real conversion and discards its output; one call of the callback is enough for false, so
// malformed UTF-8 fails too. Without a converter nothing can be tested and the answer is true.
bool encodable(std::string_view utf8) {
    Converter& conv = encoder();
    if (!conv.ok()) return true;
    bool ok = true;
    convert(conv, utf8, 1, [&](std::string&, std::size_t pos) -> std::size_t {
        ok = false;
        const std::size_t n = utf8_seq_len(utf8, pos);
        return n == 0 ? 1 : n;
    });
    return ok;
}

bool is_valid_utf8(std::string_view s, bool* has_multibyte) {
    bool multi = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_seq_len(s, i);
        if (n == 0) return false;
        multi = multi || n > 1;
        i += n;
    }
    // Written only for valid text; after a false result the caller's variable is unchanged.
    if (has_multibyte) *has_multibyte = multi;
    return true;
}

std::string utf16_to_utf8(std::string_view in, bool little_endian) {
    Converter conv("UTF-8", little_endian ? "UTF-16LE" : "UTF-16BE");
    if (!conv.ok()) return {};
    return convert(conv, in, 2, [&](std::string& out, std::size_t) -> std::size_t {
        out += kReplacement;
        // Skips one whole 16-bit unit, so the following units stay aligned.
        return 2;
    });
}

}  // namespace kavalo::cp932
