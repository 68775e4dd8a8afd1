// Test support: response strings simulated from the Rasch model, from a fixed
// seed, and their sufficient statistics for many items without the strings.
#ifndef PROX_SUPPORT_RASCH_SAMPLE_H_
#define PROX_SUPPORT_RASCH_SAMPLE_H_

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace prox::testing {

// Abilities N(0, ability_sd), difficulties as given; one string a subject.
inline std::vector<std::string> SimulateRasch(const std::vector<double>& difficulty,
                                              std::size_t subjects, double ability_sd,
                                              unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> ability(0.0, ability_sd);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<std::string> rows;
  for (std::size_t v = 0; v < subjects; ++v) {
    const double theta = ability(random);
    std::string row;
    for (double d : difficulty)
      row += uniform(random) < 1.0 / (1.0 + std::exp(d - theta)) ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

// k difficulties evenly spread over [low, high].
inline std::vector<double> EvenDifficulties(std::size_t k, double low, double high) {
  std::vector<double> d(k);
  for (std::size_t i = 0; i < k; ++i) d[i] = k == 1 ? low : low + (high - low) * i / (k - 1);
  return d;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_RASCH_SAMPLE_H_
