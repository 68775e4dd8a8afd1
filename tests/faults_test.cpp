// Faults from outside — odd names, odd files, interruptions — each ending
// with the documented message and exit code and nothing lost.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

TEST(FaultsTest, EmptyDataFileReadsEverySubjectAsAllWrong) {
  ScratchDir dir;
  dir.Write("vuoto.dat", "");
  const ProgramResult r = RunProgram(dir, {"/E"}, Answers("3", "4", "vuoto.dat"));
  EXPECT_NE(r.out.find("Listing => VUOTO.LIS"), std::string::npos) << r.out;
  const std::string listing = dir.Read("VUOTO.LIS");
  EXPECT_NE(listing.find("\r\nAll 0 : 0 0 0\r\nAll 1 :\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Pattern total: 0   Valid cases:     0\r\n"), std::string::npos)
      << listing;
}

TEST(FaultsTest, LongNamesAreCutAt79Characters) {
  // A data file whose name is exactly 79 characters is found as typed; with
  // 200 characters typed, the name is the first 79 of them.
  ScratchDir dir;
  const std::string name79 = std::string(75, 'a') + ".dat";
  dir.Write(name79, "1 0 1\n2 1 0\n");
  for (const std::string& typed : {name79, name79 + std::string(121, 'z')}) {
    const ProgramResult r = RunProgram(dir, {"/E"}, Answers("2", "2", typed));
    EXPECT_EQ(r.exit_code, 0) << typed.size() << " characters\n" << r.out;
    EXPECT_NE(r.out.find("Listing => AAAAAAAA.LIS\n"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(dir.Exists("AAAAAAAA.LIS"));
}

TEST(FaultsTest, NonAsciiNames) {
  struct Case {
    std::string typed;    // UTF-8, or not
    std::string shown;    // the listing name on the console, UTF-8
    std::string created;  // the listing's host name
  } cases[] = {
      {"citt\u00E0.txt", "CITTA.LIS", "CITTA.LIS"},
      {"\u00FCber.dat", "\u00DCBER.LIS", "\u00DCBER.LIS"},
      {"na\u00EFve.dat", "NAIVE.LIS", "NAIVE.LIS"},
      // Bytes that are not UTF-8 are taken as code page 437 characters.
      {"x\x81y.dat", "X\u00DCY.LIS", "X\u00DCY.LIS"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write(c.typed, "1 0 1\n2 1 0\n");
    const ProgramResult r = RunProgram(dir, {"/E"}, Answers("2", "2", c.typed));
    EXPECT_EQ(r.exit_code, 0) << c.typed << "\n" << r.out;
    EXPECT_NE(r.out.find("Listing => " + c.shown + "\n"), std::string::npos) << c.typed << "\n"
                                                                             << r.out;
    EXPECT_TRUE(dir.Exists(c.created)) << c.typed;
  }
}

// The disk fills up in the middle of the probability matrix: the listing
// keeps exactly the whole blocks written before, the same bytes as the
// complete listing has there.
TEST(FaultsTest, DiskFullInTheMiddleOfTheMatrix) {
  ScratchDir dir;
  std::string data;
  for (int s = 0; s < 120; ++s) {
    data += std::to_string(s);
    for (int j = 0; j < 30; ++j) data += (s * 7 + j * 13) % 31 < (s % 29) + 1 ? " 1" : " 0";
    data += "\n";
  }
  dir.Write("matrice.dat", data);
  const std::string answers = Answers("120", "30", "matrice.dat");
  ASSERT_EQ(RunProgram(dir, {"/E"}, answers).exit_code, 0);
  const std::string complete = dir.Read("MATRICE.LIS");
  const std::size_t matrix = complete.find("Probability values");
  ASSERT_NE(matrix, std::string::npos);
  // A limit (in the shell's 512-byte blocks) halfway through the matrix.
  const std::size_t blocks = (matrix + (complete.size() - matrix) / 2) / 512;
  ASSERT_GT(blocks * 512, matrix);
  const ProgramResult r = RunProgram(dir, {"/E"}, answers, "ulimit -f " + std::to_string(blocks));
  EXPECT_EQ(r.exit_code, 101) << r.out;
  EXPECT_NE(r.out.find("Runtime error 101 at 0001:0050."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Listing =>"), std::string::npos) << r.out;
  const std::string stopped = dir.Read("MATRICE.LIS");
  EXPECT_EQ(stopped.size(), blocks * 512);
  EXPECT_EQ(stopped, complete.substr(0, stopped.size()));
}

// A listing of several megabytes, which a run on several threads hands to
// its writer thread: wherever the disk fills up, the run ends as on one
// thread, with the same report and the same whole blocks.
TEST(FaultsTest, DiskFullInALongListingAsOnOneThread) {
  ScratchDir dir;
  std::string data;
  std::uint32_t state = 1;  // a linear congruential sequence: patterns nearly all distinct
  for (int s = 0; s < 20000; ++s) {
    data += std::to_string(s);
    for (int j = 0; j < 100; ++j) {
      state = state * 1664525u + 1013904223u;
      data += (state >> 24) % 100 < 30u + j % 40 ? " 1" : " 0";
    }
    data += "\n";
  }
  dir.Write("lungo.dat", data);
  const std::string answers = Answers("20000", "100", "lungo.dat");
  ASSERT_EQ(RunProgram(dir, {"/E"}, answers).exit_code, 0);
  const std::size_t size = dir.Read("LUNGO.LIS").size();
  ASSERT_GT(size, std::size_t{3} << 20);
  for (const std::size_t tenths : {1, 3, 5, 8, 10}) {
    const std::string limit = "ulimit -f " + std::to_string(size * tenths / 10 / 512);
    const ProgramResult one = RunProgram(dir, {"/E", "--threads", "1"}, answers, limit);
    const std::string kept = dir.Read("LUNGO.LIS");
    const ProgramResult four = RunProgram(dir, {"/E", "--threads", "4"}, answers, limit);
    EXPECT_EQ(four.exit_code, one.exit_code) << limit << "\n" << four.out;
    EXPECT_EQ(four.out, one.out) << limit;
    EXPECT_TRUE(dir.Read("LUNGO.LIS") == kept) << limit;
    if (tenths < 10) {
      EXPECT_EQ(one.exit_code, 101) << limit << "\n" << one.out;
    }
  }
}

// A file-size limit in bytes, not in blocks: the write that meets it is
// short, and the listing is cut back to its last whole block.
TEST(FaultsTest, AByteSizedFileLimitLeavesWholeBlocks) {
  if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no prlimit";
  ScratchDir dir;
  std::string data;
  for (int s = 0; s < 200; ++s) {
    data += std::to_string(s);
    for (int j = 0; j < 12; ++j) data += (s >> (j % 8)) & 1 ? " 1" : " 0";
    data += "\n";
  }
  dir.Write("limite.dat", data);
  const std::string answers = Answers("200", "12", "limite.dat");
  ASSERT_EQ(RunProgram(dir, {"/E"}, answers).exit_code, 0);
  const std::string complete = dir.Read("LIMITE.LIS");
  ASSERT_GT(complete.size(), 1000u);
  const ProgramResult r = RunProgram(dir, {"/E"}, answers, "prlimit --fsize=1000 --pid $$");
  EXPECT_EQ(r.exit_code, 101) << r.out;
  EXPECT_EQ(dir.Read("LIMITE.LIS"), complete.substr(0, 896));
}

// A regular file that reports size 0 but has content, as those under /proc:
// read to its end all the same.
TEST(FaultsTest, AFileThatTellsNoSizeIsReadToItsEnd) {
  const char* kProcFile = "/proc/sys/kernel/pid_max";
  std::ifstream in(kProcFile);
  std::string value;
  if (!(in >> value)) GTEST_SKIP() << "no " << kProcFile;
  ScratchDir dir;
  ASSERT_EQ(::symlink(kProcFile, (dir / "proc.dat").c_str()), 0);
  const ProgramResult r = RunProgram(dir, {"/E"}, Answers("1", "1", "proc.dat"));
  EXPECT_NE(r.out.find("Listing => PROC.LIS"), std::string::npos) << r.out;
  EXPECT_NE(dir.Read("PROC.LIS").find("All 0 : " + value + "\r\n"), std::string::npos)
      << dir.Read("PROC.LIS");
}

// A name whose last part is empty, "." or ".." names no file: the run stops
// before anything is created, saying so in its language.
TEST(FaultsTest, ANameThatNamesNoFileStopsBeforeAnythingIsCreated) {
  struct Case {
    std::string typed;
    std::vector<std::string> args;
    std::string notice;
  } cases[] = {
      {"adir/", {"/E"}, "The name does not name a file: ADIR/\n"},
      {"adir\\", {}, "Il nome non indica alcun file: ADIR\\\n"},
      {".", {"/E"}, "The name does not name a file: .\n"},
      {"..", {}, "Il nome non indica alcun file: ..\n"},
      {"adir/..", {"/E"}, "The name does not name a file: ADIR/..\n"},
      {"adir/.", {"/E"}, "The name does not name a file: ADIR/.\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ::mkdir((dir / "adir").c_str(), 0700);
    const ProgramResult r = RunProgram(dir, c.args, Answers("3", "2", c.typed));
    EXPECT_EQ(r.exit_code, 5) << c.typed << "\n" << r.out;
    EXPECT_NE(r.out.find(c.notice + "Runtime error 005 at 0001:0030.\n"), std::string::npos)
        << c.typed << "\n"
        << r.out;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"adir"}) << c.typed;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "adir"), {}), 0) << c.typed;
  }
}

// Ctrl-C and SIGTERM while the data are read: the data file is a pipe whose
// writer never writes, so the reader waits in the middle of the data.
TEST(FaultsTest, SignalsWhileReading) {
  struct Case {
    int sig;
    int exit_code;
  } cases[] = {{SIGINT, 255}, {SIGTERM, 128 + SIGTERM}};
  for (const Case& c : cases) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "lento.dat").c_str(), 0600), 0);
    const int writer = ::open((dir / "lento.dat").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "1 0 1\n", 6), 6);
    dir.Write("answers", Answers("5", "2", "lento.dat"));
    RunningProgram program(dir, {"/E"}, "answers");
    program.WaitFor("lento.dat\n");
    // The listing is being written once the program has read the first
    // record from the pipe and awaits the rest.
    for (int i = 0, unread = 1; i < 1000 && unread > 0; ++i) {
      ::usleep(10000);
      if (::ioctl(writer, FIONREAD, &unread) != 0) break;
    }
    program.Signal(c.sig);
    const ProgramResult r = program.Finish();
    ::close(writer);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
    if (c.sig == SIGINT) {
      EXPECT_EQ(r.out.substr(r.out.size() - 3), "^C\n") << r.out;
    }
    EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << r.out;
    // The title lines are shorter than a block and were still in the buffer:
    // the listing is put in place on the way out, empty, no part of a block
    // reached it, and no other file is left.
    EXPECT_TRUE(dir.Exists("LENTO.LIS"));
    EXPECT_EQ(dir.Read("LENTO.LIS"), "") << "signal " << c.sig;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"LENTO.LIS", "answers", "lento.dat"}))
        << "signal " << c.sig;
  }
}

}  // namespace
}  // namespace prox::testing
