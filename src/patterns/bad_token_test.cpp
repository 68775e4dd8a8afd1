/*
 * Runs FindBadToken over files held in a FakeFileSystem and compares the text, record, value and
 * line of the token it reports, or checks that it reports none.
 */
#include "patterns/bad_token.h"

#include <string>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"

namespace prox {
namespace {

// With 2 items a record is 3 tokens, so "9x", which has 6 tokens before it, is value 6 % 3 = 0 of
// record 6 / 3 + 1 = 3.
TEST(BadTokenTest, FirstTokenThatIsNotANumber) {
  struct Case {
    std::string data;
    std::uint32_t items;
    bool found;
    std::string text;
    std::uint64_t record, value, line;
  } cases[] = {
      {"1 1 0\n2 0 1\n3 x1 1\n", 2, true, "x1", 3, 1, 3},
      {"1 1 0 2 0 1\n3 1 1 $G 1 0\n", 2, true, "$G", 4, 0, 2},  // a code, two records a line
      {"1\n1\n\n0\n7 1 -\n", 2, true, "-", 2, 2, 5},            // a record over several lines
      {"1 1 0\r\n2 0 1 9x", 2, true, "9x", 3, 0, 2},            // at the end of the file
      {"1 1 0 \x1A x\n", 2, false, "", 0, 0, 0},                // after 1Ah: no data
      {"1 1 0\n2 0 1\n", 2, false, "", 0, 0, 0},
      {std::string(40, 'a') + " 1", 1, true, std::string(32, 'a'), 1, 0, 1},  // cut at 32
      {"\t+5 $ff -2147483647 2147483648", 3, true, "2147483648", 1, 3, 1},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("d.dat", c.data);
    const std::optional<BadToken> token = FindBadToken(fs, "d.dat", c.items);
    ASSERT_EQ(token.has_value(), c.found) << c.data;
    // Where no token is expected, the remaining fields of the case are only placeholders.
    if (!token) continue;
    EXPECT_EQ(token->Text, c.text) << c.data;
    EXPECT_EQ(token->Record, c.record) << c.data;
    EXPECT_EQ(token->Value, c.value) << c.data;
    EXPECT_EQ(token->Line, c.line) << c.data;
  }
}

// No file is added, so there is nothing to open.
TEST(BadTokenTest, NothingWhenTheFileCannotBeReadAgain) {
  FakeFileSystem fs;
  EXPECT_FALSE(FindBadToken(fs, "missing.dat", 2));
}

}  // namespace
}  // namespace prox
