// The serial list as Tilmo reads it from its file: encodings, line ends,
// records and fields, and the index that finds for every serial the record
// that a scan of the sorted lines finds.
#include <gtest/gtest.h>

#include <QChar>
#include <QLocale>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "viewer/core/SerialList.h"
#include "viewer/formats/FolderNames.h"

using namespace tilmo;

namespace {

// Puts the byte order mark first, then each 16-bit unit with its high byte first or last.
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// Goes through a real file, so that decoding is tested along with parsing. The folder is local to
// this call, so the returned table must not depend on the file.
TSerialTable Load(const std::string& bytes)
{
    testsupport::TempDir dir("serials");
    testsupport::WriteText(dir.File("psx_serials.txt"), bytes);
    TSerialTable table;
    LoadSerials(dir.File("psx_serials.txt"), table);
    return table;
}

// The look-up as a scan: the lines in their sorted order, the first whose
// key equals the serial without regard to case.
QString ScanLookup(const QStringList& lines, const QString& serial)
{
    const std::vector<QString> all(lines.begin(), lines.end());
    // CaselessOrder yields positions in the list, not lines, so duplicates are met in sorted order
    // and the first match decides.
    for (size_t i : CaselessOrder(all)) {
        const qsizetype tab = all[i].indexOf(u'\t');
        // The key is trimmed before it is compared, while the value is taken as it stands after
        // the first TAB.
        if (tab >= 0 && all[i].left(tab).trimmed().compare(serial, Qt::CaseInsensitive) == 0)
            return all[i].mid(tab + 1);
    }
    return QString();
}

}  // namespace

TEST(SerialList, ReadFromItsFile)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* serial;
        QString value;  // empty: no record
    };
    // The dash U+2013 has a high byte other than 0, so it would come out wrong if only the low
    // bytes were read.
    const std::u16string utf16 = u"SLUS_012.34\tNTSC-U\t1\t650MB\t1/1\tCaf\u00E9 \u2013 One\tn\r\n";
    // A mark left in the text would become part of the first key and hide it. In the Windows-1252
    // case the lone byte E9 is not valid UTF-8, and 80 is the euro sign. The text with a NUL is
    // built with an explicit length, as a plain literal would end there. Blanks around a value are
    // cut but its outer TABs stay, since they hold empty fields. Of two duplicates the one with
    // value A wins though it comes second in the file.
    const Case cases[] = {
        {"UTF-8 mark before the first key", "\xEF\xBB\xBFSLUS_012.34\tNTSC-U\t1\t\t\tCaf\xC3\xA9\tn\r\n", "SLUS_012.34",
         QString::fromUtf8("NTSC-U\t1\t\t\tCaf\xC3\xA9\tn")},
        {"UTF-16 LE", Utf16(utf16, false), "slus_012.34",
         QString::fromUtf8("NTSC-U\t1\t650MB\t1/1\tCaf\xC3\xA9 \xE2\x80\x93 One\tn")},
        {"UTF-16 BE", Utf16(utf16, true), "SLUS_012.34",
         QString::fromUtf8("NTSC-U\t1\t650MB\t1/1\tCaf\xC3\xA9 \xE2\x80\x93 One\tn")},
        {"Windows-1252", "SLES_000.01\tPAL\t\t\t\tPok\xE9mon \x80\r\n", "SLES_000.01",
         QString::fromUtf8("PAL\t\t\t\tPok\xC3\xA9mon \xE2\x82\xAC")},
        {"empty fields keep their places", "SCES_000.01\t\tCD\t\t\tOther\t\r\n", "SCES_000.01",
         QStringLiteral("\tCD\t\t\tOther\t")},
        {"blanks around the key", "  slus_600.00 \t PAL \r\n", "SLUS_600.00", QStringLiteral("PAL")},
        {"a line without a TAB", "SLUS_700.00 PAL\r\n", "SLUS_700.00", QString()},
        {"lone LF and CR", "SLUS_800.00\tA\nSLUS_801.00\tB\rSLUS_802.00\tC", "SLUS_801.00", QStringLiteral("B")},
        {"the text ends at a NUL", std::string("SLUS_900.00\tA\r\n\0SLUS_901.00\tB\r\n", 30), "SLUS_901.00", QString()},
        {"a leading TAB is the empty key", "\tnothing\r\n", "", QStringLiteral("nothing")},
        // Of the records of one key, in any case, the one whose line sorts first.
        {"duplicate, upper case first", "slus_100.00\tB\r\nSLUS_100.00\tA\r\n", "slus_100.00", QStringLiteral("A")},
        {"duplicate, lower case first", "SLUS_200.00\tB\r\nslus_200.00\tA\r\n", "SLUS_200.00", QStringLiteral("A")},
        {"duplicate lines equal but for case", "slus_300.00\tx\r\nSLUS_300.00\tX\r\n", "Slus_300.00",
         QStringLiteral("X")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TSerialTable table = Load(c.bytes);
        EXPECT_EQ(SerialInfoOf(table, QString::fromUtf8(c.serial)), c.value);
        // Asked again in lower case, to show that the case of the question does not change the
        // answer.
        EXPECT_EQ(SerialInfoOf(table, QString::fromUtf8(c.serial).toLower()), c.value);
    }
    EXPECT_TRUE(Load("").Serials.isEmpty());
    TSerialTable missing;
    // A file that cannot be found gives an empty table, with no exception.
    LoadSerials("/nonexistent/psx_serials.txt", missing);
    EXPECT_TRUE(missing.Serials.isEmpty());
    // Lines without a TAB are no records; the others all are.
    EXPECT_EQ(Load("no tab here\r\nA\t1\r\nB\t2\r\na\t3\r\n").Serials.size(), 3);
}

