#include "system/replacement_file.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"
#include "system/swap_into_place.h"

namespace prox {
namespace {

OutputTarget Target(FakeFileSystem& fs, const std::string& path) {
  FoundTarget found = FindOutputTarget(fs, path);
  EXPECT_EQ(found.Problem, TargetProblem::kNone) << path;
  return found.Target;
}

// A free name is given to the new file at once: no hidden name, no swap.
TEST(ReplacementFileTest, AFreeNameIsLinkedToDirectly) {
  FakeFileSystem fs;
  fs.AddDirectory("d");
  ReplacementFile file;
  ASSERT_EQ(file.Make(fs, Target(fs, "d/out.csv")), 0);
  EXPECT_FALSE(file.named());
  EXPECT_EQ(fs.Names(), std::vector<std::string>{"d"}) << "no name while it is written";
  ASSERT_EQ(fs.Write(file.fd(), "new", 3), 3);
  EXPECT_EQ(file.PutInPlace("d/out.csv"), 0);
  EXPECT_EQ(fs.Content("d/out.csv"), "new");
  EXPECT_EQ(fs.calls(FileCall::kExchange), 0);
  EXPECT_EQ(fs.calls(FileCall::kRename), 0);
  EXPECT_EQ(fs.calls(FileCall::kLinkAt), 1);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(fs.Names(), (std::vector<std::string>{"d", "d/out.csv"}));
}

// Over an older file the two swap names; the older one is the caller's.
TEST(ReplacementFileTest, AnOlderFileIsSwappedOut) {
  FakeFileSystem fs;
  fs.AddFile("out.csv", "old");
  ReplacementFile file;
  ASSERT_EQ(file.Make(fs, Target(fs, "out.csv")), 0);
  ASSERT_EQ(fs.Write(file.fd(), "new", 3), 3);
  ASSERT_EQ(file.PutInPlace("out.csv"), kSwapped);
  EXPECT_EQ(fs.Content("out.csv"), "new");
  EXPECT_EQ(fs.Content(file.hidden_path()), "old");
  file.RemoveName();
  file.Close();
  EXPECT_EQ(fs.Names(), std::vector<std::string>{"out.csv"});
}

// The new file takes the older one's mode, and its owner where that may be
// set; where it may not (EPERM), it stays the process's own.
TEST(ReplacementFileTest, TheModeAndOwnerAreKept) {
  for (const bool may_chown : {true, false}) {
    FakeFileSystem fs;
    fs.AddFile("out.csv", "old");
    fs.SetMode("out.csv", 0640, 1234, 4321);
    if (!may_chown) fs.Fail(FileCall::kFChown, EPERM);
    ReplacementFile file;
    ASSERT_EQ(file.Make(fs, Target(fs, "out.csv")), 0) << may_chown;
    ASSERT_EQ(file.PutInPlace("out.csv"), kSwapped) << may_chown;
    file.RemoveName();
    file.Close();
    const std::optional<FileStatus> status = fs.StatusOf("out.csv");
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->Mode, 0640u) << may_chown;
    EXPECT_EQ(status->Owner, may_chown ? 1234u : 0u) << may_chown;
    EXPECT_EQ(status->Group, may_chown ? 4321u : 0u) << may_chown;
  }
  // A free name gets the mode of a new file.
  FakeFileSystem fs;
  ReplacementFile file;
  ASSERT_EQ(file.Make(fs, Target(fs, "new.csv")), 0);
  ASSERT_EQ(file.PutInPlace("new.csv"), 0);
  EXPECT_EQ(fs.StatusOf("new.csv")->Mode, 0644u);
  EXPECT_EQ(fs.calls(FileCall::kFChmod), 0);
}

// Without O_TMPFILE the new file has a short hidden name of its own, which
// the way out of a signal removes; and so does the destructor.
TEST(ReplacementFileTest, AHiddenNameWhereFilesCannotBeNameless) {
  for (const int refusal : {EOPNOTSUPP, EISDIR, EINVAL}) {
    FakeFileSystem fs;
    fs.AddDirectory("d");
    fs.Fail(FileCall::kOpen, refusal, 1, "d");
    {
      ReplacementFile file;
      ASSERT_EQ(file.Make(fs, Target(fs, "d/" + std::string(250, 'n'))), 0) << refusal;
      EXPECT_TRUE(file.named());
      const std::string hidden = file.hidden_path();
      EXPECT_EQ(hidden.substr(0, 8), "d/.prox-") << hidden;
      EXPECT_EQ(hidden.size(), 2u + 18u) << hidden << ": short, whatever the name";
      EXPECT_TRUE(fs.Exists(hidden));
      RemoveNamedNewFiles();
      EXPECT_FALSE(fs.Exists(hidden)) << refusal << ": removed on the way out";
    }
    FakeFileSystem second;
    {
      const OutputTarget target = Target(second, "out.csv");
      second.Fail(FileCall::kOpen, refusal);  // the next open, the nameless one
      ReplacementFile file;
      ASSERT_EQ(file.Make(second, target), 0);
      EXPECT_EQ(second.Names().size(), 1u);
    }
    EXPECT_TRUE(second.Names().empty()) << refusal << ": removed by the destructor";
    EXPECT_EQ(second.open_descriptors(), 0u);
  }
}

// A failed swap leaves the name as it was and no hidden name.
TEST(ReplacementFileTest, AFailedSwapLeavesNothing) {
  FakeFileSystem fs;
  fs.AddFile("out.csv", "old");
  fs.Fail(FileCall::kExchange, EIO);
  ReplacementFile file;
  ASSERT_EQ(file.Make(fs, Target(fs, "out.csv")), 0);
  EXPECT_EQ(file.PutInPlace("out.csv"), -EIO);
  EXPECT_FALSE(file.named());
  file.Close();
  EXPECT_EQ(fs.Names(), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(fs.Content("out.csv"), "old");
}

}  // namespace
}  // namespace prox
