#include "patterns/token_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/runtime_error.h"
#include "support/fake_file_system.h"
#include "system/posix_file_system.h"
#include "system/signals.h"

namespace prox {
namespace {

std::vector<std::int32_t> ReadTokens(std::string_view bytes, std::size_t count) {
  TokenReader reader(bytes);
  std::vector<std::int32_t> values;
  for (std::size_t i = 0; i < count; ++i) values.push_back(reader.Next());
  return values;
}

TEST(TokenReaderTest, ValuesAndSeparators) {
  struct Case {
    std::string bytes;
    std::vector<std::int32_t> want;
  } cases[] = {
      {"1 2\t3\r\n4\n5", {1, 2, 3, 4, 5, 0}},
      {std::string("\x01\x02\x1f 7\x00\x20 8", 10), {7, 8, 0}},
      {"+5 -5 $1F $1f -$1 +$0000000a", {5, -5, 31, 31, -1, 10}},
      {"2147483647 -2147483647 $FFFFFFFF $80000000", {2147483647, -2147483647, -1, INT32_MIN}},
      {"007 -0 +0", {7, 0, 0}},
      {"1 2\x1A"
       "3 4",
       {1, 2, 0, 0}},  // 1Ah ends the data
      {"1 2\x1A", {1, 2, 0}},
      {"12\x1A"
       "99",
       {12, 0}},  // 1Ah also ends a token
      {"", {0, 0}},
      {"   \n\n", {0, 0}},
      // Only the first 32 bytes are converted; the rest of the run is skipped.
      {std::string(31, '0') + "5" + "999999999 6", {5, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTokens(c.bytes, c.want.size()), c.want) << "bytes: [" << c.bytes << "]";
  }
}

TEST(TokenReaderTest, InvalidTokensAreError106) {
  const std::string cases[] = {
      "12abc", "abc", "+",          "-",           "$",
      "$G",    "1.5", "2147483648", "-2147483648", "$100000000",
      "--1",   "+-1", "1e3",        "0x10",        std::string(33, '1'),
  };
  for (const std::string& bytes : cases) {
    TokenReader reader(bytes);
    try {
      reader.Next();
      ADD_FAILURE() << "no error for [" << bytes << "]";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), kInvalidNumericFormat) << bytes;
      EXPECT_EQ(e.site(), ErrorSite::kDataFileToken) << bytes;
    }
  }
}

// How a data file is kept in the fake: as a regular file (read through
// mapped windows), as a pipe (read with read(), possibly a few bytes at a
// time) or as a regular file of size 0 that has content (read with read()).
enum class Kind { kRegular, kPipe, kSizeless };
struct Source {
  const char* what;
  Kind kind;
  std::size_t transfer_limit;
};
constexpr Source kSources[] = {{"a regular file", Kind::kRegular, 0},
                               {"a pipe", Kind::kPipe, 0},
                               {"a pipe, 7 bytes a read", Kind::kPipe, 7},
                               {"a regular file that tells no size", Kind::kSizeless, 0}};

// Opens `content` in fs as the source says; returns the descriptor.
int OpenSource(FakeFileSystem& fs, const Source& source, std::string content) {
  switch (source.kind) {
    case Kind::kRegular: fs.AddFile("data", std::move(content)); break;
    case Kind::kPipe: fs.AddPipe("data", std::move(content)); break;
    case Kind::kSizeless: fs.AddSizelessFile("data", std::move(content)); break;
  }
  if (source.transfer_limit != 0) fs.LimitTransfers(source.transfer_limit);
  return fs.Open("data", O_RDONLY);
}

// Found by fuzzing: before its first read, a reader on a descriptor had no
// buffer, and the inline path did arithmetic on null pointers.
TEST(TokenReaderTest, EmptyFileThroughADescriptor) {
  for (const Source& source : kSources) {
    FakeFileSystem fs;
    TokenReader reader(fs, OpenSource(fs, source, ""));
    EXPECT_EQ(reader.Next(), 0) << source.what;
    EXPECT_EQ(reader.Next(), 0) << source.what;
  }
  TokenReader none(std::string_view{});
  EXPECT_EQ(none.Next(), 0);
}

// Numbers of up to five digits, parted by blanks and line ends, to at least
// `size` bytes; `want` receives them.
std::string Numbers(std::size_t size, std::vector<std::int32_t>& want) {
  std::string data;
  for (long long i = 0; data.size() < size; ++i) {
    want.push_back(static_cast<std::int32_t>(i * 7919 % 100000));
    data += std::to_string(want.back()) + (i % 3 ? " " : "\r\n");
  }
  return data;
}

TEST(TokenReaderTest, TokensAcrossRefills) {
  for (const Source& source : kSources) {
    // More than two mapped windows and many read chunks, with tokens
    // straddling every edge; a few bytes a read is slow, and a smaller file
    // tells as much there.
    std::vector<std::int32_t> want;
    const std::string data = Numbers(source.transfer_limit != 0 ? 3u << 20 : 18u << 20, want);
    FakeFileSystem fs;
    {
      TokenReader reader(fs, OpenSource(fs, source, data));
      std::size_t mismatches = 0;
      for (std::int32_t w : want) mismatches += reader.Next() != w;
      EXPECT_EQ(mismatches, 0u) << source.what;
      EXPECT_EQ(reader.Next(), 0) << source.what;
      EXPECT_LE(fs.mapped_windows(), 1u) << source.what;
    }
    EXPECT_EQ(fs.mapped_windows(), 0u) << source.what << ": the last window is dropped";
  }
}

// A data file that cannot be read is run-time error 100, wherever it fails;
// no memory to map it is 203.
TEST(TokenReaderTest, ReadFailuresAreError100) {
  struct Case {
    const char* what;
    Kind kind;
    std::function<void(FakeFileSystem&)> arm;
    int number = kDiskReadError;
    ErrorSite site = ErrorSite::kDataFileRead;
  } cases[] = {
      {"a read error at once", Kind::kPipe,
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kRead, EIO); }},
      {"a read error after 3 MB", Kind::kPipe,
       [](FakeFileSystem& fs) { fs.FailAfter(FileCall::kRead, 3u << 20, EIO); }},
      {"a read error in a file of no size", Kind::kSizeless,
       [](FakeFileSystem& fs) { fs.FailAfter(FileCall::kRead, 100, EIO); }},
      {"the first window", Kind::kRegular,
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kMap, EIO); }},
      {"the second window", Kind::kRegular,
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kMap, EACCES, 2); }},
      {"no memory for the first window", Kind::kRegular,
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kMap, ENOMEM); }, kOutOfMemory,
       ErrorSite::kOutOfMemory},
      {"no memory for the second window", Kind::kRegular,
       [](FakeFileSystem& fs) { fs.Fail(FileCall::kMap, ENOMEM, 2); }, kOutOfMemory,
       ErrorSite::kOutOfMemory},
  };
  std::string data;
  while (data.size() < (10u << 20)) data += "1 0 1 1 0 0 1 0\n";
  for (const Case& c : cases) {
    FakeFileSystem fs;
    c.arm(fs);
    TokenReader reader(fs, OpenSource(fs, {c.what, c.kind, 0}, data));
    try {
      for (std::size_t i = 0; i < data.size(); ++i) reader.Next();
      ADD_FAILURE() << c.what << ": read to the end";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.number) << c.what;
      EXPECT_EQ(e.site(), c.site) << c.what;
    }
  }
}

