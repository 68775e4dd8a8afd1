#include "system/listing_writer.h"

#include <fcntl.h>

#include <cerrno>
#include <set>

#include <gtest/gtest.h>

#include "support/fake_file_system.h"

namespace prox {
namespace {

constexpr std::size_t kBuffer = ListingWriter::kBufferBytes;

// A file to write, and what the writer is given beside.
struct Subject {
  FakeFileSystem fs;
  int fd = -1;
  std::atomic<std::uint64_t> written{0};
  std::atomic_flag stop;
  Subject() {
    fs.AddDirectory("out");
    fd = fs.Open("out/f", O_WRONLY | O_CREAT);
  }
  std::string content() const { return *fs.Content("out/f"); }
};

// The buffers reach the file in the order handed, and come back empty with
// their room: no more than kBuffers are ever made.
TEST(ListingWriterTest, WritesBuffersInOrderAndRecyclesThem) {
  Subject s;
  std::string want;
  std::set<const char*> seen;
  {
    ListingWriter writer(s.fs, s.fd, s.written, s.stop);
    std::string buffer;
    buffer.reserve(ListingWriter::kBufferRoom);  // the first, the caller's
    for (int n = 0; n < 20; ++n) {
      buffer.assign(kBuffer, char('A' + n));
      want += buffer;
      writer.HandBuffer(buffer);
      EXPECT_TRUE(buffer.empty()) << n;
      EXPECT_GE(buffer.capacity(), ListingWriter::kBufferRoom) << n;
      seen.insert(buffer.data());
    }
    writer.Drain();
    EXPECT_FALSE(writer.failed());
  }
  EXPECT_LE(seen.size(), ListingWriter::kBuffers) << "buffers made afresh";
  EXPECT_EQ(s.written.load(), want.size());
  EXPECT_EQ(s.content(), want);
}

// Texts of any length, the caller's and the writer's buffers mixed: written
// in order in whole blocks, the start of the last block held back until the
// caller takes it; the caller's texts come back emptied, with their room.
TEST(ListingWriterTest, TextsOfAnyLengthGoOutInWholeBlocks) {
  for (std::size_t step : {1u, 127u, 128u, 129u, 5000u, 40000u}) {
    Subject s;
    ListingWriter writer(s.fs, s.fd, s.written, s.stop);
    std::string want, text, buffer;
    for (int n = 0; n < 30; ++n) {
      if (n % 7 == 3) {
        buffer.assign(kBuffer / 2 + n, char('a' + n % 26));
        want += buffer;
        writer.HandBuffer(buffer);
        continue;
      }
      EXPECT_TRUE(text.empty()) << step << ", text " << n;
      text.assign(step * n + 1, char('A' + n % 26));
      want += text;
      writer.HandText(text);
    }
    writer.Drain();
    EXPECT_EQ(s.written.load() % 128, 0u) << step;
    std::string rest;
    const std::size_t held = writer.TakeHeldBack(rest);
    EXPECT_EQ(held, want.size() % 128) << step;
    EXPECT_EQ(s.content() + rest, want) << step;
    EXPECT_EQ(writer.TakeHeldBack(rest), 0u) << step << ": taken once";
    text = "the last";
    writer.HandText(text);
    EXPECT_TRUE(text.empty()) << step;
    EXPECT_GT(text.capacity(), std::string().capacity())
        << step << ": a written text, its room kept";
  }
}

// The first refusal stops the writing; what comes after is dropped, and
// `written` stays where the file system stopped taking.
TEST(ListingWriterTest, ARefusalStopsTheWriting) {
  for (std::uint64_t full : {0ul, 1ul, kBuffer - 1, kBuffer, 5 * kBuffer / 2}) {
    Subject s;
    s.fs.LimitTransfers(300000);  // short writes on the way
    s.fs.FailAfter(FileCall::kWrite, full, ENOSPC);
    ListingWriter writer(s.fs, s.fd, s.written, s.stop);
    std::string buffer, want;
    for (int n = 0; n < 6; ++n) {
      buffer.assign(kBuffer, char('a' + n));
      want += buffer;
      writer.HandBuffer(buffer);
    }
    writer.Drain();
    EXPECT_TRUE(writer.failed()) << full;
    EXPECT_EQ(s.written.load(), full) << full;
    EXPECT_EQ(s.content(), want.substr(0, full)) << full;
  }
}

// The stop flag (a signal handler put the file in place) ends the writing
// without a refusal.
TEST(ListingWriterTest, StopEndsTheWriting) {
  Subject s;
  ListingWriter writer(s.fs, s.fd, s.written, s.stop);
  std::string buffer(kBuffer, 'a');
  writer.HandBuffer(buffer);
  writer.Drain();
  s.stop.test_and_set();
  buffer.assign(kBuffer, 'b');
  writer.HandBuffer(buffer);
  writer.Drain();
  EXPECT_FALSE(writer.failed());
  EXPECT_EQ(s.written.load(), kBuffer);
}

}  // namespace
}  // namespace prox
