// Times the CML of incomplete tables (EstimateTableCml, with its LR test)
// on simulated data: abilities N(0, 1), difficulties evenly spread over
// -2 .. 2 logits, a fixed seed; answers missing at random with a given
// probability, or a booklet design (the items in 4 blocks, each subject
// answering 2 of them, the 6 pairs of blocks in turn).
//
// On the program's threads (base/parallel.h), as in a run. Built by
// bench/run; by hand, from the top of the tree after `make`:
//   c++ -O2 -std=c++20 -Isrc -pthread -o build/table_cml_speed \
//     bench/table_cml_speed.cpp build/libproxcore.a
//   build/table_cml_speed SUBJECTS ITEMS missing|booklet [RUNS] [THREADS]
// Prints the median wall seconds of the screening and of the estimation,
// the iterations, log L and the LR statistic.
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
#include "estimate/table_cml.h"
#include "estimate/table_screening.h"

namespace {

prox::ResponseTable Simulate(std::uint32_t subjects, std::uint32_t items, bool booklet,
                             double missing) {
  std::mt19937_64 random(20261226);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  prox::ResponseTable t;
  t.SubjectCount = subjects;
  t.ItemCount = items;
  t.Answers.resize(std::size_t{subjects} * items);
  const int pairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {0, 3}, {1, 2}};
  for (std::uint32_t s = 0; s < subjects; ++s) {
    const double theta = ability(random);
    for (std::uint32_t j = 0; j < items; ++j) {
      const double delta = -2.0 + 4.0 * j / (items - 1);
      std::uint8_t x = uniform(random) < 1.0 / (1.0 + std::exp(delta - theta)) ? 1 : 0;
      if (booklet) {
        const int block = static_cast<int>(4 * j / items);
        if (block != pairs[s % 6][0] && block != pairs[s % 6][1]) x = prox::kMissingAnswer;
      } else if (uniform(random) < missing) {
        x = prox::kMissingAnswer;
      }
      t.MissingCount += x == prox::kMissingAnswer;
      t.Answers[std::size_t{s} * items + j] = x;
    }
  }
  return t;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: table_cml_speed SUBJECTS ITEMS missing|booklet [RUNS] [THREADS]\n");
    return 2;
  }
  const auto subjects = static_cast<std::uint32_t>(std::atol(argv[1]));
  const auto items = static_cast<std::uint32_t>(std::atol(argv[2]));
  const bool booklet = std::strcmp(argv[3], "booklet") == 0;
  const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
  const std::size_t threads =
      argc > 5 ? std::strtoul(argv[5], nullptr, 10) : prox::DefaultThreadLimit();
  const prox::ResponseTable table = Simulate(subjects, items, booklet, 0.1);
  prox::Workers workers(threads);
  prox::MemoryBudget memory;
  prox::NoProgress meter;
  std::vector<double> screen, estimate;
  prox::TableCml cml;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    const prox::TableScreening screening = prox::ScreenTable(workers, table);
    screen.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    cml = prox::EstimateTableCml(workers, memory, meter, table, screening);
    estimate.push_back(Seconds(start));
  }
  std::sort(screen.begin(), screen.end());
  std::sort(estimate.begin(), estimate.end());
  const double lr = cml.LikelihoodRatio ? cml.LikelihoodRatio->Test.Statistic : std::nan("");
  std::printf(
      "%u x %u %s: screening %.3f s, estimation %.3f s, %d iterations, log L %.10g, LR %.6f\n",
      subjects, items, booklet ? "booklet" : "10% missing", screen[screen.size() / 2],
      estimate[estimate.size() / 2], cml.Whole.Iterations, cml.Whole.LogLikelihood, lr);
  return 0;
}
