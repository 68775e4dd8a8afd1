#include "system/listing_file.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <functional>

#include "base/runtime_error.h"
#include "support/fake_file_system.h"

namespace prox {
namespace {

constexpr const char* kPath = "out/OUT.LIS";

// n bytes of recognisable text.
std::string Text(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// The run-time error a call raises; nullopt when it raises none.
std::optional<RuntimeError> Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e;
  }
  return std::nullopt;
}

TEST(ListingFileTest, LinesEndInCrLfAndCloseWritesEverything) {
  FakeFileSystem fs;
  fs.AddDirectory("out");
  ListingFile listing;
  listing.Create(fs, kPath);
  listing.WriteLine("X\xFD");
  listing.WriteLine();
  listing.Write("tail");
  EXPECT_EQ(fs.Content(kPath), "") << "nothing reaches the file before a whole block";
  listing.Close();
  EXPECT_EQ(fs.Content(kPath), "X\xFD\r\n\r\ntail");
  EXPECT_EQ(fs.open_descriptors(), 0u);
}

TEST(ListingFileTest, CreateEmptiesAnOldListing) {
  FakeFileSystem fs;
  fs.AddFile(kPath, "an older listing");
  ListingFile listing;
  listing.Create(fs, kPath);
  listing.Close();
  EXPECT_EQ(fs.Content(kPath), "");
}

// Text is gathered until 64 KB are there, then handed over in whole blocks.
TEST(ListingFileTest, GatheredWritesOfWholeBlocks) {
  FakeFileSystem fs;
  fs.AddDirectory("out");
  ListingFile listing;
  listing.Create(fs, kPath);
  const std::string text = Text(200000);
  for (std::size_t at = 0; at < text.size(); at += 1000) listing.Write(text.substr(at, 1000));
  const std::size_t handed = fs.Content(kPath)->size();
  EXPECT_EQ(handed % 128, 0u) << handed;
  EXPECT_GT(handed, text.size() - 65536) << "the last, partial gathering waits";
  EXPECT_EQ(fs.calls(FileCall::kWrite), 3);
  listing.Close();
  EXPECT_EQ(fs.Content(kPath), text);
}

TEST(ListingFileTest, AbandonKeepsOnlyWholeBlocks) {
  for (std::size_t written : {0u, 127u, 128u, 129u, 300u, 65536u + 77u, 200000u}) {
    FakeFileSystem fs;
    fs.AddDirectory("out");
    ListingFile listing;
    listing.Create(fs, kPath);
    const std::string text = Text(written);
    listing.Write(text.substr(0, written / 2));
    listing.Write(text.substr(written / 2));
    listing.Abandon();
    EXPECT_EQ(fs.Content(kPath), text.substr(0, written - written % 128)) << written << " bytes";
    EXPECT_EQ(fs.open_descriptors(), 0u) << written << " bytes";
  }
}

// Each way the creation can fail, and the run-time error it is.
TEST(ListingFileTest, CreateFailures) {
  struct Case {
    const char* what;
    std::function<void(FakeFileSystem&)> arm;
    int number;
  } cases[] = {
      {"no such directory", [](FakeFileSystem&) {}, kPathNotFound},
      {"a directory", [](FakeFileSystem& fs) { fs.AddDirectory(kPath); }, kAccessDenied},
      {"permission refused", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, EACCES); },
       kAccessDenied},
      {"read-only file system", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, EROFS); },
       kAccessDenied},
      {"too many open files", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, EMFILE); },
       kTooManyOpenFiles},
      {"too many in the system", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, ENFILE); },
       kTooManyOpenFiles},
      {"a name too long", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, ENAMETOOLONG); },
       kPathNotFound},
      {"no room for the entry", [](FakeFileSystem& fs) { fs.Fail(FileCall::kOpen, ENOSPC); },
       kDiskWriteError},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    c.arm(fs);
    ListingFile listing;
    const auto error = Raised([&] { listing.Create(fs, kPath); });
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->number(), c.number) << c.what;
    EXPECT_EQ(error->site(), ErrorSite::kListingCreate) << c.what;
    EXPECT_FALSE(listing.is_open()) << c.what;
  }
}

// The disk fills up (or the file-size limit is met, or the device fails) at
// any point of a listing: the write or the close raises 101, and the file
// keeps what the file system took. Short writes alone change nothing.
TEST(ListingFileTest, WriteFailuresAreError101) {
  const std::size_t kSize = 3 * 65536 + 1000;
  struct Case {
    std::string what;
    std::function<void(FakeFileSystem&)> arm;
    std::size_t kept;  // kSize: the whole listing, closed
    ErrorSite site = ErrorSite::kListingWrite;
  };
  std::vector<Case> cases = {
      {"no fault", [](FakeFileSystem&) {}, kSize},
      {"short writes", [](FakeFileSystem& fs) { fs.LimitTransfers(1000); }, kSize},
      {"the 1st write", [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, ENOSPC, 1); }, 0},
      {"the 3rd write", [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, EIO, 3); },
       2 * 65536},
      {"the last write", [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, EDQUOT, 4); },
       3 * 65536},
      {"the close", [](FakeFileSystem& fs) { fs.Fail(FileCall::kClose, EIO); }, kSize,
       ErrorSite::kListingClose},
  };
  for (std::size_t full : {0u, 1u, 127u, 128u, 512u, 65536u, 65536u + 128u, 100000u,
                           3u * 65536u + 999u}) {
    cases.push_back({"full after " + std::to_string(full) + " bytes",
                     [full](FakeFileSystem& fs) { fs.FailAfter(FileCall::kWrite, full, ENOSPC); },
                     full});
  }
  cases.push_back({"file too large after 1000 bytes, in short writes",
                   [](FakeFileSystem& fs) {
                     fs.LimitTransfers(300);
                     fs.FailAfter(FileCall::kWrite, 1000, EFBIG);
                   },
                   1000});
  const std::string text = Text(kSize);
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddDirectory("out");
    c.arm(fs);
    ListingFile listing;
    listing.Create(fs, kPath);
    const auto error = Raised([&] {
      for (std::size_t at = 0; at < text.size(); at += 100) listing.Write(text.substr(at, 100));
      listing.Close();
    });
    if (c.kept == kSize && c.site == ErrorSite::kListingWrite) {
      EXPECT_FALSE(error.has_value()) << c.what;
    } else {
      ASSERT_TRUE(error.has_value()) << c.what;
      EXPECT_EQ(error->number(), kDiskWriteError) << c.what;
      EXPECT_EQ(error->site(), c.site) << c.what;
      listing.Abandon();  // as the run's end does after an error
    }
    EXPECT_EQ(fs.Content(kPath), text.substr(0, c.kept)) << c.what;
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace prox
