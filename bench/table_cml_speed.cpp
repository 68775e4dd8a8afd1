// Times the CML of incomplete tables (EstimateTableCml, with its LR test)
// on simulated data: abilities N(0, 1), difficulties evenly spread over
// -2 .. 2 logits, a fixed seed; answers missing at random with a given
// probability, or a booklet design (the items in 4 blocks, each subject
// answering 2 of them, the 6 pairs of blocks in turn).
//
// On the program's threads (base/parallel.h), as in a run. Built by
// bench/run; by hand, from the top of the tree after `make`:
//   c++ -O2 -std=c++20 -Isrc -pthread -o build/table_cml_speed bench/table_cml_speed.cpp
//     build/libproxcore.a      (one line)
//   build/table_cml_speed SUBJECTS ITEMS missing|booklet [RUNS] [THREADS]
//   build/table_cml_speed FILE.csv [RUNS] [THREADS]
// The second form reads a CSV file as bench/erm_incomplete.R writes it (a
// header row, an identifier column, 0, 1 or NA). Prints the median wall seconds of the screening
// and of the estimation, the iterations, log L and the LR statistic.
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

// A CSV file of a header row, then rows of an identifier and answers 0, 1
// or NA.
prox::ResponseTable ReadCsv(const char* path) {
  prox::ResponseTable t;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    std::perror(path);
    std::exit(2);
  }
  std::vector<char> line(1 << 20);
  bool header = true;
  while (std::fgets(line.data(), static_cast<int>(line.size()), file) != nullptr) {
    std::vector<std::uint8_t> row;
    const char* p = std::strchr(line.data(), ',');
    while (p != nullptr) {
      ++p;
      row.push_back(*p == 'N' ? prox::kMissingAnswer : static_cast<std::uint8_t>(*p - '0'));
      p = std::strchr(p, ',');
    }
    if (header) {
      header = false;
      t.ItemCount = static_cast<std::uint32_t>(row.size());
      continue;
    }
    for (std::uint8_t x : row) t.MissingCount += x == prox::kMissingAnswer;
    t.Answers.insert(t.Answers.end(), row.begin(), row.end());
    ++t.SubjectCount;
  }
  std::fclose(file);
  return t;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool csv = argc >= 2 && std::strstr(argv[1], ".csv") != nullptr;
  if (argc < (csv ? 2 : 4)) {
    std::fprintf(stderr,
                 "usage: table_cml_speed SUBJECTS ITEMS missing|booklet [RUNS] [THREADS]\n"
                 "       table_cml_speed FILE.csv [RUNS] [THREADS]\n");
    return 2;
  }
  const int first = csv ? 2 : 4;
  const bool booklet = !csv && std::strcmp(argv[3], "booklet") == 0;
  const int runs = argc > first ? std::atoi(argv[first]) : 3;
  const std::size_t threads =
      argc > first + 1 ? std::strtoul(argv[first + 1], nullptr, 10) : prox::DefaultThreadLimit();
  const prox::ResponseTable table =
      csv ? ReadCsv(argv[1])
          : Simulate(static_cast<std::uint32_t>(std::atol(argv[1])),
                     static_cast<std::uint32_t>(std::atol(argv[2])), booklet, 0.1);
  const std::uint32_t subjects = table.SubjectCount, items = table.ItemCount;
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
      subjects, items,
      csv       ? argv[1]
      : booklet ? "booklet"
                : "10% missing",
      screen[screen.size() / 2], estimate[estimate.size() / 2], cml.Whole.Iterations,
      cml.Whole.LogLikelihood, lr);
  return 0;
}
