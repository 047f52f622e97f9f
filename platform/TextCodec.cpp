/*
 * Turns file bytes into QString text and back. DecodeText lets DetectEncoding choose from the mark
 * or by validation, cuts the mark off and passes the rest to DecodeAs. EncodeAs goes the other way
 * without adding a mark, so a caller that needs one must put it in front itself. The functions
 * keep no state between calls; both Windows-1252 directions share one constant table.
 */
#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringList>

namespace plat {

namespace {
// 0x80..0x9F of Windows-1252; the five undefined slots keep their C1 value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool HasLoneSurrogate(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A high unit followed by a low one is a whole pair, and both are stepped over. A high
        // unit at the end, or a low one met first, falls through to the test below.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}
}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80];
    return byte;
}

std::optional<unsigned char> UnicodeToCp1252(char16_t c)
{
    // U+0080 to U+009F must not take this shortcut, because most of those bytes stand for other
    // characters. U+20AC is found at index 0 and gives 0x80, U+0081 at index 1 gives 0x81, while
    // U+0080 is not in the table and has no byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        uint32_t cp = 0;
        // C0 and C1 could only begin overlong forms, and bytes from F5 up only values past
        // U+10FFFF, so they are refused with stray continuation bytes. That is why the two-byte
        // form needs no overlong test later.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else
            return false;
        // A sequence cut off by the end of the text is invalid; this test also keeps the loop
        // below within the bytes.
        if (i + static_cast<size_t>(len) > n)
            return false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

TextEncoding DetectEncoding(std::string_view b)
{
    auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() >= 2 && u(0) == 0xFF && u(1) == 0xFE)
        return TextEncoding::Utf16LE;
    if (b.size() >= 2 && u(0) == 0xFE && u(1) == 0xFF)
        return TextEncoding::Utf16BE;
    // This must come before the validation: the mark is itself valid UTF-8, so such a file would
    // otherwise count as unmarked and keep U+FEFF as its first character.
    if (b.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF)
        return TextEncoding::Utf8Marked;
    return IsValidUtf8(b) ? TextEncoding::Utf8 : TextEncoding::Cp1252;
}

size_t MarkSize(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Marked: return 3;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: return 2;
    case TextEncoding::Utf8:
    case TextEncoding::Cp1252: return 0;
    }
    return 0;
}

QString DecodeUtf8(std::string_view bytes)
{
    // Stateless makes a sequence cut off at the end an error at once, instead of being held back
    // for a next call that never comes.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString DecodeAs(std::string_view b, TextEncoding encoding)
{
    auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    switch (encoding) {
    case TextEncoding::Utf8Marked:
    case TextEncoding::Utf8: return DecodeUtf8(b);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool le = encoding == TextEncoding::Utf16LE;
        // The halved size rounds down, as the loop's bound does: 5 bytes give 2 units and the last
        // byte is ignored. The two must agree, since the string starts uninitialized and each slot
        // has to be written.
        QString out(static_cast<qsizetype>(b.size() / 2), Qt::Uninitialized);
        for (size_t i = 0; i + 1 < b.size(); i += 2)
            out[static_cast<qsizetype>(i / 2)] = QChar(
                static_cast<char16_t>(le ? (u(i) | (u(i + 1) << 8)) : ((u(i) << 8) | u(i + 1))));
        return out;
    }
    case TextEncoding::Cp1252: {
        QString out(static_cast<qsizetype>(b.size()), Qt::Uninitialized);
        for (size_t i = 0; i < b.size(); ++i)
            out[static_cast<qsizetype>(i)] = QChar(Cp1252ToUnicode(u(i)));
        return out;
    }
    }
    return QString();
}

QString DecodeText(std::string_view b)
{
    const TextEncoding encoding = DetectEncoding(b);
    // The cut cannot run past the end, because a marked encoding is reported only when the whole
    // mark is present.
    return DecodeAs(b.substr(MarkSize(encoding)), encoding);
}

std::optional<std::string> EncodeAs(const QString& text, TextEncoding encoding)
{
    std::string out;
    switch (encoding) {
    case TextEncoding::Utf8Marked:
    case TextEncoding::Utf8:
        // Checked first because toUtf8 does not fail on a lone surrogate but writes a replacement,
        // which would silently change the text.
        if (HasLoneSurrogate(text))
            return std::nullopt;
        return EncodeAnsi(text);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        out.reserve(static_cast<size_t>(text.size()) * 2);
        for (const QChar c : text) {
            const char16_t v = c.unicode();
            const char lo = static_cast<char>(v & 0xFF), hi = static_cast<char>(v >> 8);
            out.push_back(encoding == TextEncoding::Utf16LE ? lo : hi);
            out.push_back(encoding == TextEncoding::Utf16LE ? hi : lo);
        }
        return out;
    case TextEncoding::Cp1252:
        out.reserve(static_cast<size_t>(text.size()));
        for (const QChar c : text) {
            // A character beyond U+FFFF arrives as two surrogates, neither of which has a byte, so
            // it fails here as well.
            const std::optional<unsigned char> byte = UnicodeToCp1252(c.unicode());
            if (!byte)
                return std::nullopt;
            out.push_back(static_cast<char>(*byte));
        }
        return out;
    }
    return std::nullopt;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            // The LF of a CR LF pair is skipped so that it does not yield an extra empty line:
            // "a", CR, LF, "b", CR, "c" gives three lines.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text that ends with a line end has start equal to n here and adds nothing, so "a" and LF is
    // one line, and empty text gives an empty list.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::string EncodeAnsi(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace plat
