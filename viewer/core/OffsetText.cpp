/*
 * Turns typed text into a signed 64-bit number in one left-to-right pass: blanks, sign, prefix,
 * then digits gathered as an unsigned magnitude. The sign is applied last, after hexadecimal
 * values that fit 32 bits have been reinterpreted as signed.
 */
#include "viewer/core/OffsetText.h"

#include <limits>

namespace tilmo {

std::optional<int64_t> ParseOffsetText(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign and a bare prefix all end here.
    if (i >= n)
        return std::nullopt;
    // Magnitudes up to 2^63 fit an unsigned accumulator with room to spare.
    const uint64_t limit = uint64_t{1} << 63;
    uint64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        const uint64_t base = hex ? 16 : 10;
        // Tested before multiplying, so value never exceeds 2^63: after 922337203685477580 a
        // further 8 passes, a 9 is refused.
        if (value > (limit - static_cast<uint64_t>(digit)) / base)
            return std::nullopt;
        value = value * base + static_cast<uint64_t>(digit);
    }
    int64_t result;
    // The value decides, not the digit count: $00000000FFFFFFFF is -1 too, and -$FFFFFFFF is 1.
    if (hex && value <= 0xFFFFFFFFu) {
        result = static_cast<int32_t>(static_cast<uint32_t>(value));
    } else if (value == limit) {
        // No int64_t holds +2^63, so this magnitude is accepted for negative decimal text alone
        // and returned without a negation.
        if (!negative || hex)
            return std::nullopt;
        return std::numeric_limits<int64_t>::min();
    } else {
        result = static_cast<int64_t>(value);
    }
    return negative ? -result : result;
}

}  // namespace tilmo
