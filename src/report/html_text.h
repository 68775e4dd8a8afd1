// Text and numbers for the HTML report, safe in HTML and in XML.
//
// EscapeMarkup makes any byte string fit for element content and for quoted
// attribute values: "&", "<", ">", '"' and "'" become character references,
// a byte sequence that is not UTF-8 and a control character other than tab
// and line feed become U+FFFD. FormatFixed writes a number in fixed point
// with "." whatever the locale, without a sign on a value that rounds to zero;
// a value that is missing or not finite is the dash kNoValue.
#ifndef PROX_REPORT_HTML_TEXT_H_
#define PROX_REPORT_HTML_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace prox {

// En dash, UTF-8: stands for a value that is missing or not finite.
inline constexpr std::string_view kNoValue = "\xE2\x80\x93";

std::string EscapeMarkup(std::string_view text);

// REQUIRES: decimals <= 17.
std::string FormatFixed(std::optional<double> value, int decimals);

// A coordinate for SVG: one decimal, 0 for a value that is not finite.
std::string FormatCoord(double value);

}  // namespace prox

#endif  // PROX_REPORT_HTML_TEXT_H_
