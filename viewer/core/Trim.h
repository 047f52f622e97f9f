#pragma once
// Trimming of a text's ends, for byte texts (std::string_view) and QString
// alike: the settings file trims its lines, the serial list its fields.

namespace tilmo {

// s without the characters that blank takes at its start and at its end.
template <class Text, class Blank> Text TrimBy(const Text& s, Blank blank)
{
    decltype(s.size()) a = 0, b = s.size();
    while (a < b && blank(s[a]))
        ++a;
    while (b > a && blank(s[b - 1]))
        --b;
    return Text(s.data() + a, b - a);
}

}  // namespace tilmo
