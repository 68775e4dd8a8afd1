// Writes the sample reports of support/report_samples.h into a folder, for the
// browser harness (report_browser_test.sh): one NAME.html per sample and
// manifest.tsv, a line per sample with its name, its number of items, the
// subjects its persons' histogram must add up to and its cells of category
// curves (0 for right and wrong answers) and its marks of the items'
// difficulties by group (0 without a grouping).
//
// Usage: report_samples DIR
#include "support/report_samples.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "driver/report_input.h"
#include "report/html_report.h"
#include "support/dif_sample.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

struct DifCase {
  prox::testing::SampleRecipe recipe;
  prox::testing::DifRecipe dif;
  std::string column;
};

// Reports with a grouping of the subjects: 40 items in three groups, and a
// few items in two.
std::vector<DifCase> DifCases() {
  using prox::Language;
  return {
      {{.name = "dif_40_3_en", .language = Language::kEnglish, .items = 40, .subjects = 1500},
       {.items = 40, .groups = 3, .shifted = {5, 17, 29}, .all_right_in_last = 33},
       "country <&>"},
      {{.name = "dif_12_2_it", .language = Language::kItalian, .items = 12, .subjects = 800},
       {.items = 12, .groups = 2, .subjects_per_group = 400, .shifted = {4}},
       "sesso"},
  };
}

std::size_t DifMarks(const prox::ReportInput& input) {
  std::size_t marks = 0;
  if (!input.Dif) return 0;
  for (const prox::ReportDifItem& item : input.Dif->Items) {
    for (const prox::ReportDifMeasure& m : item.Groups) marks += m.Measure && m.Se;
  }
  return marks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: report_samples DIR\n";
    return 64;
  }
  const std::string dir = argv[1];
  std::string manifest;
  std::vector<std::pair<prox::testing::SampleRecipe, prox::ReportInput>> samples;
  for (const prox::testing::SampleRecipe& recipe : prox::testing::StandardSamples()) {
    samples.emplace_back(recipe, prox::testing::MakeSample(recipe));
  }
  for (const DifCase& c : DifCases()) {
    prox::ReportInput input = prox::testing::MakeSample(c.recipe);
    prox::AddDifToReport(prox::testing::MakeDifSample(c.dif),
                         prox::testing::DifGroupNames(c.dif.groups), c.column, input);
    samples.emplace_back(c.recipe, std::move(input));
  }
  for (const auto& [recipe, input] : samples) {
    if (!WriteFile(dir + "/" + recipe.name + ".html", prox::HtmlReport(input))) {
      std::cerr << "report_samples: cannot write " << dir << "/" << recipe.name << ".html\n";
      return 1;
    }
    const std::size_t charts = input.Model == prox::RaschModel::kRasch ? 0 : input.Items.size();
    manifest += recipe.name + "\t" + std::to_string(input.Items.size()) + "\t" +
                std::to_string(prox::testing::SubjectsWithMeasure(input)) + "\t" +
                std::to_string(charts) + "\t" + std::to_string(DifMarks(input)) + "\n";
  }
  if (!WriteFile(dir + "/manifest.tsv", manifest)) {
    std::cerr << "report_samples: cannot write " << dir << "/manifest.tsv\n";
    return 1;
  }
  return 0;
}
