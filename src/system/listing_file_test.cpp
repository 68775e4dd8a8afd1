#include "system/listing_file.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "support/fake_file_system.h"
#include "system/posix_file_system.h"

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

// Whether the fake holds `want` under the name; a short message otherwise.
::testing::AssertionResult Holds(const FakeFileSystem& fs, const std::string& path,
                                 const std::string& want) {
  const auto content = fs.Content(path);
  if (!content) return ::testing::AssertionFailure() << path << " does not exist";
  if (*content == want) return ::testing::AssertionSuccess();
  std::size_t same = 0;
  while (same < content->size() && same < want.size() && (*content)[same] == want[same]) ++same;
  return ::testing::AssertionFailure() << path << " holds " << content->size() << " bytes, not "
                                       << want.size() << "; the first " << same << " agree";
}

TEST(ListingFileTest, LinesEndInCrLfAndCloseWritesEverything) {
  FakeFileSystem fs;
  fs.AddDirectory("out");
  ListingFile listing;
  listing.Create(fs, kPath, "dati.txt", 2);
  listing.WriteLine("X\xFD");
  listing.WriteLine();
  listing.Write("tail");
  EXPECT_EQ(fs.calls(FileCall::kWrite), 0) << "nothing reaches the file before a whole block";
  EXPECT_FALSE(fs.Exists(kPath)) << "the name waits for the end of the run";
  listing.Close();
  EXPECT_TRUE(Holds(fs, kPath, "X\xFD\r\n\r\ntail"));
  EXPECT_EQ(fs.open_descriptors(), 0u);
  EXPECT_EQ(fs.Names(), (std::vector<std::string>{"out", kPath})) << "no stray file";
}

TEST(ListingFileTest, AnOldListingIsReplaced) {
  FakeFileSystem fs;
  fs.AddFile(kPath, "an older listing");
  ListingFile listing;
  listing.Create(fs, kPath, "dati.txt", 2);
  EXPECT_TRUE(Holds(fs, kPath, "an older listing")) << "until the end of the run";
  listing.Close();
  EXPECT_TRUE(Holds(fs, kPath, ""));
}

// The old listing's name is gone once the ListingFile has ended, small or
// large (a large one is unlinked on a thread of its own, while the run goes
// on), and the new listing is in place from Close() on.
TEST(ListingFileTest, TheOldListingIsUnlinkedByTheEnd) {
  for (const std::size_t threads : {1, 2})
    for (const std::size_t old_size : {std::size_t{16}, std::size_t{9} << 20}) {
      FakeFileSystem fs;
      fs.AddFile(kPath, std::string(old_size, 'o'));
      {
        ListingFile listing;
        listing.Create(fs, kPath, "dati.txt", threads);
        listing.Write("new");
        listing.Close();
        EXPECT_TRUE(Holds(fs, kPath, "new")) << old_size;
      }
      EXPECT_EQ(fs.Names(), (std::vector<std::string>{"out", kPath})) << old_size << " " << threads;
      EXPECT_EQ(fs.calls(FileCall::kUnlink), 1) << old_size << " " << threads;
    }
}

// Text is gathered until 64 KB are there, then handed over in whole blocks.
TEST(ListingFileTest, GatheredWritesOfWholeBlocks) {
  FakeFileSystem fs;
  fs.AddDirectory("out");
  ListingFile listing;
  listing.Create(fs, kPath, "dati.txt", 2);
  const std::string text = Text(200000);
  for (std::size_t at = 0; at < text.size(); at += 1000) listing.Write(text.substr(at, 1000));
  EXPECT_EQ(fs.calls(FileCall::kWrite), 3);
  ListingFile::PutInPlaceNow();  // as a signal handler does: what the file holds now
  const std::size_t handed = fs.Content(kPath)->size();
  EXPECT_EQ(handed % 128, 0u) << handed;
  EXPECT_GT(handed, text.size() - 65536) << "the last, partial gathering waits";
  EXPECT_TRUE(Holds(fs, kPath, text.substr(0, handed)));
}

