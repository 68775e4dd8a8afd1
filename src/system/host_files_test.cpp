/*
 * Runs the path functions and OpenForReading against the in-memory file system, mostly as tables
 * of cases. Each case that needs files builds its own tree, so faults and open descriptors do not
 * carry over from one to the next. The expected values fix the choices a caller depends on: which
 * error number, which spelling among several, and when a name comes back as typed.
 */
#include "system/host_files.h"

#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"

namespace prox {
namespace {

// Each way opening the data file can fail, and the run-time error it is;
// these hold for root too, as the faults are the fake's.
TEST(OpenForReadingTest, Failures) {
  // The first four cases fail through the path alone, the others through a fault armed on a file
  // that exists. "dati/dati.txt/x" has a regular file where a directory is needed and counts as a
  // path not found, not as a missing file.
  struct Case {
    const char* what;
    std::string path;
    std::function<void(FakeFileSystem&)> arm;
    int number;
  } cases[] = {
      {"no such file", "dati/mancante.txt", [](FakeFileSystem&) {}, kFileNotFound},
      {"no such directory", "altro/dati.txt", [](FakeFileSystem&) {}, kPathNotFound},
      {"a directory", "dati", [](FakeFileSystem&) {}, kAccessDenied},
      {"a file for a directory", "dati/dati.txt/x", [](FakeFileSystem&) {}, kPathNotFound},
      {"permission refused", "dati/dati.txt",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, EACCES, 1, "dati/dati.txt"); },
       kAccessDenied},
      {"not permitted", "dati/dati.txt",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, EPERM); }, kAccessDenied},
      {"too many open files", "dati/dati.txt",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, EMFILE); }, kTooManyOpenFiles},
      {"too many in the system", "dati/dati.txt",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, ENFILE); }, kTooManyOpenFiles},
      {"too many links followed", "dati/dati.txt",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, ELOOP); }, kPathNotFound},
      {"no memory", "dati/dati.txt", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, ENOMEM); },
       kOutOfMemory},
      {"its status unknown", "dati/dati.txt",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kFStat, EIO); }, kAccessDenied},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("dati/dati.txt", "1 0 1\n");
    // Armed after the file is added, so that only the calls of OpenForReading can meet the fault.
    c.arm(fs);
    try {
      OpenForReading(fs, c.path, ErrorSite::kDataFileOpen);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.number) << c.what;
      EXPECT_EQ(e.site(), ErrorSite::kDataFileOpen) << c.what;
    }
    // Matters most when the status is unknown: the open has succeeded by then, and the descriptor
    // must be closed before the error is raised.
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
  }
}

TEST(OpenForReadingTest, OpensAFile) {
  FakeFileSystem fs;
  fs.AddFile("dati.txt", "1 0 1\n");
  const int fd = OpenForReading(fs, "dati.txt", ErrorSite::kDataFileOpen);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(fs.open_descriptors(), 1u);
}

