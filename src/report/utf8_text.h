// UTF-8 checks for the texts the outputs carry from the data (item names,
// subjects' identifiers) and from the user (file names).
#ifndef PROX_REPORT_UTF8_TEXT_H_
#define PROX_REPORT_UTF8_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace prox {

// U+FFFD, the replacement character, in UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of s (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0 when s does
// not start with one. REQUIRES: !s.empty().
std::size_t Utf8SequenceLength(std::string_view s);

// The text with U+FFFD in place of each byte that does not begin a
// well-formed sequence; a text that is UTF-8 comes back unchanged.
std::string ValidUtf8(std::string_view text);

}  // namespace prox

#endif  // PROX_REPORT_UTF8_TEXT_H_
