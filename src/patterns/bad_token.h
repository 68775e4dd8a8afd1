// Where the data file's first token that is not a number stands.
//
// The reader stops at such a token with run-time error 106 and keeps no
// count of lines or tokens on its way; this scan, made only then, reads the
// file again from its start with the reader's rules (separators, the byte
// 1Ah, the first 32 characters of a token) and finds the first token that
// does not convert.
#ifndef PROX_PATTERNS_BAD_TOKEN_H_
#define PROX_PATTERNS_BAD_TOKEN_H_

#include <cstdint>
#include <optional>
#include <string>

#include "system/file_system.h"

namespace prox {

struct BadToken {
  std::string Text;          // the token as it stands in the file, at most 32 bytes
  std::uint64_t Record = 0;  // 1-based
  std::uint64_t Value = 0;   // 0: the subject code; j: the answer to item j
  std::uint64_t Line = 0;    // 1-based
};

// nullopt when the file cannot be read again (it is not a regular file: a
// pipe, a device) or holds no such token before the end of its data.
std::optional<BadToken> FindBadToken(FileSystem& fs, const std::string& path,
                                     std::uint32_t item_count);

}  // namespace prox

#endif  // PROX_PATTERNS_BAD_TOKEN_H_
