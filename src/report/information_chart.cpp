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

std::string InfoLegend(const Plot& p, const ReportLabels& l) {
  const double y = p.Top - 16;
  std::string out = "<g class=\"legend\">";
  out += Line(p.Left, y, p.Left + 26, y, "information");
  out += Label(p.Left + 32, y + 4, l.Information, "start");
  out += Line(p.Left + 160, y, p.Left + 186, y, "sem");
  out += Label(p.Left + 192, y + 4, l.Sem, "start");
  out += Rect(p.Left + 400, y - 6, 22, 12, "reference-bin");
  out += Label(p.Left + 428, y + 4, l.PersonsReference, "start");
  return out + "</g>";
}

std::string ReferenceBars(const ReportInput& input, Range range, const Plot& p, const Scale& x) {
  const std::vector<Bin> bins = PersonBins(input, range);
  std::int64_t most = 1;
  for (const Bin& bin : bins) {
    if (bin.Extreme == ReportExtreme::kNone) most = std::max(most, bin.Count);
  }
  std::string out;
  for (const Bin& bin : bins) {
    if (bin.Extreme != ReportExtreme::kNone) continue;  // no information there
    const double height = 0.4 * (p.Bottom - p.Top) * double(bin.Count) / double(most);
    out += Element("rect")
               .Set("x", x(bin.Lo) + 0.5)
               .Set("y", p.Bottom - height)
               .Set("width", std::max(x(bin.Hi) - x(bin.Lo) - 1, 1.0))
               .Set("height", height)
               .Set("class", "reference-bin")
               .Set("data-count", std::to_string(bin.Count))
               .Empty();
  }
  return out;
}

// The extremes of I and of 1/sqrt(I) over the curve.
struct CurveBounds {
  double top_info = 0, low_sem = 1e300, high_sem = 0;
};

CurveBounds BoundsOf(const std::vector<InformationPoint>& curve) {
  CurveBounds b;
  for (const InformationPoint& point : curve) {
    b.top_info = std::max(b.top_info, point.Information);
    if (point.Information > 0) {
      b.low_sem = std::min(b.low_sem, 1 / std::sqrt(point.Information));
      b.high_sem = std::max(b.high_sem, 1 / std::sqrt(point.Information));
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
    info_points.push_back({x(point.Theta), yi(point.Information)});
    const double sem = point.Information > 0 ? 1 / std::sqrt(point.Information) : sem_top;
    sem_points.push_back({x(point.Theta), ys(std::min(sem, sem_top))});
  }
  return Element("path").Set("d", PathOf(info_points)).Set("class", "information").Empty() +
         Element("path").Set("d", PathOf(sem_points)).Set("class", "sem").Empty();
}

}  // namespace

std::string InformationChart(const ReportInput& input, const ReportLabels& l) {
  const std::vector<double> items = EstimatedDifficulties(input);
  if (items.empty()) return "";
  const Range xr = RangeAround(ScaleMeasures(input), 0.25, 2.0);
  const std::vector<InformationPoint> curve = InformationCurve(items, xr.Lo, xr.Hi, 200);
  const CurveBounds b = BoundsOf(curve);
  if (!(b.top_info > 0) || !std::isfinite(b.top_info)) return "";
  const Plot p{76, 864, 48, 310};
  const Range ir{0, NiceCeil(b.top_info)};
  // The standard error is drawn up to four times its least value.
  const Range sr{0, NiceCeil(std::min(b.high_sem, 4 * b.low_sem))};
  const Scale x{xr.Lo, xr.Hi, p.Left, p.Right};
  const Scale yi{ir.Lo, ir.Hi, p.Bottom, p.Top}, ys{sr.Lo, sr.Hi, p.Bottom, p.Top};
  std::string out = SvgOpen(940, 370, "info") + SvgHeading("info", l.InfoTitle, l.InfoDesc);
  out += ReferenceBars(input, xr, p, x);
  out += HorizontalAxis(p, xr, x, l.Ability);
  out += SideAxis(p, ir, yi, l.Information, false);
  out += SideAxis(p, sr, ys, l.Sem, true);
  out += Curves(curve, x, yi, ys, sr.Hi);
  return out + InfoLegend(p, l) + "</svg>";
}

}  // namespace prox
