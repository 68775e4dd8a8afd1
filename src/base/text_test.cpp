/*
 * Pins the text routines with literal inputs and results: fields wider and narrower than their
 * text, letters across the code page table, and extensions after dotted folder names.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(TextTest, PaddingAndCentring) {
  EXPECT_EQ(PadRight("ab", 5), "ab   ");
  EXPECT_EQ(PadRight("abcdef", 5), "abcdef");
  // (18 - 4) / 2 puts 7 blanks on the left, which leaves 7 for the right.
  EXPECT_EQ(CenterText("Item", 18), std::string(7, ' ') + "Item" + std::string(7, ' '));
  EXPECT_EQ(CenterText("ab", 5), " ab  ");  // odd surplus blank on the right
  EXPECT_EQ(CenterText("abcdef", 4), "abcdef");
  EXPECT_EQ(FormatInteger(4, 3), "  4");
  EXPECT_EQ(FormatInteger(-12, 5), "  -12");
  EXPECT_EQ(FormatInteger(12345, 3), "12345");
  EXPECT_EQ(FormatInteger(7, 0), "7");
  EXPECT_EQ(NumToStr(-300), "-300");
}

TEST(UpCaseTest, AsciiAndCodePage437) {
  EXPECT_EQ(UpCase("dati.txt azAZ09{}"), "DATI.TXT AZAZ09{}");
  // A5h is the conversion table's last byte and A6h the first past it, so this pair catches a
  // bound that is off by one.
  struct Case {
    unsigned char in, out;
  } cases[] = {
      {0x81, 0x9A}, {0x82, 'E'},  {0x83, 'A'},  {0x84, 0x8E}, {0x85, 'A'},  {0x86, 0x8F},
      {0x87, 0x80}, {0x88, 'E'},  {0x89, 'E'},  {0x8A, 'E'},  {0x8B, 'I'},  {0x8C, 'I'},
      {0x8D, 'I'},  {0x91, 0x92}, {0x93, 'O'},  {0x94, 0x99}, {0x95, 'O'},  {0x96, 'U'},
      {0x97, 'U'},  {0x98, 'Y'},  {0xA0, 'A'},  {0xA1, 'I'},  {0xA2, 'O'},  {0xA3, 'U'},
      {0xA4, 0xA5}, {0x80, 0x80}, {0x8E, 0x8E}, {0x9B, 0x9B}, {0xA5, 0xA5}, {0xA6, 0xA6},
      {0xE1, 0xE1}, {0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpCaseChar(c.in), c.out) << std::hex << int{c.in};
  }
}

TEST(ForceExtTest, ExtensionOnlyAfterLastSeparator) {
  EXPECT_EQ(ForceExt("A.B\\C", "LIS"), "A.B\\C.LIS");
  EXPECT_EQ(ForceExt("A.B/C", "LIS"), "A.B/C.LIS");
  // Only the part after the last dot is replaced; the earlier one stays in the name.
  EXPECT_EQ(ForceExt("X.Y.Z", "LIS"), "X.Y.LIS");
}

}  // namespace
}  // namespace prox
