#include "report/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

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

// The fixed-point digits of a magnitude below 10^15 / 10^decimals, by exact
// integer arithmetic when the rounding is clear: the magnitude is m / 2^k,
// so magnitude x 10^decimals is P / 2^k with P = m x 10^decimals, an integer
// q and a remainder r of k bits. The 18-digit decimal lies within half a unit
// of its 18th digit of the magnitude, at most P x 10^-17 / 2 in units of
// 2^-k, so when r is farther than that from half of 2^k, the decimal
// rounds the same way as P / 2^k does, to q or q + 1; below 10^15 it has
// fewer than 18 digits to keep, so no digit of it is kept unrounded.
// Returns the length written, or 0 when the rounding is too close to tell
// (or the magnitude out of range) and the digits must be taken.
int ExactFixedMagnitude(double magnitude, int decimals, char* out) {
  using Wide = unsigned __int128;
  constexpr int kStoredBits = 52;
  constexpr int kExponentBias = 1023;
  constexpr int kMostFractionBits = 120;
  constexpr std::uint64_t kFixedBelow = 1000000000000000;  // 10^15
  constexpr std::uint64_t kPowers[] = {1,
                                       10,
                                       100,
                                       1000,
                                       10000,
                                       100000,
                                       1000000,
                                       10000000,
                                       100000000,
                                       1000000000,
                                       10000000000,
                                       100000000000,
                                       1000000000000,
                                       10000000000000,
                                       100000000000000,
                                       1000000000000000};
  if (decimals >= static_cast<int>(std::size(kPowers))) return 0;
  std::uint64_t units = 0;
  if (magnitude != 0) {
    // A normal double is (2^52 + its 52 stored bits) x 2^(biased - 1075).
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> kStoredBits);
    const int k = kExponentBias + kStoredBits - biased;
    if (biased == 0 || k < 1 || k > kMostFractionBits) return 0;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << kStoredBits) - 1)) | std::uint64_t{1}
                                                                                   << kStoredBits;
    const Wide p = Wide{m} * kPowers[decimals];
    const Wide q = p >> k;
    if (q >= kFixedBelow) return 0;
    const Wide r = p & ((Wide{1} << k) - 1);
    const Wide half = Wide{1} << (k - 1);
    const Wide slack = (p >> 50) + 2;  // more than P x 10^-17 / 2
    if (r + slack >= half && r <= half + slack) return 0;
    units = static_cast<std::uint64_t>(q) + (r > half ? 1 : 0);
  }
  char digits[24];
  const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, units).ptr - digits);
  const int zeros = n < decimals + 1 ? decimals + 1 - n : 0;  // "0.00x"
  std::memset(out, '0', static_cast<std::size_t>(zeros));
  std::memcpy(out + zeros, digits, static_cast<std::size_t>(n));
  const int all = zeros + n;
  if (decimals == 0) return all;
  std::memmove(out + all - decimals + 1, out + all - decimals, static_cast<std::size_t>(decimals));
  out[all - decimals] = '.';
  return all + 1;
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
  const int exact = ExactFixedMagnitude(magnitude, places, out + length);
  if (exact > 0) {
    length += exact;
  } else {
    const Decimal d = ToDecimal(magnitude);
    length += magnitude >= kScientificFrom ? ScientificMagnitude(d, places, out + length)
                                           : FixedMagnitude(d, places, out + length);
  }
  const std::size_t size = static_cast<std::size_t>(length);
  std::string text(size < width ? width - size : 0, ' ');
  text.append(out, size);
  return text;
}

}  // namespace prox
