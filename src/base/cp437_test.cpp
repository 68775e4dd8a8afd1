#include "base/cp437.h"

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(Cp437Test, RoundTripOfEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(Cp437Test, KnownCharacters) {
  EXPECT_EQ(Cp437ToUtf8("X\xFD"), "X\u00B2");
  EXPECT_EQ(Cp437ToUtf8("probabilit\x85"), "probabilit\u00E0");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB\xBA\xC8\xBC\xEB"), "\u2554\u2550\u2557\u2551\u255A\u255D\u03B4");
  EXPECT_EQ(Utf8ToCp437("citt\u00E0 \u00FC"), "citt\x85 \x81");
}

TEST(Cp437Test, InvalidUtf8IsTakenAsCodePage437) {
  EXPECT_EQ(Utf8ToCp437("a\x85z"), "a\x85z");          // a lone continuation byte
  EXPECT_EQ(Utf8ToCp437("\xC3"), "\xC3");              // cut short
  EXPECT_EQ(Utf8ToCp437("\xE2\x82"), "\xE2\x82");
  EXPECT_EQ(Utf8ToCp437("\xC0\x80"), "\xC0\x80");      // overlong
  EXPECT_EQ(Utf8ToCp437("\u20AC"), "?");               // no code page 437 form
  EXPECT_EQ(Utf8PrefixBytes("\u00E0b\xFFz", 3), 4u);   // a, b, the stray byte
  EXPECT_EQ(Utf8PrefixBytes("ab", 5), 2u);
}

}  // namespace
}  // namespace prox
