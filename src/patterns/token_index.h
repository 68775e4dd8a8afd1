// Where the tokens of a data file held in memory begin, found in chunks on
// several threads.
//
// The rules are the token reader's (patterns/token_reader.h): the data end
// at the first byte 1Ah or at the end of the bytes, and a token is a
// maximal run of bytes above 20h before that end. The index counts the
// tokens that begin in each chunk and adds the counts up, so that the byte
// where token k begins is found by a search among the chunks and a scan of
// one of them. Nothing is converted.
#ifndef PROX_PATTERNS_TOKEN_INDEX_H_
#define PROX_PATTERNS_TOKEN_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace prox {

class Workers;

class TokenIndex {
 public:
  static constexpr std::size_t kChunkSize = std::size_t{1} << 18;

  // `bytes` must outlive the index. REQUIRES: chunk_size >= 1.
  // The chunks are counted on `workers`.
  TokenIndex(Workers& workers, std::string_view bytes, std::size_t chunk_size = kChunkSize);

  // The offset of the first byte 1Ah, or the size of the bytes when there is
  // none: the data are bytes [0, data_end()).
  std::size_t data_end() const { return data_end_; }
  std::uint64_t token_count() const { return starts_.back(); }

  // The offset of the first byte of token k (0-based); data_end() for
  // k >= token_count().
  std::size_t Offset(std::uint64_t k) const;

 private:
  std::string_view bytes_;
  std::size_t chunk_size_;
  std::size_t data_end_ = 0;
  // starts_[c]: the tokens that begin before chunk c; one more entry than
  // the chunks that hold data, the last one the token count.
  std::vector<std::uint64_t> starts_;
};

}  // namespace prox

#endif  // PROX_PATTERNS_TOKEN_INDEX_H_
