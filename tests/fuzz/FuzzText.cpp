/*
 * Compares the program's text code with a second, plainer reading of the same fuzz input.
 * RunTextCodec checks decoding, encoding and line splitting by round trips; RunSerials lets
 * Kestrum write a serial list and Tilmo load it; RunOffsetText holds the offset parser against
 * PlainOffset. The helpers in the unnamed namespace are the plain models for these comparisons. A
 * mismatch ends in Check, which aborts.
 */
#include <QString>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/TextCodec.h"
#include "serialconv/Kestrum.h"
#include "serialconv/SerialList.h"
#include "tests/fuzz/FuzzEntries.h"
#include "tests/fuzz/FuzzSupport.h"
#include "viewer/core/OffsetText.h"
#include "viewer/core/SerialList.h"

namespace fuzz {

namespace {

QByteArray AsQBytes(std::string_view b) { return QByteArray(b.data(), static_cast<qsizetype>(b.size())); }

// Lines joined by LF, as SplitLines should see them.
QString Normalised(QString text)
{
    // CRLF has to go first: with lone CRs replaced before it, one CRLF would become two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // A final line end starts no further line, so one LF goes: "a\n\n" becomes "a\n", the lines
    // "a" and "".
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// Cuts characters up to U+0020, control characters included, from both ends. keepTabs spares tabs,
// which separate a record's fields, so empty fields at its ends survive. A text of blanks alone
// gives an empty string.
QString Trim(const QString& s, bool keepTabs)
{
    auto blank = [keepTabs](QChar c) { return c.unicode() <= 32 && !(keepTabs && c == u'\t'); };
    qsizetype a = 0, b = s.size();
    while (a < b && blank(s[a]))
        ++a;
    while (b > a && blank(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

// The offset field's rule read plainly: blanks, a sign, a prefix, digits.
std::optional<int64_t> PlainOffset(const QString& t)
{
    // Skips spaces alone; a tab in front, a second sign or a blank after the digits reaches the
    // digit loop and is refused there.
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    const bool negative = i < t.size() && t[i] == u'-';
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    bool hex = false;
    if (t.mid(i, 2).compare(QStringLiteral("0x"), Qt::CaseInsensitive) == 0) {
        hex = true;
        i += 2;
    } else if (i < t.size() && (t[i] == u'$' || t[i] == u'x' || t[i] == u'X')) {
        hex = true;
        ++i;
    }
    const QString digits = t.mid(i);
    if (digits.isEmpty())
        return std::nullopt;
    // 128 bits leave room for one more step from the cap: 2^64 * 16 + 15 fits. The loop goes on
    // after capping, so a bad digit later is still met.
    unsigned __int128 v = 0;
    for (const QChar c : digits) {
        const int d = c >= u'0' && c <= u'9'          ? c.unicode() - u'0'
                      : hex && c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
                      : hex && c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                                                      : -1;
        if (d < 0)
            return std::nullopt;
        v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
        if (v > (static_cast<unsigned __int128>(1) << 64))
            v = static_cast<unsigned __int128>(1) << 64;  // too large either way
    }
    // The hex rule goes by value, not by digit count: $FFFFFFFF and $0FFFFFFFF both give -1, while
    // $100000000 stays 4294967296. Exactly 2^63 passes only as a decimal with a minus.
    __int128 result;
    if (hex && v <= 0xFFFFFFFFu)
        result = static_cast<int32_t>(static_cast<uint32_t>(v));  // eight digits' worth: the 32-bit pattern
    else if (const auto limit = static_cast<unsigned __int128>(1) << 63;
             v > limit || (v == limit && (hex || !negative)))
        return std::nullopt;
    else
        result = static_cast<__int128>(v);
    // Negated in 128 bits, so "-$80000000" turns -2147483648 into 2147483648, and a negated 2^63
    // becomes the lowest int64_t.
    if (negative)
        result = -result;
    return static_cast<int64_t>(result);
}

}  // namespace

void RunTextCodec(const uint8_t* data, size_t size)
{
    const std::string_view b(reinterpret_cast<const char*>(data), size);
    const plat::TextEncoding encoding = plat::DetectEncoding(b);
    const size_t mark = plat::MarkSize(encoding);
    // EncodeAs is expected to write no mark, so the marked encodings compare their round trip with
    // body.
    const std::string_view body = b.substr(mark);
    const QString text = plat::DecodeText(b);
    Check(text == plat::DecodeAs(body, encoding), "DecodeText is DecodeAs after the mark");

    // Against Qt's UTF-8 decoder: valid exactly when the bytes come back.
    const bool valid = plat::IsValidUtf8(b);
    // A bad sequence decodes to U+FFFD, which encodes to other bytes than it came from, so the
    // comparison fails for invalid input.
    Check(valid == (plat::DecodeUtf8(b).toUtf8() == AsQBytes(b)), "UTF-8 validity as Qt decodes");
    switch (encoding) {
    case plat::TextEncoding::Utf8:
        Check(valid && text == QString::fromUtf8(AsQBytes(b)), "valid UTF-8 reads as UTF-8");
        Check(plat::EncodeAs(text, encoding) == std::string(b), "UTF-8 round trip");
        break;
    case plat::TextEncoding::Cp1252:
        Check(!valid && text.size() == static_cast<qsizetype>(b.size()), "one character a byte");
        Check(plat::EncodeAs(text, encoding) == std::string(b), "Windows-1252 round trip");
        break;
    case plat::TextEncoding::Utf16LE:
    case plat::TextEncoding::Utf16BE:
        Check(text.size() == static_cast<qsizetype>(body.size() / 2), "one character a unit");
        // An odd last byte belongs to no unit and is left out: a body of 5 bytes has to give 4
        // back.
        Check(plat::EncodeAs(text, encoding) == std::string(body.substr(0, body.size() & ~size_t{1})),
              "UTF-16 round trip, lone surrogates too");
        break;
    case plat::TextEncoding::Utf8Marked:
        // A mark may stand before bytes that are not UTF-8; those lose information in decoding, so
        // they have no round trip to check.
        if (plat::IsValidUtf8(body))
            Check(plat::EncodeAs(text, encoding) == std::string(body), "marked UTF-8 round trip");
        break;
    }
    Check(plat::SplitLines(text).join(u'\n') == Normalised(text), "lines split at every end");

    // Any 16-bit text encodes in every encoding that can hold it and decodes back.
    const QString units = plat::DecodeAs(b, plat::TextEncoding::Utf16LE);
    // UTF-8 may refuse a lone surrogate and Windows-1252 a character outside its table, but a
    // refusal by UTF-16 fails the check.
    for (const plat::TextEncoding e :
         {plat::TextEncoding::Utf8, plat::TextEncoding::Utf16BE, plat::TextEncoding::Cp1252}) {
        const std::optional<std::string> encoded = plat::EncodeAs(units, e);
        if (encoded)
            Check(plat::DecodeAs(*encoded, e) == units, "encoded text decodes back");
        else
            Check(e != plat::TextEncoding::Utf16BE, "UTF-16 holds every unit");
    }
}

void RunSerials(const uint8_t* data, size_t size)
{
    // Kestrum starts in a/b but its list is read from two folders up, so the work folder needs
    // both levels.
    const std::string work = Folder() + "kestrum/a/b/";
    Put("kestrum/a/b/kestrum.txt", data, size);
    std::istringstream in("\n");
    std::ostringstream out, err;
    Check(kestrum::Run(in, out, err, work) == 0, "Kestrum ends normally");
    const std::string list = ReadBack(Folder() + "kestrum/psx_serials.txt");
    Check(plat::IsValidUtf8(list), "the serial list is UTF-8");

    // What Kestrum meant to write, one record a line of the game list.
    const QStringList lines = plat::SplitLines(plat::DecodeText({reinterpret_cast<const char*>(data), size}));
    // One builder takes the whole list in file order, since a duplicate shows only against earlier
    // records. Duplicates are written too: each line adds to expectedBytes whatever Take returns.
    kestrum::SerialListBuilder builder;
    std::string expectedBytes;
    int duplicates = 0;
    for (const QString& line : lines) {
        kestrum::SerialRecord record = kestrum::CutRecord(kestrum::ToText(line));
        duplicates += builder.Take(record);
        expectedBytes += kestrum::FormatRecord(record);
    }
    Check(list == expectedBytes, "one record a line");
    Check(std::count(list.begin(), list.end(), '\n') == lines.size(), "one line a record");
    const std::string console = out.str();
    Check(console.starts_with("Starting...\n") && console.ends_with("Finished.\n"), "console texts");
    size_t reported = 0;  // lines that start so (a name may hold the words too)
    // Needs the check above that the console ends in LF. Without a final LF, find would return
    // npos, and npos + 1 is 0, so the loop would start over. 20 is the length of "Duplicate
    // detected: ".
    for (size_t at = 0; at < console.size(); at = console.find('\n', at) + 1)
        reported += console.compare(at, 20, "Duplicate detected: ") == 0;
    Check(reported == static_cast<size_t>(duplicates), "every duplicate reported");

    // Tilmo reads the records up to the first NUL (its rule for the file),
    // each as its key and the six other fields.
    tilmo::TSerialTable table;
    tilmo::LoadSerials(Folder() + "kestrum/psx_serials.txt", table);
    Check(table.Serials.size() == table.SerialInfo.size(), "table columns");
    QString read = plat::DecodeUtf8(list);
    if (const qsizetype nul = read.indexOf(QChar(0)); nul >= 0)
        read.truncate(nul);
    std::vector<std::pair<QString, QString>> expected, got;
    for (const QString& record : plat::SplitLines(read)) {
        // The first tab ends the key; later tabs belong to the rest. A line without a tab, such as
        // one the NUL cut short, is expected to give no row.
        const qsizetype tab = record.indexOf(u'\t');
        if (tab >= 0)
            expected.emplace_back(Trim(record.left(tab), false), Trim(record.mid(tab + 1), true));
    }
    for (qsizetype i = 0; i < table.Serials.size(); ++i)
        got.emplace_back(table.Serials[i], table.SerialInfo[i]);
    // The table's order need not be the file's, so both sides are sorted; repeated records stay in
    // and must match in number too.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    Check(got == expected, "Tilmo reads every record Kestrum wrote");
    // A few look-ups (each one scans the table).
    for (size_t i = 0; i < expected.size(); i += 1 + expected.size() / 8) {
        // The step keeps this to eight look-ups at most: 100 records give a step of 13 and the
        // indexes 0 to 91.
        const QString& serial = expected[i].first;
        const QString found = tilmo::SerialInfoOf(table, serial);
        Check(std::any_of(expected.begin(), expected.end(),
                          [&](const auto& e) {
                              // Records of one serial may differ in their other fields, so the
                              // text of any of them passes.
                              return e.first.compare(serial, Qt::CaseInsensitive) == 0 && e.second == found;
                          }),
              "a look-up finds a record of that serial");
    }
}

void RunOffsetText(const uint8_t* data, size_t size)
{
    const std::string_view b(reinterpret_cast<const char*>(data), size);
    // The field's text as typed (UTF-8) and as any 16-bit units.
    for (const QString& text : {plat::DecodeUtf8(b), plat::DecodeAs(b, plat::TextEncoding::Utf16LE)}) {
        const std::optional<int64_t> value = tilmo::ParseOffsetText(text);
        // Refusals are compared as well: two empty optionals are equal, an empty one and a value
        // are not.
        Check(value == PlainOffset(text), "the offset rule");
        // The decimal text avoids the 32-bit hex rule: $FFFFFFFF gives -1, which has to read back
        // from "-1".
        if (value)
            Check(tilmo::ParseOffsetText(QString::number(*value)) == value, "decimal text of a value reads back");
    }
}

}  // namespace fuzz
