/*
 * Draws the item fit chart as SVG text. FitChart first collects the items that pass HasFit to set
 * the two scales, then goes through the items again to draw their markers, and adds labels and
 * legend last. HasFit guards the optional values that FitMarker reads without checking, so the
 * same test must stand before both passes. SVG paints in document order, so the order in which
 * pieces are appended decides what covers what.
 */
#include "report/fit_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "report/chart_axes.h"
#include "report/html_text.h"
#include "report/report_views.h"
#include "report/svg_markup.h"

namespace prox {
namespace {

std::string Int(std::int64_t value) { return std::to_string(value); }

// The item must have a measure and the chosen mean square. A circle is placed by its centre and a
// square by its corner, so the 6 px square is moved back by 3 to be centred on the same point.
std::string FitMarker(const ReportItem& item, const Scale& x, const Scale& y, bool infit,
                      const ReportLabels& l) {
  const double msq = infit ? *item.InfitMsq : *item.OutfitMsq;
  const double cx = x(*item.Measure), cy = y(msq);
  const std::string caption =
      ItemCaption(l, item) + ": " + (infit ? l.Infit : l.Outfit) + " " + FormatFixed(msq, 2);
  Element e(infit ? "circle" : "rect");
  if (infit) {
    e.Set("cx", cx).Set("cy", cy).Set("r", 3.2).Set("class", "fit-infit");
  } else {
    e.Set("x", cx - 3)
        .Set("y", cy - 3)
        .Set("width", 6.0)
        .Set("height", 6.0)
        .Set("class", "fit-outfit");
  }
  return e.Set("data-item", Int(item.Number)).With(Title(caption));
}

// The worst misfits, at most 40, so labels stay readable.
std::vector<std::size_t> LabelledMisfits(const std::vector<ReportItem>& items) {
  std::vector<std::pair<double, std::size_t>> worst;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // An item without a finite measure has no place on the horizontal axis and gets no label.
    if (!Misfits(items[i]) || !Finite(items[i].Measure)) continue;
    double badness = 0;
    for (const auto msq : {Finite(items[i].InfitMsq), Finite(items[i].OutfitMsq)}) {
      // The distance from 1 is taken on the log scale, so 2.0 and 0.5 count as equally bad, both
      // 0.69. The larger of the infit and outfit distances decides. A mean square of 0 is passed
      // over because it has no finite logarithm.
      if (msq && *msq > 0) badness = std::max(badness, std::abs(std::log(*msq)));
    }
    // Negated so that the ascending sort puts the worst first; equal values fall back to item
    // order.
    worst.push_back({-badness, i});
  }
  std::stable_sort(worst.begin(), worst.end());
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < worst.size() && k < 40; ++k) out.push_back(worst[k].second);
  return out;
}

std::string FitLegend(const Plot& p, const ReportLabels& l) {
  // The offsets below are fixed and do not follow the text's width. The band's label has about 138
  // px, from 28 to the circle at 170, so a longer translation would run into it.
  const double y = p.Top - 16;
  std::string out = "<g class=\"legend\">";
  out += Rect(p.Left, y - 6, 22, 12, "band");
  out += Label(p.Left + 28, y + 4, l.Band, "start");
  out += Element("circle")
             .Set("cx", p.Left + 170)
             .Set("cy", y)
             .Set("r", 3.2)
             .Set("class", "fit-infit")
             .Empty();
  out += Label(p.Left + 178, y + 4, l.Infit, "start");
  out += Element("rect")
             .Set("x", p.Left + 247)
             .Set("y", y - 3)
             .Set("width", 6.0)
             .Set("height", 6.0)
             .Set("class", "fit-outfit")
             .Empty();
  out += Label(p.Left + 258, y + 4, l.Outfit, "start");
  return out + "</g>";
}

