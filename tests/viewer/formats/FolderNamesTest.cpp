// Names as bytes: the text shown for them, their caseless key, and the
// listing's order, in the C locale and in a locale with its own collation.
#include <gtest/gtest.h>

#include <QLocale>
#include <string>
#include <vector>

#include "viewer/formats/FolderNames.h"

using namespace tilmo;

namespace {
using Strings = std::vector<std::string>;

struct LocaleScope {
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};
}  // namespace

TEST(FolderNames, KeysAreEqualWithoutRegardToCaseAndKeepInvalidNamesApart)
{
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        {"TWIN.000", "twin.000", true},
        {"SLUS_012.34.000.pic", "slus_012.34.000.PIC", true},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", true},  // ÉTÉ, été
        {"\xC5\xBF.pic", "s.pic", true},                   // long s folds to s
        {"caf\xE9", "CAF\xC9", true},                      // not UTF-8: its bytes as Latin-1
        {"caf\xE9", "caf\xE8", false},
        {"caf\xE9", "caf\xEF\xBF\xBD", false},  // never equal to a valid name, U+FFFD included
        {"caf\xE9", "caf\xC3\xA9", false},
        {"a", "b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(NameKey(c.a) == NameKey(c.b), c.equal);
    }
    EXPECT_EQ(NameText("caf\xE9.000"), QString::fromUtf8("caf\xEF\xBF\xBD.000"));
    EXPECT_EQ(NameText("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
}

TEST(FolderNames, TheListingsOrder)
{
    Strings twins{"b", "B", "a", "A"};
    SortNames(twins);
    EXPECT_EQ(twins, (Strings{"A", "a", "B", "b"}));  // case decides only between equals

    // Names shown alike keep a fixed order by their bytes.
    Strings shownAlike{"caf\xE9", "caf\xE8", "caf\xEF\xBF\xBD"};
    SortNames(shownAlike);
    EXPECT_EQ(shownAlike, (Strings{"caf\xE8", "caf\xE9", "caf\xEF\xBF\xBD"}));

    const Strings names{"\xC3\xA9"
                        "clair",
                        "fig",
                        "Apple",
                        "apple",
                        "_x",
                        "10",
                        "9",
                        "caf\xE9",
                        "Zed"};
    for (const char* locale : {"C", "en_US"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scope(locale);
        Strings sorted = names;
        SortNames(sorted);
        // NameLess is the same order, pair by pair.
        for (size_t i = 0; i < sorted.size(); ++i)
            for (size_t j = 0; j < sorted.size(); ++j)
                EXPECT_EQ(NameLess(sorted[i], sorted[j]), i < j) << sorted[i] << " " << sorted[j];
    }
    // The locale's collation decides beyond case: é before f in English,
    // after it by code point in the C locale.
    {
        const LocaleScope scope("en_US");
        EXPECT_TRUE(NameLess("\xC3\xA9"
                             "clair",
                             "fig"));
    }
    EXPECT_FALSE(NameLess("\xC3\xA9"
                          "clair",
                          "fig"));
}
