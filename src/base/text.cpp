/*
 * Pads, upper-cases and reshapes byte strings, counting one byte as one column, which fits code
 * page 437 but not UTF-8. Padding returns text too long for its field whole, whereas path
 * normalisation cuts. That works in two passes, so that the cutting sees backslash runs already
 * shrunk.
 */
#include "base/text.h"

#include <array>

namespace prox {

std::string NumToStr(std::int64_t n) { return std::to_string(n); }

std::string FormatInteger(std::int64_t value, std::size_t width) {
  std::string digits = NumToStr(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::string PadRight(std::string_view s, std::size_t n) {
  std::string out(s);
  if (out.size() < n) out.append(n - out.size(), ' ');
  return out;
}

std::string CenterText(std::string_view s, std::size_t n) {
  if (s.size() >= n) return std::string(s);
  const std::size_t left = (n - s.size()) / 2;
  std::string out(left, ' ');
  out += s;
  out.append(n - out.size(), ' ');
  return out;
}

unsigned char UpCaseChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c < 0x80) return c;
  // Code page 437 letters 80h..A5h with a capital or a plain form.
  static constexpr std::array<unsigned char, 0x26> kHigh = {
      0x80, 0x9A, 'E',  'A',  0x8E, 'A',  0x8F, 0x80,  // 80..87
      'E',  'E',  'E',  'I',  'I',  'I',  0x8E, 0x8F,  // 88..8F
      0x90, 0x92, 0x92, 'O',  0x99, 'O',  'U',  'U',   // 90..97
      'Y',  0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 98..9F
      'A',  'I',  'O',  'U',  0xA5, 0xA5,              // A0..A5
  };
  // The table ends at A5h: 84h reads index 4 and becomes 8Eh, while A6h and above come back as
  // they are.
  return c < 0x80 + kHigh.size() ? kHigh[c - 0x80] : c;
}

std::string UpCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(UpCaseChar(static_cast<unsigned char>(c)));
  return out;
}

namespace {

bool IsSeparator(char c) { return c == ':' || c == '\\' || c == '/'; }

// One piece of a name in the 8.3 form.
std::string EightDotThree(std::string_view piece) {
  // The last dot starts the extension, kept to three characters: "longfilename.html" gives
  // "longfile.htm", and "a.b.txt" stays whole.
  const std::size_t dot = piece.rfind('.');
  if (dot == std::string_view::npos) return std::string(piece.substr(0, 8));
  std::string out(piece.substr(0, dot < 8 ? dot : 8));
  out += piece.substr(dot, 4);
  return out;
}

}  // namespace

std::string NormalizePath(std::string_view name) {
  std::string s(name);
  // 0-based i: the character at i, its left neighbour at i-1, and the one
  // before that at i-2, for positions from the last down to the third.
  for (std::size_t i = s.size(); i-- > 2;) {
    // Going backwards, an erase shifts only characters already visited. In C:\\\A the backslash at
    // 4 goes, and the one at 3 stays because the colon is two before it. A pair at the very start
    // stays because i stops at 2.
    if (s[i] == '\\' && s[i - 1] == '\\' && s[i - 2] != ':') s.erase(i, 1);
  }
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    // The extra turn at s.size() flushes the last piece, which no separator ends.
    if (i == s.size() || IsSeparator(s[i])) {
      out += EightDotThree(std::string_view(s).substr(start, i - start));
      if (i < s.size()) out += s[i];
      start = i + 1;
    }
  }
  return out;
}

std::string ForceExt(std::string_view name, std::string_view ext) {
  if (name.empty()) return {};
  const std::size_t dot = name.rfind('.');
  // A dot with a slash or backslash after it belongs to a folder name, not to an extension.
  const bool has_ext =
      dot != std::string_view::npos && name.find_first_of("\\/", dot) == std::string_view::npos;
  std::string out(has_ext ? name.substr(0, dot) : name);
  out += '.';
  out += ext;
  return out;
}

}  // namespace prox
