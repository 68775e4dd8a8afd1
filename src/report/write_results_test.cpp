#include "report/write_results.h"

#include <optional>
#include <random>
#include <regex>
#include <variant>

#include <gtest/gtest.h>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/runtime_error.h"
#include "estimate/compute_fit.h"
#include "estimate/estimate_prox.h"
#include "report/number_format.h"
#include "support/fake_file_system.h"
#include "support/hand_built.h"
#include "support/prox_reference.h"
#include "support/result_lines.h"
#include "system/listing_file.h"

namespace prox::testing {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "|\n";
  return out;
}

void ExpectLines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  EXPECT_EQ(Join(got), Join(want));
}

// The headings of the tables, as the run's two languages have them.
const ResultTexts kEnglish = {
    "Item  si    Delta  SE(delta)     X\xFD  d.f.    p",
    "Pattern   r    Beta  SE(beta)     X\xFD  d.f.    p",
    "Probability values P(+/v,i) below Rasch model",
};
const ResultTexts kItalian = {
    "Item  si    Delta  SE(delta)     X\xFD  g.l.    p",
    "Pattern   r    Beta  SE(beta)     X\xFD  g.l.    p",
    "Valori di probabilit\x85 P(+/v,i) secondo il modello di Rasch",
};

// The three-item example: five valid subjects, 100 twice, 010, 110, 011.
const Patterns kThreeItemExample = {{"100", 2}, {"010", 1}, {"110", 1}, {"011", 1}};

// The listing's bytes of WriteResults, in batches of batch_rows.
std::string Written(const PatternSet& set, const ProxEstimates& e, const FitStatistics& fit,
                    const ResultTexts& texts, std::size_t batch_rows = 0) {
  Workers workers(8);
  MemoryBudget memory;
  FakeFileSystem fs;
  ListingFile listing;
  listing.Create(fs, "R.LIS", "R.DAT", 2);
  WriteResults(workers, memory, set, e, fit, texts, listing, batch_rows);
  listing.Close();
  return fs.Content("R.LIS").value_or("");
}

