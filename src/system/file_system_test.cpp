// The file system's contract, held by the host's implementation and by the
// in-memory fake alike; then the fake's faults.
#include "system/file_system.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"
#include "system/posix_file_system.h"

namespace prox {
namespace {

// Writes all of data, going on after short writes: 0, or the failure.
int WriteAll(FileSystem& fs, int fd, std::string_view data) {
  while (!data.empty()) {
    const long n = fs.Write(fd, data.data(), data.size());
    if (n < 0) return static_cast<int>(n);
    // A short write only moves the start: after 3 of 12 bytes, 9 are left for the next turn. Empty
    // data makes no call and returns 0.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// One implementation, with a scratch directory to work in.
struct Subject {
  const char* name;
  std::function<std::unique_ptr<FileSystem>()> make;
  bool host;  // a scratch directory on the host is needed
};

// GoogleTest finds this function by argument-dependent lookup and prints a parameter by its name
// instead of its raw bytes.
void PrintTo(const Subject& subject, std::ostream* out) { *out << subject.name; }

// Gives each test a file system of its own and an empty scratch directory, root_, under which At
// builds the paths. Put and Get go through the interface under test, so a failure in Open, Read,
// Write or Close shows up in nearly every test here.
class FileSystemContractTest : public ::testing::TestWithParam<Subject> {
 protected:
  void SetUp() override {
    fs_ = GetParam().make();
    if (GetParam().host) {
      // mkdtemp writes over the six X's in place, so the name must be a writable array, and root_
      // can be taken only after the call.
      char name[] = "/tmp/prox-fs-XXXXXX";
      ASSERT_NE(::mkdtemp(name), nullptr);
      root_ = name;
    } else {
      root_ = "/scratch";
      // The cast holds because the one Subject with host false makes a FakeFileSystem; a new
      // Subject that is neither must not come this way.
      static_cast<FakeFileSystem&>(*fs_).AddDirectory(root_);
    }
  }
  void TearDown() override {
    if (GetParam().host) std::filesystem::remove_all(root_);
  }
  std::string At(const std::string& name) const { return root_ + "/" + name; }
  // A failed ASSERT returns from Put alone: the failure is recorded, but the calling test goes on
  // with its next line.
  void Put(const std::string& name, std::string_view text) {
    const int fd = fs_->Open(At(name), O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(WriteAll(*fs_, fd, text), 0) << name;
    ASSERT_EQ(fs_->Close(fd), 0) << name;
  }
  std::string Get(const std::string& name) {
    const int fd = fs_->Open(At(name), O_RDONLY);
    EXPECT_GE(fd, 0) << name;
    std::string text;
    // Smaller than the texts on purpose, so that reading has to go on from where the last call
    // stopped: with full reads "hello, world" comes as 5, 5 and 2 bytes, then 0 at the end.
    char buffer[5];
    // A negative result ends the loop as the end of the file does; the text is then too short and
    // the caller's comparison fails.
    for (long n; (n = fs_->Read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    fs_->Close(fd);
    return text;
  }

  // The last part of a path.
  static std::string Last(const std::string& path) { return path.substr(path.rfind('/') + 1); }

  std::unique_ptr<FileSystem> fs_;
  std::string root_;
};

TEST_P(FileSystemContractTest, OpenFailuresAreNegatedErrno) {
  // The file serves two of the cases: as a regular file in the middle of a path, which is ENOTDIR
  // and not ENOENT, and as the taken name that O_EXCL refuses.
  Put("file", "x");
  struct Case {
    std::string path;
    int flags;
    int result;
  } cases[] = {
      {At("missing"), O_RDONLY, -ENOENT},
      {At("no/such/dir/file"), O_WRONLY | O_CREAT, -ENOENT},
      {At("file/below"), O_RDONLY, -ENOTDIR},
      {root_, O_WRONLY, -EISDIR},
      {At("file"), O_WRONLY | O_CREAT | O_EXCL, -EEXIST},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs_->Open(c.path, c.flags), c.result) << c.path << " flags " << c.flags;
  }
}

TEST_P(FileSystemContractTest, WrittenBytesReadBackAndStat) {
  Put("data", "hello, world");
  EXPECT_EQ(Get("data"), "hello, world");
  FileStatus status;
  ASSERT_EQ(fs_->Stat(At("data"), &status), 0);
  EXPECT_EQ(status.Type, FileType::kRegular);
  EXPECT_EQ(status.Size, 12u);
  FileStatus same, directory;
  // Another spelling of the path must give the same device and inode, since that pair is what
  // tells whether two names mean one file.
  ASSERT_EQ(fs_->LStat(At("./data"), &same), 0);
  EXPECT_EQ(same.Inode, status.Inode);
  EXPECT_EQ(same.Device, status.Device);
  ASSERT_EQ(fs_->Stat(root_, &directory), 0);
  EXPECT_EQ(directory.Type, FileType::kDirectory);
  EXPECT_NE(directory.Inode, status.Inode);
  EXPECT_EQ(fs_->Stat(At("missing"), &status), -ENOENT);
  EXPECT_EQ(fs_->Stat(At("data/below"), &status), -ENOTDIR);
  Put("data", "hi");  // O_TRUNC empties first
  // Without the truncation the two new bytes would leave the old tail, "hillo, world".
  EXPECT_EQ(Get("data"), "hi");
}

TEST_P(FileSystemContractTest, DescriptorCalls) {
  Put("data", "0123456789");
  const int fd = fs_->Open(At("data"), O_RDONLY);
  ASSERT_GE(fd, 0);
  FileStatus status;
  ASSERT_EQ(fs_->FStat(fd, &status), 0);
  EXPECT_EQ(status.Size, 10u);
  const char* at = nullptr;
  ASSERT_EQ(fs_->Map(fd, 0, 10, &at), 0);
  EXPECT_EQ(std::string_view(at, 10), "0123456789");
  // The size must be the one given to Map.
  EXPECT_EQ(fs_->Unmap(at, 10), 0);
  EXPECT_EQ(fs_->Write(fd, "x", 1), -EBADF) << "opened for reading";
  // No Open may come between this close and the calls below: it could be given the same number,
  // and they would then reach the new file instead of failing.
  EXPECT_EQ(fs_->Close(fd), 0);
  char byte;
  EXPECT_EQ(fs_->Read(fd, &byte, 1), -EBADF) << "closed";
  EXPECT_EQ(fs_->Close(fd), -EBADF);
  EXPECT_EQ(fs_->FStat(fd, &status), -EBADF);
}

TEST_P(FileSystemContractTest, ListDirectory) {
  Put("b", "");
  Put("A", "");
  std::vector<std::string> names;
  ASSERT_EQ(fs_->ListDirectory(root_, &names), 0);
  // ListDirectory promises no order, so the names are sorted before the comparison. By bytes "."
  // comes before the letters, and "A" before "b".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A", "b"}));
  EXPECT_EQ(fs_->ListDirectory(At("missing"), &names), -ENOENT);
  EXPECT_EQ(fs_->ListDirectory(At("b"), &names), -ENOTDIR);
}

// A file made without a name, given one, then moved over other names.
TEST_P(FileSystemContractTest, NamelessFilesLinksAndRenames) {
  const int fd = fs_->Open(root_, O_WRONLY | O_TMPFILE);
  ASSERT_GE(fd, 0) << "the scratch directory's file system has O_TMPFILE";
  ASSERT_EQ(WriteAll(*fs_, fd, "listing text"), 0);
  // Cuts "listing text" to its first 7 bytes, "listing", through the descriptor, as the file has
  // no name to be reached by yet.
  ASSERT_EQ(fs_->FTruncate(fd, 7), 0);
  std::vector<std::string> names;
  ASSERT_EQ(fs_->ListDirectory(root_, &names), 0);
  // The two names are "." and "..".
  EXPECT_EQ(names.size(), 2u) << "no name yet";
  Put("taken", "");
  // The refused link leaves the descriptor open and the file still nameless, so the next LinkAt
  // can give it a free name.
  EXPECT_EQ(fs_->LinkAt(fd, At("taken")), -EEXIST);
  ASSERT_EQ(fs_->LinkAt(fd, At("new")), 0);
  EXPECT_EQ(fs_->Close(fd), 0);
  EXPECT_EQ(Get("new"), "listing");
  Put("old", "old text");
  // The target exists, so this checks replacement: "old" loses its own text and gives that of
  // "new", whose name is gone afterwards.
  ASSERT_EQ(fs_->Rename(At("new"), At("old")), 0);
  EXPECT_EQ(Get("old"), "listing");
  FileStatus status;
  EXPECT_EQ(fs_->Stat(At("new"), &status), -ENOENT);
  EXPECT_EQ(fs_->Rename(At("new"), At("old")), -ENOENT);
  EXPECT_EQ(fs_->Unlink(At("old")), 0);
  EXPECT_EQ(fs_->Unlink(At("old")), -ENOENT);
}

// Two names swapped at once; a missing one refuses the swap.
TEST_P(FileSystemContractTest, NamesExchanged) {
  Put("a", "first");
  Put("b", "second");
  ASSERT_EQ(fs_->Exchange(At("a"), At("b")), 0);
  EXPECT_EQ(Get("a"), "second");
  EXPECT_EQ(Get("b"), "first");
  EXPECT_EQ(fs_->Exchange(At("a"), At("missing")), -ENOENT);
  EXPECT_EQ(fs_->Exchange(At("missing"), At("b")), -ENOENT);
  // Both refused swaps must have left the names as the first swap set them; a swap done halfway
  // would show here.
  EXPECT_EQ(Get("a"), "second");
  EXPECT_EQ(Get("b"), "first");
}

// A name resolved from the root: "." and ".." taken away, only what exists.
TEST_P(FileSystemContractTest, RealPaths) {
  Put("data", "x");
  std::string root;
  // Only checks that the scratch directory itself resolves; the next call overwrites the result.
  ASSERT_EQ(fs_->RealPath(root_, &root), 0);
  ASSERT_EQ(fs_->RealPath(At("data"), &root), 0);
  // The expected path comes from RealPath and not from root_, because the scratch directory's own
  // path may pass through a link on the host.
  const std::string data = root;
  // The third case climbs out of the scratch directory and back in by its last part.
  // "missing/../data" fails although the ".." would cancel "missing" on paper: each part must
  // exist when it is walked through.
  struct Case {
    std::string path;
    int result;
  } cases[] = {
      {At("./data"), 0},
      {root_ + "//data", 0},
      {At("../" + Last(root_) + "/data"), 0},
      {At("missing"), -ENOENT},
      {At("missing/../data"), -ENOENT},
      {At("data/below"), -ENOTDIR},
  };
  for (const Case& c : cases) {
    // A marker that shows whether a failed call left the caller's string alone.
    std::string resolved = "untouched";
    EXPECT_EQ(fs_->RealPath(c.path, &resolved), c.result) << c.path;
    EXPECT_EQ(resolved, c.result == 0 ? data : "untouched") << c.path;
  }
}

// The last argument makes the suffix of each test's name from the Subject's name, which must
// therefore be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Both, FileSystemContractTest,
    ::testing::Values(Subject{"Posix", [] { return std::make_unique<PosixFileSystem>(); }, true},
                      Subject{"Fake", [] { return std::make_unique<FakeFileSystem>(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The kernel's own refusal comes back as the fake's would.
TEST(PosixFileSystemTest, FullDeviceRefusesWrites) {
  PosixFileSystem fs;
  const int fd = fs.Open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fs.Write(fd, "x", 1), -ENOSPC);
  // The first refusal ends WriteAll and is returned unchanged, with no further try for the three
  // bytes.
  EXPECT_EQ(WriteAll(fs, fd, "xyz"), -ENOSPC);
  EXPECT_EQ(fs.Close(fd), 0);
}

// The faults the fake can arm, each call by call: what every call returns.
TEST(FakeFileSystemTest, Faults) {
  // Fail's third argument picks the call: 3 fails the third alone, 0 fails every one; a fourth
  // keeps the fault to one path. FailAfter counts bytes. With 10, the writes pass 4, 4 and 2, and
  // the rest fail; with 8, the limit falls between two writes, so no short one comes before the
  // error. There "./f" must match the file opened as "f".
  struct Case {
    const char* what;
    std::function<void(FakeFileSystem&)> arm;
    std::vector<long> writes;  // the results of five writes of 4 bytes to "f"
  } cases[] = {
      {"nothing", [](FakeFileSystem&) {}, {4, 4, 4, 4, 4}},
      {"the 3rd write",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, ENOSPC, 3); },
       {4, 4, -ENOSPC, 4, 4}},
      {"every write",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, EIO, 0); },
       {-EIO, -EIO, -EIO, -EIO, -EIO}},
      {"writes to another file",
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, EIO, 0, "g"); },
       {4, 4, 4, 4, 4}},
      {"full after 10 bytes",
       [](FakeFileSystem& fs) { fs.FailAfter(FileCall::kWrite, 10, ENOSPC); },
       {4, 4, 2, -ENOSPC, -ENOSPC}},
      {"full after 8 bytes",
       [](FakeFileSystem& fs) { fs.FailAfter(FileCall::kWrite, 8, EFBIG, "./f"); },
       {4, 4, -EFBIG, -EFBIG, -EFBIG}},
      {"short transfers", [](FakeFileSystem& fs) { fs.LimitTransfers(3); }, {3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    c.arm(fs);
    const int fd = fs.Open("f", O_WRONLY | O_CREAT);
    ASSERT_GE(fd, 0) << c.what;
    std::vector<long> got;
    // Goes on after a failure, to tell a fault that fires once from one that lasts.
    for (int i = 0; i < 5; ++i) got.push_back(fs.Write(fd, "abcd", 4));
    EXPECT_EQ(got, c.writes) << c.what;
    // Refused writes count as calls too.
    EXPECT_EQ(fs.calls(FileCall::kWrite), 5) << c.what;
  }
}

TEST(FakeFileSystemTest, ReadFailsAfterSomeBytes) {
  FakeFileSystem fs;
  fs.AddFile("dir/f", "0123456789");
  // Six bytes pass before the fault: the first read takes 4, the second is cut to the 2 that are
  // left, and the third fails although the file still has 4 bytes.
  fs.FailAfter(FileCall::kRead, 6, EIO);
  const int fd = fs.Open("dir/f", O_RDONLY);
  char buffer[4];
  EXPECT_EQ(fs.Read(fd, buffer, 4), 4);
  EXPECT_EQ(fs.Read(fd, buffer, 4), 2);
  // The second read starts at offset 4 and fills only the front of the buffer; the two bytes
  // behind it are still those of the first read.
  EXPECT_EQ(std::string_view(buffer, 2), "45");
  EXPECT_EQ(fs.Read(fd, buffer, 4), -EIO);
}

TEST(FakeFileSystemTest, OpenOfOnePathFailsOnce) {
  FakeFileSystem fs;
  fs.AddFile("a", "");
  fs.AddFile("b", "");
  fs.Fail(FileCall::kOpen, EMFILE, 1, "a");
  // Opening another path neither meets the fault nor uses it up: it still waits for the first open
  // of "a".
  const int b = fs.Open("b", O_RDONLY);
  EXPECT_GE(b, 0);
  EXPECT_EQ(fs.Open("a", O_RDONLY), -EMFILE);
  EXPECT_EQ(fs.open_descriptors(), 1u);
  const int a = fs.Open("a", O_RDONLY);
  EXPECT_GE(a, 0) << "the fault fired once";
  fs.Fail(FileCall::kClose, EIO);
  EXPECT_EQ(fs.Close(a), -EIO);
  // Of the two descriptors open before, only that of "b" is left.
  EXPECT_EQ(fs.open_descriptors(), 1u) << "a failed close still releases the descriptor";
}

TEST(FakeFileSystemTest, PipesCannotBeMapped) {
  FakeFileSystem fs;
  fs.AddPipe("p", "1 2 3");
  const int fd = fs.Open("p", O_RDONLY);
  FileStatus status;
  ASSERT_EQ(fs.FStat(fd, &status), 0);
  EXPECT_EQ(status.Type, FileType::kFifo);
  const char* at = nullptr;
  EXPECT_EQ(fs.Map(fd, 0, 5, &at), -ENODEV);
  // A refused Map must not be counted as a window that someone has to unmap.
  EXPECT_EQ(fs.mapped_windows(), 0u);
}

}  // namespace
}  // namespace prox
