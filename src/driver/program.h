// The program's start-up and main sequence.
#ifndef PROX_DRIVER_PROGRAM_H_
#define PROX_DRIVER_PROGRAM_H_

namespace prox {

// Starts the modules (signals, console, the notice window), clears the
// screen, picks the language from the command line and runs the analysis.
// Catches every run-time error once, reports it and returns its number;
// otherwise returns the run's exit status.
int ProgramMain(int argc, const char* const* argv);

}  // namespace prox

#endif  // PROX_DRIVER_PROGRAM_H_
