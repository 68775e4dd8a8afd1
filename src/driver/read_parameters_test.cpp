#include "driver/read_parameters.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace prox
