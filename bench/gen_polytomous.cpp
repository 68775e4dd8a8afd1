// Writes a seeded table of ordered categories drawn from the partial credit
// model, as CSV: a header (id, Q1, Q2, ...), then the subject's code and its
// answers 0 .. CATEGORIES - 1 between commas. Abilities N(0, 1); item j's
// location evenly spread over -1.5 .. 1.5 logits; its thresholds the
// location plus steps evenly spread over -1.5 .. 1.5, each moved by a
// small amount of its own (0.2 sin(j + 2h)), so that the items differ in
// their thresholds as well as in their locations. With "missing" each
// answer is left empty (NA) with probability 0.1, from a stream of its own.
//
//   gen_polytomous SUBJECTS ITEMS CATEGORIES SEED [missing] > file.csv
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const bool missing = argc == 6 && std::string(argv[5]) == "missing";
  if (argc != 5 && !missing) {
    std::fprintf(stderr, "usage: gen_polytomous SUBJECTS ITEMS CATEGORIES SEED [missing]\n");
    return 2;
  }
  const long subjects = std::atol(argv[1]);
  const long items = std::atol(argv[2]);
  const int categories = std::atoi(argv[3]);
  if (subjects < 1 || items < 1 || categories < 2 || categories > 10) {
    std::fprintf(stderr, "gen_polytomous: 1 or more subjects and items, 2 to 10 categories\n");
    return 2;
  }
  const unsigned long long seed = std::strtoull(argv[4], nullptr, 10);
  std::mt19937_64 random(seed);
  std::mt19937_64 gaps(seed ^ 0x9e3779b97f4a7c15ULL);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);

  // sums[j][h]: the sum of item j's first h thresholds.
  const int steps = categories - 1;
  std::vector<std::vector<double>> sums(items, std::vector<double>(categories, 0.0));
  for (long j = 0; j < items; ++j) {
    const double location = items > 1 ? -1.5 + 3.0 * j / (items - 1) : 0.0;
    for (int h = 1; h <= steps; ++h) {
      const double step = steps > 1 ? -1.5 + 3.0 * (h - 1) / (steps - 1) : 0.0;
      sums[j][h] = sums[j][h - 1] + location + step + 0.2 * std::sin(double(j + 2 * h));
    }
  }

  std::string line = "id";
  for (long j = 1; j <= items; ++j) line += ",Q" + std::to_string(j);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::vector<double> weight(categories);
  for (long s = 1; s <= subjects; ++s) {
    const double theta = ability(random);
    line = std::to_string(s);
    for (long j = 0; j < items; ++j) {
      double total = 0;
      for (int h = 0; h < categories; ++h) {
        weight[h] = std::exp(h * theta - sums[j][h]);
        total += weight[h];
      }
      double u = uniform(random) * total;
      int answer = 0;
      while (answer < steps && u >= weight[answer]) u -= weight[answer++];
      line += ',';
      if (missing && uniform(gaps) < 0.1) {
        line += "NA";
      } else {
        line += static_cast<char>('0' + answer);
      }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}
