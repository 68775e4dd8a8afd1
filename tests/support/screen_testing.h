// Readable failure messages for the screen model's types in tests.
#ifndef PROX_SUPPORT_SCREEN_TESTING_H_
#define PROX_SUPPORT_SCREEN_TESTING_H_

#include <ostream>

#include "console/screen.h"

namespace prox {

inline void PrintTo(const Cell& cell, std::ostream* os) {
  *os << "{char " << std::hex << int(cell.Ch) << "h, attr " << int(cell.Attr) << "h}" << std::dec;
}

}  // namespace prox

#endif  // PROX_SUPPORT_SCREEN_TESTING_H_