TEST(SerialList, TheIndexAnswersAsTheScanOfTheSortedLines)
{
    QStringList lines;
    const char* const cases[] = {"SLUS", "slus", "Slus", "SLUs"};
    for (int i = 0; i < 300; ++i) {
        const QString key =
            QStringLiteral("%1_%2.%3").arg(QLatin1String(cases[i % 4])).arg(i % 40, 3, 10, QChar(u'0')).arg(i % 7);
        lines << key + QStringLiteral("\t") + QString(QChar(u'a' + i % 26)) +
                     (i % 3 ? QStringLiteral("X") : QStringLiteral("x")) + QStringLiteral("\t") + QString::number(i);
    }
    // Letters outside ASCII, each pair one letter in two cases: U+1E9E is the capital form of
    // U+00DF. Folding only A to Z would keep them apart.
    lines << QStringLiteral("\u00C9T\u00C9_001.00\tupper") << QStringLiteral("\u00E9t\u00E9_001.00\tlower")
          << QStringLiteral("\u1E9E_1.0\tsharp") << QStringLiteral("\u00DF_1.0\tss");
    // The table is built anew under each default locale, since a sort that follows the locale
    // could pick another duplicate.
    for (const char* locale : {"C", "en_US", "sv_SE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        TSerialTable table;
        ParseSerials(lines.join(QStringLiteral("\r\n")), table);
        for (const QString& line : lines) {
            const QString key = line.left(line.indexOf(u'\t'));
            // The last form matches no key, so both look-ups must come back empty.
            for (const QString& serial : {key, key.toUpper(), key.toLower(), key + QStringLiteral("x")})
                EXPECT_EQ(SerialInfoOf(table, serial), ScanLookup(lines, serial)) << serial.toStdString();
        }
    }
    // The default locale belongs to the whole process; left as it is, it would carry over into
    // later tests.
    QLocale::setDefault(QLocale::c());
}

// The index is keyed by case folding; the scan compares as Qt does without
// regard to case. The two agree on every character and its other cases.
TEST(SerialList, CaseFoldingEqualsQtsCaselessComparison)
{
    int disagreements = 0;
    for (char32_t c = 0; c < 0x110000; ++c) {
        // Values from D800 to DFFF are halves of surrogate pairs, not characters of their own.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString s = QString::fromUcs4(&c, 1);
        const char32_t others[] = {QChar::toUpper(c), QChar::toLower(c), QChar::toTitleCase(c), QChar::toCaseFolded(c)};
        for (const char32_t o : others) {
            const QString t = QString::fromUcs4(&o, 1) + QStringLiteral("_1");
            const QString u = s + QStringLiteral("_1");
            // Adds 1 when one method calls the two strings equal and the other does not. Counting
            // keeps more than four million comparisons down to one check at the end.
            disagreements += (u.compare(t, Qt::CaseInsensitive) == 0) != (u.toCaseFolded() == t.toCaseFolded());
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(SerialList, LooksUpWithoutCaseAndCutsFields)
{
    tilmo::TSerialTable t;
    // Mixes both line ends and has blanks around one key. The middle line has no TAB, so two
    // records remain.
    tilmo::ParseSerials(QStringLiteral("SLUS_012.34\tNTSC-U\t1\t\t\tExample Game\tnotes\r\n"
                                       "no tab here\n"
                                       "  SCES_000.01 \t\tCD\t\t\tOther\t\n"),
                        t);
    ASSERT_EQ(t.Serials.size(), 2);
    // Fields are counted from 0 in the value, after the key: NTSC-U is 0, two empty ones are 2 and
    // 3, and the title is 4.
    EXPECT_EQ(tilmo::TabField(tilmo::SerialInfoOf(t, QStringLiteral("slus_012.34")), 4),
              QStringLiteral("Example Game"));
    const QString other = tilmo::SerialInfoOf(t, QStringLiteral("SCES_000.01"));
    EXPECT_EQ(tilmo::TabField(other, 0), QString());  // an empty region keeps its place
    EXPECT_EQ(tilmo::TabField(other, 4), QStringLiteral("Other"));
    EXPECT_EQ(tilmo::SerialInfoOf(t, QStringLiteral("nothing")), QString());
    EXPECT_EQ(tilmo::TabField(QStringLiteral("one"), 0), QStringLiteral("one"));
    // An index past the last field or below 0 gives an empty string, not an error.
    EXPECT_EQ(tilmo::TabField(QStringLiteral("one"), 1), QString());
    EXPECT_EQ(tilmo::TabField(QStringLiteral("a\tb"), -1), QString());
    // The value ends with a TAB, so field 5 exists but is empty; the result looks the same as for
    // a missing field.
    EXPECT_EQ(tilmo::TabField(other, 5), QString());
}
