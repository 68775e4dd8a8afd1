// Test support: a run over a fake console, with its
// workspace made, filled with patterns from response strings ("100": item 1
// right, items 2 and 3 wrong) as the data file reader would fill it.
#ifndef PROX_SUPPORT_FAKE_RUN_H_
#define PROX_SUPPORT_FAKE_RUN_H_

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/messages.h"
#include "driver/run.h"
#include "estimate/allocate_workspace.h"
#include "support/fake_console.h"

namespace prox::testing {

struct FakeRun {
  // A workspace for `items` items and room for `subjects` subjects.
  FakeRun(std::uint32_t items, std::uint32_t subjects, unsigned language = 1) {
    SetLanguage(run, language);
    run.SubjectCount = subjects;
    run.ItemCount = items;
    AllocateWorkspace(run);
  }

  // Records `frequency` valid subjects who gave this response string.
  // REQUIRES: one character per item, some right and some wrong.
  void Add(std::string_view responses, std::uint32_t frequency = 1) {
    ResponseBits bits(run.ItemCount);
    for (std::size_t j = 1; j <= responses.size(); ++j) {
      if (responses[j - 1] == '1') bits.Set(j);
    }
    if (responses.size() != run.ItemCount || bits.Count() == 0 || bits.Count() == run.ItemCount) {
      throw std::invalid_argument("not a valid subject's responses: " + std::string(responses));
    }
    if (PatternNode* node = FindPattern(bits, run.PatternList)) {
      AddSubject(*node, "1", frequency);
    } else {
      InsertPattern(run.PatternList, PatternNode(bits, "1", frequency));
    }
    run.ValidCount += frequency;
  }

  void AddAll(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) Add(row);
  }

  FakeConsole console;
  Run run{console};
};

// Seven subjects on five items. Item 4 is right for all of them and item 5
// for none, so both are screened out; on items 1 to 3 (k = 3) the subject of
// 00010, whose only right answer is item 4, has the analysed score 0 and
// the one of 11110 the score 3; the other five score 1 or 2.
inline const std::vector<std::string> kScreenedRows = {
    "10010", "01010", "00010", "11110", "10110", "01110", "10010"};

// Response strings of `subjects` random subjects on `items` items, leaving
// out those with every item right or wrong, as the reader does. Item j is
// answered right with a probability of its own, so that some items end up
// answered right by all or by none.
inline std::vector<std::string> RandomRows(std::mt19937& random, std::uint32_t items,
                                           std::uint32_t subjects) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> easiness(items);
  for (double& e : easiness) e = unit(random) < 0.15 ? (unit(random) < 0.5 ? 0.0 : 1.0) : unit(random);
  std::vector<std::string> rows;
  for (std::uint32_t i = 0; i < subjects; ++i) {
    std::string row(items, '0');
    for (std::uint32_t j = 0; j < items; ++j) {
      if (unit(random) < easiness[j]) row[j] = '1';
    }
    const auto right = std::count(row.begin(), row.end(), '1');
    if (right != 0 && right != static_cast<long>(items)) rows.push_back(row);
  }
  return rows;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_FAKE_RUN_H_
