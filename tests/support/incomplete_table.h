// Test support: a small table of answers with missing answers, built by
// hand, and measures for it chosen by hand, so that the outputs of the
// incomplete path can be checked line by line without the estimation.
//
// Seven subjects, five items ("." missing):
//   row  id        answers  status                  analysed (items 1-3)
//   1    P001      10.1.    valid                   score 1 of 2
//   2    17        011..    valid                   score 2 of 3
//   3    x,y       1.0..    valid                   score 1 of 2
//   4    (empty)   .....    no answers
//   5    P005      11.1.    all right               2 answered in the analysis
//   6    0042      0.0..    all wrong
//   7    caf\xE9   .101.    valid (id not UTF-8)    score 1 of 2
// Over the valid subjects item 4 is all right (set aside), item 5 has no
// answer; items 1 to 3 are in the analysis. 19 answers are missing.
#ifndef PROX_SUPPORT_INCOMPLETE_TABLE_H_
#define PROX_SUPPORT_INCOMPLETE_TABLE_H_

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "estimate/table_measures.h"
#include "patterns/response_table.h"

namespace prox::testing {

// A table from answer strings, one a subject, "0", "1" or "." each.
inline ResponseTable TableOf(std::vector<std::string> item_names, std::vector<std::string> ids,
                             const std::vector<std::string>& rows) {
  ResponseTable table;
  table.SubjectCount = static_cast<std::uint32_t>(rows.size());
  table.ItemCount = static_cast<std::uint32_t>(item_names.size());
  table.ItemNames = {""};
  table.ItemNames.insert(table.ItemNames.end(), item_names.begin(), item_names.end());
  table.SubjectIds = std::move(ids);
  for (const std::string& row : rows) {
    for (const char c : row) {
      const std::uint8_t answer = c == '.' ? kMissingAnswer : static_cast<std::uint8_t>(c - '0');
      table.Answers.push_back(answer);
      if (answer == kMissingAnswer) {
        ++table.MissingCount;
      } else if (answer > table.MaxAnswer) {
        table.MaxAnswer = answer;
      }
    }
  }
  return table;
}

inline ResponseTable IncompleteTable() {
  return TableOf({"q1",
                  "Gr\xC3\xB6\xC3\x9F"
                  "e",
                  "a,\"b\"", "<i>",
                  "q\xFF"
                  "5"},
                 {"P001", "17", "x,y", "", "P005", "0042", "caf\xE9"},
                 {"10.1.", "011..", "1.0..", ".....", "11.1.", "0.0..", ".101."});
}

// Measures of IncompleteTable chosen by hand (not estimated): items 1-3
// with difficulties -0.5, 0.25, 0.25; the subjects as the table above says.
inline TableMeasures IncompleteMeasures() {
  const double none = std::numeric_limits<double>::quiet_NaN();
  const MeanSquareFit no_fit{none, none, none, none};
  TableMeasures m;
  m.Difficulty = {none, -0.5, 0.25, 0.25, none, none};
  m.DifficultySe = {none, 1.5, 1.25, 1.125, none, none};
  m.ItemFit = {no_fit, {1.5, 0.75, 2, 1}, {0.5, -1, 0.25, -2}, {1, 0, 1, 0}, no_fit, no_fit};
  m.PointMeasure = {none, 0.5, -0.25, 0.125, none, none};
  m.Measure = {0.125, 0.75, -0.25, none, none, none, 0.375};
  m.MeasureSe = {1.5, 1.25, 1.5, none, none, none, 1.5};
  m.Wle = {0.0625, 0.5, -0.125, none, 1.75, -1.75, 0.25};
  m.WleSe = {1.25, 1.125, 1.25, none, 1.5, 1.5, 1.25};
  m.SubjectFit = {{0.5, -0.5, 0.25, -1}, {1, 0, 1, 0},         {2, 1, 3, 1.5},        no_fit,
                  {0.5, 0.5, 0.5, 0.5},  {0.5, 0.5, 0.5, 0.5}, {1.25, 0.5, 1.5, 0.75}};
  m.Persons = {.N = 4,
               .Mean = 0.25,
               .Sd = 0.5,
               .Min = -0.25,
               .Max = 0.75,
               .ErrorVariance = 2,
               .Reliability = 0.125,
               .SeparationIndex = 0.375};
  m.Items = {.N = 3,
             .Mean = 0,
             .Sd = 0.4375,
             .Min = -0.5,
             .Max = 0.25,
             .ErrorVariance = 1.75,
             .Reliability = 0.0625,
             .SeparationIndex = 0.25};
  return m;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_INCOMPLETE_TABLE_H_
