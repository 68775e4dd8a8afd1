// Times the measures and the fit of a table with missing answers against
// the same step of complete data, on data drawn as bench/gen_data draws them
// (abilities N(0, 1), difficulties evenly spread over -2 .. 2 logits, seed
// 20261222):
// - complete: the pattern path's person measures of every score and its
//   fit, point-measure correlations and reliabilities (MeasureScores,
//   ComputeRunMeasures), from the true difficulties;
// - the table path (ScreenTable, ComputeTableMeasures) on the same data
//   complete, with 10% of the answers missing at random, and as a booklet
//   design (4 blocks of items, each subject answering 2 of them, in turn);
// - PROX for incomplete data (EstimateTableProx) on each table.
// On the program's threads (base/parallel.h), as in a run. Build from the
// top of the tree after `make all` (bash):
//   c++ -O2 -std=c++20 -Isrc -pthread -o build/table_measures_speed
//       bench/table_measures_speed.cpp build/libproxcore.a      (one line)
//   build/table_measures_speed [SUBJECTS ITEMS ROUNDS THREADS]
// (default 65535 252 7, and the program's default thread limit).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "estimate/item_screening.h"
#include "estimate/person_measures.h"
#include "estimate/run_measures.h"
#include "estimate/table_measures.h"
#include "estimate/table_prox.h"
#include "patterns/pattern_list.h"
#include "patterns/pattern_set.h"

