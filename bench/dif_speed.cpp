// Times the analysis of differential item functioning between two groups
// (AnalyseDif: the LR test by the grouping, the groups' fits with their
// standard errors, the Wald tests and Mantel-Haenszel) beside the CML run
// of the same table (EstimateTableCml with its LR test at the median), on
// simulated data: abilities N(0, 1) in group 0 and N(-0.4, 1) in group 1
// (subjects alternate), difficulties evenly spread over -2 .. 2 logits,
// item 7 harder by 0.8 in group 1, a fixed seed; complete, or each answer
// missing at random with probability 0.1.
//
// On the program's threads (base/parallel.h), as in a run. Built by
// bench/run; by hand, from the top of the tree after `make`:
//   c++ -O2 -std=c++20 -Isrc -pthread -o build/dif_speed bench/dif_speed.cpp
//     build/libproxcore.a      (one line)
//   build/dif_speed SUBJECTS ITEMS complete|missing [RUNS] [THREADS]
// Prints the median wall seconds of the screening, the CML run and the
// group analysis, their ratio, the LR statistic by the groups and the
// items flagged by Holm's adjusted p below 0.05.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "estimate/dif_groups.h"
#include "estimate/table_cml.h"
#include "estimate/table_screening.h"

namespace {

struct Data {
  prox::ResponseTable table;
  prox::SubjectGroups groups;
};

Data Simulate(std::uint32_t subjects, std::uint32_t items, double missing) {
  std::mt19937_64 random(20261226);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Data d;
  prox::ResponseTable& t = d.table;
  t.SubjectCount = subjects;
  t.ItemCount = items;
  t.Answers.resize(std::size_t{subjects} * items);
  d.groups.Count = 2;
  for (std::uint32_t s = 0; s < subjects; ++s) {
    const std::uint32_t g = s % 2;
    d.groups.Group.push_back(g);
    const double theta = ability(random) - 0.4 * g;
    for (std::uint32_t j = 0; j < items; ++j) {
      const double delta = -2.0 + 4.0 * j / (items - 1) + (g == 1 && j == 6 ? 0.8 : 0.0);
      std::uint8_t x = uniform(random) < 1.0 / (1.0 + std::exp(delta - theta)) ? 1 : 0;
      if (uniform(random) < missing) x = prox::kMissingAnswer;
      t.MissingCount += x == prox::kMissingAnswer;
      t.Answers[std::size_t{s} * items + j] = x;
    }
  }
  return d;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  return x[x.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: dif_speed SUBJECTS ITEMS complete|missing [RUNS] [THREADS]\n");
    return 2;
  }
  const bool missing = std::strcmp(argv[3], "missing") == 0;
  const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
  const std::size_t threads =
      argc > 5 ? std::strtoul(argv[5], nullptr, 10) : prox::DefaultThreadLimit();
  const Data data = Simulate(static_cast<std::uint32_t>(std::atol(argv[1])),
                             static_cast<std::uint32_t>(std::atol(argv[2])), missing ? 0.1 : 0.0);
  prox::Workers workers(threads);
  prox::MemoryBudget memory;
  prox::NoProgress meter;
  std::vector<double> screen, cml_s, dif_s;
  prox::DifAnalysis dif;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    const prox::TableScreening screening = prox::ScreenTable(workers, data.table);
    screen.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    const prox::TableCml cml =
        prox::EstimateTableCml(workers, memory, meter, data.table, screening);
    cml_s.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    dif = prox::AnalyseDif(workers, memory, meter, data.table, screening, data.groups);
    dif_s.push_back(Seconds(start));
  }
  int flagged = 0;
  for (const prox::DifItem& item : dif.Items) flagged += item.HolmP < 0.05;
  std::printf(
      "%u x %u %s: screening %.3f s, CML run %.3f s, groups %.3f s, ratio %.2f, LR %.3f on %d df, "
      "%d flagged (item 7: Holm p %.3g, ETS class %c)\n",
      data.table.SubjectCount, data.table.ItemCount, missing ? "10% missing" : "complete",
      Median(screen), Median(cml_s), Median(dif_s), Median(dif_s) / Median(cml_s),
      dif.Test.Statistic, dif.Test.Df, flagged, dif.Items[6].HolmP,
      "-ABC"[static_cast<int>(dif.Items[6].Focal[0].Mh.Class)]);
  return 0;
}
