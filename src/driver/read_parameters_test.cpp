#include "driver/read_parameters.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

// The names as typed, after processing, and their listing names.
TEST(FileNameTest, ProcessingTable) {
  struct Case {
    std::string typed, data, listing;
  } cases[] = {
      {"dati.txt", "DATI.TXT", "DATI.LIS"},
      {"esempio", "ESEMPIO", "ESEMPIO.LIS"},
      {"c:\\ricerca\\test1.dat", "C:\\RICERCA\\TEST1.DAT", "C:\\RICERCA\\TEST1.LIS"},
      {"a:\\dir.old\\dati", "A:\\DIR.OLD\\DATI", "A:\\DIR.OLD\\DATI.LIS"},
      {"questionario.dati", "QUESTION.DAT", "QUESTION.LIS"},
      {"dati.", "DATI.", "DATI.LIS"},
      {"c:\\\\prove\\\\\\dati", "C:\\\\PROVE\\DATI", "C:\\\\PROVE\\DATI.LIS"},
      {"  dati.txt", "  DATI.TXT", "  DATI.LIS"},
      {"dati.txt   ", "DATI.TXT", "DATI.LIS"},
      {"dati   ", "DATI   ", "DATI   .LIS"},
      // "/" separates pieces like "\".
      {"ricerca/questionario.dati", "RICERCA/QUESTION.DAT", "RICERCA/QUESTION.LIS"},
      {"../dati.txt", "../DATI.TXT", "../DATI.LIS"},
      {"\\\\server\\\\\\x", "\\\\SERVER\\X", "\\\\SERVER\\X.LIS"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const std::string data = ProcessDataFileName(c.typed);
    EXPECT_EQ(data, c.data) << "typed: [" << c.typed << "]";
    EXPECT_EQ(ListingNameFor(data), c.listing) << "typed: [" << c.typed << "]";
  }
}

TEST(FileNameTest, CutAt79Characters) {
  const std::string long_dir(100, 'd');  // a piece without a dot keeps 8
  EXPECT_EQ(ProcessDataFileName(long_dir), "DDDDDDDD");
  std::string many;
  for (int i = 0; i < 20; ++i) many += "abcdefgh/";
  EXPECT_EQ(ProcessDataFileName(many).size(), 79u);
  EXPECT_EQ(ListingNameFor(ProcessDataFileName(many)).size(), 79u);
}

// A listing name longer than 79 characters is cut before its extension,
// which it keeps whole.
TEST(FileNameTest, TheListingKeepsItsExtensionInTheCut) {
  std::string dots;
  while (dots.size() < 72) dots += "./";
  std::string many;
  for (int i = 0; i < 20; ++i) many += "abcdefgh/";
  for (const std::string& typed : {dots + "abcdefg", dots + "abcdefg.dat", many, dots + "ab"}) {
    const std::string data = ProcessDataFileName(typed);
    const std::string listing = ListingNameFor(data);
    EXPECT_LE(listing.size(), 79u) << typed;
    ASSERT_GE(listing.size(), 4u) << typed;
    EXPECT_EQ(listing.substr(listing.size() - 4), ".LIS") << typed << " -> " << listing;
    const std::size_t stem = listing.size() - 4;
    EXPECT_EQ(listing.substr(0, stem), data.substr(0, stem)) << typed << " -> " << listing;
  }
}

}  // namespace
}  // namespace prox
