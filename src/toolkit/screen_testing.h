// Readable failure messages for the screen model's types in tests.
#ifndef PROX_TOOLKIT_SCREEN_TESTING_H_
#define PROX_TOOLKIT_SCREEN_TESTING_H_

#include <ostream>

#include "toolkit/screen.h"

namespace prox {

inline void PrintTo(const Cell& cell, std::ostream* os) {
  *os << "{char " << std::hex << int(cell.ch) << "h, attr " << int(cell.attr) << "h}" << std::dec;
}

}  // namespace prox

#endif  // PROX_TOOLKIT_SCREEN_TESTING_H_
