/*
 * Checks the results of SwapIntoPlace, and which name holds which content afterwards, on a fake
 * file system.
 */
#include "system/swap_into_place.h"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"

namespace prox {
namespace {

TEST(SwapIntoPlaceTest, AnOlderFileIsSwappedOutAFreeNameTaken) {
  FakeFileSystem fs;
  fs.AddFile("new.tmp", "new");
  fs.AddFile("out.csv", "old");
  FileStatus old;
  EXPECT_EQ(SwapIntoPlace(fs, "new.tmp", "out.csv", &old), kSwapped);
  EXPECT_EQ(fs.Content("out.csv"), "new");
  EXPECT_EQ(fs.Content("new.tmp"), "old");
  EXPECT_EQ(old.Type, FileType::kRegular);

  // Nothing is named free.csv, so the result is 0 and more.tmp is gone instead of naming an older
  // file.
  fs.AddFile("more.tmp", "more");
  EXPECT_EQ(SwapIntoPlace(fs, "more.tmp", "free.csv", &old), 0);
  EXPECT_EQ(fs.Content("free.csv"), "more");
  EXPECT_FALSE(fs.Content("more.tmp").has_value());
}

TEST(SwapIntoPlaceTest, ADirectoryKeepsItsNameAndNoSwapMeansARename) {
  FakeFileSystem fs;
  fs.AddFile("new.tmp", "new");
  fs.AddDirectory("out.csv");
  FileStatus old;
  EXPECT_EQ(SwapIntoPlace(fs, "new.tmp", "out.csv", &old), -EISDIR);
  EXPECT_EQ(fs.Content("new.tmp"), "new");

  // new.tmp kept its content through the refused swap above, so it serves again; with EINVAL from
  // the exchange, the rename replaces the older table.csv.
  fs.AddFile("table.csv", "old");
  fs.Fail(FileCall::kExchange, EINVAL);
  EXPECT_EQ(SwapIntoPlace(fs, "new.tmp", "table.csv", &old), 0);
  EXPECT_EQ(fs.Content("table.csv"), "new");
  EXPECT_FALSE(fs.Content("new.tmp").has_value());
}

}  // namespace
}  // namespace prox
