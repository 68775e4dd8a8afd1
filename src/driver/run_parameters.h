// The run's parameters, as the dialogue gives them.
#ifndef PROX_DRIVER_RUN_PARAMETERS_H_
#define PROX_DRIVER_RUN_PARAMETERS_H_

#include <cstdint>
#include <optional>
#include <string>

namespace prox {

struct RunParameters {
  std::uint32_t SubjectCount = 0;  // N as typed, 0..2147483647
  std::uint32_t ItemCount = 0;     // L as typed, 0..2147483647
  bool ReadCodes = true;           // every record begins with a subject code; always so
  // A table: the counts are the file's. Those given (SubjectCountGiven,
  // ItemCountGiven) are in SubjectCount and ItemCount, and must agree with it.
  bool CountsFromFile = false;
  bool SubjectCountGiven = false;
  bool ItemCountGiven = false;
  std::string DataFileName;     // code page 437, processed, at most 79
  std::string ListingFileName;  // code page 437, processed, at most 79
  std::string TypedFileName;    // the data file name exactly as typed (the host's bytes)
};

// Answers to the dialogue given beforehand (on the command line), as text
// in the host's bytes; a question with an answer here is not asked.
struct DialogueAnswers {
  std::optional<std::string> Subjects;
  std::optional<std::string> Items;
  std::optional<std::string> Data;
  // The counts are the data file's (a table): their questions are asked
  // only when answered beforehand.
  bool CountsFromFile = false;
};

// The missing-data case: a count of 0 or an empty name, for which the run
// ends with the notice and no listing. A table's counts are its own.
inline bool ParametersMissing(const RunParameters& p) {
  return (!p.CountsFromFile && (p.SubjectCount == 0 || p.ItemCount == 0)) || p.DataFileName.empty();
}

}  // namespace prox

#endif  // PROX_DRIVER_RUN_PARAMETERS_H_
