/*
 * Tests the CSV pieces: random doubles must survive the trip to text and back exactly, and tables
 * fix the text of chosen numbers and fields, including the empty ones.
 */
#include "report/csv.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(CsvTest, NumbersReadBackTheSame) {
  // The fixed seed repeats the same numbers in every run.
  std::mt19937_64 random(20261223);
  std::uniform_real_distribution<double> spread(-50, 50);
  for (int i = 0; i < 2000; ++i) {
    // The exponent runs from -10 to 10, so both plain and scientific notation can come up.
    const double x = spread(random) * std::pow(10.0, spread(random) / 5);
    const std::string text = CsvNumber(x);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
  }
}

TEST(CsvTest, NumberTable) {
  struct Case {
    std::optional<double> value;
    const char* text;
  } cases[] = {
      {0.25, "0.25"},
      {-1.5, "-1.5"},
      {3.0, "3"},
      {0.1, "0.1"},
      {std::nullopt, ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
  };
  for (const Case& c : cases) {
    // The -999 only labels a missing value in the failure message.
    EXPECT_EQ(CsvNumber(c.value), c.text) << (c.value ? *c.value : -999);
  }
}

TEST(CsvTest, FieldsQuotedOnlyWhenNeeded) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {"estimated", "estimated"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
  // The third field arrives already quoted, as CsvRow adds no quotes itself.
  EXPECT_EQ(CsvRow({"a", "", "\"b,c\""}), "a,,\"b,c\"\n");
}

}  // namespace
}  // namespace prox
