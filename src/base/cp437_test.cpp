/*
 * Checks the code page 437 tables and the UTF-8 coding in both directions, with expected bytes
 * written out by hand and loops over all 256 byte values where a property must hold for each.
 * Invalid input matters as much as valid here, since stray bytes are to be kept and not dropped.
 */
#include "base/cp437.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

// Also shows that no code point stands twice in the table: the search back would stop at the
// first, and the later byte would not return.
TEST(Cp437Test, RoundTripOfEveryByte) {
  // An int, because an unsigned char would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(Cp437Test, KnownCharacters) {
  EXPECT_EQ(Cp437ToUtf8("X\xFD"), "X\u00B2");
  EXPECT_EQ(Cp437ToUtf8("probabilit\x85"), "probabilit\u00E0");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB\xBA\xC8\xBC\xEB"),
            "\u2554\u2550\u2557\u2551\u255A\u255D\u03B4");
  EXPECT_EQ(Utf8ToCp437("citt\u00E0 \u00FC"), "citt\x85 \x81");
}

TEST(Cp437Test, InvalidUtf8IsTakenAsCodePage437) {
  EXPECT_EQ(Utf8ToCp437("a\x85z"), "a\x85z");  // a lone continuation byte
  EXPECT_EQ(Utf8ToCp437("\xC3"), "\xC3");      // cut short
  EXPECT_EQ(Utf8ToCp437("\xE2\x82"), "\xE2\x82");
  // A two-byte form of code point 0, refused at its lead byte, so both bytes stay.
  EXPECT_EQ(Utf8ToCp437("\xC0\x80"), "\xC0\x80");     // overlong
  EXPECT_EQ(Utf8ToCp437("\u20AC"), "?");              // no code page 437 form
  EXPECT_EQ(Utf8PrefixBytes("\u00E0b\xFFz", 3), 4u);  // a, b, the stray byte
  // More characters asked for than the text has: the answer is its full length.
  EXPECT_EQ(Utf8PrefixBytes("ab", 5), 2u);
}

TEST(Cp437Test, SymbolsAreWhatAPcScreenShows) {
  struct Case {
    unsigned char byte;
    std::string utf8;
  } cases[] = {
      {'A', "A"},       {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xBA, "\u2551"}, {0xFD, "\u00B2"},
      {0x85, "\u00E0"}, {0x00, " "},      {0x01, "\u263A"}, {0x1B, "\u2190"}, {0x0A, "\u25D9"},
      {0x07, "\u2022"}, {0x0D, "\u266A"}, {0x1F, "\u25BC"}, {0x7F, "\u2302"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    std::string got;
    AppendUtf8(got, Cp437Symbol(c.byte));
    EXPECT_EQ(got, c.utf8) << "byte " << std::hex << int(c.byte);
  }
  for (int b = 0; b < 256; ++b) {
    const char32_t symbol = Cp437Symbol(static_cast<unsigned char>(b));
    EXPECT_TRUE(symbol >= 0x20 && symbol != 0x7F) << "byte " << b << " is a control character";
  }
}

TEST(Cp437Test, ControlBytesAreEchoedAsTheirSymbols) {
  // The case with a zero byte passes its length, 3, because a string made from the bare literal
  // would end at the zero.
  struct Case {
    std::string text;
    std::string echo;
  } cases[] = {
      {"dati.txt", "dati.txt"},
      {"citt\xC3\xA0 \xFF", "citt\xC3\xA0 \xFF"},  // other bytes as they are
      {"\x1B]2;title\x07", "\u2190]2;title\u2022"},
      {"\x1B[41mred", "\u2190[41mred"},
      {"a\tb\rc\x7F", "a\u25CBb\u266Ac\u2302"},
      {std::string("\0\x01\x1F", 3), " \u263A\u25BC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ControlBytesAsSymbols(c.text), c.echo) << "text: " << c.text;
  }
}

TEST(Cp437Test, Utf8OfCodePoints) {
  // The cases stand on both sides of each change of length, such as 7Fh and 80h or 7FFh and 800h.
  struct Case {
    char32_t code_point;
    std::string utf8;
  } cases[] = {
      {0x00, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE0, "\xC3\xA0"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2554, "\xE2\x95\x94"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    // The "<" shows that the bytes are appended and what was there is kept.
    std::string got = "<";
    AppendUtf8(got, c.code_point);
    EXPECT_EQ(got, "<" + c.utf8) << "code point " << std::hex << unsigned(c.code_point);
  }
}

TEST(Cp437Test, LengthOfAUtf8Sequence) {
  // Both ends of each range of lead bytes, with the neighbours just outside them.
  struct Case {
    unsigned char lead;
    std::size_t length;
  } cases[] = {
      {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2},
      {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0},
  };
  for (const Case& c : cases) {
    // The cast to int prints the byte as a number and not as a character.
    EXPECT_EQ(Utf8Length(c.lead), c.length) << "lead byte " << std::hex << int(c.lead);
  }
}

}  // namespace
}  // namespace prox
