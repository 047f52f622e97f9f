/*
 * Runs ParseOffsetText over a table of typed texts and compares each result with the expected
 * 64-bit offset, or with nullopt where the text must be rejected. The cases are independent of one
 * another, so a new rule needs only a new row.
 */
#include <gtest/gtest.h>

#include <limits>

#include "viewer/core/OffsetText.h"

using tilmo::ParseOffsetText;

TEST(OffsetText, Table)
{
    struct Case {
        const char* text;
        std::optional<int64_t> want;
    };
    // Leading spaces are accepted, trailing ones are not. Eight hex digits wrap as a signed 32-bit
    // value, so $FFFFFFFF is -1, but $100000000 and decimal 2147483648 keep their full positive
    // value.
    const Case cases[] = {
        {"0", 0},
        {"16", 16},
        {"  16", 16},
        {"+16", 16},
        {"-16", -16},
        {"0x10", 16},
        {"0X10", 16},
        {"$10", 16},
        {"x1f", 31},
        {"XFF", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483648LL},
        {"2147483647", 2147483647},
        {"2147483648", 2147483648LL},
        {"-2147483648", -2147483648LL},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"$100000000", 4294967296LL},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"16 ", std::nullopt},
        {"1 6", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"\t16", std::nullopt},
        {"--1", std::nullopt},
        {"0x-1", std::nullopt},
        {"$g", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseOffsetText(QString::fromLatin1(c.text)), c.want) << '"' << c.text << '"';
}
