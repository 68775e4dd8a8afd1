#include "report/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace prox {
namespace {

constexpr int kSignificantDigits = 18;
constexpr double kScientificFrom = 1e36;  // the double nearest 10^36 lies above it

// The magnitude of a finite value as 18 significant digits d0 d1 ... d17
// and the decimal exponent of d0: |value| = d0.d1...d17 x 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal ToDecimal(double magnitude) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  Decimal d;
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') d.digits += c;
  }
  d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return d;
}

// Adds one to a string of decimal digits, growing it on a carry out.
void Increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(0, 1, '1');
}

// The first `keep` digits of d.digits (keep may exceed their count, which
// appends zeros, or be 0 or negative, which leaves none), rounded half away
// from zero on the digit that follows.
std::string RoundDigits(const Decimal& d, long keep) {
  const long count = static_cast<long>(d.digits.size());
  if (keep >= count) {
    std::string all = d.digits;
    all.append(static_cast<std::size_t>(keep - count), '0');
    return all;
  }
  if (keep < 0) return "0";
  std::string kept(keep == 0 ? std::string_view("0") : std::string_view(d.digits).substr(
                                                          0, static_cast<std::size_t>(keep)));
  if (d.digits[static_cast<std::size_t>(keep)] >= '5') Increment(kept);
  return kept;
}

// |value| in fixed point: value x 10^decimals rounded to an integer, then
// the point set before its last `decimals` digits.
std::string FixedMagnitude(const Decimal& d, std::size_t decimals) {
  std::string units = RoundDigits(d, d.exponent + 1 + static_cast<long>(decimals));
  const std::size_t first = units.find_first_not_of('0');
  units.erase(0, first == std::string::npos ? units.size() : first);
  if (units.size() < decimals + 1) units.insert(0, decimals + 1 - units.size(), '0');
  if (decimals > 0) units.insert(units.size() - decimals, 1, '.');
  return units;
}

std::string ScientificMagnitude(Decimal d, std::size_t decimals) {
  std::string mantissa = RoundDigits(d, 1 + static_cast<long>(decimals));
  if (mantissa.size() > decimals + 1) {  // 9.99.. rounded up to 10.00..
    mantissa.pop_back();
    ++d.exponent;
  }
  if (decimals > 0) mantissa.insert(1, 1, '.');
  std::string exponent = std::to_string(std::abs(d.exponent));
  if (exponent.size() < 2) exponent.insert(0, 1, '0');
  return mantissa + (d.exponent < 0 ? "E-" : "E+") + exponent;
}

std::string Unjustified(double value, std::size_t decimals) {
  if (!std::isfinite(value)) return std::string(1, '-');
  const double magnitude = std::fabs(value);
  const Decimal d = ToDecimal(magnitude);
  std::string text = magnitude >= kScientificFrom ? ScientificMagnitude(d, decimals)
                                                  : FixedMagnitude(d, decimals);
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

}  // namespace

std::string FormatReal(double value, std::size_t width, std::size_t decimals) {
  std::string text = Unjustified(value, decimals);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace prox
