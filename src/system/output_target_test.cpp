/*
 * Checks how a name given for an output is sorted into a way of writing or a reason to refuse it,
 * against a fake file system held in memory. The name parser is tried alone on plain strings. The
 * lookup then runs over a table in which each row gets its own fake, so a planted failure or an
 * open descriptor never reaches the next row. Besides the answer, the tests count open
 * descriptors, since the lookup may leave one open only when it hands that one to the caller.
 */
#include "system/output_target.h"

#include <fcntl.h>

#include <cerrno>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/runtime_error.h"
#include "support/fake_file_system.h"

namespace prox {
namespace {

// The whole name has to match: a trailing slash, a trailing letter or a missing leading slash
// makes it an ordinary file name. Nine digits are taken and ten are not, even though 1234567890
// would still fit a 32-bit int; any nine-digit number fits, so a limit on digits rules out
// overflow.
TEST(NamedDescriptorTest, TheNamesOfTheProcesssDescriptors) {
  const struct {
    const char* path;
    std::optional<int> fd;
  } cases[] = {
      {"-", 1},
      {"/dev/stdout", 1},
      {"/dev/stderr", 2},
      {"/dev/fd/0", 0},
      {"/dev/fd/1", 1},
      {"/dev/fd/17", 17},
      {"/proc/self/fd/2", 2},
      {"/proc/self/fd/123456789", 123456789},
      {"/dev/fd/", std::nullopt},
      {"/dev/fd/1x", std::nullopt},
      {"/dev/fd/1234567890", std::nullopt},
      {"/proc/self/fd/-1", std::nullopt},
      {"/dev/stdin", std::nullopt},
      {"--", std::nullopt},
      {"./-", std::nullopt},
      {"dev/stdout", std::nullopt},
      {"/dev/stdout/", std::nullopt},
      {"out.csv", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NamedDescriptor(c.path), c.fd) << c.path;
}

// What each kind of name is found to be, and what is wrong with it.
TEST(FindOutputTargetTest, EachKindOfName) {
  const struct Case {
    const char* what;
    std::function<void(FakeFileSystem&)> make;
    const char* path;
    // Compared only in rows without a problem; where a problem is expected, this value has no
    // effect on the test.
    OutputWay way;
    TargetProblem problem;
    int number;  // TargetErrorNumber
  } cases[] = {
      {"a free name", [](FakeFileSystem&) {}, "out.csv", OutputWay::kReplaced, TargetProblem::kNone,
       0},
      {"a free name in a folder", [](FakeFileSystem& fs) { fs.AddDirectory("d"); }, "d/out.csv",
       OutputWay::kReplaced, TargetProblem::kNone, 0},
      {"an older file", [](FakeFileSystem& fs) { fs.AddFile("out.csv", "old"); }, "out.csv",
       OutputWay::kReplaced, TargetProblem::kNone, 0},
      {"a device", [](FakeFileSystem& fs) { fs.AddDevice("nul"); }, "nul", OutputWay::kInPlace,
       TargetProblem::kNone, 0},
      {"a FIFO with a reader", [](FakeFileSystem& fs) { fs.AddFifo("p", true); }, "p",
       OutputWay::kInPlace, TargetProblem::kNone, 0},
      {"a FIFO without one", [](FakeFileSystem& fs) { fs.AddFifo("p", false); }, "p",
       OutputWay::kReplaced, TargetProblem::kNoReader, kAccessDenied},
      {"standard output", [](FakeFileSystem& fs) { fs.AddOpenDescriptor(1, "shell.out"); },
       "/dev/stdout", OutputWay::kDescriptor, TargetProblem::kNone, 0},
      {"a descriptor not open", [](FakeFileSystem&) {}, "/dev/fd/7", OutputWay::kDescriptor,
       TargetProblem::kDescriptorNotOpen, kAccessDenied},
      {"a name ending in /", [](FakeFileSystem& fs) { fs.AddDirectory("d"); }, "d/",
       OutputWay::kReplaced, TargetProblem::kNamesNoFile, kAccessDenied},
      {"a name ending in .", [](FakeFileSystem& fs) { fs.AddDirectory("d"); }, "d/.",
       OutputWay::kReplaced, TargetProblem::kNamesNoFile, kAccessDenied},
      {"a name ending in ..", [](FakeFileSystem& fs) { fs.AddDirectory("d"); }, "..",
       OutputWay::kReplaced, TargetProblem::kNamesNoFile, kAccessDenied},
      {"a folder", [](FakeFileSystem& fs) { fs.AddDirectory("d"); }, "d", OutputWay::kReplaced,
       TargetProblem::kIsDirectory, kAccessDenied},
      {"a folder that does not exist", [](FakeFileSystem&) {}, "none/out.csv", OutputWay::kReplaced,
       TargetProblem::kNoFolder, kPathNotFound},
      {"a file as the folder", [](FakeFileSystem& fs) { fs.AddFile("f", ""); }, "f/out.csv",
       OutputWay::kReplaced, TargetProblem::kNoFolder, kPathNotFound},
      {"a folder without the right to write",
       [](FakeFileSystem& fs) {
         fs.AddDirectory("d");
         // No write bit for anyone: a new name cannot be made in the folder, so even a free name
         // is refused.
         fs.SetMode("d", 0555);
       },
       "d/out.csv", OutputWay::kReplaced, TargetProblem::kNoRight, kAccessDenied},
      {"a file without the right to write",
       [](FakeFileSystem& fs) {
         fs.AddFile("out.csv", "old");
         // The folder would allow the name to be replaced, but the older file's own mode counts
         // too: a file marked read-only is not replaced.
         fs.SetMode("out.csv", 0444);
       },
       "out.csv", OutputWay::kReplaced, TargetProblem::kNoRight, kAccessDenied},
      {"a device without the right to write",
       [](FakeFileSystem& fs) {
         fs.AddDevice("nul");
         fs.SetMode("nul", 0444);
       },
       "nul", OutputWay::kReplaced, TargetProblem::kNoRight, kAccessDenied},
      {"no descriptor left", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, EMFILE); },
       "out.csv", OutputWay::kReplaced, TargetProblem::kOther, kTooManyOpenFiles},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    c.make(fs);
    const FoundTarget found = FindOutputTarget(fs, c.path);
    EXPECT_EQ(found.Problem, c.problem) << c.what;
    // A refused name must come with a cause and leave nothing behind, so the number, the errno
    // value and the descriptor count are checked and the target itself is not.
    if (c.problem != TargetProblem::kNone) {
      EXPECT_EQ(TargetErrorNumber(found), c.number) << c.what;
      // Holds also for refusals such as a name ending in "/", so a caller can always report an
      // errno value with a problem.
      EXPECT_NE(found.Error, 0) << c.what;
      EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
      continue;
    }
    EXPECT_EQ(found.Target.Way, c.way) << c.what;
    EXPECT_EQ(found.Target.Path, c.path) << c.what;
    if (c.way == OutputWay::kInPlace) {
      // Descriptors 0 to 2 are the standard streams, so one newly opened for the output is
      // expected above them.
      EXPECT_GE(found.Target.Fd, 3) << c.what;
      EXPECT_EQ(fs.open_descriptors(), 1u) << c.what << ": the one in place, open";
      // Writing one byte shows that the descriptor is really open for writing and not merely the
      // one used to look at the name.
      EXPECT_EQ(fs.Write(found.Target.Fd, "x", 1), 1) << c.what;
    } else {
      // A descriptor row opened its descriptor in the setup, so that one must still be there: 1
      // for /dev/stdout, 0 for a name to be replaced.
      EXPECT_EQ(fs.open_descriptors(), c.way == OutputWay::kDescriptor ? 1u : 0u)
          << c.what << ": nothing left open by the look";
    }
  }
}

// The folder is the part before the last slash, without that slash, and the status found at the
// name is kept so the new file can take over its mode and owner.
TEST(FindOutputTargetTest, TheFolderAndTheOldFileOfAReplacedName) {
  FakeFileSystem fs;
  fs.AddFile("d/e/out.csv", "old");
  fs.SetMode("d/e/out.csv", 0600, 12, 34);
  const FoundTarget found = FindOutputTarget(fs, "d/e/out.csv");
  ASSERT_EQ(found.Problem, TargetProblem::kNone);
  EXPECT_EQ(found.Target.Directory, "d/e");
  // Stops the test here when nothing was found, because the next lines dereference Old.
  ASSERT_TRUE(found.Target.Old.has_value());
  EXPECT_EQ(found.Target.Old->Mode, 0600u);
  EXPECT_EQ(found.Target.Old->Owner, 12u);
  EXPECT_EQ(found.Target.Old->Group, 34u);
  // The root keeps its slash: an empty Directory stands for the current folder, so "/x.csv" must
  // not end up with the same value as "x.csv".
  EXPECT_EQ(FindOutputTarget(fs, "/x.csv").Target.Directory, "/");
  EXPECT_EQ(FindOutputTarget(fs, "x.csv").Target.Directory, "");
  EXPECT_FALSE(FindOutputTarget(fs, "x.csv").Target.Old.has_value());
}

// A FIFO at the listing's own default name is replaced like a file; named
// by an option it is written.
TEST(FindOutputTargetTest, AFifoReplacedOnlyWhenAsked) {
  FakeFileSystem fs;
  fs.AddFifo("OUT.LIS", false);
  // The FIFO has no reader, so success here shows that the reader does not matter when the FIFO is
  // to be replaced; the same name without the flag is refused below.
  EXPECT_EQ(FindOutputTarget(fs, "OUT.LIS", true).Problem, TargetProblem::kNone);
  EXPECT_EQ(FindOutputTarget(fs, "OUT.LIS", true).Target.Way, OutputWay::kReplaced);
  EXPECT_EQ(FindOutputTarget(fs, "OUT.LIS", false).Problem, TargetProblem::kNoReader);
}

// A device whose descriptor cannot be made to wait for room is refused, and
// the descriptor closed.
TEST(FindOutputTargetTest, ADeviceThatCannotBlockIsRefused) {
  FakeFileSystem fs;
  fs.AddDevice("nul");
  // The failure is set on the step after the open, when a descriptor already exists and has to be
  // given back.
  fs.Fail(FileCall::kSetBlocking, EIO);
  EXPECT_EQ(FindOutputTarget(fs, "nul").Problem, TargetProblem::kOther);
  EXPECT_EQ(fs.open_descriptors(), 0u) << "the descriptor that could not be made blocking";
}

}  // namespace
}  // namespace prox
