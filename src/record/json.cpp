/*
 * Reads JSON text into a tree of Value and writes strings back as JSON literals. parse() empties
 * the result and hands it to Parser, which walks the text once: value() looks at one character and
 * picks the routine for that kind, and array() and object() call value() again for what they hold.
 * These routines share pos_, which only moves forward. The first failure is kept in error_ and
 * passed up as false until document() adds the byte offset; the Value may then be half filled, so
 * it counts only when parse() returns true.
 */
#include "record/json.h"

#include <charconv>

namespace kavalo::json {

const Value* Value::find(const std::string& key) const {
    if (type != Type::Object) return nullptr;
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &it->second;
}

namespace {

// The outermost value has depth 0 and each array or object around a value adds 1, so a value at
// depth 32 is read and one at 33 is refused. As value(), array() and object() call each other,
// this also bounds the use of the stack.
constexpr int kMaxDepth = 32;

class Parser {
  public:
    explicit Parser(std::string_view t) : t_(t) {}

    bool document(Value& out, std::string& reason) {
        skip_space();
        if (!value(out, 0)) {
            reason = error_ + " at byte " + std::to_string(pos_);
            return false;
        }
        skip_space();
        // Only white space may follow the value: `{} 1` reads its object and is then refused at
        // byte 3.
        if (pos_ != t_.size()) {
            reason = "text after the document at byte " + std::to_string(pos_);
            return false;
        }
        return true;
    }

  private:
    bool fail(const char* what) {
        error_ = what;
        return false;
    }
    void skip_space() {
        while (pos_ < t_.size() &&
               (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\n' || t_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // value() has looked at the first letter only, so the whole word is compared here. substr()
    // stops at the end of the text, so a cut-off `tru` just fails to match.
    bool literal(std::string_view word) {
        if (t_.substr(pos_, word.size()) != word) return fail("not JSON");
        pos_ += word.size();
        return true;
    }

    bool value(Value& v, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        if (pos_ >= t_.size()) return fail("unexpected end");
        const char c = t_[pos_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v.type = Value::Type::String;
            return string(v.s);
        }
        if (c == 't' || c == 'f') {
            v.type = Value::Type::Bool;
            v.b = c == 't';
            return literal(v.b ? "true" : "false");
        }
        if (c == 'n') {
            v.type = Value::Type::Null;
            return literal("null");
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number(v);
        return fail("not JSON");
    }

    bool number(Value& v) {
        const size_t start = pos_;
        if (t_[pos_] == '-') ++pos_;
        while (pos_ < t_.size() && t_[pos_] >= '0' && t_[pos_] <= '9') ++pos_;
        // The digits are behind us; a point or an exponent here, as in `1.5` or `2e3`, gets its
        // own message instead of passing for stray text.
        if (pos_ < t_.size() && (t_[pos_] == '.' || t_[pos_] == 'e' || t_[pos_] == 'E')) {
            return fail("a number that is not whole");
        }
        const auto r = std::from_chars(t_.data() + start, t_.data() + pos_, v.i);
        // Digits beyond int64_t are reported through ec: 9223372036854775807 is read,
        // 9223372036854775808 is refused.
        if (r.ec != std::errc() || r.ptr != t_.data() + pos_) return fail("a number out of range");
        v.type = Value::Type::Int;
        return true;
    }

    // Appends one code point as one to four bytes: the lead byte tells the length and each further
    // byte carries six bits. U+20AC gives E2 82 AC. Surrogates are not tested here; string() has
    // turned them away or joined them before.
    static void put_utf8(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(uint32_t& cp) {
        if (pos_ + 4 > t_.size()) return fail("unexpected end");
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = t_[pos_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') {
                cp |= static_cast<uint32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                cp |= static_cast<uint32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                cp |= static_cast<uint32_t>(h - 'A' + 10);
            } else {
                return fail("a bad \\u escape");
            }
        }
        return true;
    }

    bool string(std::string& s) {
        ++pos_;  // the opening quote
        s.clear();
        while (pos_ < t_.size()) {
            // Unsigned, so that bytes from 0x80 up, the parts of longer UTF-8 characters, are not
            // taken for control characters below.
            const auto c = static_cast<unsigned char>(t_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return fail("a control character in a string");
            if (c != '\\') {
                s += static_cast<char>(c);
                ++pos_;
                continue;
            }
            // A text that ends right after a backslash leaves the loop and is reported as
            // unterminated.
            if (++pos_ >= t_.size()) break;
            const char e = t_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    s += e;
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        uint32_t lo = 0;
                        if (t_.substr(pos_, 2) != "\\u") return fail("a lone surrogate");
                        pos_ += 2;
                        if (!hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF) return fail("a lone surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return fail("a lone surrogate");
                    }
                    put_utf8(s, cp);
                    break;
                }
                default:
                    return fail("a bad escape");
            }
        }
        return fail("an unterminated string");
    }

    bool array(Value& v, int depth) {
        v.type = Value::Type::Array;
        ++pos_;
        skip_space();
        // The empty array is settled before the loop, because the loop demands a value after each
        // comma and so refuses `[1,]`.
        if (pos_ < t_.size() && t_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            skip_space();
            v.a.emplace_back();
            if (!value(v.a.back(), depth + 1)) return false;
            skip_space();
            if (pos_ >= t_.size()) return fail("unexpected end");
            if (t_[pos_] == ']') {
                ++pos_;
                return true;
            }
            if (t_[pos_] != ',') return fail("a missing comma");
            ++pos_;
        }
    }

    bool object(Value& v, int depth) {
        v.type = Value::Type::Object;
        ++pos_;
        skip_space();
        if (pos_ < t_.size() && t_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skip_space();
            if (pos_ >= t_.size() || t_[pos_] != '"') return fail("a missing key");
            std::string key;
            if (!string(key)) return false;
            skip_space();
            if (pos_ >= t_.size() || t_[pos_] != ':') return fail("a missing colon");
            ++pos_;
            skip_space();
            Value member;
            if (!value(member, depth + 1)) return false;
            // emplace() leaves an entry that is already there alone and says so in `second`, which
            // is how a repeated key shows.
            if (!v.o.emplace(std::move(key), std::move(member)).second) {
                return fail("a key given twice");
            }
            skip_space();
            if (pos_ >= t_.size()) return fail("unexpected end");
            if (t_[pos_] == '}') {
                ++pos_;
                return true;
            }
            if (t_[pos_] != ',') return fail("a missing comma");
            ++pos_;
        }
    }

    std::string_view t_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

bool parse(std::string_view text, Value& out, std::string& reason) {
    // Clears what an earlier parse left behind, since array() and object() add to the containers
    // they are given.
    out = Value{};
    return Parser(text).document(out, reason);
}

void put_string(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

}  // namespace kavalo::json
