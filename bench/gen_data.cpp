// Writes a seeded data file drawn from the Rasch model: abilities N(0, 1),
// difficulties evenly spread over -2 .. 2 logits, one subject per line (the
// code, then the 0/1 answers). With "csv", the same data as a table: a
// header (id, Q1, Q2, ...), then the code and the answers between commas.
//
//   gen_data SUBJECTS ITEMS SEED [csv] > file
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
  const bool csv = argc == 5 && std::string(argv[4]) == "csv";
  if (argc != 4 && !csv) {
    std::fprintf(stderr, "usage: gen_data SUBJECTS ITEMS SEED [csv]\n");
    return 2;
  }
  const long subjects = std::atol(argv[1]);
  const long items = std::atol(argv[2]);
  std::mt19937_64 random(std::strtoull(argv[3], nullptr, 10));
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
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
      line += answers[uniform(random) < p ? 1 : 0];
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}
