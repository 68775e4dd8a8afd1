/*
 * Compares repaired texts with a table of expected results, from plain and well-formed input to
 * overlong, surrogate, truncated and too large sequences.
 */
#include "report/utf8_text.h"

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(Utf8TextTest, BadBytesBecomeReplacementCharacters) {
  // The valid text has one EF BF BD per bad byte, not per bad sequence: C0 AF gives two, ED A0 80
  // three.
  struct Case {
    std::string_view text;
    std::string_view valid;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                                            // é
      {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},                                      // €
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                                  // U+1F600
      {"caf\xE9", "caf\xEF\xBF\xBD"},                                            // Latin-1 é
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
      {"a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},                                // cut short
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    // PrintToString shows unprintable bytes as escapes, so a failure names its case readably.
    EXPECT_EQ(ValidUtf8(c.text), c.valid) << testing::PrintToString(std::string(c.text));
  }
}

}  // namespace
}  // namespace prox
