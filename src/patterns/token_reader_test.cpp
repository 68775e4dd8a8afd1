#include "patterns/token_reader.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/runtime_error.h"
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
      {"1 2\x1A" "3 4", {1, 2, 0, 0}},        // 1Ah ends the data
      {"1 2\x1A", {1, 2, 0}},
      {"12\x1A" "99", {12, 0}},               // 1Ah also ends a token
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
      "12abc", "abc", "+", "-", "$", "$G", "1.5", "2147483648", "-2147483648",
      "$100000000", "--1", "+-1", "1e3", "0x10", std::string(33, '1'),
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

// Found by fuzzing: before its first read, a reader on a descriptor had no
// buffer, and the inline path did arithmetic on null pointers.
TEST(TokenReaderTest, EmptyFileThroughADescriptor) {
  char path[] = "/tmp/prox-token-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  PosixFileSystem fs;
        TokenReader reader(fs, fd);
  EXPECT_EQ(reader.Next(), 0);
  EXPECT_EQ(reader.Next(), 0);
  ::close(fd);
  ::unlink(path);
  TokenReader none(std::string_view{});
  EXPECT_EQ(none.Next(), 0);
}

TEST(TokenReaderTest, TokensAcrossBufferRefillsFromAFile) {
  // A file of more than one read chunk, with tokens straddling the chunk edge.
  std::string data;
  std::vector<std::int32_t> want;
  for (long long i = 0; data.size() < (3u << 20); ++i) {
    data += std::to_string(i * 7919 % 100000) + (i % 3 ? " " : "\r\n");
    want.push_back(static_cast<std::int32_t>(i * 7919 % 100000));
  }
  char path[] = "/tmp/prox-token-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::lseek(fd, 0, SEEK_SET);
  PosixFileSystem fs;
        TokenReader reader(fs, fd);
  std::size_t mismatches = 0;
  for (std::int32_t w : want) mismatches += reader.Next() != w;
  EXPECT_EQ(mismatches, 0u);
  EXPECT_EQ(reader.Next(), 0);
  ::close(fd);
  ::unlink(path);
}

// ReadAnswers against the plain reference of one Next() per answer, on
// texts that mix the usual layout with everything that breaks it.
TEST(TokenReaderTest, ReadAnswersMatchesOneTokenAtATime) {
  const char* pieces[] = {"0 ", "1 ", "1 ", "0 ", "1\n", "0\r\n", "2 ", "-1 ", "  ", "\t",
                          "10 ", "$0 ", "0", "1", "00 ", "\x1A"};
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
      if (slow.Next() != 0) want.Set(j);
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
