// Test support: data sets with eRm's standard fit and separation
// reliability, as tests/fixtures/fit/make_fit_fixtures.R and
// tests/fixtures/erm/make_reference.R wrote them (see there for the files
// and columns).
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

#include "estimate/standard_fit.h"
#include "support/fit_reference.h"

namespace prox::testing {

// The columns of a CSV file with a header row, by name, as text and as
// numbers (an empty field, or text that is not a number, is NaN).
class CsvColumns {
 public:
  void Append(const std::string& name, const std::string& field) { text_[name].push_back(field); }
  bool Has(const std::string& name) const { return text_.count(name) != 0; }

  const std::vector<std::string>& Text(const std::string& name) const {
    const auto it = text_.find(name);
    if (it == text_.end()) throw std::out_of_range("no column " + name);
    return it->second;
  }

  std::vector<double> at(const std::string& name) const {
    std::vector<double> numbers;
    for (const std::string& field : Text(name)) {
      char* end = nullptr;
      const double x = std::strtod(field.c_str(), &end);
      numbers.push_back(field.empty() || *end != '\0' ? std::numeric_limits<double>::quiet_NaN()
                                                      : x);
    }
    return numbers;
  }

 private:
  std::map<std::string, std::vector<std::string>> text_;
};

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
      columns.Append(names[c], c < fields.size() ? fields[c] : std::string());
    }
  }
  return columns;
}

// The answers of a data file in the program's format with one record per
// line (a code, then 0 or 1 per item), as one string per subject.
inline std::vector<std::string> ReadAnswerRows(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream tokens(line);
    std::string code, answer, row;
    tokens >> code;
    while (tokens >> answer) row += answer;
    rows.push_back(row);
  }
  return rows;
}

// What eRm was given and what it found: the subjects it fit (those whose
// score on the items left is neither 0 nor all), with their answers on every
// item of the data file and their measures and SEs; the items, those left
// out of the analysis marked inactive; and eRm's itemfit, personfit and
// SepRel.
struct ErmFitReference {
  FitMatrix matrix;
  std::vector<double> se;                        // by subject of the matrix
  std::vector<MeanSquareFit> item_fit;           // by item; NaN for one left out
  std::vector<MeanSquareFit> person_fit;         // by subject of the matrix
  std::vector<bool> person_fit_known;            // false: not in the fixture
  double sep_rel = 0, sep_ssd = 0, sep_mse = 0;  // NaN: not in the fixture
};

// suffix: "" for eRm's own columns, "_exact" for those beside them.
inline std::vector<MeanSquareFit> FitColumns(const CsvColumns& c, const std::string& suffix = "") {
  const std::vector<double> infit = c.at("infit_msq" + suffix),
                            infit_z = c.at("infit_zstd" + suffix),
                            outfit = c.at("outfit_msq" + suffix),
                            outfit_z = c.at("outfit_zstd" + suffix);
  std::vector<MeanSquareFit> fit;
  for (std::size_t n = 0; n < infit.size(); ++n) {
    fit.push_back({infit[n], infit_z[n], outfit[n], outfit_z[n]});
  }
  return fit;
}

// The subjects whose `keep` entry is true.
inline void KeepSubjects(ErmFitReference& r, const std::vector<std::string>& rows,
                         const CsvColumns& persons, const std::vector<bool>& keep) {
  const std::vector<double> measure = persons.at("measure"), se = persons.at("se");
  const std::vector<MeanSquareFit> fit = FitColumns(persons);
  for (std::size_t i = 0; i < keep.size(); ++i) {
    if (!keep[i]) continue;
    r.matrix.rows.push_back(rows[i]);
    r.matrix.measures.push_back(measure[i]);
    r.se.push_back(se[i]);
    r.person_fit.push_back(fit[i]);
    r.person_fit_known.push_back(true);
  }
}

inline std::string FixturePath(const std::string& folder, const std::string& name) {
  return std::string(PROX_SOURCE_DIR) + "/tests/fixtures/" + folder + "/" + name;
}

