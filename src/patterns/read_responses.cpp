#include "patterns/read_responses.h"

#include <unistd.h>

#include "driver/host_files.h"
#include "driver/run.h"

namespace prox {

void ReadResponses(Run& run) {
  const int fd = OpenForReading(run.DataFilePath, ErrorSite::kDataFileOpen);
  ::close(fd);
}

}  // namespace prox
