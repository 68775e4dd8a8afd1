/*
 * Checks the two catalogues against each other and against the classic bytes. Each catalogue is
 * flattened into a list of named texts in declaration order, so that one index means the same text
 * in both languages; empty texts and differing places are then found pair by pair. The two
 * numbered tables are also converted to code page 437 and compared with the expected tables kept
 * here, then converted there and back to show that no character is lost.
 */
#include "texts/catalogue.h"

#include <array>
#include <bit>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp437.h"

namespace prox {
namespace {

// The texts of one part of a catalogue, in the order the part declares them;
// every part is made of texts alone (a view or a pointer each), so its bytes
// are an array of them.
template <typename Text, typename Part>
std::vector<std::string_view> TextsOf(const Part& part) {
  // A part whose size is not a multiple of Text's does not compile. The check is on size alone: a
  // member of another type with a fitting size would pass it, so the parts must really hold
  // nothing but Text.
  static_assert(sizeof(Part) % sizeof(Text) == 0);
  // Nested structs are flattened in place: the 14 views of UsageTexts are followed by the 23 of
  // its Options, 37 texts in all. A member added to a part is therefore covered without a change
  // here.
  const auto texts = std::bit_cast<std::array<Text, sizeof(Part) / sizeof(Text)>>(part);
  std::vector<std::string_view> out;
  for (const Text& text : texts) {
    if constexpr (std::is_pointer_v<Text>) {
      // A label left out of an initializer is a null pointer, from which a string_view must not be
      // built; it becomes an empty view, which the test then reports by name.
      out.push_back(text == nullptr ? std::string_view() : std::string_view(text));
    } else {
      out.push_back(text);
    }
  }
  return out;
}

// Leaves out entry 0, which is empty on purpose and would fail the check for empty texts. The 14
// entries of RunMessages give 13 texts, the first being message 1.
template <std::size_t N>
std::vector<std::string_view> TableEntries(const std::array<std::string_view, N>& table) {
  return {table.begin() + 1, table.end()};  // entry 0 is unused
}

// Every text of a catalogue, each with a name saying where it is.
std::vector<std::pair<std::string, std::string_view>> AllTexts(const Catalogue& c) {
  // The type given to TextsOf must be the one the part is declared with: Report holds pointers,
  // the other structs hold views. The views point into the catalogue's literals, so they stay
  // valid after these vectors are gone.
  const std::pair<const char*, std::vector<std::string_view>> parts[] = {
      {"RunMessages", TableEntries(c.RunMessages)},
      {"ScreeningMessages", TableEntries(c.ScreeningMessages)},
      {"Usage", TextsOf<std::string_view>(c.Usage)},
      {"Notices", TextsOf<std::string_view>(c.Notices)},
      {"DataErrors", TextsOf<std::string_view>(c.DataErrors)},
      {"Progress", TextsOf<std::string_view>(c.Progress)},
      {"Report", TextsOf<const char*>(c.Report)},
      {"StatisticalFile", TextsOf<std::string_view>(c.StatisticalFile)},
  };
  std::vector<std::pair<std::string, std::string_view>> all;
  for (const auto& [name, texts] : parts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Numbers count from 1, so for the two tables they are the message numbers; for a struct
      // they are the member's position, nested members included: "Usage #15" is Options.Subjects.
      all.emplace_back(std::string(name) + " #" + std::to_string(i + 1), texts[i]);
    }
  }
  return all;
}

// The places ({1}, {2}, ...) a text has.
std::multiset<std::string> PlacesOf(std::string_view text) {
  // A multiset ignores the order of the places but counts repeats: the English CategoryGap gives
  // {1}, {2}, {2}, {3}, {4}.
  std::multiset<std::string> places;
  // Written as i + 2 < size, since size() - 2 would wrap around for a text shorter than two
  // characters.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    // Only a single digit from 1 to 9 counts; {0}, {10} or a word in braces is passed over.
    if (text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
      places.insert(std::string(text.substr(i, 3)));
    }
  }
  return places;
}

// A translation may move the places but must use each as often as the other language does, so a
// repeated {2} has to be repeated in both.
TEST(CatalogueTest, EveryTextInBothLanguagesWithTheSamePlaces) {
  const auto italian = AllTexts(ItalianTexts);
  const auto english = AllTexts(EnglishTexts);
  // Stops the test here on a mismatch, because the loop indexes english by italian's size.
  ASSERT_EQ(italian.size(), english.size());
  for (std::size_t i = 0; i < italian.size(); ++i) {
    const auto& [name, it] = italian[i];
    const std::string_view en = english[i].second;
    EXPECT_FALSE(it.empty()) << "Italian " << name;
    EXPECT_FALSE(en.empty()) << "English " << name;
    EXPECT_EQ(PlacesOf(it), PlacesOf(en)) << name << ": " << it << " | " << en;
  }
}

// AllTexts skips entry 0, so it is checked here.
TEST(CatalogueTest, TablesHaveAnEmptyEntryZero) {
  for (const Catalogue* c : {&ItalianTexts, &EnglishTexts}) {
    EXPECT_EQ(c->RunMessages[0], "");
    EXPECT_EQ(c->ScreeningMessages[0], "");
  }
}

