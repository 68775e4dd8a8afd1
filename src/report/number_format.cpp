#include "report/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace prox {
namespace {

constexpr int kSignificantDigits = 18;
constexpr double kScientificFrom = 1e36;  // the double nearest 10^36 lies above it
constexpr int kMaxDecimals = 60;

// The magnitude of a finite value as 18 significant digits d0 d1 ... d17
// and the decimal exponent of d0: |value| = d0.d1...d17 x 10^exponent.
struct Decimal {
  char digits[kSignificantDigits];
  int exponent;
};

Decimal ToDecimal(double magnitude) {
  // "d.ddddddddddddddddde+XX", exact and correctly rounded.
  char text[48];
  const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                 kSignificantDigits - 1)
                       .ptr;
  Decimal d;
  d.digits[0] = text[0];
  std::memcpy(d.digits + 1, text + 2, kSignificantDigits - 1);
  int exponent = 0;
  const char* sign = text + kSignificantDigits + 2;  // from_chars takes "-", not "+"
  std::from_chars(sign + (*sign == '+'), end, exponent);
  d.exponent = exponent;
  return d;
}

// Writes the first `keep` digits of d (zeros past the 18th; none when keep
// is 0 or less) rounded half away from zero on the digit that follows, to
// out. Returns the number of characters written: keep, or keep + 1 when the
// rounding carries out of the first digit, or 1 ("0" or "1") when keep <= 0.
int RoundDigits(const Decimal& d, long keep, char* out) {
  if (keep <= 0) {
    out[0] = keep == 0 && d.digits[0] >= '5' ? '1' : '0';
    return 1;
  }
  if (keep >= kSignificantDigits) {
    std::memcpy(out, d.digits, kSignificantDigits);
    std::memset(out + kSignificantDigits, '0', static_cast<std::size_t>(keep - kSignificantDigits));
    return static_cast<int>(keep);
  }
  std::memcpy(out, d.digits, static_cast<std::size_t>(keep));
  if (d.digits[keep] < '5') return static_cast<int>(keep);
  for (long i = keep; i-- > 0;) {
    if (out[i] != '9') {
      ++out[i];
      return static_cast<int>(keep);
    }
    out[i] = '0';
  }
  std::memmove(out + 1, out, static_cast<std::size_t>(keep));
  out[0] = '1';
  return static_cast<int>(keep) + 1;
}

// |value| in fixed point: value x 10^decimals rounded to an integer of at
// least decimals + 1 digits, then the point set before its last `decimals`
// digits. Returns the length.
int FixedMagnitude(const Decimal& d, int decimals, char* out) {
  char units[kMaxDecimals + 48];
  const int pad = decimals + 1;  // room for the zeros that may go in front
  std::memset(units, '0', static_cast<std::size_t>(pad));
  int n = RoundDigits(d, d.exponent + 1 + decimals, units + pad);
  const char* first = units + pad;
  while (n > decimals + 1 && *first == '0') ++first, --n;  // leading zeros
  if (n < decimals + 1) {
    first -= decimals + 1 - n;
    n = decimals + 1;
  }
  const int whole = n - decimals;
  std::memcpy(out, first, static_cast<std::size_t>(whole));
  if (decimals == 0) return whole;
  out[whole] = '.';
  std::memcpy(out + whole + 1, first + whole, static_cast<std::size_t>(decimals));
  return n + 1;
}

int ScientificMagnitude(Decimal d, int decimals, char* out) {
  char mantissa[kMaxDecimals + 48];
  int n = RoundDigits(d, 1 + decimals, mantissa);
  if (n > decimals + 1) {  // 9.99.. rounded up to 10.00..
    --n;
    ++d.exponent;
  }
  int length = 0;
  out[length++] = mantissa[0];
  if (decimals > 0) {
    out[length++] = '.';
    std::memcpy(out + length, mantissa + 1, static_cast<std::size_t>(n - 1));
    length += n - 1;
  }
  out[length++] = 'E';
  out[length++] = d.exponent < 0 ? '-' : '+';
  const int e = d.exponent < 0 ? -d.exponent : d.exponent;
  if (e < 10) out[length++] = '0';
  length = static_cast<int>(std::to_chars(out + length, out + length + 4, e).ptr - out);
  return length;
}

}  // namespace

std::string FormatReal(double value, std::size_t width, std::size_t decimals) {
  if (!std::isfinite(value)) return std::string(width > 1 ? width - 1 : 0, ' ') + '-';
  // A magnitude below 10^36 has at most 36 digits before the point. The
  // digits are put together on the stack: a table cell takes no allocation
  // beyond its short result.
  const int places = static_cast<int>(decimals < kMaxDecimals ? decimals : kMaxDecimals);
  char out[kMaxDecimals + 48];
  int length = 0;
  if (value < 0) out[length++] = '-';
  const double magnitude = std::fabs(value);
  const Decimal d = ToDecimal(magnitude);
  length += magnitude >= kScientificFrom ? ScientificMagnitude(d, places, out + length)
                                         : FixedMagnitude(d, places, out + length);
  const std::size_t size = static_cast<std::size_t>(length);
  std::string text(size < width ? width - size : 0, ' ');
  text.append(out, size);
  return text;
}

}  // namespace prox
