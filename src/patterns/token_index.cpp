#include "patterns/token_index.h"

#include <algorithm>
#include <cstring>

#include "base/parallel.h"

namespace prox {
namespace {

constexpr unsigned char kEndOfData = 0x1A;

// Whether a token begins at offset i of b: a byte above 20h after a byte
// that is not (or at the start).
inline bool BeginsToken(const unsigned char* b, std::size_t i) {
  return b[i] > 0x20 && (i == 0 || b[i - 1] <= 0x20);
}

// The tokens that begin in [begin, end) of b.
std::uint64_t CountStarts(const unsigned char* b, std::size_t begin, std::size_t end) {
  if (begin == end) return 0;
  std::uint64_t count = BeginsToken(b, begin) ? 1 : 0;
  // Branch-free, so that it runs on whole vectors of bytes.
  for (std::size_t i = begin + 1; i < end; ++i) {
    count += static_cast<unsigned>(b[i] > 0x20) & static_cast<unsigned>(b[i - 1] <= 0x20);
  }
  return count;
}

}  // namespace

TokenIndex::TokenIndex(Workers& workers, std::string_view bytes, std::size_t chunk_size)
    : bytes_(bytes), chunk_size_(chunk_size) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  const std::size_t chunks = (size + chunk_size - 1) / chunk_size;
  // Per chunk: the tokens that begin in it before its first 1Ah, and where
  // that 1Ah stands (size when there is none).
  std::vector<std::uint64_t> counts(chunks, 0);
  std::vector<std::size_t> ends(chunks, size);
  workers.For(chunks, size, [&](std::size_t first, std::size_t last) {
    for (std::size_t c = first; c < last; ++c) {
      const std::size_t begin = c * chunk_size;
      const std::size_t end = std::min(size, begin + chunk_size);
      const void* stop = std::memchr(b + begin, kEndOfData, end - begin);
      const std::size_t data_end =
          stop == nullptr ? end
                          : static_cast<std::size_t>(static_cast<const unsigned char*>(stop) - b);
      if (stop != nullptr) ends[c] = data_end;
      counts[c] = CountStarts(b, begin, data_end);
    }
  });
  starts_.assign(1, 0);
  data_end_ = size;
  for (std::size_t c = 0; c < chunks; ++c) {
    starts_.push_back(starts_.back() + counts[c]);
    if (ends[c] != size) {
      data_end_ = ends[c];
      break;
    }
  }
}

std::size_t TokenIndex::Offset(std::uint64_t k) const {
  if (k >= token_count()) return data_end_;
  // The chunk c with starts_[c] <= k < starts_[c + 1].
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), k);
  const auto c = static_cast<std::size_t>(after - starts_.begin()) - 1;
  std::uint64_t left = k - starts_[c];
  const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data());
  for (std::size_t i = c * chunk_size_;; ++i) {
    if (BeginsToken(b, i) && left-- == 0) return i;
  }
}

}  // namespace prox
