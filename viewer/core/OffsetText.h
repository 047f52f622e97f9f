#pragma once
// The text of the offset field.
#include <QString>
#include <cstdint>
#include <optional>

namespace tilmo {

// Optional leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing may follow.
// Decimal text reads up to the 64-bit limit; hexadecimal text of at most
// eight digits' worth is the 32-bit pattern ($FFFFFFFF is -1), larger
// hexadecimal values read as 64-bit numbers. Anything else is nullopt.
std::optional<int64_t> ParseOffsetText(const QString& text);

}  // namespace tilmo
