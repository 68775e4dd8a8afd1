#include "system/whole_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"
#include "support/raised.h"
#include "system/posix_file_system.h"

namespace prox {
namespace {

using testing::Raised;

constexpr ErrorSite kSite = ErrorSite::kItemTableWrite;

// A scratch directory, removed with its files.
class Scratch {
 public:
  Scratch() {
    char name[] = "/tmp/prox-whole-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~Scratch() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Pieces small and large, around the size of the buffer, end up in order.
TEST(WholeFileTest, PiecesOfAnySizeArriveInOrder) {
  const std::size_t sizes[] = {0, 1, 100, 65535, 65536, 65537, 200000, 3, 70000};
  Scratch dir;
  PosixFileSystem fs;
  WholeFile file(fs, dir / "t.csv", kSite);
  std::string want;
  char letter = 'a';
  for (const std::size_t size : sizes) {
    const std::string piece(size, letter++);
    file.Write(piece);
    want += piece;
  }
  // The new file has no name where the file system allows, or else one
  // hidden name of its own.
  const std::vector<std::string> meanwhile = dir.Names();
  EXPECT_LE(meanwhile.size(), 1u);
  for (const std::string& name : meanwhile) EXPECT_EQ(name.substr(0, 6), ".prox-") << name;
  file.Commit();
  EXPECT_EQ(Read(dir / "t.csv"), want);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.csv"});
}

TEST(WholeFileTest, WithoutCommitTheTargetStaysAsItWas) {
  Scratch dir;
  PosixFileSystem fs;
  std::ofstream(dir / "t.csv") << "old";
  {
    WholeFile file(fs, dir / "t.csv", kSite);
    file.Write(std::string(100000, 'x'));
  }
  EXPECT_EQ(Read(dir / "t.csv"), "old");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.csv"});
  WriteWholeFile(fs, dir / "t.csv", "new", kSite);
  EXPECT_EQ(Read(dir / "t.csv"), "new");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.csv"}) << "the older file is removed";
}

// A directory that takes the target's name while the file is written keeps
// it; the new file is removed and the commit raises 101.
TEST(WholeFileTest, ADirectoryThatCameToTheNameKeepsIt) {
  Scratch dir;
  PosixFileSystem fs;
  for (const bool older : {false, true}) {
    if (older) std::ofstream(dir / "t.csv") << "old";
    WholeFile file(fs, dir / "t.csv", kSite);
    file.Write("new");
    std::filesystem::remove(dir / "t.csv");
    std::filesystem::create_directory(dir / "t.csv");
    std::ofstream(dir / "t.csv" + "/inside") << "kept";
    EXPECT_EQ(Raised([&] { file.Commit(); }), "Runtime error 101 at 0004:0010.") << older;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "t.csv")) << older;
    EXPECT_EQ(Read(dir / "t.csv" + "/inside"), "kept") << older;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.csv"}) << older;
    std::filesystem::remove_all(dir / "t.csv");
  }
}

TEST(WholeFileTest, FailuresRaiseAtTheSite) {
  Scratch dir;
  PosixFileSystem fs;
  EXPECT_EQ(Raised([&] { WholeFile file(fs, dir / "no/t.csv", kSite); }),
            "Runtime error 003 at 0004:0010.");
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // A device is written in place; /dev/full refuses every byte.
  EXPECT_EQ(Raised([&] {
              WholeFile file(fs, "/dev/full", kSite);
              file.Write(std::string(200000, 'x'));
            }),
            "Runtime error 101 at 0004:0010.");
  EXPECT_EQ(Raised([&] { WriteWholeFile(fs, "/dev/full", "x", kSite); }),
            "Runtime error 101 at 0004:0010.");
}

// Standard output, a device and a FIFO get the content as it is written,
// committed or not; the process's own descriptor is never closed.
TEST(WholeFileTest, WhatIsNotAFileIsWrittenInPlace) {
  for (const char* path : {"/dev/stdout", "-", "/proc/self/fd/1", "nul", "pipe"}) {
    FakeFileSystem fs;
    fs.AddOpenDescriptor(1, "shell.out");
    fs.AddDevice("nul");
    fs.AddFifo("pipe", true);
    const std::string holder = path[0] == '/' || path[0] == '-' ? "shell.out" : path;
    WriteWholeFile(fs, path, "one", kSite);
    {
      WholeFile file(fs, path, kSite);
      file.Write(std::string(70000, 'x'));
    }
    EXPECT_EQ(fs.Content(holder), "one" + std::string(70000, 'x')) << path;
    EXPECT_EQ(fs.open_descriptors(), 1u) << path;
    fs.Fail(FileCall::kWrite, EIO);
    EXPECT_EQ(Raised([&] { WriteWholeFile(fs, path, "two", kSite); }),
              "Runtime error 101 at 0004:0010.")
        << path;
    EXPECT_EQ(fs.open_descriptors(), 1u) << path;
    EXPECT_EQ(fs.Names().size(), 3u) << path << ": nothing made";
  }
}

}  // namespace
}  // namespace prox
