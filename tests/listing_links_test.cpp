// The listing's name against links, pipes, races and a second run: the
// listing is put in place by a rename, so whatever held its name before is
// replaced and never written through, and the data file is never touched.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "program_harness.h"

namespace prox::testing {
namespace {

const std::string kData = "1 0 1\n2 1 0\n3 1 1\n";

bool IsRegular(const ScratchDir& dir, const std::string& name) {
  struct stat st;
  return ::lstat((dir / name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The listing of a run on kData with nothing in the way.
std::string PlainListing() {
  ScratchDir dir;
  dir.Write("dati.txt", kData);
  RunProgram(dir, {"/E"}, Answers("3", "2", "dati.txt"));
  return dir.Read("DATI.LIS");
}

TEST(ListingLinksTest, WhatHeldTheNameIsReplacedNeverWrittenThrough) {
  struct Case {
    const char* what;
    void (*make)(const ScratchDir& dir);  // puts something under DATI.LIS
    bool data_present;
    int exit_code;
  } cases[] = {
      {"a symbolic link",
       [](const ScratchDir& dir) { ::symlink("other/notes.txt", (dir / "DATI.LIS").c_str()); },
       true, 0},
      {"a dangling link, the data file missing",
       [](const ScratchDir& dir) {
         ::unlink((dir / "other/notes.txt").c_str());
         ::symlink("other/notes.txt", (dir / "DATI.LIS").c_str());
       },
       false, 2},
      {"a hard link",
       [](const ScratchDir& dir) {
         ::link((dir / "other/notes.txt").c_str(), (dir / "DATI.LIS").c_str());
       },
       true, 0},
      {"a named pipe", [](const ScratchDir& dir) { ::mkfifo((dir / "DATI.LIS").c_str(), 0600); },
       true, 0},
  };
  const std::string listing = PlainListing();
  for (const Case& c : cases) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "other");
    dir.Write("other/notes.txt", "notes");
    if (c.data_present) dir.Write("dati.txt", kData);
    c.make(dir);
    // A run that blocks on the name would be ended after 10 seconds.
    const ProgramResult r = RunProgram(dir, {"/E"}, Answers("3", "2", "dati.txt"),
                                       "{ ( sleep 10; kill -9 $$ ) >/dev/null 2>&1 & }");
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what << "\n" << r.out;
    ASSERT_TRUE(IsRegular(dir, "DATI.LIS")) << c.what;
    EXPECT_EQ(dir.Read("DATI.LIS"), c.data_present ? listing : "") << c.what;
    if (std::filesystem::exists(dir / "other/notes.txt")) {
      EXPECT_EQ(dir.Read("other/notes.txt"), "notes") << c.what;
    } else {
      EXPECT_FALSE(c.data_present) << c.what << ": the notes are gone";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "other"), {}),
              c.data_present ? 1 : 0)
        << c.what << ": nothing created beside the notes";
  }
}

// A run killed outright while it writes its listing leaves the name as it
// was, and no other file.
TEST(ListingLinksTest, ARunKilledOutrightLeavesTheOldListing) {
  ScratchDir dir;
  dir.Write("LENTO.LIS", "the previous listing");
  ASSERT_EQ(::mkfifo((dir / "lento.dat").c_str(), 0600), 0);
  const int writer = ::open((dir / "lento.dat").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "1 0 1\n", 6), 6);
  dir.Write("answers", Answers("5", "2", "lento.dat"));
  RunningProgram program(dir, {"/E"}, "answers");
  program.WaitFor("lento.dat\n");
  for (int i = 0, unread = 1; i < 1000 && unread > 0; ++i) {  // reading the data now
    ::usleep(10000);
    if (::ioctl(writer, FIONREAD, &unread) != 0) break;
  }
  program.Signal(SIGKILL);
  EXPECT_EQ(program.Finish().exit_code, 128 + SIGKILL);
  ::close(writer);
  EXPECT_EQ(dir.Read("LENTO.LIS"), "the previous listing");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"LENTO.LIS", "answers", "lento.dat"}));
}

// A link flipping under the listing's name while runs repeat: whatever the
// timing, the data file keeps its bytes.
TEST(ListingLinksTest, AFlippingLinkNeverReplacesTheDataFile) {
  ScratchDir dir;
  dir.Write("dati.txt", kData);
  std::atomic<bool> done{false};
  std::thread flipper([&] {
    const std::string link = dir / "DATI.LIS", fresh = dir / "flip";
    for (int i = 0; !done; ++i) {
      ::unlink(fresh.c_str());
      if (i % 2 == 0) {
        ::symlink("dati.txt", fresh.c_str());
      } else {
        dir.Write("flip", "x");
      }
      ::rename(fresh.c_str(), link.c_str());
    }
  });
  int exits[256] = {};
  for (int run = 0; run < 40; ++run) {
    ++exits[RunProgram(dir, {"/E"}, Answers("3", "2", "dati.txt")).exit_code & 255];
  }
  done = true;
  flipper.join();
  EXPECT_EQ(dir.Read("dati.txt"), kData);
  EXPECT_EQ(exits[0] + exits[5], 40) << "complete, or stopped by the guard";
}

// Two runs at once on one listing name: each writes its own file, so the
// name ends up with one whole listing.
TEST(ListingLinksTest, TwoRunsAtOnce) {
  std::string data;
  for (int s = 0; s < 3000; ++s) {
    data += std::to_string(s);
    for (int j = 0; j < 40; ++j) data += (s * 7 + j * 13) % 31 < (s % 29) + 1 ? " 1" : " 0";
    data += "\n";
  }
  ScratchDir dir;
  dir.Write("molti.dat", data);
  dir.Write("answers", Answers("3000", "40", "molti.dat"));
  ASSERT_EQ(RunProgram(dir, {"/E"}, Answers("3000", "40", "molti.dat")).exit_code, 0);
  const std::string listing = dir.Read("MOLTI.LIS");
  RunningProgram first(dir, {"/E"}, "answers"), second(dir, {"/E"}, "answers");
  EXPECT_EQ(first.Finish().exit_code, 0);
  EXPECT_EQ(second.Finish().exit_code, 0);
  EXPECT_EQ(dir.Read("MOLTI.LIS"), listing);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"MOLTI.LIS", "answers", "molti.dat"}));
}

}  // namespace
}  // namespace prox::testing
