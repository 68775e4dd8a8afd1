// Times two or more commands run in turn, A B C A B C ..., after one warm-up
// of each, and prints one line: the median wall seconds of each command, the
// median peak resident memory of A (kB, from the kernel's accounting of the
// child) and, for every other command X, the median of the ratios A/X, round
// by round. With --peaks, the median peak of every command, in command
// order, stands where A's alone would.
//
//   measure [--peaks] RUNS STDIN_FILE 'COMMAND A' 'COMMAND B' ['COMMAND C' ...]
// Each command runs under /bin/sh with STDIN_FILE as standard input and its
// output thrown away.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

struct Sample {
  double seconds;
  long max_rss_kb;
};

Sample RunOnce(const char* command, const char* stdin_file) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(stdin_file, O_RDONLY);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(null, 1);
    ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const bool peaks = argc > 1 && std::string_view(argv[1]) == "--peaks";
  if (peaks) {
    --argc;
    ++argv;
  }
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: measure [--peaks] RUNS STDIN_FILE 'COMMAND A' 'COMMAND B' [...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* input = argv[2];
  const int commands = argc - 3;
  for (int c = 0; c < commands; ++c) RunOnce(argv[3 + c], input);
  std::vector<std::vector<double>> seconds(commands), ratios(commands);
  std::vector<std::vector<long>> rss(commands);
  for (int i = 0; i < runs; ++i) {
    std::vector<double> round(commands);
    for (int c = 0; c < commands; ++c) {
      const Sample sample = RunOnce(argv[3 + c], input);
      round[c] = sample.seconds;
      seconds[c].push_back(sample.seconds);
      rss[c].push_back(sample.max_rss_kb);
    }
    for (int c = 1; c < commands; ++c) ratios[c].push_back(round[0] / round[c]);
  }
  for (int c = 0; c < commands; ++c) std::printf("%.4f ", Median(seconds[c]));
  for (int c = 0; c < (peaks ? commands : 1); ++c) {
    std::printf(c == 0 ? "%ld" : " %ld", Median(rss[c]));
  }
  for (int c = 1; c < commands; ++c) std::printf(" %.3f", Median(ratios[c]));
  std::printf("\n");
  return 0;
}
