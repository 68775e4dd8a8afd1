/*
 * Runs a table of texts through ParseInteger under both ranges, each text paired with the value
 * expected from the console and from the data file, or nullopt where it is refused, so that the
 * two limits are checked side by side.
 */
#include "base/integer.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(ParseIntegerTest, ConsoleAndDataFileForms) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> console, data;
  } cases[] = {
      {"7", 7, 7},
      {"+7", 7, 7},
      {"-7", -7, -7},
      {"$A", 10, 10},
      {"$a", 10, 10},
      {"-$1", -1, -1},
      {"+$0000000a", 10, 10},
      {"$FFFFFFFF", -1, -1},
      {"$100000000", std::nullopt, std::nullopt},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", INT32_MIN, std::nullopt},  // the console takes every 32-bit value
      {"2147483648", std::nullopt, std::nullopt},
      {"0000000000000000000000012", 12, 12},
      {"", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"$", std::nullopt, std::nullopt},
      {"-$", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt},
      {"++1", std::nullopt, std::nullopt},
      {"$-1", std::nullopt, std::nullopt},
  };
  // The brackets in the failure message keep the empty text and the space in "1 2" visible, which
  // would otherwise be hard to tell from a missing text.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger(c.text, IntegerRange::kSigned32), c.console) << "[" << c.text << "]";
    EXPECT_EQ(ParseInteger(c.text, IntegerRange::kMagnitude31), c.data) << "[" << c.text << "]";
  }
}

}  // namespace
}  // namespace prox
