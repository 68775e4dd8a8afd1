/*
 * Turns text and numbers into strings for the report's markup. EscapeMarkup walks its input one
 * UTF-8 sequence at a time and appends to a new string. FormatCoord goes through FormatFixed, so
 * both share its locale-free digits and its treatment of a negative value that rounds to zero.
 */
#include "report/html_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "report/utf8_text.h"

namespace prox {
namespace {

// The reference for an ASCII character that markup gives a meaning, or an
// empty view for one that stands as it is.
std::string_view AsciiReference(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return {};
  }
}

bool IsBannedControl(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

}  // namespace

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      out += kReplacementCharacter;
      // Only one byte is dropped, so decoding resumes at the very next one: the overlong pair C0
      // AF yields two replacements.
      text.remove_prefix(1);
      continue;
    }
    const char c = text[0];
    if (length > 1) {
      out.append(text.substr(0, length));
    } else if (IsBannedControl(static_cast<unsigned char>(c))) {
      out += kReplacementCharacter;
    } else if (const std::string_view ref = AsciiReference(c); !ref.empty()) {
      out += ref;
    } else {
      out += c;
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string FormatFixed(std::optional<double> value, int decimals) {
  if (!value || !std::isfinite(*value)) return std::string(kNoValue);
  // The longest result fits: a sign, 309 digits, the point and 17 decimals make 328 characters.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return std::string(kNoValue);
  std::string text(buffer, result.ptr);
  // -0.001 at two decimals comes out as "-0.00", which holds nothing but these characters and
  // loses its sign; "-0.01" keeps it.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string FormatCoord(double value) { return FormatFixed(std::isfinite(value) ? value : 0.0, 1); }

}  // namespace prox
