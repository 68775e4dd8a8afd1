// The state of one run: the run parameters, the listing, the working message
// tables and the analysis workspace, in one object that the driver passes to
// every step (ReadParameters, ReadResponses, EstimateProx, ComputeFit,
// WriteResults, ...). Fields carry the names the steps use.
#ifndef PROX_DRIVER_RUN_H_
#define PROX_DRIVER_RUN_H_

#include <cstdint>
#include <string>

#include "system/listing_file.h"
#include "driver/messages.h"
#include "estimate/workspace.h"

namespace prox {

class Console;
class PopUpMessaggi;

// One line naming the program and its version, on the screen and in the
// listing alike.
inline constexpr const char* TitleLine = "prox 1.0 - Rasch analysis by PROX";

struct Run : Messages, Workspace {
  explicit Run(Console& console_in, PopUpMessaggi* popup_in = nullptr)
      : console(console_in), popup(popup_in) {}

  Console& console;
  PopUpMessaggi* popup;  // the notice box; RunAnalysis needs one, single steps do not

  // Run parameters, from the dialogue.
  std::uint32_t SubjectCount = 0;  // N as typed, 0..65535
  std::uint32_t ItemCount = 0;     // L as typed, 0..65535
  bool ReadCodes = true;           // every record begins with a subject code
  std::string DataFileName;        // code page 437, processed, at most 79
  std::string ListingFileName;     // code page 437, processed, at most 79

  // Host file names (the host's bytes), derived from the name as typed.
  std::string TypedFileName;  // the data file name exactly as typed
  std::string DataFilePath;   // the data file to open
  std::string ListingPath;    // where the listing is created

  ListingFile Listing;
};

}  // namespace prox

#endif  // PROX_DRIVER_RUN_H_
