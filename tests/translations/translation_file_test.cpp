// Every .ts of the build (English today): every source text has a finished translation that
// keeps the source's placeholders, line breaks and menu mnemonic, and holds no Japanese.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

#include "japanese.h"

namespace {

// One `<message>` element. If it has no `<translation>`, both type and translation stay empty, so
// the type check passes and the check for blank text reports it.
struct Message {
    QString source;
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete" or empty
    qint64 line = 0;
};

// The text of the current element; <byte value="xd"/> stands for a character XML cannot hold.
QString element_text(QXmlStreamReader& xml) {
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) text += xml.text();
        if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value("value").toString().toInt(nullptr, 16));
        // The reader reports `<byte/>` as a start and an end; stopping at that end would lose the
        // rest of the text.
        if (xml.isEndElement() && xml.name() != QLatin1String("byte")) break;
    }
    return text;
}

std::vector<Message> read_ts(const QString& path) {
    QFile f(path);
    // EXPECT, as ASSERT cannot be used in a function that returns a value; after a failed open the
    // list stays empty and the size check ends the test.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&f);
    std::vector<Message> out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("message")) {
            out.push_back({});
            out.back().line = xml.lineNumber();
        } else if (xml.name() == QLatin1String("source") && !out.empty()) {
            out.back().source = element_text(xml);
        } else if (xml.name() == QLatin1String("translation") && !out.empty()) {
            // The type must be read first: element_text moves the reader on to the closing tag,
            // where the attributes are gone.
            out.back().type = xml.attributes().value("type").toString();
            out.back().translation = element_text(xml);
        }
    }
    // atEnd() also holds after a parse error, so without this a file broken halfway would pass as
    // a shorter one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// As a set, order and repeats don't count: "%2 of %1" matches "%1: %2". The greedy digits keep
// "%10" apart from "%1".
QSet<QString> placeholders(const QString& s) {
    QSet<QString> out;
    static const QRegularExpression re(QStringLiteral("%[0-9]+"));
    for (const auto& m : re.globalMatch(s)) out.insert(m.captured());
    return out;
}

bool has_mnemonic(const QString& s) {
    // "&File" matches; "A & B" and "A && B" don't, since a space or a second & follows. Only
    // presence is compared, so the letter may differ.
    static const QRegularExpression re(QStringLiteral("&[^& ]"));
    return re.match(s).hasMatch();
}

// Every .ts of the build: each is checked the same way.
QStringList ts_files() {
    return QStringLiteral(KAVALO_TS_FILES).split(QLatin1Char('|'));
}

TEST(TranslationFile, EveryTextHasAFinishedEnglishTextOfTheSameShape) {
    const QStringList files = ts_files();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const std::vector<Message> messages = read_ts(file);
        // With no messages the loop below would check nothing and pass.
        ASSERT_GT(messages.size(), 200u);
        for (const Message& m : messages) {
            SCOPED_TRACE("line " + std::to_string(m.line) + ": " + m.source.toStdString());
            EXPECT_TRUE(m.type.isEmpty()) << "translation type=\"" << m.type.toStdString() << "\"";
            EXPECT_FALSE(m.translation.trimmed().isEmpty());
            EXPECT_EQ(kavalo::test::japanese_in(m.translation), QString());
            EXPECT_EQ(placeholders(m.translation), placeholders(m.source));
            EXPECT_EQ(m.translation.count(QLatin1Char('\n')), m.source.count(QLatin1Char('\n')));
            EXPECT_EQ(m.translation.count(QLatin1Char('\r')), m.source.count(QLatin1Char('\r')));
            EXPECT_EQ(has_mnemonic(m.translation), has_mnemonic(m.source));
        }
    }
}

TEST(TranslationFile, JapaneseDetectorFindsEveryScriptOfTheSources) {
    using kavalo::test::japanese_in;
    for (const char* s : {"ぽ", "カ", "ｶ", "漢", "１", "。", "　", "Ｃ"})
        EXPECT_FALSE(japanese_in(QString::fromUtf8(s)).isEmpty()) << s;
    // Symbols such as □ (U+25A1), × (U+00D7) and → (U+2192) lie outside the detector's ranges, so
    // translations may keep them.
    for (const char* s : {"Kan! ", "□ Rules", "number × 10", "a → b", "Game 10", "(1)"})
        EXPECT_TRUE(japanese_in(QString::fromUtf8(s)).isEmpty()) << s;
}

}  // namespace
