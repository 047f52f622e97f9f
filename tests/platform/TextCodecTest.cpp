#include <gtest/gtest.h>

#include <QStringList>

#include "platform/TextCodec.h"

TEST(TextCodec, DecodesByMarkThenUtf8ThenCp1252)
{
    struct Case { std::string bytes; QString text; };
    const Case cases[] = {
        {"plain", QStringLiteral("plain")},
        {"\xEF\xBB\xBFmark", QStringLiteral("mark")},
        {std::string("\xFF\xFEh\0i\0", 6), QStringLiteral("hi")},
        {std::string("\xFE\xFF\0h\0i", 6), QStringLiteral("hi")},
        {"caf\xC3\xA9", QString::fromUtf8("caf\xC3\xA9")},          // valid UTF-8
        {"caf\xE9", QString::fromUtf8("caf\xC3\xA9")},              // Windows-1252
        {"\x80 \x9F", QString::fromUtf8("\xE2\x82\xAC \xC5\xB8")},  // euro sign, Y with diaeresis
        {"\xC0\xAF", QString::fromUtf8("\xC3\x80\xC2\xAF")},        // overlong: not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::DecodeText(c.bytes), c.text) << c.bytes;
}

TEST(TextCodec, SplitsLinesAtEveryBreak)
{
    EXPECT_EQ(plat::SplitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(plat::SplitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_EQ(plat::SplitLines(QString()), QStringList());
}

TEST(TextCodec, WritesUtf8WithoutMark)
{
    EXPECT_EQ(plat::EncodeAnsi(QString::fromUtf8("caf\xC3\xA9")), "caf\xC3\xA9");
}
