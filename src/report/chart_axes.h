// The axes of the report's charts of items against a logit scale (the item
// fit and the test information): a plot area, the horizontal axis with its
// grid, and an axis on either side with its title turned along it.
#ifndef PROX_REPORT_CHART_AXES_H_
#define PROX_REPORT_CHART_AXES_H_

#include <string>
#include <string_view>

#include "report/chart_scale.h"

namespace prox {

// The plot area in pixels.
struct Plot {
  double left, right, top, bottom;
};

// The axis along the bottom, about ten ticks each with its grid line up to
// the top, and its title below.
std::string HorizontalAxis(const Plot& p, Range range, const Scale& x, std::string_view title);

// The axis along the left (or the right) side, about six ticks, its title
// turned along it.
std::string SideAxis(const Plot& p, Range range, const Scale& y, std::string_view title,
                     bool right);

}  // namespace prox

#endif  // PROX_REPORT_CHART_AXES_H_
