/*
 * Turns each item's thresholds into an HTML figure with an SVG chart of its category
 * probabilities. CategoryCurves first derives one logit range from all items that can be drawn,
 * then gives each item, in order, a chart on that range or a card with its status. Within a chart
 * the axes, marks and curves share the same two scales, and marks and curves take their heights
 * from the same CategoryProbabilities, which is why a mark ends where two curves cross. Each
 * helper returns a string, and the caller joins them.
 */
#include "report/category_curves.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "report/html_text.h"
#include "report/report_views.h"
#include "report/svg_markup.h"

namespace prox {
namespace {

// Both ends are included, so 97 points make 96 steps; over a plot 194 wide that is about 2 units a
// step.
constexpr int kSamples = 97;  // points along each curve
// Styles repeat from here on: category 6 is drawn like category 0, and only its label tells them
// apart.
constexpr int kCurveStyles = 6;

std::string Int(std::int64_t value) { return std::to_string(value); }

// One NaN or infinite threshold is enough to send the item to a card, which keeps such values out
// of the shared range and the exponentials.
bool HasCurves(const ReportItem& item) {
  if (item.Status != ReportItemStatus::kEstimated || item.Thresholds.empty()) return false;
  return std::all_of(item.Thresholds.begin(), item.Thresholds.end(),
                     [](double t) { return std::isfinite(t); });
}

// The pixel ends are reversed because y grows downwards in SVG: probability 0 lies at 118, 0.5 at
// 66 and 1 at 14.
Scale ProbabilityScale() { return {0, 1, kCurveBottom, kCurveTop}; }

// The answer of category h, as the curves' labels and the tables name it.
int AnswerOf(const ReportItem& item, std::size_t h) {
  // An item whose categories are not listed, or too few, falls back to the category's index as its
  // answer.
  return h < item.Categories.size() ? item.Categories[h].Value : static_cast<int>(h);
}

std::string Axes(Range range, const Scale& x, const Scale& y) {
  std::string out;
  const int decimals = TickDecimals(range, 5);
  for (const double t : Ticks(range, 5)) {
    out += Line(x(t), kCurveTop, x(t), kCurveBottom, "grid");
    out += Label(x(t), kCurveBottom + 13, FormatFixed(t, decimals), "middle", "tick");
  }
  // Probability 0 gets a label but no grid line, since the horizontal axis is drawn there.
  for (const double p : {0.0, 0.5, 1.0}) {
    if (p > 0) out += Line(kCurveLeft, y(p), kCurveRight, y(p), "grid");
    out += Label(kCurveLeft - 4, y(p) + 3.5, FormatFixed(p, 1), "end", "tick");
  }
  out += Line(kCurveLeft, kCurveBottom, kCurveRight, kCurveBottom, "axis");
  out += Line(kCurveLeft, kCurveTop, kCurveLeft, kCurveBottom, "axis");
  out += Label(kCurveRight, kCurveBottom + 26, "\xCE\xB8", "end", "tick");
  return out;
}

// Every curve, each with its category's answer at its peak.
std::string Curves(const ReportItem& item, const Scale& x, const Scale& y) {
  const std::size_t categories = item.Thresholds.size() + 1;
  std::vector<std::vector<std::pair<double, double>>> points(categories);
  // Starting at -1 lets the first sample replace it even when its probability is 0. The strict
  // comparison below keeps the leftmost of equal peaks.
  std::vector<std::pair<double, double>> peak(categories, {0.0, -1.0});
  for (int s = 0; s < kSamples; ++s) {
    const double px = kCurveLeft + (kCurveRight - kCurveLeft) * s / (kSamples - 1);
    // Samples are spaced evenly in x and mapped back to theta by inverting the scale. At s = 48,
    // px is 30 + 194 / 2 = 127 and theta is the middle of the range.
    const double theta = x.d0 + (x.d1 - x.d0) * (px - x.p0) / (x.p1 - x.p0);
    const std::vector<double> p = CategoryProbabilities(item.Thresholds, theta);
    for (std::size_t h = 0; h < categories; ++h) {
      points[h].push_back({px, y(p[h])});
      if (p[h] > peak[h].second) peak[h] = {px, p[h]};
    }
  }
  std::string curves, labels;
  for (std::size_t h = 0; h < categories; ++h) {
    const std::string style = "category-curve curve-" + Int(h % kCurveStyles);
    curves += Element("path")
                  .Set("d", PathOf(points[h]))
                  .Set("class", style)
                  .Set("data-category", Int(h))
                  .Empty();
    // The lowest and highest categories peak at the plot's ends, so their labels are pulled in by
    // 6, from x = 30 to 36 for category 0. A peak near probability 1 would put its label at y =
    // 10, above the plot; the max holds it at 21.
    const double lx = Clamp(peak[h].first, kCurveLeft + 6, kCurveRight - 6);
    labels += Label(lx, std::max(y(peak[h].second) - 4, kCurveTop + 7), Int(AnswerOf(item, h)),
                    "middle", "curve-label");
  }
  // Labels follow all the paths so that no curve is painted over a label.
  return curves + labels;
}

std::string ThresholdMarks(const ReportItem& item, const Scale& x, const Scale& y,
                           const ReportLabels& l) {
  const std::vector<bool> disordered = DisorderedThresholds(item.Thresholds);
  std::string out;
  for (std::size_t i = 0; i < item.Thresholds.size(); ++i) {
    const double tau = item.Thresholds[i];
    const double px = x(tau);
    // At theta = tau, categories i and i + 1 are equally probable, so either gives the height of
    // the crossing. With a single threshold that is 0.5, y = 66.
    const double py = y(CategoryProbabilities(item.Thresholds, tau)[i]);
    const std::string caption = ItemCaption(l, item) + ": \xCF\x84" + Int(i + 1) + " = " +
                                FormatFixed(tau, 2) + " " + l.Logits + " (" +
                                (disordered[i] ? l.DisorderedMark : l.ThresholdMark) + ")";
    std::string mark = Title(caption) + Line(px, kCurveBottom, px, py, "threshold-line");
    if (disordered[i]) mark += Label(px, py - 3, "!", "middle", "disordered-flag");
    out += Element("g")
               .Set("class", disordered[i] ? "threshold-mark disordered" : "threshold-mark")
               .Set("data-threshold", Int(i + 1))
               .Set("data-x", FormatCoord(px))
               .With(mark);
  }
  return out;
}

std::string Chart(const ReportItem& item, Range range, const ReportLabels& l) {
  const Scale x = CurvesScale(range);
  const Scale y = ProbabilityScale();
  const std::string id = "curves-" + Int(item.Number);
  std::string desc;
  for (std::size_t i = 0; i < item.Thresholds.size(); ++i) {
    desc += (i > 0 ? ", \xCF\x84" : "\xCF\x84") + Int(i + 1) + " = " +
            FormatFixed(item.Thresholds[i], 2);
  }
  std::string svg = SvgOpen(kCurveWidth, kCurveHeight, id);
  svg += SvgHeading(id, ItemCaption(l, item), desc);
  // SVG paints in document order: the grid lies lowest, then the marks, then the curves with their
  // labels.
  svg += Axes(range, x, y) + ThresholdMarks(item, x, y, l) + Curves(item, x, y) + "</svg>";
  std::string caption = "<span class=\"curve-name\">" + EscapeMarkup(ItemCaption(l, item)) +
                        "</span><span class=\"curve-location\">" + EscapeMarkup(l.Location) + " " +
                        FormatFixed(item.Measure, 2);
  if (item.Disordered) {
    caption += " \xC2\xB7 <span class=\"disordered-label\">! " + EscapeMarkup(l.DisorderedItem) +
               "</span>";
  }
  caption += "</span>";
  return Element("figure")
      .Set("class", "category-chart")
      .Set("data-item", Int(item.Number))
      .Set("data-disordered", item.Disordered ? "true" : "false")
      .With("<figcaption>" + caption + "</figcaption>" + svg);
}

std::string Aside(const ReportItem& item, const ReportLabels& l) {
  return Element("figure")
      .Set("class", "category-chart aside")
      .Set("data-item", Int(item.Number))
      .Set("data-item-status", ItemStatusName(item.Status))
      .With("<figcaption><span class=\"curve-name\">" + EscapeMarkup(ItemCaption(l, item)) +
            "</span></figcaption><p class=\"curve-note\">" +
            EscapeMarkup(StatusLabel(l, item.Status)) + "</p>");
}

std::string Legend(const ReportLabels& l) {
  std::string svg = Element("svg")
                        .Set("xmlns", "http://www.w3.org/2000/svg")
                        .Set("viewBox", "0 0 460 22")
                        .Set("width", 460.0)
                        .Set("height", 22.0)
                        .Set("aria-hidden", "true")
                        .Open();
  // These marks are drawn by hand, so their classes must stay the same as those in ThresholdMarks
  // for the legend to look like the charts. The second line stops at y = 8 to leave room for its
  // "!".
  svg += "<g class=\"threshold-mark\">" + Line(10, 20, 10, 4, "threshold-line") + "</g>";
  svg += Label(18, 15, l.ThresholdMark, "start");
  svg += "<g class=\"threshold-mark disordered\">" + Line(200, 20, 200, 8, "threshold-line") +
         Label(200, 7, "!", "middle", "disordered-flag") + "</g>";
  svg += Label(208, 15, l.DisorderedMark, "start");
  return "<div class=\"curves-legend\">" + svg + "</svg></div>";
}

}  // namespace

std::vector<double> CategoryProbabilities(const std::vector<double>& thresholds, double theta) {
  std::vector<double> log_term(thresholds.size() + 1, 0.0);
  for (std::size_t h = 1; h < log_term.size(); ++h) {
    // Each category adds theta minus its threshold to the logarithm of the one before, starting
    // from 0. Thresholds -1 and 1 at theta 0 give 0, 1, 0.
    log_term[h] = log_term[h - 1] + theta - thresholds[h - 1];
  }
  // Subtracting the largest makes every exponent at most 0 and one of them exactly 0, so the sum
  // is at least 1 and the division is always defined; remote categories merely fade to 0. The
  // terms 0, 1, 0 become 0.368, 1, 0.368 and then 0.212, 0.576, 0.212. Without thresholds the
  // result is the single value 1.
  const double most = *std::max_element(log_term.begin(), log_term.end());
  double sum = 0;
  for (double& t : log_term) sum += (t = std::exp(t - most));
  for (double& t : log_term) t /= sum;
  return log_term;
}

Range CurvesRange(const ReportInput& input) {
  std::vector<double> values;
  for (const ReportItem& item : input.Items) {
    // Items shown as cards do not widen the range, even if they have a location.
    if (!HasCurves(item)) continue;
    values.insert(values.end(), item.Thresholds.begin(), item.Thresholds.end());
    if (Finite(item.Measure)) values.push_back(*item.Measure);
  }
  return RangeAround(values, 1.5, 6.0);
}

Scale CurvesScale(Range range) { return {range.Lo, range.Hi, kCurveLeft, kCurveRight}; }

std::string CategoryCurves(const ReportInput& input, const ReportLabels& l) {
  // Without this, a report with nothing to draw would still get a legend above a grid of cards.
  if (std::none_of(input.Items.begin(), input.Items.end(), HasCurves)) return "";
  const Range range = CurvesRange(input);
  std::string grid;
  for (const ReportItem& item : input.Items) {
    grid += HasCurves(item) ? Chart(item, range, l) : Aside(item, l);
  }
  return Legend(l) + "<div class=\"curves\">" + grid + "</div>";
}

}  // namespace prox