TEST(ListingFileTest, AbandonKeepsOnlyWholeBlocks) {
  for (std::size_t written : {0u, 127u, 128u, 129u, 300u, 65536u + 77u, 200000u}) {
    FakeFileSystem fs;
    fs.AddDirectory("out");
    ListingFile listing;
    listing.Create(fs, kPath, "dati.txt", 2);
    const std::string text = Text(written);
    listing.Write(text.substr(0, written / 2));
    listing.Write(text.substr(written / 2));
    listing.Abandon();
    EXPECT_TRUE(Holds(fs, kPath, text.substr(0, written - written % 128))) << written << " bytes";
    EXPECT_EQ(fs.open_descriptors(), 0u) << written << " bytes";
  }
}

// An older listing and the new file swap names, and the old one is
// unlinked; where names cannot be swapped, a rename puts the listing in
// place. Closed, abandoned, or by the signal handler, alike.
TEST(ListingFileTest, AnOldListingSwapsNamesOrIsRenamedOver) {
  enum class End { kClose, kAbandon, kSignal };
  struct Case {
    const char* what;
    int refused;  // the failure of the swap; 0: none
    bool old;     // an older listing is there
  } cases[] = {
      {"swapped", 0, true},
      {"no older listing", 0, false},
      {"a file system that cannot swap", EINVAL, true},
      {"a kernel without the call", ENOSYS, true},
      {"not supported", EOPNOTSUPP, true},
  };
  for (const Case& c : cases) {
    for (End end : {End::kClose, End::kAbandon, End::kSignal}) {
      const std::string what = std::string(c.what) + ", end " + std::to_string(int(end));
      FakeFileSystem fs;
      fs.AddDirectory("out");
      if (c.old) fs.AddFile(kPath, "an older listing");
      if (c.refused != 0) fs.Fail(FileCall::kExchange, c.refused);
      ListingFile listing;
      listing.Create(fs, kPath, "dati.txt", 2);
      listing.Write(Text(300));
      if (end == End::kClose) listing.Close();
      if (end == End::kAbandon) listing.Abandon();
      if (end == End::kSignal) ListingFile::PutInPlaceNow();
      // A free name is linked to at once, with nothing to swap or rename.
      const bool swapped = c.old && c.refused == 0;
      EXPECT_EQ(fs.calls(FileCall::kExchange), c.old ? 1 : 0) << what;
      EXPECT_EQ(fs.calls(FileCall::kRename), swapped || !c.old ? 0 : 1) << what;
      // The signal handler puts in place what the file holds: nothing yet.
      const std::size_t kept = end == End::kClose ? 300 : end == End::kAbandon ? 256 : 0;
      EXPECT_TRUE(Holds(fs, kPath, Text(kept))) << what;
      EXPECT_EQ(fs.Names(), (std::vector<std::string>{"out", kPath})) << what << ": no stray file";
      listing.Abandon();
      EXPECT_EQ(fs.open_descriptors(), 0u) << what;
    }
  }
}

// On the host: an older listing is replaced, closed or abandoned, and the
// directory holds the listing alone.
TEST(ListingFileTest, AnOldListingOnTheHostIsReplaced) {
  char scratch[] = "/tmp/prox-listing-XXXXXX";
  ASSERT_NE(::mkdtemp(scratch), nullptr);
  const std::string path = std::string(scratch) + "/OUT.LIS";
  const auto content = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (bool close : {true, false}) {
    std::ofstream(path, std::ios::binary) << Text(300000);
    PosixFileSystem fs;
    ListingFile listing;
    listing.Create(fs, path, "dati.txt", 2);
    listing.Write(Text(70000 + close));
    close ? listing.Close() : listing.Abandon();
    EXPECT_EQ(content(), Text(close ? 70001 : 70000 - 70000 % 128)) << close;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
      names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::string>{"OUT.LIS"}) << close << ": no hidden file left";
  }
  std::filesystem::remove_all(scratch);
}

// The swap refused for another reason: the run-time error for the name,
// the older listing as it was, no stray file.
TEST(ListingFileTest, ARefusedSwapIsAnErrorOfTheName) {
  for (int refused : {EACCES, EPERM, EROFS}) {
    FakeFileSystem fs;
    fs.AddFile(kPath, "an older listing");
    fs.Fail(FileCall::kExchange, refused);
    ListingFile listing;
    listing.Create(fs, kPath, "dati.txt", 2);
    listing.Write("text");
    const auto error = Raised([&] { listing.Close(); });
    ASSERT_TRUE(error.has_value()) << refused;
    EXPECT_EQ(error->number(), kAccessDenied) << refused;
    EXPECT_EQ(error->site(), ErrorSite::kListingClose) << refused;
    EXPECT_TRUE(Holds(fs, kPath, "an older listing")) << refused;
    EXPECT_EQ(fs.Names(), (std::vector<std::string>{"out", kPath})) << refused;
    EXPECT_EQ(fs.calls(FileCall::kRename), 0) << refused;
  }
}

