// A double in hexadecimal ("%a"), every bit of it shown, for the messages
// of tests that compare results bit for bit.
#ifndef PROX_SUPPORT_HEX_DOUBLE_H_
#define PROX_SUPPORT_HEX_DOUBLE_H_

#include <cstdio>
#include <string>

namespace prox::testing {

inline std::string Hex(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_HEX_DOUBLE_H_
