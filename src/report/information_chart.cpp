/*
 * Draws test information and its standard error as two curves over one logit axis, with a faint
 * histogram of persons behind them. InformationChart computes the curve, takes its bounds to
 * choose the two vertical ranges, and hands the resulting scales to the helpers, which return SVG
 * fragments that it joins in painting order.
 */
#include "report/information_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "estimate/test_information.h"
#include "report/chart_axes.h"
#include "report/report_views.h"
#include "report/svg_markup.h"

namespace prox {
namespace {

// The legend sits 16 pixels above the plot; its keys start 0, 160 and 400 pixels from the left
// edge, so a long label has only that room.
std::string InfoLegend(const Plot& p, const Labels& l) {
  const double y = p.top - 16;
  std::string out = "<g class=\"legend\">";
  out += Line(p.left, y, p.left + 26, y, "information");
  out += Label(p.left + 32, y + 4, l.information, "start");
  out += Line(p.left + 160, y, p.left + 186, y, "sem");
  out += Label(p.left + 192, y + 4, l.sem, "start");
  out += Rect(p.left + 400, y - 6, 22, 12, "reference-bin");
  out += Label(p.left + 428, y + 4, l.persons_reference, "start");
  return out + "</g>";
}

std::string ReferenceBars(const ReportInput& input, Range range, const Plot& p, const Scale& x) {
  const std::vector<Bin> bins = PersonBins(input, range);
  // Starting at 1 keeps the division below defined when no bin counts. Extreme bins are left out
  // here too, so they cannot shrink the bars that are drawn.
  std::int64_t most = 1;
  for (const Bin& bin : bins) {
    if (bin.extreme == ReportExtreme::kNone) most = std::max(most, bin.count);
  }
  std::string out;
  for (const Bin& bin : bins) {
    if (bin.extreme != ReportExtreme::kNone) continue;  // no information there
    // The tallest bar takes 40 % of the plot: 104.8 of 262 pixels, and a bin with half its count
    // 52.4.
    const double height = 0.4 * (p.bottom - p.top) * double(bin.count) / double(most);
    // The chart's test searches for the class directly followed by data-count, so these two
    // attributes must stay adjacent and in this order.
    out += Element("rect")
               .Set("x", x(bin.lo) + 0.5)
               .Set("y", p.bottom - height)
               .Set("width", std::max(x(bin.hi) - x(bin.lo) - 1, 1.0))
               .Set("height", height)
               .Set("class", "reference-bin")
               .Set("data-count", std::to_string(bin.count))
               .Empty();
  }
  return out;
}

// The extremes of I and of 1/sqrt(I) over the curve.
struct CurveBounds {
  // low_sem starts huge so that the first point with positive information replaces it; information
  // 4 gives 0.5.
  double top_info = 0, low_sem = 1e300, high_sem = 0;
};

CurveBounds BoundsOf(const std::vector<InformationPoint>& curve) {
  CurveBounds b;
  for (const InformationPoint& point : curve) {
    b.top_info = std::max(b.top_info, point.information);
    if (point.information > 0) {
      b.low_sem = std::min(b.low_sem, 1 / std::sqrt(point.information));
      b.high_sem = std::max(b.high_sem, 1 / std::sqrt(point.information));
    }
  }
  return b;
}

// The two curves; the standard error is cut at sem_top, where it grows
// without bound at the ends.
std::string Curves(const std::vector<InformationPoint>& curve, const Scale& x, const Scale& yi,
                   const Scale& ys, double sem_top) {
  std::vector<std::pair<double, double>> info_points, sem_points;
  for (const InformationPoint& point : curve) {
    info_points.push_back({x(point.theta), yi(point.information)});
    // Zero information would divide by zero, so such a point is drawn at the cut.
    const double sem = point.information > 0 ? 1 / std::sqrt(point.information) : sem_top;
    sem_points.push_back({x(point.theta), ys(std::min(sem, sem_top))});
  }
  return Element("path").Set("d", PathOf(info_points)).Set("class", "information").Empty() +
         Element("path").Set("d", PathOf(sem_points)).Set("class", "sem").Empty();
}

}  // namespace

std::string InformationChart(const ReportInput& input, const Labels& l) {
  const std::vector<double> items = EstimatedDifficulties(input);
  if (items.empty()) return "";
  const Range xr = RangeAround(ScaleMeasures(input), 0.25, 2.0);
  const std::vector<InformationPoint> curve = InformationCurve(items, xr.lo, xr.hi, 200);
  const CurveBounds b = BoundsOf(curve);
  // Past this check at least one point has positive information, so both bounds of the standard
  // error used below are set.
  if (!(b.top_info > 0) || !std::isfinite(b.top_info)) return "";
  const Plot p{76, 864, 48, 310};
  // Both vertical ranges start at 0. With standard errors from 0.5 to 9, the second is built from
  // 4 * 0.5 = 2 rather than 9.
  const Range ir{0, NiceCeil(b.top_info)};
  // The standard error is drawn up to four times its least value.
  const Range sr{0, NiceCeil(std::min(b.high_sem, 4 * b.low_sem))};
  const Scale x{xr.lo, xr.hi, p.left, p.right};
  // Bottom comes before top because SVG's y grows downwards.
  const Scale yi{ir.lo, ir.hi, p.bottom, p.top}, ys{sr.lo, sr.hi, p.bottom, p.top};
  std::string out = SvgOpen(940, 370, "info") + SvgHeading("info", l.info_title, l.info_desc);
  // The bars go first so that the axes and curves are painted over them.
  out += ReferenceBars(input, xr, p, x);
  out += HorizontalAxis(p, xr, x, l.ability);
  out += SideAxis(p, ir, yi, l.information, false);
  out += SideAxis(p, sr, ys, l.sem, true);
  out += Curves(curve, x, yi, ys, sr.hi);
  return out + InfoLegend(p, l) + "</svg>";
}

}  // namespace prox