// When the hidden name cannot be discarded after the swap the listing is in
// place all the same; a directory that came under the name during the run
// is given its name back, and the run-time error is that of a directory.
TEST(ListingFileTest, AfterTheSwap) {
  {
    FakeFileSystem fs;
    fs.AddFile(kPath, "an older listing");
    fs.Fail(FileCall::kUnlink, EIO);
    ListingFile listing;
    listing.Create(fs, kPath, "dati.txt", 2);
    listing.Write("text");
    EXPECT_FALSE(Raised([&] { listing.Close(); }).has_value());
    EXPECT_TRUE(Holds(fs, kPath, "text"));
  }
  FakeFileSystem fs;
  fs.AddDirectory("out");
  ListingFile listing;
  listing.Create(fs, kPath, "dati.txt", 2);
  listing.Write("text");
  fs.AddDirectory(kPath);
  const auto error = Raised([&] { listing.Close(); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->number(), kAccessDenied);
  EXPECT_EQ(error->site(), ErrorSite::kListingClose);
  EXPECT_EQ(fs.Names(), (std::vector<std::string>{"out", kPath}));
  EXPECT_FALSE(fs.Content(kPath).has_value()) << "still the directory";
  EXPECT_EQ(fs.open_descriptors(), 0u);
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
      {"an old listing that may not be written",
       [](FakeFileSystem& fs) {
         fs.AddFile(kPath, "old");
         fs.Fail(FileCall::kOpen, EACCES, 1, kPath);
       },
       kAccessDenied},
      {"a file for a directory", [](FakeFileSystem& fs) { fs.AddFile("out", ""); }, kPathNotFound},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    c.arm(fs);
    ListingFile listing;
    const auto error = Raised([&] { listing.Create(fs, kPath, "dati.txt", 2); });
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->number(), c.number) << c.what;
    EXPECT_EQ(error->site(), ErrorSite::kListingCreate) << c.what;
    EXPECT_FALSE(listing.is_open()) << c.what;
    EXPECT_LE(fs.Names().size(), 2u) << c.what << ": nothing made";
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
  // kept: what the file system took; the listing keeps its whole blocks.
  std::vector<Case> cases = {
      {"no fault", [](FakeFileSystem&) {}, kSize},
      {"short writes", [](FakeFileSystem& fs) { fs.LimitTransfers(1000); }, kSize},
      {"the 1st write", [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, ENOSPC, 1); }, 0},
      {"the 3rd write", [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, EIO, 3); }, 2 * 65536},
      {"the last write", [](FakeFileSystem& fs) { fs.Fail(FileCall::kWrite, EDQUOT, 4); },
       3 * 65536},
      {"the close", [](FakeFileSystem& fs) { fs.Fail(FileCall::kClose, EIO); }, kSize,
       ErrorSite::kListingClose},
  };
  for (std::size_t full :
       {0u, 1u, 127u, 128u, 512u, 65536u, 65536u + 128u, 100000u, 3u * 65536u + 999u}) {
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
    listing.Create(fs, kPath, "dati.txt", 2);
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
    const bool whole = error.has_value() && c.site == ErrorSite::kListingWrite;
    EXPECT_TRUE(Holds(fs, kPath, text.substr(0, whole ? c.kept - c.kept % 128 : c.kept))) << c.what;
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
    EXPECT_EQ(fs.Names().size(), 2u) << c.what << ": no stray file";
  }
}

// Without files that have no name, the listing is written under a hidden
// name of its own, taken afresh when one is in use.
TEST(ListingFileTest, WithoutNamelessFiles) {
  for (bool close : {true, false}) {
    FakeFileSystem fs;
    fs.Fail(FileCall::kOpen, EOPNOTSUPP, 1, "out");
    fs.Fail(FileCall::kOpen, EEXIST, 2);  // the first hidden name is taken
    fs.AddDirectory("out");
    ListingFile listing;
    listing.Create(fs, kPath, "dati.txt", 2);
    listing.Write(Text(300));
    const std::vector<std::string> names = fs.Names();
    ASSERT_EQ(names.size(), 2u) << close;
    EXPECT_EQ(names[1].substr(0, 10), "out/.prox-") << names[1];
    EXPECT_EQ(fs.calls(FileCall::kOpen), 3) << close;
    if (close) {
      listing.Close();
    } else {
      listing.Abandon();
    }
    EXPECT_TRUE(Holds(fs, kPath, Text(close ? 300 : 256))) << close;
    EXPECT_EQ(fs.Names(), (std::vector<std::string>{"out", kPath})) << close;
  }
}

