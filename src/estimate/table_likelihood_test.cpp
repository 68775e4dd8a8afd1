/*
 * Checks the conditional likelihood of tables with missing answers against directly summed
 * reference values, the grouping of subjects by item set, and that the thread count leaves the
 * results unchanged. Simulated rows, some blanked down to booklets, become a table, which DesignOf
 * turns into a design over all its items for ComputeTableDerivatives. The cases mix sets fitted
 * whole with subjects taken one by one, at parameters well apart and nearly equal.
 */
#include "estimate/table_likelihood.h"

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "support/table_cml_reference.h"

namespace prox {
namespace {

using testing::DirectDerivatives;
using testing::IncompleteRows;
using testing::ReferenceDerivatives;
using testing::SimulateIncomplete;
using testing::TableOf;

// Answers to items 0 .. k-1 in the given blocks only (the rest missing):
// subject v answers the blocks of booklet v % booklets.size().
IncompleteRows Booklets(IncompleteRows rows, const std::vector<std::vector<int>>& booklets,
                        std::size_t block_size) {
  for (std::size_t v = 0; v < rows.size(); ++v) {
    const std::vector<int>& blocks = booklets[v % booklets.size()];
    for (std::size_t i = 0; i < rows[v].size(); ++i) {
      const int block = static_cast<int>(i / block_size);
      // With block_size 4 and 10 items, block 2 holds just items 8 and 9, so booklet {0, 2} keeps
      // items 0 to 3, 8 and 9.
      if (std::find(blocks.begin(), blocks.end(), block) == blocks.end()) rows[v][i] = '.';
    }
  }
  return rows;
}

IncompleteRows Concatenated(IncompleteRows a, const IncompleteRows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Case {
  std::string name;
  IncompleteRows rows;
  std::vector<double> at;  // the difficulties where the derivatives are taken
};

std::vector<Case> Cases() {
  const std::vector<double> spread = {-1.5, -0.8, -0.2, 0.1, 0.4, 0.9, 1.3, -0.3, 0.6, -1.0};
  // Close parameters: items 2, 3 and 4 within a relative 1e-3, 2 and 3 within 1e-9.
  std::vector<double> close = spread;
  // Closeness is judged on exp(-d), where a small gap in d becomes about the same relative gap:
  // 4e-4 stays under the 1e-3 limit, so these pairs take the subjects' own pair probabilities. In
  // spread the nearest difficulties are 0.1 apart, so its pairs all use the quotient.
  close[3] = close[2] + 1e-9;
  close[4] = close[2] - 4e-4;
  close[8] = close[7] + 2e-12;
  // The first two cases share these rows, so they differ only in the difficulties.
  const IncompleteRows random = SimulateIncomplete(spread, 300, 0.2, 7);
  return {
      {"20% missing at random", random, spread},
      {"close parameters", random, close},
      {"booklets of two blocks",
       Booklets(SimulateIncomplete(spread, 240, 0.0, 8), {{0, 1}, {1, 2}, {0, 2}}, 4), spread},
      {"booklets and stray subjects",
       Concatenated(Booklets(SimulateIncomplete(spread, 200, 0.0, 9), {{0, 1}, {1, 2}}, 4),
                    SimulateIncomplete(spread, 30, 0.3, 10)),
       close},
      {"no missing answer", SimulateIncomplete(spread, 150, 0.0, 11), close},
  };
}

TableDesign DesignOf(Workers& workers, const ResponseTable& table) {
  std::vector<std::uint32_t> items(table.ItemCount);
  // Item numbers start at 1, since BuildTableDesign subtracts 1 to get a column; a 0 would wrap
  // around.
  std::iota(items.begin(), items.end(), 1u);
  const std::vector<std::uint8_t> everyone(table.SubjectCount, 1);
  return BuildTableDesign(workers, table, items, everyone);
}

TEST(TableLikelihood, AgreesWithTheDirectSums) {
  Workers workers(4);
  for (const Case& c : Cases()) {
    const ResponseTable table = TableOf(c.rows);
    const TableDesign design = DesignOf(workers, table);
    const CmlDerivatives got = ComputeTableDerivatives(workers, c.at, design, true);
    std::vector<long double> at(c.at.begin(), c.at.end());
    const ReferenceDerivatives want = DirectDerivatives(c.rows, at);
    const std::size_t k = c.at.size();
    // The tolerance is relative here because the log-likelihood grows with the number of subjects.
    EXPECT_NEAR(got.LogLikelihood, static_cast<double>(want.log_l),
                1e-11 * std::abs(got.LogLikelihood))
        << c.name;
    for (std::size_t i = 0; i < k; ++i) {
      EXPECT_NEAR(got.Gradient[i], static_cast<double>(want.gradient[i]), 1e-10)
          << c.name << " item " << i;
      // Both (i, j) and (j, i) are compared, so a term added to one triangle only would show.
      for (std::size_t j = 0; j < k; ++j) {
        EXPECT_NEAR(got.Information[i * k + j], static_cast<double>(want.information[i * k + j]),
                    1e-10)
            << c.name << " entry " << i << "," << j;
      }
    }
  }
}

// The subjects' sets: groups of at least kSetGroupSize, the rest alone.
TEST(TableLikelihood, GroupsTheSubjectsOfABookletBySet) {
  Workers workers(1);
  const std::vector<double> d = {-1, -0.5, 0, 0.5, 1, 1.5};
  IncompleteRows rows = Booklets(SimulateIncomplete(d, 60, 0.0, 12), {{0, 1}, {1, 2}}, 2);
  // Score 2 of 3 answered items: a score of 0 or 3 would drop the subject from the design.
  rows.push_back("1.0.1.");  // alone in its set
  const TableDesign design = DesignOf(workers, TableOf(rows));
  ASSERT_EQ(design.Sets.size(), 2u);
  // Groups are ordered by mask value: items 0 to 3 give 15, items 2 to 5 give 60.
  EXPECT_EQ(design.Sets[0].Items, (std::vector<std::uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(design.Sets[1].Items, (std::vector<std::uint32_t>{2, 3, 4, 5}));
  EXPECT_EQ(design.SubjectCount(), 1u);
  EXPECT_EQ(design.Scores[0], 2u);
}

// The same bits with one thread or many, over several blocks of subjects.
TEST(TableLikelihood, GivesTheSameBitsWhateverTheThreads) {
  std::vector<double> d(40);
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = -2 + 4.0 * i / 39;
  // d[19] is about -0.051, so the two differ by about 5e-7 and form a close pair.
  d[20] = d[19] * (1 + 1e-5);
  const ResponseTable table = TableOf(SimulateIncomplete(d, 5000, 0.1, 13));
  Workers one(1), many(7);
  const CmlDerivatives a = ComputeTableDerivatives(one, d, DesignOf(one, table), true);
  const CmlDerivatives b = ComputeTableDerivatives(many, d, DesignOf(many, table), true);
  // Exact equality is meant: a changed order of adding could alter the last bits.
  EXPECT_EQ(a.LogLikelihood, b.LogLikelihood);
  EXPECT_EQ(a.Gradient, b.Gradient);
  EXPECT_EQ(a.Information, b.Information);
}

}  // namespace
}  // namespace prox
