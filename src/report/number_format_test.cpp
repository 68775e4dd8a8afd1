#include "report/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// The plain reference: the 18 digits and the rounding done on std::string,
// step by step, slow and obviously right.
namespace reference {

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
  std::string kept(keep == 0
                       ? std::string_view("0")
                       : std::string_view(d.digits).substr(0, static_cast<std::size_t>(keep)));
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

std::string ReferenceUnjustified(double value, std::size_t decimals) {
  if (!std::isfinite(value)) return std::string(1, '-');
  const double magnitude = std::fabs(value);
  const Decimal d = ToDecimal(magnitude);
  std::string text =
      magnitude >= kScientificFrom ? ScientificMagnitude(d, decimals) : FixedMagnitude(d, decimals);
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

std::string FormatReal(double value, std::size_t width, std::size_t decimals) {
  std::string text = ReferenceUnjustified(value, decimals);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace reference

struct Case {
  double value;
  std::size_t width, decimals;
  const char* want;
};

void ExpectAll(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(FormatReal(c->value, c->width, c->decimals), c->want)
        << "value " << std::hexfloat << c->value << std::defaultfloat << " (" << c->value
        << ") width " << c->width << " decimals " << c->decimals;
  }
}

TEST(FormatRealTest, FixedPointFields) {
  const Case cases[] = {
      {-0.6797, 9, 3, "   -0.680"},
      {1.3594, 5, 2, " 1.36"},
      {0.843, 6, 2, "  0.84"},
      {0.0, 7, 3, "  0.000"},
      {-0.0, 7, 3, "  0.000"},  // zero has no sign
      {0.5, 3, 1, "0.5"},       // a digit before the point
      {-0.5, 0, 1, "-0.5"},
      {7.0, 4, 0, "   7"},         // no point without decimals
      {123.456, 0, 2, "123.46"},   // width 0: no blanks
      {-0.0004, 7, 3, " -0.000"},  // the sign stays on a value that prints as zeros
      {-0.0004, 0, 3, "-0.000"},
      {-0.00049, 5, 3, "-0.000"},
      {-10.5, 5, 2, "-10.50"},  // wider than its field: the line grows
      {123456.0, 5, 2, "123456.00"},
      {99.996, 5, 2, "100.00"},  // the carry adds a digit
      {-9.9996, 6, 3, "-10.000"},
      {1e-300, 6, 3, " 0.000"},
      {-1e-300, 6, 3, "-0.000"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatRealTest, HalfAwayFromZeroOnEighteenDigits) {
  const Case cases[] = {
      // Half-way on the 18-digit string rounds away from zero.
      {0.0005, 5, 3, "0.001"},  // 5.00000000000000010e-04
      {2.5, 1, 0, "3"},
      {-2.5, 1, 0, "-3"},
      {0.5, 1, 0, "1"},
      {0.125, 4, 2, "0.13"},  // exactly half-way in binary too
      {-0.125, 4, 2, "-0.13"},
      {0.375, 4, 2, "0.38"},
      {0.0006, 5, 3, "0.001"},
      {0.00049, 5, 3, "0.000"},
      // Just below half-way in binary, and still below on 18 digits.
      {1.005, 4, 2, "1.00"},  // 1.00499999999999989
      {2.675, 4, 2, "2.67"},  // 2.67499999999999982
      // 1000000000000000.125 is exact; its 18 digits end in ...0.12, and the
      // rounding starts from them.
      {1000000000000000.125, 0, 2, "1000000000000000.12"},
      {1000000000000000.125, 0, 3, "1000000000000000.120"},
      // More digits than 18: the rest are zeros.
      {0.1, 0, 20, "0.10000000000000000600"},
      {0.1, 0, 22, "0.1000000000000000060000"},
      {1e30, 0, 1, "1000000000000000020000000000000.0"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatRealTest, ScientificFromTenToTheThirtySix) {
  const double below = std::nextafter(1e36, 0.0);
  const Case cases[] = {
      {1e36, 0, 3, "1.000E+36"},
      {-1.5e40, 12, 3, "  -1.500E+40"},
      {2.5e300, 0, 0, "3E+300"},
      {9.9996e50, 0, 3, "1.000E+51"},  // the mantissa's carry moves the exponent
      {std::numeric_limits<double>::max(), 0, 2, "1.80E+308"},
      {below, 0, 0, "999999999999999895000000000000000000"},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatRealTest, NeverNanOrInfinity) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) EXPECT_EQ(FormatReal(v, 9, 3), "        -") << v;
}

TEST(FormatRealTest, AgreesWithTheReference) {
  std::mt19937_64 random(36);
  std::vector<double> values = {0.0005, 0.0015, 2.5, 1e35, 9.9999999999999999e35, 1e36, 4.35e-5};
  for (int i = 0; i < 200000; ++i) {
    const int shape = i % 4;
    double v;
    if (shape == 0) {  // anything, over the whole range of exponents
      v = std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random),
                     std::uniform_int_distribution<int>(-80, 130)(random));
    } else if (shape == 1) {  // at or next to a half-way point of 3 decimals
      v = (std::uniform_int_distribution<int>(0, 200000)(random) + 0.5) / 1000.0;
      v = std::nextafter(v, i % 3 == 0 ? 0.0 : i % 3 == 1 ? 1e9 : v);
    } else if (shape == 2) {  // the usual estimates and chi-squares
      v = std::uniform_real_distribution<double>(0.0, 50.0)(random);
    } else {  // values that carry: 9.9995, 99.995, ...
      v = std::pow(10.0, std::uniform_int_distribution<int>(-3, 6)(random)) *
          (10.0 - 5.0 * std::pow(10.0, -std::uniform_int_distribution<int>(1, 5)(random)));
    }
    values.push_back(i % 2 ? -v : v);
  }
  for (double v : values) {
    for (std::size_t decimals : {0u, 1u, 2u, 3u}) {
      ASSERT_EQ(FormatReal(v, 9, decimals), reference::FormatReal(v, 9, decimals))
          << std::hexfloat << v << std::defaultfloat << " (" << v << ") decimals " << decimals;
    }
  }
}

// Values on and a few doubles either side of a half-way point of their
// decimals, at every magnitude the fixed form takes, where the rounding of
// the 18 digits and of the binary value can part; and doubles of any bits.
TEST(FormatRealTest, AgreesWithTheReferenceNearHalfWayAndAtTheEdges) {
  std::mt19937_64 random(1015);
  std::vector<std::pair<double, std::size_t>> cases;
  for (std::size_t decimals : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 14u, 15u, 16u}) {
    const double scale = std::pow(10.0, static_cast<double>(decimals));
    for (int i = 0; i < 6000; ++i) {
      const int digits = std::uniform_int_distribution<int>(0, 17)(random);
      const double whole =
          std::floor(std::uniform_real_distribution<double>(0.0, std::pow(10.0, digits))(random));
      double v = (whole + 0.5) / scale;
      for (int step = std::uniform_int_distribution<int>(-3, 3)(random); step != 0;) {
        v = std::nextafter(v, step < 0 ? 0.0 : 1e300);
        step += step < 0 ? 1 : -1;
      }
      cases.emplace_back(v, decimals);
    }
    // About the largest magnitudes of the fixed form with these decimals.
    for (double edge : {1e15, 1e16, 1e17, 9.999999999999999e14, 4503599627370496.0}) {
      for (double v = edge / scale, k = 0; k < 4; ++k, v = std::nextafter(v, 1e300)) {
        cases.emplace_back(v, decimals);
      }
    }
  }
  for (int i = 0; i < 60000; ++i) {
    cases.emplace_back(std::bit_cast<double>(random()), std::size_t(i % 7));
  }
  for (int e = -1074; e < 64; ++e) cases.emplace_back(std::ldexp(1.0, e), std::size_t(e & 3));
  for (const auto& [v, decimals] : cases) {
    for (double signed_v : {v, -v}) {
      ASSERT_EQ(FormatReal(signed_v, 9, decimals), reference::FormatReal(signed_v, 9, decimals))
          << std::hexfloat << signed_v << std::defaultfloat << " (" << signed_v << ") decimals "
          << decimals;
    }
  }
}

}  // namespace
}  // namespace prox
