/*
 * Passes the command line to ProgramMain and returns its status.
 */
#include "driver/program.h"

int main(int argc, char** argv) { return prox::ProgramMain(argc, argv); }
