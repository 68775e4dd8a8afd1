// Real numbers as the listing writes them.
//
// A real is written in fixed point with a given number of decimals and
// right-justified with blanks in a field of a given width. The value is first
// taken to 18 significant decimal digits (the exact, correctly rounded
// conversion of the double) and that digit string is then rounded half away
// from zero to the decimals asked for. The conversion does not depend on the
// locale: the point is always ".".
//
// - "-" stands before every negative value, also one that prints as zeros
//   (-0.0004 with 3 decimals is "-0.000"); zero, of either sign, has none.
// - At least one digit stands before the point (0.5 is "0.5", never ".5").
// - A value that needs more columns than the width takes them: nothing is
//   ever cut, the line just grows.
// - From a magnitude of 10^36 on the value is written in scientific form:
//   one digit, the point and the decimals asked for, "E", the sign of the
//   exponent and its digits, at least two (1.5e40 with 3 decimals is
//   "1.500E+40"), rounded the same way.
// - A value that is not a number or is infinite, which no caller passes,
//   is written as "-", so no "nan" or "inf" can appear in a listing.
#ifndef PROX_REPORT_NUMBER_FORMAT_H_
#define PROX_REPORT_NUMBER_FORMAT_H_

#include <cstddef>
#include <string>

namespace prox {

// REQUIRES: decimals <= 60 (more are taken as 60).
std::string FormatReal(double value, std::size_t width, std::size_t decimals);

}  // namespace prox

#endif  // PROX_REPORT_NUMBER_FORMAT_H_
