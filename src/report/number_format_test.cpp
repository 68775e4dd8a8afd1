#include "report/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace prox {
namespace {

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
      {-0.0, 7, 3, "  0.000"},     // zero has no sign
      {0.5, 3, 1, "0.5"},          // a digit before the point
      {-0.5, 0, 1, "-0.5"},
      {7.0, 4, 0, "   7"},         // no point without decimals
      {123.456, 0, 2, "123.46"},   // width 0: no blanks
      {-0.0004, 7, 3, " -0.000"},  // the sign stays on a value that prints as zeros
      {-0.0004, 0, 3, "-0.000"},
      {-0.00049, 5, 3, "-0.000"},
      {-10.5, 5, 2, "-10.50"},     // wider than its field: the line grows
      {123456.0, 5, 2, "123456.00"},
      {99.996, 5, 2, "100.00"},    // the carry adds a digit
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
      {0.125, 4, 2, "0.13"},    // exactly half-way in binary too
      {-0.125, 4, 2, "-0.13"},
      {0.375, 4, 2, "0.38"},
      {0.0006, 5, 3, "0.001"},
      {0.00049, 5, 3, "0.000"},
      // Just below half-way in binary, and still below on 18 digits.
      {1.005, 4, 2, "1.00"},    // 1.00499999999999989
      {2.675, 4, 2, "2.67"},    // 2.67499999999999982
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

}  // namespace
}  // namespace prox
