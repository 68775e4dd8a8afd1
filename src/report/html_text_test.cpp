/*
 * Checks the escaping and number formatting of the report with tables of inputs and expected
 * strings, each run through one loop that names the failing input. The locale test changes the
 * global C locale and puts it back, because that state is shared by the whole test process.
 */
#include "report/html_text.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// The fields are std::string, not character pointers, so that a case can carry a zero byte in its
// middle.
struct EscapeCase {
  std::string in, out;
};

TEST(EscapeMarkupTest, ReferencesAndReplacements) {
  const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
  const std::vector<EscapeCase> cases = {
      {"plain.dat", "plain.dat"},
      {"a<b>&c", "a&lt;b&gt;&amp;c"},
      {"\"q\" 'a'", "&quot;q&quot; &#39;a&#39;"},
      {"&amp;", "&amp;amp;"},
      {"caff\xC3\xA8", "caff\xC3\xA8"},  // two-byte letter kept
      {"\xE2\x80\x93 \xF0\x9F\x98\x80", "\xE2\x80\x93 \xF0\x9F\x98\x80"},
      {"x\xFFy", "x" + bad + "y"},                  // not UTF-8
      {"\xC3", bad},                                // cut sequence
      {"\xC0\xAF", bad + bad},                      // overlong
      {"\xED\xA0\x80", bad + bad + bad},            // surrogate
      {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // above U+10FFFF
      {std::string("a\0b", 3), "a" + bad + "b"},    // controls
      {"a\x1B[0m\x7F", "a" + bad + "[0m" + bad},
      {"tab\tline\n", "tab\tline\n"},
      {"", ""},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(EscapeMarkup(c.in), c.out) << "input: \"" << c.in << "\"";
  }
}

struct FixedCase {
  std::optional<double> value;
  int decimals;
  std::string out;
};

// Rounding works on the stored binary value: 1.235 is held slightly above the tie and gives 1.24,
// while 0.5 is an exact tie and goes to the even digit, 0.
TEST(FormatFixedTest, PointAndDash) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string dash(kNoValue);
  const std::vector<FixedCase> cases = {
      {1.234, 2, "1.23"},
      {1.235, 2, "1.24"},
      {-1.5, 1, "-1.5"},
      {0.5, 0, "0"},
      {-0.001, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {12.0, 0, "12"},
      {0.25, 3, "0.250"},
      {std::nan(""), 2, dash},
      {inf, 2, dash},
      {-inf, 1, dash},
      {std::nullopt, 2, dash},
      {1e20, 1, "100000000000000000000.0"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.out)
        << "value " << (c.value ? std::to_string(*c.value) : "none") << ", " << c.decimals
        << " decimals";
  }
}

TEST(FormatFixedTest, PointInAnyLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer behind the
  // returned pointer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8"}) {
    // A locale that is not installed is skipped, so on a machine with none of the three the loop
    // checks nothing.
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    EXPECT_EQ(FormatFixed(-2.5, 2), "-2.50") << "locale " << name;
    EXPECT_EQ(FormatCoord(10.26), "10.3") << "locale " << name;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(FormatCoordTest, NotFiniteIsZero) {
  EXPECT_EQ(FormatCoord(std::nan("")), "0.0");
  EXPECT_EQ(FormatCoord(std::numeric_limits<double>::infinity()), "0.0");
  EXPECT_EQ(FormatCoord(-3.04), "-3.0");
}

}  // namespace
}  // namespace prox