// Compares addresses: the function must return the catalogue object itself, not an equal copy.
TEST(CatalogueTest, LanguageChoosesItsCatalogue) {
  EXPECT_EQ(&CatalogueOf(Language::kItalian), &ItalianTexts);
  EXPECT_EQ(&CatalogueOf(Language::kEnglish), &EnglishTexts);
}

// The classic texts, byte for byte as the console and the listing need them
// (code page 437: FDh the superscript two, 85h a grave, 82h e acute).
const RunMessageTable kRunItalian = {
    "",
    "Numero di soggetti: ",
    "Numero di item    : ",
    "Nome del file dati: ",
    "Item  si    Delta  SE(delta)     X\xFD  g.l.    p",
    "Pattern   r    Beta  SE(beta)     X\xFD  g.l.    p",
    "Valori di probabilit\x85 P(+/v,i) secondo il modello di Rasch",
    "Dati insufficienti...",
    "Il listato sovrascriverebbe il file dati: ",
    "Stima PROX impossibile: meno di due item rimasti nell'analisi.",
    "Stima PROX impossibile: meno di due soggetti con risposte n\x82 tutte errate n\x82 tutte "
    "esatte sugli item rimasti.",
    "Stima PROX impossibile: item e soggetti troppo dispersi (U x V >= 8.3521).",
    "Stima PROX impossibile: stime troppo grandi (fattori di espansione al limite).",
    "Il nome non indica alcun file: ",
};

// A \x escape takes in every hexadecimal digit after it, so the space after \xFD is what ends it;
// a letter from A to F or a digit there would change the byte.
const RunMessageTable kRunEnglish = {
    "",
    "Subject number: ",
    "Item number   : ",
    "Input file    : ",
    "Item  si    Delta  SE(delta)     X\xFD  d.f.    p",
    "Pattern   r    Beta  SE(beta)     X\xFD  d.f.    p",
    "Probability values P(+/v,i) below Rasch model",
    "Missing data...",
    "The listing would overwrite the data file: ",
    "No PROX estimate: fewer than two items left in the analysis.",
    "No PROX estimate: fewer than two subjects with neither all wrong nor all right on the items "
    "left.",
    "No PROX estimate: items and subjects too widely spread (U x V >= 8.3521).",
    "No PROX estimate: estimates too large (expansion factors at their limit).",
    "The name does not name a file: ",
};

// Leading and trailing spaces count in the comparison, and entries 4 and 5 are held to their bytes
// although no line prints them.
const ScreeningMessageTable kScreeningItalian = {
    "",
    "Codice dei soggetti eliminati:",
    "Tutti 0 :",
    "Tutti 1 :",
    " soggetti hanno sbagliato tutti gli item",
    " soggetti hanno risposto a tutti gli item",
    "Soggetti",
    "Totale dei Pattern: ",
    "   Numero soggetti validi: ",
};

const ScreeningMessageTable kScreeningEnglish = {
    "",
    "Code of deleted subjects:",
    "All 0 :",
    "All 1 :",
    " subjects with all wrong scores",
    " subjects with all right scores",
    "Subjects",
    "Pattern total: ",
    "   Valid cases: ",
};

// One N for both arguments makes tables of different lengths a compile error. The index in the
// failure message is the message number.
template <std::size_t N>
void ExpectCp437Bytes(const std::array<std::string_view, N>& utf8,
                      const std::array<std::string_view, N>& cp437, const char* table) {
  for (std::size_t i = 0; i < N; ++i) {
    EXPECT_EQ(Utf8ToCp437(utf8[i]), cp437[i]) << table << " entry " << i;
  }
}

// A change of wording or spacing in a numbered table needs the same change in the expected table
// above, in code page 437.
TEST(CatalogueTest, ClassicTextsInCodePage437AreTheListingsBytes) {
  ExpectCp437Bytes(ItalianTexts.RunMessages, kRunItalian, "Italian RunMessages");
  ExpectCp437Bytes(EnglishTexts.RunMessages, kRunEnglish, "English RunMessages");
  ExpectCp437Bytes(ItalianTexts.ScreeningMessages, kScreeningItalian, "Italian ScreeningMessages");
  ExpectCp437Bytes(EnglishTexts.ScreeningMessages, kScreeningEnglish, "English ScreeningMessages");
}

TEST(CatalogueTest, EveryClassicCharacterHasACodePage437Form) {
  for (const Catalogue* c : {&ItalianTexts, &EnglishTexts}) {
    for (const auto& table : {TableEntries(c->RunMessages), TableEntries(c->ScreeningMessages)}) {
      for (const std::string_view text : table) {
        // A character replaced or dropped on the way to code page 437 does not come back as it
        // was, so the text differs.
        EXPECT_EQ(Cp437ToUtf8(Utf8ToCp437(text)), text) << text;
      }
    }
  }
}

}  // namespace
}  // namespace prox
