/*
 * Checks both codes; the std::string wrapping compares the text, not the pointers.
 */
#include "texts/language.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

TEST(LanguageTest, Codes) {
  EXPECT_EQ(std::string(LanguageCode(Language::kItalian)), "it");
  EXPECT_EQ(std::string(LanguageCode(Language::kEnglish)), "en");
}

}  // namespace
}  // namespace prox
