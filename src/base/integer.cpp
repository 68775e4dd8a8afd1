/*
 * Reads a whole text as a 32-bit integer, an optional sign and then decimal digits or "$" and
 * hexadecimal ones, and gives nullopt for anything else.
 */
#include "base/integer.h"

namespace prox {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text, IntegerRange range) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  if (text[0] == '$') {
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(d);
      // Checked after each digit, so the 64-bit value can't overflow however long the text is.
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // Hexadecimal gives a bit pattern, whatever the range: $FFFFFFFF and -$1 are both -1.
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - value : value);
    return static_cast<std::int32_t>(bits);
  }
  // Only kSigned32 with a minus sign admits 2147483648.
  const std::uint64_t limit =
      range == IntegerRange::kSigned32 && negative ? 2147483648u : 2147483647u;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > limit) return std::nullopt;
  }
  // Negated in 64 bits, as 2147483648 has no positive 32-bit form.
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                            : static_cast<std::int64_t>(value));
}

}  // namespace prox
