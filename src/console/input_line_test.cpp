#include "console/input_line.h"

#include <string>

#include <gtest/gtest.h>

#include "base/cp437.h"

namespace prox {
namespace {

// What is used of a whole line held in memory: without a CR that ends it,
// its first 126 characters.
std::string Used(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line.resize(Utf8PrefixBytes(line, 126));
  return line;
}

std::string Fed(const std::string& bytes) {
  InputLine line;
  for (const char c : bytes) line.Add(c);
  return line.Finish();
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t k = 0; k < times; ++k) out += piece;
  return out;
}

TEST(InputLineTest, KeepsTheFirst126CharactersWithoutTheEndingCr) {
  struct Case {
    std::string bytes;
    std::string line;
  } cases[] = {
      {"", ""},
      {"dati.txt", "dati.txt"},
      {"dati.txt\r", "dati.txt"},
      {"a\rb", "a\rb"},
      {"\r\r", "\r"},
      {Repeat("x", 126) + "\r", Repeat("x", 126)},
      {Repeat("x", 127), Repeat("x", 126)},
      {Repeat("\xC3\xA0", 130), Repeat("\xC3\xA0", 126)},
      {Repeat("\xF0\x9F\x98\x80", 127) + "\r", Repeat("\xF0\x9F\x98\x80", 126)},
      {Repeat("\xFF", 200), Repeat("\xFF", 126)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fed(c.bytes), c.line) << "line of " << c.bytes.size() << " bytes: " << c.bytes;
  }
}

// Lines around the byte budget, of characters of every length, with and
// without a CR at the end or in the middle: the same as for the whole line.
TEST(InputLineTest, TheSameAsTheWholeLineAroundTheBudget) {
  const std::string pieces[] = {"x",    "\xC3\xA0", "\xE2\x95\x94", "\xF0\x9F\x98\x80",
                                "\xFF", "\xE2\x95"};
  for (const std::string& piece : pieces) {
    for (std::size_t count = 120; count <= 520; count += 1) {
      for (const std::string end : {"", "\r", "\r\r", "\rz"}) {
        const std::string bytes = Repeat(piece, count) + end;
        ASSERT_EQ(Fed(bytes), Used(bytes))
            << count << " times " << piece << " then " << end.size() << " end bytes";
      }
    }
  }
}

TEST(InputLineTest, AnEndlessLineKeepsWhatIsUsed) {
  InputLine line;
  for (int k = 0; k < 10'000'000; ++k) line.Add('\0');
  EXPECT_EQ(line.Finish(), std::string(126, '\0'));
}

}  // namespace
}  // namespace prox