// ReadAnswers against the plain reference of one Next() per answer, on
// texts that mix the usual layout with everything that breaks it.
TEST(TokenReaderTest, ReadAnswersMatchesOneTokenAtATime) {
  const char* pieces[] = {"0 ", "1 ", "1 ",  "0 ",  "1\n", "0\r\n", "2 ",  "-1 ",
                          "  ", "\t", "10 ", "$0 ", "0",   "1",     "00 ", "\x1A"};
  std::mt19937 random(1234);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      const std::size_t k = random() % std::size(pieces);
      // Mostly the usual layout, now and then something else.
      text += random() % 4 ? pieces[random() % 4] : pieces[k];
      if (text.back() != ' ' && text.back() != '\n' && text.back() != '\t') text += ' ';
    }
    const std::size_t items = 1 + random() % 70;
    TokenReader fast(text), slow(text);
    BitSet got(items), want(items);
    fast.ReadAnswers(got, 1, items);
    for (std::size_t j = 1; j <= items; ++j) {
      if (slow.Next() != 0) want.BitsSet(j);
    }
    ASSERT_TRUE(got == want) << "text: [" << text << "] items " << items;
    ASSERT_EQ(fast.Next(), slow.Next()) << "text: [" << text << "]";
  }
}

// A regular file is read through a mapped window; when the file shrinks
// under it, the run ends as for a failed read, never with a crash.
TEST(TokenReaderDeathTest, FileShrinkingUnderTheReaderIsError100) {
  char path[] = "/tmp/prox-token-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string data;
  while (data.size() < (2u << 20)) data += "1 0 1 1 0 0 1 0\n";
  ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        PosixFileSystem fs;
        TokenReader reader(fs, fd);
        reader.Next();
        if (::ftruncate(fd, 0) != 0) ::_exit(1);
        for (;;) reader.Next();
      },
      ::testing::ExitedWithCode(kDiskReadError), "");
  ::close(fd);
  ::unlink(path);
}

}  // namespace
}  // namespace prox