namespace {

double Difficulty(std::size_t j, std::size_t items) {
  return items > 1 ? -2.0 + 4.0 * static_cast<double>(j) / static_cast<double>(items - 1) : 0.0;
}

// The answers, subject by subject, as bench/gen_data draws them.
prox::ResponseTable Simulate(std::size_t subjects, std::size_t items) {
  std::mt19937_64 random(20261222);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  prox::ResponseTable t;
  t.SubjectCount = static_cast<std::uint32_t>(subjects);
  t.ItemCount = static_cast<std::uint32_t>(items);
  t.ItemNames.resize(items + 1);
  t.SubjectIds.resize(subjects);
  t.Answers.resize(subjects * items);
  for (std::size_t s = 0; s < subjects; ++s) {
    const double beta = ability(random);
    for (std::size_t j = 0; j < items; ++j) {
      const double p = 1.0 / (1.0 + std::exp(Difficulty(j, items) - beta));
      t.Answers[s * items + j] = uniform(random) < p ? 1 : 0;
    }
  }
  t.MaxAnswer = 1;
  return t;
}

prox::ResponseTable RandomMissing(prox::ResponseTable t, double share) {
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (std::uint8_t& a : t.Answers) {
    if (uniform(random) < share) a = prox::kMissingAnswer, ++t.MissingCount;
  }
  return t;
}

prox::ResponseTable Booklets(prox::ResponseTable t) {
  const std::size_t k = t.ItemCount, block = (k + 3) / 4;
  // The pairs of blocks, in turn: 1+2, 2+3, 3+4, 4+1, 1+3, 2+4.
  const int pairs[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
  for (std::size_t s = 0; s < t.SubjectCount; ++s) {
    const int* pair = pairs[s % 6];
    for (std::size_t j = 0; j < k; ++j) {
      const int b = static_cast<int>(j / block);
      if (b != pair[0] && b != pair[1])
        t.Answers[s * k + j] = prox::kMissingAnswer, ++t.MissingCount;
    }
  }
  return t;
}

// The valid subjects of a complete table as the pattern path holds them.
prox::PatternSet PatternsOf(prox::Workers& workers, const prox::ResponseTable& t) {
  prox::PatternSet set;
  set.ItemCount = t.ItemCount;
  set.SubjectCount = t.SubjectCount;
  prox::PatternListBuilder builder;
  for (std::size_t s = 0; s < t.SubjectCount; ++s) {
    prox::ResponseBits bits(t.ItemCount);
    std::uint32_t right = 0;
    for (std::uint32_t j = 1; j <= t.ItemCount; ++j) {
      if (t.Answer(s, j) == 1) bits.BitsSet(j), ++right;
    }
    if (right == 0) {
      ++set.AllWrongCount;
    } else if (right == t.ItemCount) {
      ++set.AllRightCount;
    } else {
      builder.Add(bits, static_cast<std::int32_t>(s + 1));
      ++set.ValidCount;
    }
  }
  set.PatternList = builder.Finish(workers);
  return set;
}

// The wall seconds of one call.
double Seconds(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t subjects = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 65535;
  const std::size_t items = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 252;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
  prox::Workers workers(argc > 4 ? std::strtoul(argv[4], nullptr, 10) : prox::DefaultThreadLimit());
  prox::MemoryBudget memory;
  std::vector<double> difficulty(items + 1, 0.0), se(items + 1, 0.05);
  for (std::size_t j = 0; j < items; ++j) difficulty[j + 1] = Difficulty(j, items);

  const prox::ResponseTable complete = Simulate(subjects, items);
  const prox::PatternSet set = PatternsOf(workers, complete);
  const prox::ItemScreening screening = prox::ScreenItems(workers, set);
  std::vector<double> left;
  for (std::uint32_t j = 1; j <= items; ++j) {
    if (screening.IsActive(j)) left.push_back(difficulty[j]);
  }
  auto pattern_path = [&] {
    const std::vector<prox::ScoreMeasure> scores = prox::MeasureScores(workers, left);
    prox::MethodEstimates m;
    m.Difficulty = difficulty;
    m.DifficultySe = se;
    for (const prox::ScoreMeasure& s : scores) {
      m.ScoreMeasure.push_back(s.Ml);
      m.ScoreSe.push_back(s.MlSe);
      m.ScoreWle.push_back(s.Wle);
      m.ScoreWleSe.push_back(s.WleSe);
    }
    m.ScoreMeasure.front() = m.ScoreWle.front();
    m.ScoreMeasure.back() = m.ScoreWle.back();
    prox::ComputeRunMeasures(workers, memory, set, screening, m);
  };

  struct Case {
    Case(const char* name, prox::ResponseTable table) : name(name), table(std::move(table)) {}
    const char* name;
    prox::ResponseTable table;
    prox::TableScreening screening;
    prox::TableProx prox;
    std::vector<double> screen, measures, ratio, prox_time;
  };
  std::vector<Case> cases;
  cases.emplace_back("complete", complete);
  cases.emplace_back("10% missing at random", RandomMissing(complete, 0.1));
  cases.emplace_back("booklets (2 of 4)", Booklets(complete));
  // Round by round, the pattern path then each table, so that a change of
  // the machine's load falls on both sides of a ratio; one round first
  // uncounted.
  std::vector<double> pattern;
  for (int round = 0; round <= runs; ++round) {
    const double base = Seconds(pattern_path);
    if (round > 0) pattern.push_back(base);
    for (Case& c : cases) {
      const double screen = Seconds([&] { c.screening = prox::ScreenTable(workers, c.table); });
      const double measures = Seconds(
          [&] { prox::ComputeTableMeasures(workers, c.table, c.screening, difficulty, se); });
      const double prox_time =
          Seconds([&] { c.prox = prox::EstimateTableProx(workers, c.table, c.screening); });
      if (round == 0) continue;
      c.screen.push_back(screen);
      c.measures.push_back(measures);
      c.ratio.push_back(measures / base);
      c.prox_time.push_back(prox_time);
    }
  }

  std::printf("%zu x %zu, %zu threads at most; medians of %d rounds, wall milliseconds; a ratio\n",
              subjects, items, workers.Limit(), runs);
  std::printf("is the median of the rounds' ratios\n");
  std::printf("complete data, pattern path (MeasureScores, ComputeRunMeasures): %.1f ms\n",
              Median(pattern) * 1e3);
  std::printf("%-22s %8s %10s %12s %9s %10s %6s\n", "table", "missing", "screening", "measures+fit",
              "/ pattern", "table PROX", "iter");
  for (const Case& c : cases) {
    std::printf("%-22s %7.1f%% %10.1f %12.1f %9.2f %10.1f %6d\n", c.name,
                100.0 * static_cast<double>(c.table.MissingCount) /
                    static_cast<double>(c.table.Answers.size()),
                Median(c.screen) * 1e3, Median(c.measures) * 1e3, Median(c.ratio),
                Median(c.prox_time) * 1e3, c.prox.Iterations);
  }
  return 0;
}