TEST(ResolveDataFileTest, LetterCaseIsLookedUpInTheDirectory) {
  // Only the last part is matched without regard to case. Among several matches capitals win, as
  // "A" is below "a" in byte order: "DATI.TXT", "Dati.txt", "dati.txt". A missing directory, or a
  // name ending in a slash, gives back the path as typed.
  struct Case {
    std::vector<std::string> files;
    std::string typed;
    std::string resolved;
  } cases[] = {
      {{"Dati.TXT"}, "dati.txt", "Dati.TXT"},
      {{"dati.txt", "DATI.TXT"}, "dati.txt", "dati.txt"},              // as typed first
      {{"dati.txt", "DATI.TXT", "Dati.txt"}, "dAtI.tXt", "DATI.TXT"},  // first in byte order
      {{"sub/Esempio.DAT"}, "sub\\esempio.dat", "sub/Esempio.DAT"},
      {{"other.txt"}, "dati.txt", "dati.txt"},
      {{"x.txt"}, "missing/dati.txt", "missing/dati.txt"},
      {{"dati.txt"}, "dati.txt/", "dati.txt/"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    for (const std::string& file : c.files) fs.AddFile(file, "");
    EXPECT_EQ(ResolveDataFile(fs, c.typed), c.resolved) << c.typed;
  }
}

TEST(ResolveDataFileTest, AnUnreadableDirectoryLeavesTheNameAsTyped) {
  FakeFileSystem fs;
  fs.AddFile("Dati.txt", "");
  fs.Fail(FileCall::kListDirectory, EACCES);
  // The name as typed does not exist, so the directory would be searched; the refused listing is
  // not raised here but left for the later open to report.
  EXPECT_EQ(ResolveDataFile(fs, "dati.txt"), "dati.txt");
}

TEST(SameFileTest, SameNodeOnly) {
  FakeFileSystem fs;
  fs.AddFile("dir/a", "");
  fs.AddFile("b", "");
  EXPECT_TRUE(SameFile(fs, "dir/a", "./dir//a"));
  EXPECT_FALSE(SameFile(fs, "dir/a", "b"));
  // Equal spellings are not enough: neither name has a device and inode to compare.
  EXPECT_FALSE(SameFile(fs, "missing", "missing"));
}

// A name resolved as far as it exists, the rest taken as written with "."
// and ".." applied, so that two spellings of one name meet.
TEST(ResolvedPathTest, SpellingsOfOneName) {
  FakeFileSystem fs;
  fs.AddFile("dati/a.csv", "");
  fs.AddDirectory("/out");
  // In "missing/./x/../../dati/b.csv" nothing up to the first part exists, so all of it is applied
  // by hand: "missing", then "x", each taken off again by a "..", then "dati" and "b.csv". In
  // "/nowhere/.." the root resolves, "nowhere" is added and removed, and "/" stays.
  const struct {
    const char* path;
    const char* resolved;
  } cases[] = {
      {"dati/a.csv", "dati/a.csv"},
      {"./dati/../dati/a.csv", "dati/a.csv"},
      {"dati//a.csv", "dati/a.csv"},
      {"new.csv", "new.csv"},
      {"dati/new.csv", "dati/new.csv"},
      {"dati/missing/../b.csv", "dati/b.csv"},
      {"missing/./x/../../dati/b.csv", "dati/b.csv"},
      {"/out/../out/x.csv", "/out/x.csv"},
      {"/nowhere/x.csv", "/nowhere/x.csv"},
      {"/nowhere/..", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvedPath(fs, c.path), c.resolved) << c.path;
  // With 0 every RealPath call fails, even the one for the current directory, so the "." in the
  // path is not taken out.
  fs.Fail(FileCall::kRealPath, EACCES, 0);
  EXPECT_EQ(ResolvedPath(fs, "dati/./a.csv"), "dati/./a.csv") << "nothing resolves: as given";
}

TEST(HostFilesTest, NamesAFile) {
  // Only one or two dots alone are refused; "..." and ".dati" are ordinary names. Both separators
  // count, so "a\\.." ends in "..".
  struct Case {
    const char* typed;
    bool names_a_file;
  } cases[] = {
      {"dati.txt", true}, {"a/dati", true},  {".dati", true},  {"...", true},
      {"adir/", false},   {"adir\\", false}, {".", false},     {"..", false},
      {"a/.", false},     {"a\\..", false},  {"../..", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesAFile(c.typed), c.names_a_file) << c.typed;
}

TEST(HostFilesTest, ListingPathFor) {
  EXPECT_EQ(ListingPathFor("sub\\dir/dati.txt", "DATI.LIS"), "sub/dir/DATI.LIS");
  // The directory of the listing name is dropped; the typed name has none, so the listing goes to
  // the current directory.
  EXPECT_EQ(ListingPathFor("dati.txt", "C:\\X\\DATI.LIS"), "DATI.LIS");
  // The literals are split because "b", "e", "B" and "E" are hex digits and would be read as part
  // of the escape. Byte 9A of code page 437 becomes U+00DC in UTF-8.
  EXPECT_EQ(ListingPathFor("\x81"
                           "ber.dat",
                           "\x9A"
                           "BER.LIS"),
            "\u00DCBER.LIS");
}

}  // namespace
}  // namespace prox
