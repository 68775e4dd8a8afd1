#include "system/listing_writer.h"

#include <fcntl.h>

#include <cerrno>
#include <set>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"

namespace prox {
namespace {

// Buffer n of a run: its own byte, so that the order shows in the file.
std::string Full(int n) { return std::string(ListingWriter::kBufferBytes, char('A' + n % 26)); }

struct Subject {
  FakeFileSystem fs;
  int fd = -1;
  std::atomic<std::uint64_t> written{0};
  std::atomic_flag stop;
  Subject() {
    fs.AddDirectory("out");
    fd = fs.Open("out/f", O_WRONLY | O_CREAT);
  }
};

// The buffers reach the file in the order handed, and come back empty with
// their room: no more than kBuffers are ever made.
TEST(ListingWriterTest, WritesInOrderAndRecyclesBuffers) {
  Subject s;
  std::string want;
  std::set<const char*> seen;
  {
    ListingWriter writer(s.fs, s.fd, s.written, s.stop);
    std::string buffer;
    for (int n = 0; n < 12; ++n) {
      buffer.assign(ListingWriter::kBufferBytes, char('A' + n));
      want += buffer;
      writer.Hand(buffer);
      EXPECT_TRUE(buffer.empty()) << n;
      EXPECT_GE(buffer.capacity(), ListingWriter::kBufferBytes) << n;
      if (n >= 1) seen.insert(buffer.data());
    }
    writer.Drain();
    EXPECT_FALSE(writer.failed());
  }
  EXPECT_LE(seen.size(), ListingWriter::kBuffers) << "buffers made afresh";
  EXPECT_EQ(s.written.load(), want.size());
  EXPECT_EQ(*s.fs.Content("out/f"), want);
}

// The first refusal stops the writing; what comes after is dropped, and
// `written` stays where the file system stopped taking.
TEST(ListingWriterTest, ARefusalStopsTheWriting) {
  for (std::uint64_t full : {0ul, 1ul, (1ul << 20) - 1, 1ul << 20, (5ul << 20) / 2}) {
    Subject s;
    s.fs.LimitTransfers(300000);  // short writes on the way
    s.fs.FailAfter(FileCall::kWrite, full, ENOSPC);
    ListingWriter writer(s.fs, s.fd, s.written, s.stop);
    std::string buffer, want;
    for (int n = 0; n < 6; ++n) {
      buffer.assign(ListingWriter::kBufferBytes, char('a' + n));
      want += buffer;
      writer.Hand(buffer);
    }
    writer.Drain();
    EXPECT_TRUE(writer.failed()) << full;
    EXPECT_EQ(s.written.load(), full) << full;
    EXPECT_EQ(*s.fs.Content("out/f"), want.substr(0, full)) << full;
  }
}

// The stop flag (a signal handler put the file in place) ends the writing
// without a refusal.
TEST(ListingWriterTest, StopEndsTheWriting) {
  Subject s;
  ListingWriter writer(s.fs, s.fd, s.written, s.stop);
  std::string buffer = Full(0);
  writer.Hand(buffer);
  writer.Drain();
  s.stop.test_and_set();
  buffer = Full(1);
  writer.Hand(buffer);
  writer.Drain();
  EXPECT_FALSE(writer.failed());
  EXPECT_EQ(s.written.load(), ListingWriter::kBufferBytes);
}

}  // namespace
}  // namespace prox
