/*
 * Checks that the same bytes come back from a mapped file and from one read into memory, and that
 * a failing call surfaces as its run-time error number.
 */
#include "system/file_bytes.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "base/runtime_error.h"
#include "support/fake_file_system.h"

namespace prox {
namespace {

TEST(FileBytesTest, AFileAPipeAndASizelessFileGiveTheirBytes) {
  FakeFileSystem fs;
  const std::string content = "id,Q1\n1,0\n";
  fs.AddFile("f.csv", content);
  fs.AddPipe("p.csv", content);
  fs.AddSizelessFile("s.csv", content);
  for (const char* path : {"f.csv", "p.csv", "s.csv"}) {
    FileBytes bytes(fs, path);
    EXPECT_EQ(bytes.View(), content) << path;
    bytes.Close();
  }
}

TEST(FileBytesTest, FailuresAreTheReadersErrors) {
  struct Case {
    FileCall Call;
    int Error;
    int Number;
  };
  const Case cases[] = {
      {FileCall::kOpen, ENOENT, kFileNotFound}, {FileCall::kOpen, EACCES, kAccessDenied},
      {FileCall::kRead, EIO, kDiskReadError},   {FileCall::kClose, EIO, kDiskReadError},
      {FileCall::kMap, ENOMEM, kOutOfMemory},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("f", "abc");
    fs.AddPipe("p", "abc");
    fs.Fail(c.Call, c.Error);
    // The read fault needs the pipe, which is read into memory; the map fault needs the regular
    // file, which is mapped.
    const char* path = c.Call == FileCall::kRead ? "p" : "f";
    try {
      FileBytes bytes(fs, path);
      // Close belongs inside the try: the kClose fault surfaces here, after the constructor has
      // succeeded.
      bytes.Close();
      ADD_FAILURE() << "no error for call " << static_cast<int>(c.Call);
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), c.Number) << static_cast<int>(c.Call);
    }
  }
}

}  // namespace
}  // namespace prox
