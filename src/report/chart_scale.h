// The scales of the report's pictures: a linear map from data to pixels,
// ranges around the measures widened to whole tick steps, and the ticks.
#ifndef PROX_REPORT_CHART_SCALE_H_
#define PROX_REPORT_CHART_SCALE_H_

#include <vector>

namespace prox {

inline constexpr double kLogitLimit = 12.0;  // pictures show at most -12 .. 12 logits

double Clamp(double v, double lo, double hi);

// Data d0 .. d1 onto pixels p0 .. p1; a value outside is drawn at the edge.
struct Scale {
  double d0, d1, p0, p1;
  double operator()(double v) const;
};

struct Range {
  double lo, hi;
};

// A tick step of 1, 2 or 5 times a power of ten giving about `target` ticks.
double NiceStep(double span, int target);

// The smallest multiple of a nice step at or above v.
double NiceCeil(double v);

// A range around the values, padded by `pad` each side and at least
// `min_span` wide, inside +-kLogitLimit, widened to whole steps.
Range RangeAround(const std::vector<double>& values, double pad, double min_span);

// The ticks of about `target` steps inside the range, and the decimals they
// need.
std::vector<double> Ticks(Range range, int target);
int TickDecimals(Range range, int target);

}  // namespace prox

#endif  // PROX_REPORT_CHART_SCALE_H_