// A data set of tests/fixtures/fit (make_fit_fixtures.R), e.g. "misfit_1000x5".
inline ErmFitReference ReadFitFixture(const std::string& name) {
  const std::string base = FixturePath("fit", name);
  const CsvColumns items = ReadCsvColumns(base + "_items.csv");
  const CsvColumns persons = ReadCsvColumns(base + "_persons.csv");
  const CsvColumns seprel = ReadCsvColumns(base + "_seprel.csv");
  ErmFitReference r;
  r.matrix.difficulty = items.at("difficulty");
  r.matrix.active.assign(r.matrix.difficulty.size(), true);
  r.item_fit = FitColumns(items);
  std::vector<bool> keep;
  for (double extreme : persons.at("extreme")) keep.push_back(extreme == 0);
  KeepSubjects(r, ReadAnswerRows(base + ".dat"), persons, keep);
  r.sep_rel = seprel.at("sep_rel")[0];
  r.sep_ssd = seprel.at("ssd")[0];
  r.sep_mse = seprel.at("mse")[0];
  return r;
}

// A data set of tests/fixtures/erm (make_reference.R), e.g.
// "a_misfit_1000x5", with eRm's estimates and fit (exact = false) or the
// exact CML maximum, the exact ML abilities and the fit at them (exact =
// true). Each subject's measure and SE are those of its score on the items
// left (the scores file), so the matrix holds every subject eRm fits even
// where the persons file holds only the first ones; person fit is known for
// those. The exact values have no SepRel but sep_rel_exact.
inline ErmFitReference ReadErmReference(const std::string& name, bool exact = false) {
  const std::string base = FixturePath("erm", name);
  const std::string suffix = exact ? "_exact" : "";
  const CsvColumns items = ReadCsvColumns(base + "_items.csv");
  const CsvColumns scores = ReadCsvColumns(base + "_scores.csv");
  const CsvColumns persons = ReadCsvColumns(base + "_persons.csv");
  ErmFitReference r;
  for (double d : items.at("difficulty" + suffix)) {
    r.matrix.active.push_back(!std::isnan(d));
    r.matrix.difficulty.push_back(std::isnan(d) ? 0.0 : d);
  }
  r.item_fit = FitColumns(items, suffix);
  const std::vector<double> theta = scores.at(exact ? "theta_exact" : "theta");
  const std::vector<double> theta_se = scores.at(exact ? "se_exact" : "se");
  const std::vector<MeanSquareFit> fit = FitColumns(persons, suffix);
  const std::vector<std::string>& status = persons.Text("status");
  const std::size_t k = theta.size() - 1;
  const std::vector<std::string> rows = ReadAnswerRows(base + ".dat");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::size_t score = 0;
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      score += r.matrix.active[j] && rows[i][j] == '1';
    if (score == 0 || score == k) continue;
    r.matrix.rows.push_back(rows[i]);
    r.matrix.measures.push_back(theta[score]);
    r.se.push_back(theta_se[score]);
    const bool known = i < status.size() && status[i] == "measured";
    r.person_fit.push_back(known ? fit[i] : MeanSquareFit{});
    r.person_fit_known.push_back(known);
  }
  r.sep_rel = r.sep_ssd = r.sep_mse = std::numeric_limits<double>::quiet_NaN();
  const CsvColumns summary = ReadCsvColumns(base + "_summary.csv");
  const std::vector<std::string>& key = summary.Text("key");
  const std::vector<double> value = summary.at("value");
  for (std::size_t n = 0; n < key.size(); ++n) {
    if (key[n] == "sep_rel" + suffix) r.sep_rel = value[n];
    if (!exact && key[n] == "sep_ssd") r.sep_ssd = value[n];
    if (!exact && key[n] == "sep_mse") r.sep_mse = value[n];
  }
  return r;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_ERM_FIT_FIXTURE_H_
