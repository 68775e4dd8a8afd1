/*
 * Checks FillIn against a table of cases: the calls run while the table is built, and one loop
 * then compares each result with the expected text.
 */
#include "texts/fill_in.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(FillInTest, PlacesTakeTheirValues) {
  const struct {
    // The text member only labels a failure and need not be the input: "{1} with {2}" names a call
    // whose text is just "{1}".
    std::string text, filled, expected;
  } cases[] = {
      {"no places", FillIn("no places", {"a"}), "no places"},
      {"{1}", FillIn("{1}", {"a"}), "a"},
      {"{1} and {2}", FillIn("{1} and {2}", {"a", "b"}), "a and b"},
      {"{2} before {1}", FillIn("{2} before {1}", {"a", "b"}), "b before a"},
      {"{1}{1}", FillIn("{1}{1}", {"ab"}), "abab"},
      {"{3}", FillIn("{3}", {"a", "b"}), "{3}"},  // no value: the place stays
      {"{0} {x} { 1} {1", FillIn("{0} {x} { 1} {1", {"a"}), "{0} {x} { 1} {1"},
      {"{1} with {2}", FillIn("{1}", {"{2}", "b"}), "{2}"},  // a value is not filled in again
      {"bytes", FillIn("'{1}'", {"\x8A\xFF"}), "'\x8A\xFF'"},
      {"empty", FillIn("", {"a"}), ""},
  };
  for (const auto& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing case.
    EXPECT_EQ(c.filled, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace prox
