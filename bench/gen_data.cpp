// Writes a seeded data file drawn from the Rasch model: abilities N(0, 1),
// difficulties evenly spread over -2 .. 2 logits, one subject per line (the
// code, then the 0/1 answers). With "csv", the same data as a table: a
// header (id, Q1, Q2, ...), then the code and the answers between commas.
// With "csv missing" each answer is left empty (NA) with probability 0.1;
// with "csv booklet" the items are in 4 blocks and each subject answers 2 of
// them, the 6 pairs of blocks in turn. Which answers are missing is drawn
// from a stream of its own, so the answers given are those of the same seed
// complete.
//
//   gen_data SUBJECTS ITEMS SEED [csv [missing|booklet]] > file
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
  const bool csv = (argc == 5 || argc == 6) && std::string(argv[4]) == "csv";
  const std::string design = argc == 6 ? argv[5] : "";
  if ((argc != 4 && !csv) || (argc == 6 && design != "missing" && design != "booklet")) {
    std::fprintf(stderr, "usage: gen_data SUBJECTS ITEMS SEED [csv [missing|booklet]]\n");
    return 2;
  }
  const long subjects = std::atol(argv[1]);
  const long items = std::atol(argv[2]);
  std::mt19937_64 random(std::strtoull(argv[3], nullptr, 10));
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::mt19937_64 gaps(std::strtoull(argv[3], nullptr, 10) ^ 0x9e3779b97f4a7c15ULL);
  const int pairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {0, 3}, {1, 2}};
  std::string line;
  if (csv) {
    line = "id";
    for (long j = 1; j <= items; ++j) line += ",Q" + std::to_string(j);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  const char* const answers[] = {csv ? ",0" : " 0", csv ? ",1" : " 1"};
  for (long s = 1; s <= subjects; ++s) {
    const double beta = ability(random);
    line = std::to_string(s);
    for (long j = 0; j < items; ++j) {
      const double delta = items > 1 ? -2.0 + 4.0 * j / (items - 1) : 0.0;
      const double p = 1.0 / (1.0 + std::exp(delta - beta));
      const char* answer = answers[uniform(random) < p ? 1 : 0];
      if (design == "missing" && uniform(gaps) < 0.1) answer = ",NA";
      if (design == "booklet") {
        const long block = 4 * j / items;
        if (block != pairs[(s - 1) % 6][0] && block != pairs[(s - 1) % 6][1]) answer = ",NA";
      }
      line += answer;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}
