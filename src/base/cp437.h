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

// The code point of the symbol a PC screen shows for a byte: as
// Cp437ToUnicode, but the control bytes 01h-1Fh and 7Fh are their symbols
// (smiling face to down-pointing triangle, and house) and 00h is a blank.
// Nothing it gives is a control character.
char32_t Cp437Symbol(unsigned char byte);

// Appends the UTF-8 form of code_point to out.
// REQUIRES: code_point is a Unicode scalar value (at most 10FFFFh, not a
// surrogate).
void AppendUtf8(std::string& out, char32_t code_point);

// The length of the UTF-8 sequence that starts with lead: 1 for ASCII, 2 to
// 4 for a lead byte that can start a valid sequence (C2h-F4h), 0 for any
// other byte (a continuation byte, C0h, C1h, F5h-FFh).
std::size_t Utf8Length(unsigned char lead);

// Code page 437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 text as code page 437. A byte that does not start a valid UTF-8
// sequence is taken as a code page 437 byte as it stands; a valid character
// with no code page 437 form becomes "?".
std::string Utf8ToCp437(std::string_view utf8);

// Host text as it is echoed to a transcript: every byte below 20h and 7Fh
// becomes the UTF-8 of its code page 437 symbol (Cp437Symbol), so the text
// carries no control sequence; the other bytes stay as they are.
std::string ControlBytesAsSymbols(std::string_view text);

// Code page 437 text as UTF-8 with every byte as the symbol a screen shows
// for it (Cp437Symbol): the text of a name or a value, which carries no
// control character, so it can neither start a line nor send a control
// sequence.
std::string Cp437SymbolsToUtf8(std::string_view cp437);

// The number of bytes of `utf8` that make up its first `chars` characters,
// counted as Utf8ToCp437 counts them (one character per output byte).
std::size_t Utf8PrefixBytes(std::string_view utf8, std::size_t chars);

}  // namespace prox

#endif  // PROX_BASE_CP437_H_
