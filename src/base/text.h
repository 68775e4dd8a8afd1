// Text routines on code page 437 texts.
//
// Texts are std::string of code page 437 bytes and have no length limit here;
// the callers cut where the system has a limit (file names at 79 characters).
#ifndef PROX_BASE_TEXT_H_
#define PROX_BASE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace prox {

// Decimal digits, no leading blanks, "-" before a negative value.
std::string NumToStr(std::int64_t n);

// An integer right-justified with blanks in a field of `width` columns; a
// number that needs more columns takes them (width 0: no leading blanks).
std::string FormatInteger(std::int64_t value, std::size_t width);

// s with blanks appended up to n characters; s unchanged when not shorter.
std::string PadRight(std::string_view s, std::size_t n);

// s centred in a field of n blanks, an odd surplus blank on the right;
// s unchanged when not shorter than n.
std::string CenterText(std::string_view s, std::size_t n);

// Upper case by the code page 437 table: a..z to A..Z, and the accented
// letters from 80h on to their capitals or to their plain letters.
unsigned char UpCaseChar(unsigned char c);
std::string UpCase(std::string_view s);

// Runs of backslashes shrink to one (a pair at the start of the name or right
// after a drive colon stays), then every piece between ":", "\" and "/" is
// cut to the 8.3 form. No case change, no trimming.
std::string NormalizePath(std::string_view name);

// The name with its extension replaced by ext, or ".ext" appended when it has
// none; an empty name stays empty.
std::string ForceExt(std::string_view name, std::string_view ext);

}  // namespace prox

#endif  // PROX_BASE_TEXT_H_