// The written section split at its line ends.
std::vector<std::string> WrittenLines(const PatternSet& set, const ProxEstimates& e,
                                      const FitStatistics& fit, const ResultTexts& texts) {
  const std::string text = Written(set, e, fit, texts);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// The lines each ended with CR LF, as the listing holds them.
std::string WithLineEnds(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The tables of the set, or nothing when there is no estimate or no fit.
std::optional<std::vector<std::string>> Analyse(const PatternSet& set,
                                                const ResultTexts& texts = kEnglish) {
  Workers workers(8);
  MemoryBudget memory;
  const std::variant<ProxEstimates, NoEstimate> estimates = EstimateProx(workers, set);
  const ProxEstimates* e = std::get_if<ProxEstimates>(&estimates);
  if (e == nullptr) return std::nullopt;
  const std::variant<FitStatistics, NoEstimate> fit = ComputeFit(workers, memory, set, *e);
  const FitStatistics* f = std::get_if<FitStatistics>(&fit);
  if (f == nullptr) return std::nullopt;
  return WrittenLines(set, *e, *f, texts);
}

TEST(WriteResultsTest, ThreeItemExample) {
  const std::optional<std::vector<std::string>> lines = Analyse(PatternSetOf(3, kThreeItemExample));
  ASSERT_TRUE(lines.has_value());
  ExpectLines(*lines, {
                          "Item  si    Delta  SE(delta)     X\xFD  d.f.    p",
                          "",
                          "  1    3   -0.680      1.039  6.830   2    0.032",
                          "  2    3   -0.680      1.039  2.463   2    0.291",
                          "  3    1    1.359      1.272  2.494   2    0.287",
                          "",
                          "Pattern   r    Beta  SE(beta)     X\xFD  d.f.    p",
                          "",
                          "    1     1  -0.843     1.490  2.137   1    0.140",
                          "    2     1  -0.843     1.490  2.137   1    0.140",
                          "    3     2   0.843     1.490  6.479   1    0.011",
                          "    4     2   0.843     1.490  1.033   1    0.310",
                          "",
                          "Probability values P(+/v,i) below Rasch model",
                          "",
                          "          Item          ",
                          "  r     1     2     3   Beta",
                          "",
                          "  1   0.46  0.46  0.10  -0.84",
                          "  2   0.82  0.82  0.37   0.84",
                          "",
                          "  \xEB  -0.68 -0.68  1.36 ",
                      });
}

// Two items: the score df is (1 x 3) div 4 = 0, so the score table has no
// probabilities. The item p of 3.333 on 1 df is 0.064. The headings are the
// language's; the rest is the same in both.
TEST(WriteResultsTest, TwoItemExampleInBothLanguages) {
  for (const ResultTexts* texts : {&kEnglish, &kItalian}) {
    const std::optional<std::vector<std::string>> lines =
        Analyse(PatternSetOf(2, Patterns{{"10", 3}, {"01", 1}}), *texts);
    ASSERT_TRUE(lines.has_value()) << texts->MatrixTitle;
    ExpectLines(*lines, {
                            std::string(texts->ItemHeading),
                            "",
                            "  1    3   -1.099      1.155  3.333   1    0.064",
                            "  2    1    1.099      1.155  3.333   1    0.064",
                            "",
                            std::string(texts->ScoreHeading),
                            "",
                            "    1     1   0.000     1.916  6.000   0        -",
                            "    2     1   0.000     1.916  0.667   0        -",
                            "",
                            std::string(texts->MatrixTitle),
                            "",
                            "       Item       ",
                            "  r     1     2   Beta",
                            "",
                            "  1   0.75  0.25   0.00",
                            "",
                            "  \xEB  -1.10  1.10 ",
                        });
  }
}

// kScreenedRows: items 4 and 5 are screened out. They get no item line,
// but their numbers, their columns and adjusted difficulties in the matrix;
// the score column shows the analysed scores, 0 and 3 included.
TEST(WriteResultsTest, ScreenedOutItemsKeepTheirColumns) {
  const std::optional<std::vector<std::string>> analysed = Analyse(PatternSetOf(5, kScreenedRows));
  ASSERT_TRUE(analysed.has_value());
  const std::vector<std::string>& lines = *analysed;
  ASSERT_EQ(lines.size(), 2 + 3 + 3 + 6 + 3 + 3 + 4 + 2u);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(lines[1 + j].substr(0, 3), "  " + std::to_string(j));
  EXPECT_EQ(lines[5], "") << "no line for items 4 and 5";
  // The list: 00010, 01010, 10010 (a = 0, 1, 1), 01110, 10110 (2, 2), 11110 (3).
  const char* scores[] = {"    1     0", "    2     1", "    3     1",
                          "    4     2", "    5     2", "    6     3"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(lines[8 + i].substr(0, 11), scores[i]) << "position " << i + 1;
  }
  EXPECT_EQ(lines[18], "  r     1     2     3     4     5   Beta");
  const ProxReference ref = EvaluateProx(kScreenedRows, 5);
  // Row 3 is the adjusted extreme a = k; row 4 no one has (Beta 0).
  EXPECT_EQ(lines[22].substr(lines[22].size() - 6), FormatReal(ref.beta.at(3), 6, 2));
  EXPECT_EQ(lines[23].substr(lines[23].size() - 6), "  0.00");
  std::string difficulties = "  \xEB  ";
  for (double d : ref.delta) difficulties += FormatReal(d, 5, 2) + " ";
  EXPECT_EQ(lines.back(), difficulties);
}

// Estimates and a fit of 0 set by hand.
TEST(WriteResultsTest, WideValuesWidenTheLineAndProbabilitiesStayNumbers) {
  const PatternSet set = PatternSetOf(3, kThreeItemExample);
  ProxEstimates e = EstimatesOf(set);
  ASSERT_FALSE(HasFailure());
  e.Delta = {0, -10.5, -20000, 20000};
  e.Beta[1] = -0.0004;
  const FitStatistics fit{std::vector<double>(4, 0.0),
                          std::vector<double>(set.PatternList.size() + 1, 0.0)};
  const std::vector<std::string> lines = WrittenLines(set, e, fit, kEnglish);
  // Row 1: exp(-0.0004 + 20000) overflows (1.00), exp(-0.0004 - 20000)
  // underflows (0.00); -10.5 takes six columns and pushes the rest right.
  EXPECT_EQ(lines[lines.size() - 4], "  1   1.00  1.00  0.00  -0.00");
  EXPECT_EQ(lines.back(), "  \xEB  -10.50 -20000.00 20000.00 ");
  EXPECT_EQ(lines[2], "  1    3  -10.500      1.039  0.000   2    1.000");
}

// Random data: every line of the tables has the fields of its kind, all of
// them numbers, apart from the "-" of a p without degrees of freedom; nothing
// is ever "nan" or "inf". A number that fills its field touches the one
// before it, so the fields are told apart by their decimals.
TEST(WriteResultsTest, EveryPrintedFieldIsANumber) {
  Workers workers(8);
  const std::string p = R"( +([01]\.[0-9]{3}|-))";
  const std::string r3 = R"( *-?[0-9]+\.[0-9]{3})";
  const std::string r2 = R"( *-?[0-9]+\.[0-9]{2})";
  const std::regex item_line(R"( *[0-9]+ +[0-9]+)" + r3 + r3 + r3 + R"( +[0-9]+)" + p);
  const std::regex matrix_row(R"( *[0-9]+  ()" + r2 + " )+" + r2);
  const std::regex difficulty_row("  \xEB  (" + r2 + " )+");
  std::mt19937 random(4242);
  int tables = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const std::uint32_t items = 2 + random() % 12;
    const std::uint32_t subjects = 2 + random() % 60;
    const PatternSet set = PatternSetOf(items, RandomRows(random, items, subjects));
    const std::optional<std::vector<std::string>> analysed = Analyse(set);
    if (!analysed) continue;
    const std::vector<std::string>& lines = *analysed;
    ++tables;
    const std::size_t patterns = set.PatternList.size();
    const std::size_t item_lines = ScreenItems(workers, set).ActiveItemCount;
    ASSERT_EQ(lines.size(), 2 + item_lines + 3 + patterns + 3 + 3 + (items - 1) + 2)
        << "trial " << trial;
    // Item and score lines have the same fields, matrix rows their own.
    std::vector<std::pair<std::size_t, const std::regex*>> expected;
    for (std::size_t n = 0; n < item_lines; ++n) expected.push_back({2 + n, &item_line});
    for (std::size_t n = 0; n < patterns; ++n) expected.push_back({item_lines + 5 + n, &item_line});
    const std::size_t rows = item_lines + patterns + 11;
    for (std::size_t n = 0; n + 1 < items; ++n) expected.push_back({rows + n, &matrix_row});
    expected.push_back({lines.size() - 1, &difficulty_row});
    for (const auto& [n, pattern] : expected) {
      EXPECT_TRUE(std::regex_match(lines[n], *pattern))
          << "trial " << trial << " line " << n << ": [" << lines[n] << "]";
    }
  }
  EXPECT_GT(tables, 100);
}

// The tables written in batches are the tables built whole, byte for byte,
// whatever the batch: one row, sizes that divide a table's rows and sizes
// that do not, a batch larger than any table, and the default.
TEST(WriteResultsTest, BatchesWriteTheTablesBuiltWhole) {
  MemoryBudget memory;
  Workers workers(8);
  std::mt19937 random(2026);
  int compared = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const std::uint32_t items = 2 + random() % 40;
    const PatternSet set = PatternSetOf(items, RandomRows(random, items, 2 + random() % 90));
    const std::variant<ProxEstimates, NoEstimate> estimates = EstimateProx(workers, set);
    const ProxEstimates* e = std::get_if<ProxEstimates>(&estimates);
    if (e == nullptr) continue;
    const std::variant<FitStatistics, NoEstimate> fit = ComputeFit(workers, memory, set, *e);
    const FitStatistics* f = std::get_if<FitStatistics>(&fit);
    if (f == nullptr) continue;
    const std::string whole = WithLineEnds(ResultLines(set, *e, *f, kItalian));
    const std::size_t rows = items - 1;  // of the matrix
    for (const std::size_t batch : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                    rows, rows + 1, std::size_t{1000}, std::size_t{0}}) {
      EXPECT_EQ(Written(set, *e, *f, kItalian, batch), whole)
          << "trial " << trial << ", " << items << " items, " << set.PatternList.size()
          << " patterns, batch " << batch;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
}

// A batch the memory budget does not allow ends the section with run-time
// error 203; the listing keeps the whole blocks written before it, the
// start of the full listing.
TEST(WriteResultsTest, ABatchPastTheBudgetRaises203) {
  MemoryBudget memory;
  Workers workers(8);
  std::mt19937 random(7);
  const std::uint32_t items = 60;
  const PatternSet set = PatternSetOf(items, RandomRows(random, items, 200));
  const ProxEstimates e = EstimatesOf(set);
  const std::variant<FitStatistics, NoEstimate> fit = ComputeFit(workers, memory, set, e);
  ASSERT_TRUE(std::holds_alternative<FitStatistics>(fit));
  const FitStatistics& f = std::get<FitStatistics>(fit);
  const std::string whole = Written(set, e, f, kEnglish, 5);
  // Two batches of five table lines fit, two of five matrix rows (of about
  // 6 x 63 bytes) do not.
  MemoryBudget small(2 * 5 * 64 + 100);
  FakeFileSystem fs;
  ListingFile listing;
  listing.Create(fs, "R.LIS", "R.DAT", 2);
  try {
    WriteResults(workers, small, set, e, f, kEnglish, listing, 5);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.what(), std::string("Runtime error 203 at 0003:0010."));
  }
  listing.Abandon();
  const std::string kept = fs.Content("R.LIS").value_or("?");
  EXPECT_EQ(kept.size() % ListingFile::kBlockSize, 0u) << kept.size();
  EXPECT_GT(kept.size(), 0u);
  EXPECT_EQ(kept, whole.substr(0, kept.size()));
  EXPECT_LT(kept.size(), whole.find("  1   0.")) << "the matrix rows were not written";
  EXPECT_EQ(small.Charged(), 0u) << "every charge is given back";
}

}  // namespace
}  // namespace prox::testing
