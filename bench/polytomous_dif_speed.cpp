// Times the analysis of differential item functioning of items in ordered
// categories between two groups (AnalysePolytomousDif: the LR test by the
// grouping, the groups' fits with their standard errors, the Wald tests)
// beside the polytomous CML run of the same table (EstimatePolytomousCml
// with its LR test at the median), on data simulated from the partial
// credit model: abilities N(0, 1) in group 0 and N(-0.3, 1) in group 1
// (subjects alternate), locations evenly spread over -1.5 .. 1.5 logits,
// steps evenly over -1.5 .. 1.5 about them, item 7 harder by 0.8 in group
// 1, a fixed seed; complete, or each answer missing at random with
// probability 0.1.
//
// On the program's threads (base/parallel.h), as in a run. Built by
// bench/run; by hand, from the top of the tree after `make`:
//   c++ -O2 -std=c++20 -Isrc -pthread -o build/polytomous_dif_speed
//     bench/polytomous_dif_speed.cpp build/libproxcore.a      (one line)
//   build/polytomous_dif_speed SUBJECTS ITEMS CATEGORIES pcm|rsm complete|missing [RUNS]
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
#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_dif.h"
#include "estimate/polytomous_screening.h"

namespace {

struct Data {
  prox::ResponseTable table;
  prox::SubjectGroups groups;
};

Data Simulate(std::uint32_t subjects, std::uint32_t items, int categories, double missing) {
  std::mt19937_64 random(20261227);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Data d;
  prox::ResponseTable& t = d.table;
  t.SubjectCount = subjects;
  t.ItemCount = items;
  t.ItemNames.assign(items + 1, "");
  t.SubjectIds.assign(subjects, "");
  t.Answers.resize(std::size_t{subjects} * items);
  d.groups.Count = 2;
  const int steps = categories - 1;
  std::vector<double> p(categories);
  for (std::uint32_t s = 0; s < subjects; ++s) {
    const std::uint32_t g = s % 2;
    d.groups.Group.push_back(g);
    const double theta = ability(random) - 0.3 * g;
    for (std::uint32_t j = 0; j < items; ++j) {
      const double location = -1.5 + 3.0 * j / (items - 1) + (g == 1 && j == 6 ? 0.8 : 0.0);
      double e = 0, sum = 1;
      p[0] = 1;
      for (int h = 1; h <= steps; ++h) {
        e += theta - (location - 1.5 + 3.0 * (h - 1) / std::max(1, steps - 1));
        p[h] = std::exp(e);
        sum += p[h];
      }
      double u = uniform(random) * sum;
      std::uint8_t x = 0;
      while (x < steps && u >= p[x]) u -= p[x++];
      if (uniform(random) < missing) x = prox::kMissingAnswer;
      t.MissingCount += x == prox::kMissingAnswer;
      if (x != prox::kMissingAnswer) t.MaxAnswer = std::max(t.MaxAnswer, x);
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
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: polytomous_dif_speed SUBJECTS ITEMS CATEGORIES pcm|rsm complete|missing "
                 "[RUNS]\n");
    return 2;
  }
  const prox::RaschModel model = std::strcmp(argv[4], "rsm") == 0
                                     ? prox::RaschModel::kRatingScale
                                     : prox::RaschModel::kPartialCredit;
  const bool missing = std::strcmp(argv[5], "missing") == 0;
  const int runs = argc > 6 ? std::atoi(argv[6]) : 3;
  const Data data = Simulate(static_cast<std::uint32_t>(std::atol(argv[1])),
                             static_cast<std::uint32_t>(std::atol(argv[2])), std::atoi(argv[3]),
                             missing ? 0.1 : 0.0);
  prox::Workers workers(prox::DefaultThreadLimit());
  prox::MemoryBudget memory;
  prox::NoProgress meter;
  std::vector<double> screen, cml_s, dif_s;
  prox::DifAnalysis dif;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    const prox::PolytomousScreening screening = prox::ScreenPolytomous(workers, data.table, model);
    screen.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    const prox::PolytomousCml cml =
        prox::EstimatePolytomousCml(workers, memory, meter, data.table, screening);
    cml_s.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    dif = prox::AnalysePolytomousDif(workers, memory, meter, data.table, screening, data.groups);
    dif_s.push_back(Seconds(start));
  }
  int flagged = 0;
  for (const prox::DifItem& item : dif.Items) flagged += item.HolmP < 0.05;
  std::printf(
      "%s %u x %u x %s %s: screening %.3f s, CML run %.3f s, groups %.3f s, ratio %.2f, LR %.3f "
      "on %d df, %d flagged (item 7: Holm p %.3g)\n",
      argv[4], data.table.SubjectCount, data.table.ItemCount, argv[3],
      missing ? "10% missing" : "complete", Median(screen), Median(cml_s), Median(dif_s),
      Median(dif_s) / Median(cml_s), dif.Test.Statistic, dif.Test.Df, flagged, dif.Items[6].HolmP);
  return 0;
}
