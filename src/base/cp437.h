// Code page 437, the system's one character set, and its translation to and
// from UTF-8, which the terminal and the host's file names speak.
//
// Texts inside the program (messages, the listing, names after processing)
// are code page 437 bytes, one byte per character. Translation happens only
// at the boundary: console output, console input and host file names.
#ifndef PROX_BASE_CP437_H_
#define PROX_BASE_CP437_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace prox {

// The Unicode code point shown for a code page 437 byte. Bytes below 80h are
// ASCII and map to themselves.
char32_t Cp437ToUnicode(unsigned char byte);

// Code page 437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 text as code page 437. A byte that does not start a valid UTF-8
// sequence is taken as a code page 437 byte as it stands; a valid character
// with no code page 437 form becomes "?".
std::string Utf8ToCp437(std::string_view utf8);

// The number of bytes of `utf8` that make up its first `chars` characters,
// counted as Utf8ToCp437 counts them (one character per output byte).
std::size_t Utf8PrefixBytes(std::string_view utf8, std::size_t chars);

}  // namespace prox

#endif  // PROX_BASE_CP437_H_