// The hidden name for a nameless file is taken at the end: the next one is.
TEST(ListingFileTest, ATakenNameAtTheEndIsPassedOver) {
  FakeFileSystem fs;
  fs.AddDirectory("out");
  fs.Fail(FileCall::kLinkAt, EEXIST, 1);
  fs.Fail(FileCall::kLinkAt, EEXIST, 2);
  ListingFile listing;
  listing.Create(fs, kPath, "dati.txt", 2);
  listing.Write("text");
  listing.Close();
  EXPECT_TRUE(Holds(fs, kPath, "text"));
  EXPECT_EQ(fs.calls(FileCall::kLinkAt), 3);
  EXPECT_EQ(fs.Names(), (std::vector<std::string>{"out", kPath}));
}

// Another name of the same file (a hard link) under the listing's name is
// replaced: the other file keeps its content.
TEST(ListingFileTest, AHardLinkUnderTheNameIsReplaced) {
  FakeFileSystem fs;
  fs.AddFile("out/notes.txt", "notes");
  fs.AddLink("out/notes.txt", kPath);
  ListingFile listing;
  listing.Create(fs, kPath, "dati.txt", 2);
  listing.WriteLine("listing");
  listing.Close();
  EXPECT_TRUE(Holds(fs, kPath, "listing\r\n"));
  EXPECT_TRUE(Holds(fs, "out/notes.txt", "notes"));
}

// When the listing's name comes to be the data file during the run, the
// listing is not put in place, whichever way the run ends.
TEST(ListingFileTest, NeverPutInPlaceOverTheDataFile) {
  for (bool close : {true, false}) {
    FakeFileSystem fs;
    fs.AddFile("out/dati.txt", "1 0 1");
    ListingFile listing;
    listing.Create(fs, kPath, "out/dati.txt", 2);
    listing.Write(Text(1000));
    fs.AddLink("out/dati.txt", kPath);
    const auto error = Raised([&] { close ? listing.Close() : listing.Abandon(); });
    if (close) {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->number(), kAccessDenied);
      EXPECT_EQ(error->site(), ErrorSite::kListingIsDataFile);
    } else {
      EXPECT_FALSE(error.has_value());
    }
    EXPECT_TRUE(Holds(fs, "out/dati.txt", "1 0 1")) << close;
    EXPECT_EQ(fs.Names().size(), 3u) << close << ": no stray file";
    EXPECT_EQ(fs.open_descriptors(), 0u) << close;
  }
}

// Two runs writing one listing at once: each writes its own file, and the
// name ends up holding one whole listing.
TEST(ListingFileTest, TwoRunsAtOnce) {
  FakeFileSystem fs;
  fs.AddDirectory("out");
  ListingFile first, second;
  first.Create(fs, kPath, "dati.txt", 2);
  second.Create(fs, kPath, "dati.txt", 2);
  const std::string a(150000, 'a'), b(100000, 'b');
  for (std::size_t at = 0; at < a.size(); at += 1000) {
    first.Write(a.substr(at, 1000));
    if (at < b.size()) second.Write(b.substr(at, 1000));
  }
  second.Close();
  EXPECT_TRUE(Holds(fs, kPath, b));
  first.Close();
  EXPECT_TRUE(Holds(fs, kPath, a));
  EXPECT_EQ(fs.Names().size(), 2u);
}

