#include "driver/read_parameters.h"

#include <string>

#include <gtest/gtest.h>

#include "support/fake_console.h"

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

RunParameters ReadGiven(FakeConsole& console, const DialogueAnswers& given) {
  RunMessageTexts messages{};
  messages[kPromptSubjects] = "N: ";
  messages[kPromptItems] = "L: ";
  messages[kPromptFile] = "F: ";
  return ReadParameters(console, messages, given);
}

// A name given on the command line is the name of the file read, however
// long: never cut to 79 characters as a typed one is, and echoed whole.
TEST(ReadParametersTest, AGivenNameIsTakenWhole) {
  const std::string folder(68, 'f');
  const std::string given = folder + "/data.datfull";
  FakeConsole console;
  const RunParameters p = ReadGiven(console, {.Subjects = "30", .Items = "8", .Data = given});
  EXPECT_EQ(p.TypedFileName, given);
  EXPECT_EQ(p.DataFileName, "FFFFFFFF/DATA.DAT");
  EXPECT_EQ(p.ListingFileName, "FFFFFFFF/DATA.LIS");
  EXPECT_EQ(console.written(), "N: 30\nL: 8\nF: " + given + "\n");

  // Processed pieces of 8 characters that pass 79 together stay whole too.
  std::string deep;
  for (int i = 0; i < 12; ++i) deep += "abcdefgh/";
  const RunParameters q =
      ReadGiven(console, {.Subjects = "30", .Items = "8", .Data = deep + "dati.txt"});
  EXPECT_EQ(q.TypedFileName, deep + "dati.txt");
  EXPECT_EQ(q.DataFileName.size(), 12 * 9 + 8u);
  EXPECT_EQ(q.ListingFileName.substr(q.ListingFileName.size() - 9), "/DATI.LIS");
}

// The same name typed is cut at 79 characters.
TEST(ReadParametersTest, ATypedNameIsCutAt79Characters) {
  const std::string typed = std::string(68, 'f') + "/data.datfull";
  FakeConsole console({"30", "8", typed});
  const RunParameters p = ReadGiven(console, {});
  EXPECT_EQ(p.TypedFileName, typed.substr(0, 79));
}

// Given answers are echoed as characters: a line end or an escape in them
// is a symbol, never a line of its own or a control sequence.
TEST(ReadParametersTest, GivenAnswersAreEchoedAsCharacters) {
  FakeConsole console;
  const std::string data = "a\nListing => FORGED.LIS\x1b[2J\x7f";
  ReadGiven(console, {.Subjects = "30", .Items = "\t8", .Data = data});
  const std::vector<std::string> want = {"30", "\t8", data};
  EXPECT_EQ(console.characters(), want);
}

}  // namespace
}  // namespace prox
