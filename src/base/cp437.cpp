/*
 * Translates between code page 437 and UTF-8 by way of Unicode code points. From a byte, the code
 * point is a direct table lookup and AppendUtf8 encodes it; the way back decodes a sequence with
 * DecodeOne and searches the same table. Utf8ToCp437 and Utf8PrefixBytes both step with DecodeOne
 * and move on by one byte where it gives 0, which keeps their character counts equal. The symbol
 * forms differ only in looking up control bytes in a table of their own.
 */
#include "base/cp437.h"

#include <array>

namespace prox {
namespace {

// Code points of bytes 80h to FFh.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Symbols of the control bytes 00h-1Fh (00h is a blank).
constexpr std::array<char32_t, 32> kControlSymbols = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
// Byte 7Fh falls between the ranges of the two tables, so its symbol stands alone.
constexpr char32_t kDeleteSymbol = 0x2302;

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 when the
// bytes there are not one.
std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t& cp) {
  // s[i] is read before any length check, so i must be below s.size(). The cast matters where char
  // is signed: bytes from 80h up would be negative.
  const auto b0 = static_cast<unsigned char>(s[i]);
  const std::size_t len = Utf8Length(b0);
  if (len <= 1) {
    cp = b0;
    return len;
  }
  // Both tables are indexed by the length, 2 to 4; the first two entries only fill the places.
  // This one masks off the length marker of the lead byte.
  constexpr char32_t kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  // The smallest code point that needs each length; anything below it was written longer than
  // necessary.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  cp = b0 & kLeadBits[len];
  const char32_t min = kSmallest[len];
  // Comes before the loop so that a sequence cut short by the end of the text is never read past
  // it.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The lead byte alone can't rule these out: E0 80 80 decodes to 0, ED A0 80 to the surrogate
  // D800h, and F4 90 80 80 to 110000h.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Control characters pass as they are with ASCII, but the symbols drawn for them are not searched:
// U+263A gives "?", not 01h.
char UnicodeToCp437(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  for (std::size_t k = 0; k < kHighHalf.size(); ++k) {
    if (kHighHalf[k] == cp) return static_cast<char>(0x80 + k);
  }
  if (cp == 0x03B2) return static_cast<char>(0xE1);  // beta, drawn as sharp s
  return '?';
}

}  // namespace

char32_t Cp437ToUnicode(unsigned char byte) { return byte < 0x80 ? byte : kHighHalf[byte - 0x80]; }

char32_t Cp437Symbol(unsigned char byte) {
  if (byte < 0x20) return kControlSymbols[byte];
  if (byte == 0x7F) return kDeleteSymbol;
  return Cp437ToUnicode(byte);
}

void AppendUtf8(std::string& out, char32_t code_point) {
  const auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    // For E0h the lead is C0h | 3 = C3h and the second byte 80h | 20h = A0h.
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0h and C1h could only start two-byte forms of code points below 80h, and F5h and up would
  // pass 10FFFFh.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // A lower bound only, since a byte from 80h up takes two or three bytes in UTF-8.
  out.reserve(cp437.size());
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const std::size_t len = DecodeOne(utf8, i, cp);
    if (len == 0) {
      // Only one byte is taken, and decoding starts again at the next: the cut-short E2 82 comes
      // out as two characters.
      out += utf8[i++];
    } else {
      out += UnicodeToCp437(cp);
      i += len;
    }
  }
  return out;
}

std::string ControlBytesAsSymbols(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Without the cast, bytes from 80h up could be negative and pass for control bytes. The bytes
    // of a multi-byte UTF-8 sequence are all 80h or more, so such sequences go through whole.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      AppendUtf8(out, Cp437Symbol(byte));
    } else {
      out += c;
    }
  }
  return out;
}

std::string Cp437SymbolsToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) AppendUtf8(out, Cp437Symbol(static_cast<unsigned char>(c)));
  return out;
}

std::size_t Utf8PrefixBytes(std::string_view utf8, std::size_t chars) {
  std::size_t i = 0;
  // Stops at whichever ends first, so asking for more characters than there are gives the whole
  // size.
  for (; i < utf8.size() && chars > 0; --chars) {
    char32_t cp;
    const std::size_t len = DecodeOne(utf8, i, cp);
    i += len == 0 ? 1 : len;
  }
  return i;
}

}  // namespace prox
