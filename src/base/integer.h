// Reading an integer from its text: the numeric format shared by the console
// answers and the data file.
#ifndef PROX_BASE_INTEGER_H_
#define PROX_BASE_INTEGER_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace prox {

enum class IntegerRange {
  kSigned32,     // any signed 32-bit value, -2147483648 included (console)
  kMagnitude31,  // decimal magnitude at most 2147483647 (data file)
};

// An optional "+" or "-", then decimal digits, or "$" and hexadecimal digits
// of either case whose value fits in 32 bits, taken as two's complement
// ("$FFFFFFFF" is -1, "-$1" is -1). nullopt for anything else, which is an
// invalid numeric format.
std::optional<std::int32_t> ParseInteger(std::string_view text, IntegerRange range);

}  // namespace prox

#endif  // PROX_BASE_INTEGER_H_
