// The console dialogue that asks for the three run parameters.
#ifndef PROX_DRIVER_READ_PARAMETERS_H_
#define PROX_DRIVER_READ_PARAMETERS_H_

#include <cstdint>
#include <string>

#include "base/runtime_error.h"
#include "driver/messages.h"
#include "driver/run_parameters.h"

namespace prox {

class Console;

// Writes the three prompts (RunMessages entries kPromptSubjects..kPromptFile)
// and reads SubjectCount, ItemCount and the file name, from which it makes
// DataFileName, ListingFileName and TypedFileName. A count that is not a
// number (or does not fit in 32 bits: above 2147483647) raises 106; one
// below 0 raises 201. The end of the input reads as an empty answer: a
// count of 0, an empty name.
//
// An answer given beforehand is not read: its prompt is written and the
// answer after it as if typed (its control bytes as their symbols), with its
// line end, and it goes through the same checks; a count answer with no
// number in it counts as 0. A given file name is taken whole, never cut: it
// is the name of the file read, and its processed forms are not cut either.
RunParameters ReadParameters(Console& console, const RunMessageTexts& messages,
                             const DialogueAnswers& given = {});

// Reads one integer: characters up to 20h are skipped across lines, the run
// of characters above 20h that follows is the number, and the rest of its
// line is dropped. 0 at the end of the input; 106 at `site` when the text is
// not a number.
std::int32_t ReadConsoleInteger(Console& console, ErrorSite site);

inline constexpr std::size_t kMaxFileNameChars = 79;

// The name as typed processed for the system: NormalizePath, UpCase, cut to
// max_chars characters; and its listing name, with the extension LIS, which
// a cut to max_chars characters leaves whole (the name before it gives way).
// REQUIRES: max_chars >= 4.
std::string ProcessDataFileName(const std::string& cp437,
                                std::size_t max_chars = kMaxFileNameChars);
std::string ListingNameFor(const std::string& data_file_name,
                           std::size_t max_chars = kMaxFileNameChars);

}  // namespace prox

#endif  // PROX_DRIVER_READ_PARAMETERS_H_
