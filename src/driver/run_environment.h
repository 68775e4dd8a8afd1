// What a run works with besides its parameters: the file system, the
// worker threads, the memory budget, the clock and the progress meter that
// long stages report to. The program makes one at
// start-up (driver/program.cpp) from --threads and the machine's memory and
// hands it down; a test or the fuzz target makes its own, with a fake file
// system, a pool of the threads it wants, a small budget or a fixed clock.
// Each step is given only the parts it uses. The environment refers to
// objects that its maker owns and that outlive the run.
#ifndef PROX_DRIVER_RUN_ENVIRONMENT_H_
#define PROX_DRIVER_RUN_ENVIRONMENT_H_

namespace prox {

class Clock;
class FileSystem;
class MemoryBudget;
class ProgressMeter;
class Workers;

struct RunEnvironment {
  FileSystem& Files;
  Workers& Threads;
  MemoryBudget& Memory;
  Clock& Time;
  ProgressMeter& Meter;
};

}  // namespace prox

#endif  // PROX_DRIVER_RUN_ENVIRONMENT_H_
