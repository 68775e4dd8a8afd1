// Times two commands run in turn, A B A B ..., after one warm-up of each,
// and prints one line: the median wall seconds of each, the median peak
// resident memory of A (kB, from the kernel's accounting of the child) and
// the median of the ratios A/B, pair by pair.
//
//   measure RUNS STDIN_FILE 'COMMAND A' 'COMMAND B'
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
  if (argc != 5) {
    std::fprintf(stderr, "usage: measure RUNS STDIN_FILE 'COMMAND A' 'COMMAND B'\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  RunOnce(argv[3], argv[2]);
  RunOnce(argv[4], argv[2]);
  std::vector<double> a, b, ratio;
  std::vector<long> rss;
  for (int i = 0; i < runs; ++i) {
    const Sample x = RunOnce(argv[3], argv[2]);
    const Sample y = RunOnce(argv[4], argv[2]);
    a.push_back(x.seconds);
    b.push_back(y.seconds);
    rss.push_back(x.max_rss_kb);
    ratio.push_back(x.seconds / y.seconds);
  }
  std::printf("%.4f %.4f %ld %.3f\n", Median(a), Median(b), Median(rss), Median(ratio));
  return 0;
}