// The name cannot be given at the end: the run-time error for it, and no
// stray file.
TEST(ListingFileTest, PuttingInPlaceFails) {
  struct Case {
    const char* what;
    FileCall call;
    int error;
    int number;
  } cases[] = {
      {"rename refused", FileCall::kRename, EACCES, kAccessDenied},
      {"rename onto a directory", FileCall::kRename, EISDIR, kAccessDenied},
      {"no room for the name", FileCall::kLinkAt, ENOSPC, kDiskWriteError},
      {"the directory gone", FileCall::kLinkAt, ENOENT, kFileNotFound},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddDirectory("out");
    fs.Fail(c.call, c.error);
    // A rename is made over an older listing where names cannot be swapped.
    const bool renamed = c.call == FileCall::kRename;
    if (renamed) {
      fs.AddFile(kPath, "old");
      fs.Fail(FileCall::kExchange, EINVAL);
    }
    ListingFile listing;
    listing.Create(fs, kPath, "dati.txt", 2);
    listing.Write("text");
    const auto error = Raised([&] { listing.Close(); });
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->number(), c.number) << c.what;
    EXPECT_EQ(error->site(), ErrorSite::kListingClose) << c.what;
    const std::vector<std::string> left =
        renamed ? std::vector<std::string>{"out", kPath} : std::vector<std::string>{"out"};
    EXPECT_EQ(fs.Names(), left) << c.what;
    if (renamed) {
      EXPECT_EQ(fs.Content(kPath), "old") << c.what;
    }
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
  }
}

// A long listing as a run writes it, in pieces of many lengths, on a run of
// `threads`: the disk full after `full` bytes, and after `stop` bytes either
// the close or another run-time error (then the top level's Settle() and
// Abandon()); with `pass`, every fifth piece a long text given by Pass().
// What was raised, and what the listing's name holds at the end.
struct Outcome {
  std::string raised;
  std::string kept;
  int writes = 0;
};

Outcome RunListing(std::size_t threads, std::uint64_t full, std::uint64_t stop, bool close,
                   bool pass) {
  FakeFileSystem fs;
  fs.AddDirectory("out");
  if (full != std::uint64_t(-1)) fs.FailAfter(FileCall::kWrite, full, ENOSPC);
  Outcome outcome;
  {
    ListingFile listing;
    listing.Create(fs, kPath, "dati.txt", threads);
    const std::string text = Text(50000);
    std::string passed;
    const auto error = Raised([&] {
      for (std::uint64_t at = 0, k = 0; at < stop; ++k) {
        const bool long_text = pass && k % 5 == 4;
        const std::size_t n = std::min<std::uint64_t>(
            long_text ? k * 7919 % 40000 + 1000 : k * 7919 % 3000 + 1, stop - at);
        if (long_text) {
          passed.assign(text, at % 26, n);
          listing.Pass(passed);
          EXPECT_TRUE(passed.empty());
        } else {
          listing.Write(std::string_view(text).substr(at % 26, n));
        }
        at += n;
      }
      if (close) listing.Close();
      if (!close) listing.Settle();  // as the top level does before its report
    });
    if (error)
      outcome.raised = std::to_string(error->number()) + " at " +
                       std::to_string(static_cast<std::uint32_t>(error->site()));
    listing.Abandon();
    EXPECT_EQ(fs.open_descriptors(), 0u);
  }
  outcome.kept = fs.Content(kPath).value_or("(none)");
  outcome.writes = fs.calls(FileCall::kWrite);
  return outcome;
}

// With a writer thread (past 1 MB, on more than one thread) the listing
// holds the same bytes and the run raises the same errors as without one,
// wherever the disk fills up and whichever way the run ends.
TEST(ListingFileTest, TheWriterThreadChangesNothing) {
  constexpr std::uint64_t kMb = 1 << 20, kNone = std::uint64_t(-1);
  const std::uint64_t fulls[] = {
      kNone,           0,           100,         3 * 65536 + 5, kMb - 1,     kMb + 1,
      kMb + 65536 + 7, 2 * kMb + 3, 5 * kMb / 2, 3 * kMb - 130, 4 * kMb - 1, 2060000};
  // 2116000: just after the writer thread is handed its first buffer, whose
  // end (from 2060000 on) a listing written 64 KB at a time has not reached.
  const std::uint64_t stops[] = {kMb + 1000, 2 * kMb + 100, 2116000, 3 * kMb, 4 * kMb};
  for (const std::uint64_t full : fulls) {
    for (const std::uint64_t stop : stops) {
      for (const int way : {0, 1, 2, 3}) {
        const bool close = way % 2 == 0, pass = way >= 2;
        const std::string what = "full after " + std::to_string(full) + ", " +
                                 (close ? "closed" : "another error") + " after " +
                                 std::to_string(stop) + (pass ? ", long texts passed" : "");
        const Outcome alone = RunListing(1, full, stop, close, pass);
        const Outcome threaded = RunListing(4, full, stop, close, pass);
        EXPECT_EQ(threaded.raised, alone.raised) << what;
        EXPECT_EQ(threaded.kept.size(), alone.kept.size()) << what;
        EXPECT_TRUE(threaded.kept == alone.kept) << what;
        if (full == kNone && stop == 4 * kMb && !pass) {
          EXPECT_LT(threaded.writes, alone.writes / 2) << what << ": the writer's 1 MB writes";
        }
      }
    }
  }
}

