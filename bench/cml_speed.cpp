// Times the CML estimation on simulated sufficient statistics (abilities
// N(0, 1), difficulties spread evenly over -2 .. 2 logits, a fixed seed) at
// several numbers of items, and its parts: the symmetric functions, one
// evaluation of the gradient alone and with the information, the person
// measures (ML and WLE for every score).
//
// On the program's threads (base/parallel.h), as in a run. Build and run
// from the top of the tree (bash):
//   c++ -O3 -std=c++20 -Isrc -pthread -o build/cml_speed bench/cml_speed.cpp \
//   src/estimate/{dot_tile,symmetric_functions,conditional_likelihood,cholesky,estimate_cml,\
//   person_measures,triangle_rows}.cpp src/base/parallel.cpp
//   build/cml_speed [SUBJECTS]        (default 65535)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "base/parallel.h"
#include "estimate/conditional_likelihood.h"
#include "estimate/estimate_cml.h"
#include "estimate/person_measures.h"
#include "estimate/symmetric_functions.h"

namespace {

struct Statistics {
  std::vector<std::uint32_t> totals, counts;
};

Statistics Simulate(std::size_t k, std::size_t subjects) {
  std::mt19937_64 random(20261223);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Statistics s{std::vector<std::uint32_t>(k, 0), std::vector<std::uint32_t>(k + 1, 0)};
  std::vector<char> row(k);
  for (std::size_t v = 0; v < subjects; ++v) {
    const double theta = ability(random);
    std::size_t r = 0;
    for (std::size_t i = 0; i < k; ++i) {
      const double d = -2.0 + 4.0 * i / (k - 1);
      row[i] = uniform(random) < 1.0 / (1.0 + std::exp(d - theta));
      r += row[i];
    }
    ++s.counts[r];
    if (r == 0 || r == k) continue;
    for (std::size_t i = 0; i < k; ++i) s.totals[i] += row[i];
  }
  return s;
}

// The median wall seconds of runs calls.
double Time(int runs, const std::function<void()>& call) {
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    call();
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t subjects = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 65535;
  prox::Workers workers(prox::DefaultThreadLimit());
  std::printf("%zu subjects; times are medians in milliseconds\n", subjects);
  std::printf("%6s %7s %6s %12s %12s %10s %10s %10s\n", "items", "scores", "iter", "EstimateCml",
              "symmetric f", "gradient", "grad+info", "persons");
  for (std::size_t k : {30, 100, 252, 1000}) {
    const Statistics s = Simulate(k, subjects);
    std::size_t scores = 0;
    for (std::size_t r = 1; r < k; ++r) scores += s.counts[r] > 0;
    const int runs = k >= 1000 ? 5 : 21;
    prox::CmlEstimate e;
    const double cml = Time(runs, [&] { e = prox::EstimateCml(workers, s.totals, s.counts); });
    std::vector<double> epsilon(k);
    for (std::size_t i = 0; i < k; ++i) epsilon[i] = std::exp(-e.difficulty[i]);
    const double functions = Time(runs, [&] { prox::ComputeSymmetricFunctions(epsilon); });
    const double derivatives = Time(runs, [&] {
      prox::ComputeCmlDerivatives(workers, e.difficulty, {s.totals, s.counts}, true);
    });
    const double gradient = Time(runs, [&] {
      prox::ComputeCmlDerivatives(workers, e.difficulty, {s.totals, s.counts}, false);
    });
    const double persons = Time(runs, [&] { prox::MeasureScores(workers, e.difficulty); });
    std::printf("%6zu %7zu %6d %12.2f %12.3f %10.2f %10.2f %10.2f\n", k, scores, e.iterations,
                cml * 1e3, functions * 1e3, gradient * 1e3, derivatives * 1e3, persons * 1e3);
  }
  return 0;
}
