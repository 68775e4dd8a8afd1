#include "driver/program.h"
#include "system/posix_file_system.h"

int main(int argc, char** argv) {
  const int status = prox::ProgramMain(argc, argv);
  prox::ReleaseDiscardedFiles();  // after the last output
  return status;
}
