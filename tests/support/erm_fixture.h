// Test support: the eRm reference data sets of tests/fixtures/erm (see the
// README there): the data file's answers, and the CSV files of eRm's
// results read into columns by header name.
#ifndef PROX_SUPPORT_ERM_FIXTURE_H_
#define PROX_SUPPORT_ERM_FIXTURE_H_

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace prox::testing {

// A CSV file with a header line: cells by column name, rows in file order.
struct CsvTable {
  std::vector<std::map<std::string, std::string>> rows;

  // The cell as a number; NaN when empty.
  double Number(std::size_t row, const std::string& column) const {
    const std::string& cell = rows.at(row).at(column);
    return cell.empty() ? std::nan("") : std::stod(cell);
  }
};

inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.push_back("");
  return cells;
}

inline CsvTable ReadCsv(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  CsvTable table;
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = SplitCsvLine(line);
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = SplitCsvLine(line);
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < header.size(); ++c)
      row[header[c]] = c < cells.size() ? cells[c] : "";
    table.rows.push_back(row);
  }
  return table;
}

// The summary file's key,value rows.
inline std::map<std::string, std::string> ReadSummary(const std::string& path) {
  std::map<std::string, std::string> summary;
  for (const auto& row : ReadCsv(path).rows) summary[row.at("key")] = row.at("value");
  return summary;
}

// The answers of a data file (a code, then 0/1 answers separated by blanks),
// one string of '0' and '1' a subject. A file ending in .gz goes through
// gzip -dc.
inline std::vector<std::string> ReadAnswers(const std::string& path) {
  const bool packed = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
  FILE* file =
      packed ? ::popen(("gzip -dc '" + path + "'").c_str(), "r") : std::fopen(path.c_str(), "r");
  if (file == nullptr) throw std::runtime_error("cannot read " + path);
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  packed ? ::pclose(file) : std::fclose(file);
  std::vector<std::string> rows;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::stringstream fields(line);
    std::string code, answer, row;
    fields >> code;
    while (fields >> answer) row += answer;
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_ERM_FIXTURE_H_
