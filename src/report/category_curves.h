// The category probability curves of the HTML report (report/html_report.h)
// for items of ordered categories: small multiples, one chart per item in a
// grid that wraps, every chart on the same logit scale.
//
// Each chart draws P(X = h | theta), h = 0..Top, from the item's Andrich
// thresholds: P(X = h) is proportional to exp(h theta - tau_1 - ... - tau_h),
// so the curves of h-1 and h cross where theta = tau_h. Each threshold is
// marked there, a vertical line from the axis up to the crossing; a
// disordered threshold (below the one before it, report_views.h) is drawn
// dashed in a warm colour and carries "!", and its chart's caption says
// "disordered" in words, so the marking does not rest on colour. Curves
// differ in dash pattern and lightness as well as hue, and each carries its
// category's answer at its peak. An item out of the analysis, or without
// thresholds, gets a card that says why instead of a chart.
//
// Hooks for tests and scripts: each item's cell is a <figure> of class
// "category-chart" with data-item (its number) and data-disordered ("true"
// or "false"), or of class "category-chart aside" with data-item-status; each
// curve a <path> of class "category-curve" with data-category (h); each
// threshold mark a <g> of class "threshold-mark" (plus " disordered") with
// data-threshold (h) and data-x (its x in the chart, one decimal).
#ifndef PROX_REPORT_CATEGORY_CURVES_H_
#define PROX_REPORT_CATEGORY_CURVES_H_

#include <string>
#include <vector>

#include "report/chart_scale.h"
#include "report/html_report.h"
#include "texts/catalogue.h"

namespace prox {

// P(X = h | theta), h = 0..thresholds.size(), for the Andrich thresholds;
// summed from the most probable category so that no term overflows.
std::vector<double> CategoryProbabilities(const std::vector<double>& thresholds, double theta);

// The logit range every chart shares: around the items' thresholds and
// locations, at least 6 logits wide.
Range CurvesRange(const ReportInput& input);

// The width and height of one chart, in pixels, and where its plot lies.
inline constexpr double kCurveWidth = 232, kCurveHeight = 150;
inline constexpr double kCurveLeft = 30, kCurveRight = 224, kCurveTop = 14, kCurveBottom = 118;

// The x of theta in every chart.
Scale CurvesScale(Range range);

// The section's content: the legend and the grid of charts, one per item in
// item order. Empty when no item has thresholds.
std::string CategoryCurves(const ReportInput& input, const ReportLabels& l);

}  // namespace prox

#endif  // PROX_REPORT_CATEGORY_CURVES_H_
