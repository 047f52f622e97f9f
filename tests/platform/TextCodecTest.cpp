/*
 * Checks how bytes become text and back. Decoding goes by the mark if there is one, then tries
 * UTF-8, and takes Windows-1252 for what is left; encoding goes the other way and gives nothing
 * when the text does not fit. The tables pair bytes with the encoding and the text expected for
 * them.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/TextCodec.h"

using plat::TextEncoding;

namespace {
template <size_t N> std::string Bytes(const char (&s)[N]) { return std::string(s, N - 1); }

// Builds the text from single UTF-16 units, because a lone surrogate cannot be written as valid
// UTF-8.
QString Units(std::initializer_list<char16_t> units)
{
    QString out;
    for (char16_t u : units)
        out.append(QChar(u));
    return out;
}
}  // namespace

TEST(TextCodec, DecodesByMarkThenUtf8ThenCp1252)
{
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        QString text;
    };
    // The mark outranks the content: E9 after a UTF-8 mark becomes U+FFFD, while without the mark
    // it turns the whole text into Windows-1252. A lone surrogate is kept, and an odd last byte is
    // left out of the text.
    const Case cases[] = {
        {"plain", TextEncoding::Utf8, QStringLiteral("plain")},
        {"", TextEncoding::Utf8, QString()},
        {"\xEF\xBB\xBFmark", TextEncoding::Utf8Marked, QStringLiteral("mark")},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", TextEncoding::Utf8Marked, Units({0xFEFF, u'x'})},  // only the mark goes
        {"\xEF\xBB\xBF"
         "caf\xE9",
         TextEncoding::Utf8Marked, Units({u'c', u'a', u'f', 0xFFFD})},
        {Bytes("\xFF\xFEh\0i\0"), TextEncoding::Utf16LE, QStringLiteral("hi")},
        {Bytes("\xFE\xFF\0h\0i"), TextEncoding::Utf16BE, QStringLiteral("hi")},
        {Bytes("\xFF\xFE\x03\xD8h\0\x7A"), TextEncoding::Utf16LE, Units({0xD803, u'h'})},  // lone surrogate, odd byte
        {Bytes("\xFF\xFE\xFF\xFEx\0"), TextEncoding::Utf16LE, Units({0xFEFF, u'x'})},
        {"caf\xC3\xA9", TextEncoding::Utf8, QString::fromUtf8("caf\xC3\xA9")},      // valid UTF-8
        {"\xEF\xBB", TextEncoding::Cp1252, QString::fromUtf8("\xC3\xAF\xC2\xBB")},  // a mark cut short
        {"caf\xE9", TextEncoding::Cp1252, QString::fromUtf8("caf\xC3\xA9")},        // Windows-1252
        {"\x80 \x9F \x81", TextEncoding::Cp1252, Units({0x20AC, u' ', 0x0178, u' ', 0x0081})},
        {"\xC0\xAF", TextEncoding::Cp1252, QString::fromUtf8("\xC3\x80\xC2\xAF")},  // overlong: not UTF-8
        {"\xED\xA0\x80", TextEncoding::Cp1252, QString::fromUtf8("\xC3\xAD\xC2\xA0\xE2\x82\xAC")},  // surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::DetectEncoding(c.bytes), c.encoding) << c.bytes;
        EXPECT_EQ(plat::DecodeText(c.bytes), c.text) << c.bytes;
    }
    // DecodeUtf8 looks for no mark and so keeps it as U+FEFF, where DecodeText would drop it.
    EXPECT_EQ(plat::DecodeUtf8("\xEF\xBB\xBFx"), Units({0xFEFF, u'x'}));
}

TEST(TextCodec, EncodesInTheFilesOwnEncodingOrRefuses)
{
    struct Case {
        QString text;
        TextEncoding encoding;
        std::optional<std::string> bytes;
    };
    const QString mixed = QString::fromUtf8("\xC3\xA9\xE2\x82\xAC");  // e acute, euro sign
    // The marked encoding returns no mark, only the bytes of the text. A lone surrogate is refused
    // for UTF-8 but passes into UTF-16 as the unit it is.
    const Case cases[] = {
        {mixed, TextEncoding::Utf8, "\xC3\xA9\xE2\x82\xAC"},
        {mixed, TextEncoding::Utf8Marked, "\xC3\xA9\xE2\x82\xAC"},
        {mixed, TextEncoding::Cp1252, "\xE9\x80"},
        {mixed, TextEncoding::Utf16LE, Bytes("\xE9\0\xAC\x20")},
        {mixed, TextEncoding::Utf16BE, Bytes("\0\xE9\x20\xAC")},
        {Units({0x0081, 0x009D}), TextEncoding::Cp1252, "\x81\x9D"},  // the undefined slots come back
        {Units({0x0080}), TextEncoding::Cp1252, std::nullopt},        // a C1 control that the table replaced
        {QString::fromUtf8("\xCE\xA9"), TextEncoding::Cp1252, std::nullopt},
        {Units({0xD803}), TextEncoding::Utf8, std::nullopt},
        {Units({0xD803}), TextEncoding::Utf16LE, "\x03\xD8"},
        {Units({0xD83D, 0xDE00}), TextEncoding::Utf8, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::EncodeAs(c.text, c.encoding), c.bytes) << c.text.toStdString();

    // Each byte must survive the way to Unicode and back, the undefined slots included.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(plat::UnicodeToCp1252(plat::Cp1252ToUnicode(static_cast<unsigned char>(b))), b) << b;
}

TEST(TextCodec, SplitsLinesAtEveryBreak)
{
    EXPECT_EQ(plat::SplitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    // A final break ends its line and opens no new one, so two breaks after "a" give one empty
    // line.
    EXPECT_EQ(plat::SplitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_EQ(plat::SplitLines(QString()), QStringList());
}

TEST(TextCodec, WritesUtf8WithoutMark) { EXPECT_EQ(plat::EncodeAnsi(QString::fromUtf8("caf\xC3\xA9")), "caf\xC3\xA9"); }