// Labels beside the worst misfits, leaving out any that would overlap one
// already placed.
std::string MisfitLabels(const std::vector<ReportItem>& items, const Scale& x, const Scale& y) {
  struct Box {
    double x0, y0, x1, y1;
  };
  std::vector<Box> placed;
  std::string out;
  for (const std::size_t i : LabelledMisfits(items)) {
    const ReportItem& item = items[i];
    // A missing mean square counts as 1, the expected value, and so never decides where the label
    // goes.
    const double infit = Finite(item.InfitMsq).value_or(1),
                 outfit = Finite(item.OutfitMsq).value_or(1);
    // A value above 1.3 wins over a low one: with infit 1.5 and outfit 0.5 the label goes above
    // the marker at 1.5. Otherwise it goes below the smaller value.
    const bool high = std::max(infit, outfit) > 1.3;
    const double msq = high ? std::max(infit, outfit) : std::min(infit, outfit);
    const std::string text = Int(item.Number);
    // Only the upper left corner is set here. The next line adds the size, estimated at 6.5 px a
    // digit and 11 px high, so "27" takes 14 px.
    const Box box{x(*item.Measure) + 4, y(msq) + (high ? -15 : 5), 0, 0};
    const Box full{box.x0, box.y0, box.x0 + 6.5 * text.size() + 1, box.y0 + 11};
    const bool overlaps = std::any_of(placed.begin(), placed.end(), [&](const Box& b) {
      // Labels side by side need 4 px between them, while labels one above the other may touch.
      return full.x0 < b.x1 + 4 && b.x0 < full.x1 + 4 && full.y0 < b.y1 && b.y0 < full.y1;
    });
    if (overlaps) continue;
    // Labels come worst first, so when two collide the worse misfit keeps its place. The other is
    // dropped, not moved.
    placed.push_back(full);
    out += Label(full.x0, full.y1 - 2, text, "start", "misfit-label");
  }
  return out;
}

bool HasFit(const ReportItem& item) {
  return item.Status == ReportItemStatus::kEstimated && Finite(item.Measure) &&
         Finite(item.InfitMsq) && Finite(item.OutfitMsq);
}

}  // namespace

std::string FitChart(const ReportInput& input, const ReportLabels& l) {
  std::vector<double> measures;
  // Starting at 2.0 keeps the vertical axis at least that long when all items fit well.
  double highest = 2.0;
  for (const ReportItem& item : input.Items) {
    if (!HasFit(item)) continue;
    measures.push_back(*item.Measure);
    highest = std::max({highest, *item.InfitMsq, *item.OutfitMsq});
  }
  if (measures.empty()) return "<p class=\"notice\">" + EscapeMarkup(l.FitNone) + "</p>";
  const Plot p{76, 900, 48, 330};
  const Range xr = RangeAround(measures, 0.25, 2.0);
  // Rounds up to the next half and stops at 4: a highest value of 2.3 gives 2.5, and 5.2 gives
  // 4.0.
  const Range yr{0.0, std::min(std::ceil(highest * 2) / 2, 4.0)};
  const Scale x{xr.Lo, xr.Hi, p.Left, p.Right};
  // SVG heights grow downwards, so the low end of the range is tied to the bottom. For the same
  // reason the band below starts at y(1.3), its upper edge.
  const Scale y{yr.Lo, yr.Hi, p.Bottom, p.Top};
  std::string out = SvgOpen(940, 390, "fit") + SvgHeading("fit", l.FitTitle, l.FitDesc);
  out += Rect(p.Left, y(1.3), p.Right - p.Left, y(0.7) - y(1.3), "band");
  // Items of ordered categories stand at their locations.
  const std::string along =
      OrderedCategories(input) ? std::string(l.Location) + " (" + l.Logits + ")" : l.Difficulty;
  out += HorizontalAxis(p, xr, x, along);
  out += SideAxis(p, yr, y, l.MeanSquare, false);
  out += Line(p.Left, y(1.0), p.Right, y(1.0), "reference");
  // Kept in two strings so that the infit circles are painted over all the outfit squares, not
  // just over their own item's.
  std::string outfit, infit;
  for (const ReportItem& item : input.Items) {
    if (!HasFit(item)) continue;
    outfit += FitMarker(item, x, y, false, l);
    infit += FitMarker(item, x, y, true, l);
  }
  out += "<g class=\"outfit\">" + outfit + "</g><g class=\"infit\">" + infit + "</g>";
  out += "<g class=\"misfits\">" + MisfitLabels(input.Items, x, y) + "</g>" + FitLegend(p, l);
  return out + "</svg>";
}

}  // namespace prox
