// Writes the sample reports of support/report_samples.h into a folder, for the
// browser harness (report_browser_test.sh): one NAME.html per sample and
// manifest.tsv, a line per sample with its name, its number of items, the
// subjects its persons' histogram must add up to and its cells of category
// curves (0 for right and wrong answers).
//
// Usage: report_samples DIR
#include "support/report_samples.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "report/html_report.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: report_samples DIR\n";
    return 64;
  }
  const std::string dir = argv[1];
  std::string manifest;
  for (const prox::testing::SampleRecipe& recipe : prox::testing::StandardSamples()) {
    const prox::ReportInput input = prox::testing::MakeSample(recipe);
    if (!WriteFile(dir + "/" + recipe.name + ".html", prox::HtmlReport(input))) {
      std::cerr << "report_samples: cannot write " << dir << "/" << recipe.name << ".html\n";
      return 1;
    }
    const std::size_t charts = input.Model == prox::RaschModel::kRasch ? 0 : input.Items.size();
    manifest += recipe.name + "\t" + std::to_string(input.Items.size()) + "\t" +
                std::to_string(prox::testing::SubjectsWithMeasure(input)) + "\t" +
                std::to_string(charts) + "\n";
  }
  if (!WriteFile(dir + "/manifest.tsv", manifest)) {
    std::cerr << "report_samples: cannot write " << dir << "/manifest.tsv\n";
    return 1;
  }
  return 0;
}
