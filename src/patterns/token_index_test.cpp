#include "patterns/token_index.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"

namespace prox {
namespace {

// The plain way: one byte after the other up to the first 1Ah.
struct Reference {
  std::size_t data_end = 0;
  std::vector<std::size_t> starts;
};

Reference ReferenceOf(const std::string& bytes) {
  Reference r;
  r.data_end = bytes.find('\x1A');
  if (r.data_end == std::string::npos) r.data_end = bytes.size();
  bool in_token = false;
  for (std::size_t i = 0; i < r.data_end; ++i) {
    const bool above = static_cast<unsigned char>(bytes[i]) > 0x20;
    if (above && !in_token) r.starts.push_back(i);
    in_token = above;
  }
  return r;
}

// Shows the bytes quoted, with their control bytes escaped.
std::string Shown(const std::string& bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) {
      out += "\\x";
      out += std::to_string(b);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Every token's offset, or every stride-th and the last.
void ExpectLikeReference(const std::string& bytes, std::size_t chunk, std::size_t stride = 1) {
  Workers workers(8);
  const Reference want = ReferenceOf(bytes);
  const TokenIndex index(workers, bytes, chunk);
  std::string shown = Shown(bytes);
  shown += " in chunks of ";
  shown += std::to_string(chunk);
  EXPECT_EQ(index.data_end(), want.data_end) << shown;
  ASSERT_EQ(index.token_count(), want.starts.size()) << shown;
  for (std::size_t k = 0; k < want.starts.size(); k += stride) {
    EXPECT_EQ(index.Offset(k), want.starts[k]) << shown << " token " << k;
  }
  if (!want.starts.empty()) {
    EXPECT_EQ(index.Offset(want.starts.size() - 1), want.starts.back()) << shown;
  }
  EXPECT_EQ(index.Offset(want.starts.size()), want.data_end) << shown;
}

TEST(TokenIndexTest, HandPickedEdges) {
  const std::string cases[] = {
      "",
      " ",
      "1",
      "\x1A",
      "\x1A"
      "1 2",
      "12 345\n6",
      "  12  ",
      "1 2\x1A"
      "3 4",
      "1 2 \x1A",
      "12\x1A"
      "34",
      "\xFF\x80 $FF -1\t+2\r\n",
      std::string("1\0"
                  "2",
                  3),
      "abcdefghijklmnopqrstuvwxyz0123456789abcdefghij 7",
  };
  for (const std::string& bytes : cases) {
    for (std::size_t chunk : {1u, 2u, 3u, 5u, 64u, 1000u}) ExpectLikeReference(bytes, chunk);
  }
}

// Random bytes of the kinds that matter, cut in chunks of every small size,
// so that tokens and 1Ah fall on and across every edge.
TEST(TokenIndexTest, RandomBytesInEveryChunkSize) {
  const char alphabet[] = {' ', ' ', '\n', '\t', '\0', '0', '1', '1', 'x', '-', '\xFF', '\x1A'};
  std::mt19937 random(20261224);
  for (int trial = 0; trial < 200; ++trial) {
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 80)(random);
    // Most files without 1Ah, so that the data run to their end.
    const std::size_t kinds = trial % 3 == 0 ? sizeof alphabet : sizeof alphabet - 1;
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
      bytes += alphabet[std::uniform_int_distribution<std::size_t>(0, kinds - 1)(random)];
    }
    for (std::size_t chunk = 1; chunk <= 9; ++chunk) ExpectLikeReference(bytes, chunk);
    ExpectLikeReference(bytes, TokenIndex::kChunkSize);
  }
}

// Enough bytes for several default chunks, so that they are counted on
// several threads.
TEST(TokenIndexTest, ManyChunks) {
  std::string bytes;
  std::mt19937 random(7);
  while (bytes.size() < 5 * TokenIndex::kChunkSize) {
    bytes += std::to_string(random() % 1000);
    bytes += random() % 5 == 0 ? "\r\n" : " ";
  }
  ExpectLikeReference(bytes, TokenIndex::kChunkSize, 9973);
  ExpectLikeReference(bytes, 4096, 997);
  bytes[3 * TokenIndex::kChunkSize + 17] = '\x1A';
  ExpectLikeReference(bytes, TokenIndex::kChunkSize, 9973);
}

}  // namespace
}  // namespace prox
