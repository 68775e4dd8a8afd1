// Test support: a data set with eRm's standard fit and separation
// reliability, as tests/fixtures/fit/make_fit_fixtures.R wrote them (see
// there for the files and columns). Empty fields read as NaN.
#ifndef PROX_SUPPORT_ERM_FIT_FIXTURE_H_
#define PROX_SUPPORT_ERM_FIT_FIXTURE_H_

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace prox::testing {

// The columns of a CSV file with a header row, by name, as numbers.
using CsvColumns = std::map<std::string, std::vector<double>>;

inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

inline CsvColumns ReadCsvColumns(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> names = SplitCsvLine(line);
  CsvColumns columns;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = SplitCsvLine(line);
    for (std::size_t c = 0; c < names.size(); ++c) {
      const std::string& f = c < fields.size() ? fields[c] : std::string();
      columns[names[c]].push_back(f.empty() ? std::numeric_limits<double>::quiet_NaN()
                                            : std::strtod(f.c_str(), nullptr));
    }
  }
  return columns;
}

struct ErmFitFixture {
  std::vector<std::string> rows;  // by subject, "0"/"1" per item
  CsvColumns items, persons, seprel;
};

// name: the data set, e.g. "misfit_1000x5".
inline ErmFitFixture ReadErmFitFixture(const std::string& name) {
  const std::string base = std::string(PROX_SOURCE_DIR) + "/tests/fixtures/fit/" + name;
  ErmFitFixture f;
  std::ifstream in(base + ".dat");
  if (!in) throw std::runtime_error("cannot read " + base + ".dat");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream tokens(line);
    std::string code, answer, row;
    tokens >> code;
    while (tokens >> answer) row += answer;
    f.rows.push_back(row);
  }
  f.items = ReadCsvColumns(base + "_items.csv");
  f.persons = ReadCsvColumns(base + "_persons.csv");
  f.seprel = ReadCsvColumns(base + "_seprel.csv");
  return f;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_ERM_FIT_FIXTURE_H_