// A device, a FIFO named for the listing and a descriptor of the process
// are written in place, whatever end the run comes to, and never cut back
// nor replaced; a descriptor of the process stays open.
TEST(ListingFileTest, WrittenInPlaceIntoWhatIsNotAFile) {
  enum class End { kClose, kAbandon, kSignal };
  const struct Case {
    const char* what;
    std::function<void(FakeFileSystem&)> make;
    const char* path;
    const char* holder;  // what holds the text
    std::size_t left_open;
  } cases[] = {
      {"a device", [](FakeFileSystem& fs) { fs.AddDevice("out/nul"); }, "out/nul", "out/nul", 0},
      {"a FIFO", [](FakeFileSystem& fs) { fs.AddFifo("out/p", true); }, "out/p", "out/p", 0},
      {"standard output", [](FakeFileSystem& fs) { fs.AddOpenDescriptor(1, "out/shell"); }, "-",
       "out/shell", 1},
  };
  for (const Case& c : cases) {
    for (End end : {End::kClose, End::kAbandon, End::kSignal}) {
      const std::string what = std::string(c.what) + ", end " + std::to_string(int(end));
      FakeFileSystem fs;
      c.make(fs);
      ListingFile listing;
      listing.Create(fs, c.path, "dati.txt", 2, false);
      listing.Write(Text(300));
      if (end == End::kClose) listing.Close();
      if (end == End::kAbandon) listing.Abandon();
      if (end == End::kSignal) ListingFile::PutInPlaceNow();
      const std::size_t kept = end == End::kClose ? 300 : end == End::kAbandon ? 256 : 0;
      EXPECT_TRUE(Holds(fs, c.holder, Text(kept))) << what;
      EXPECT_EQ(fs.calls(FileCall::kFTruncate), 0) << what;
      EXPECT_EQ(fs.calls(FileCall::kLinkAt) + fs.calls(FileCall::kExchange), 0) << what;
      listing.Abandon();
      EXPECT_EQ(fs.open_descriptors(), c.left_open) << what;
      EXPECT_NE(fs.StatusOf(c.holder)->Type, FileType::kDirectory) << what;
    }
  }
}

// A FIFO at the listing's default name is replaced; named for it, without a
// reader, it is refused at a site of its own.
TEST(ListingFileTest, AFifoWithoutAReader) {
  FakeFileSystem fs;
  fs.AddFifo(kPath, false);
  ListingFile named;
  const auto error = Raised([&] { named.Create(fs, kPath, "dati.txt", 2, false); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->number(), kAccessDenied);
  EXPECT_EQ(error->site(), ErrorSite::kListingNoReader);
  ListingFile listing;
  listing.Create(fs, kPath, "dati.txt", 2, true);
  listing.Write("text");
  listing.Close();
  EXPECT_TRUE(Holds(fs, kPath, "text"));
  EXPECT_EQ(fs.StatusOf(kPath)->Type, FileType::kRegular);
}

// A replaced listing keeps the old one's mode and owner.
TEST(ListingFileTest, TheOldListingsModeIsKept) {
  FakeFileSystem fs;
  fs.AddFile(kPath, "old");
  fs.SetMode(kPath, 0600, 7, 8);
  ListingFile listing;
  listing.Create(fs, kPath, "dati.txt", 2);
  listing.Write("new");
  listing.Close();
  EXPECT_TRUE(Holds(fs, kPath, "new"));
  EXPECT_EQ(fs.StatusOf(kPath)->Mode, 0600u);
  EXPECT_EQ(fs.StatusOf(kPath)->Owner, 7u);
  EXPECT_EQ(fs.StatusOf(kPath)->Group, 8u);
}

}  // namespace
}  // namespace prox
