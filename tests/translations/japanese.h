#pragma once
// Finds Japanese text: kana, kanji, half-width katakana, full-width letters and digits and
// the Japanese punctuation and ideographic space.

#include <QString>

namespace kavalo::test {

inline bool is_japanese(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) ||  // CJK punctuation, hiragana, katakana
           (u >= 0x3400 && u <= 0x4DBF) ||  // kanji, extension A
           (u >= 0x4E00 && u <= 0x9FFF) ||  // kanji
           (u >= 0xFF01 && u <= 0xFF9F) ||  // full-width forms, half-width katakana
           (u >= 0x2460 && u <= 0x24FF);    // circled digits
}

// The Japanese characters of s, empty when there are none.
inline QString japanese_in(const QString& s) {
    QString out;
    for (QChar c : s)
        if (is_japanese(c)) out += c;
    return out;
}

}  // namespace kavalo::test
