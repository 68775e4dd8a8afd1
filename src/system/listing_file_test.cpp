#include "system/listing_file.h"
#include "system/posix_file_system.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "base/runtime_error.h"

namespace prox {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/prox-listing-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    ::unlink(path().c_str());
    ::rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/OUT.LIS"; }
  std::string dir_;
  PosixFileSystem fs_;
};

TEST_F(ListingTest, LinesEndInCrLfAndCloseWritesEverything) {
  ListingFile listing;
  listing.Create(fs_, path());
  listing.WriteLine("X\xFD");
  listing.WriteLine();
  listing.Write("tail");
  EXPECT_EQ(Slurp(path()), "") << "nothing reaches the file before a whole block";
  listing.Close();
  EXPECT_EQ(Slurp(path()), "X\xFD\r\n\r\ntail");
}

TEST_F(ListingTest, AbandonKeepsOnlyWholeBlocks) {
  for (std::size_t written : {0u, 127u, 128u, 129u, 300u, 65536u + 77u, 200000u}) {
    ListingFile listing;
    listing.Create(fs_, path());
    std::string text;
    for (std::size_t i = 0; i < written; ++i) text += static_cast<char>('a' + i % 26);
    listing.Write(text.substr(0, written / 2));
    listing.Write(text.substr(written / 2));
    listing.Abandon();
    EXPECT_EQ(Slurp(path()), text.substr(0, written - written % 128)) << written << " bytes";
  }
}

TEST_F(ListingTest, CreateFailures) {
  ListingFile listing;
  try {
    listing.Create(fs_, dir_ + "/no/such/dir/OUT.LIS");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kPathNotFound);
  }
  try {
    listing.Create(fs_, dir_);  // a directory
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kAccessDenied);
  }
}

TEST_F(ListingTest, FailedWriteIsError101) {
  ListingFile listing;
  listing.Create(fs_, "/dev/full");
  listing.Write(std::string(200, 'x'));
  try {
    listing.Close();
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kDiskWriteError);
    EXPECT_EQ(e.site(), ErrorSite::kListingWrite);
  }
}

}  // namespace
}  // namespace prox
