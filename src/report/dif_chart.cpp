/*
 * Builds the report's DIF section as HTML text: summary cards, an inline SVG chart of each group's
 * measure with its interval, and a table of contrasts. DifSection joins the three. For the chart,
 * DifLayoutOf first fixes the scale, the row height and the top edge, and DifChart then places
 * rows, labels and marks by them. Group 0 is the reference throughout, and a group's index selects
 * its name, its shape and its place within a row.
 */
#include "report/dif_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "report/chart_axes.h"
#include "report/html_text.h"
#include "report/report_views.h"
#include "report/svg_markup.h"

namespace prox {
namespace {

constexpr double kWidth = 940;
constexpr double kPlotLeft = 220, kPlotRight = 870;
constexpr double kLegendLine = 18;
constexpr std::size_t kLegendPerLine = 4;
constexpr double kZ95 = 1.959963984540054;  // the normal's 97.5% point
// Also the size of the markup table in Shapes: raising it without adding markup there would leave
// empty shapes.
constexpr std::size_t kShapes = 6;

std::string Int(std::int64_t value) { return std::to_string(value); }
std::string Esc(std::string_view text) { return EscapeMarkup(text); }

std::size_t LegendLines(std::size_t groups) {
  // Rounds up: 4 groups take one line, 5 take two.
  return (groups + kLegendPerLine - 1) / kLegendPerLine;
}

// At most `most` characters of UTF-8 text, "…" after a cut.
std::string Shortened(std::string_view text, std::size_t most) {
  std::size_t chars = 0, i = 0;
  for (; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a cut never falls
    // inside one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // Reached only when one more character begins, so a text of exactly `most` characters stays
    // whole. The mark comes on top of the limit.
    if (chars == most) return std::string(text.substr(0, i)) + "\xE2\x80\xA6";
    ++chars;
  }
  return std::string(text);
}

// The interval's ends when the measure and its SE are there.
std::optional<std::array<double, 2>> Interval(const ReportDifMeasure& m) {
  const auto measure = Finite(m.Measure), se = Finite(m.Se);
  if (!measure || !se) return std::nullopt;
  // A measure of 1.00 with an SE of 0.50 gives about 0.02 to 1.98.
  return std::array<double, 2>{*measure - kZ95 * *se, *measure + kZ95 * *se};
}

// The shapes of the groups, centred on 0 0, each with its own fill and
// outline so that they differ in print as well.
std::string Shapes(std::size_t groups) {
  static constexpr std::array<std::string_view, kShapes> kMarkup = {
      R"(<circle r="4.2" fill="#1f3a5f" stroke="#1f3a5f" stroke-width="1"/>)",
      R"(<rect x="-3.8" y="-3.8" width="7.6" height="7.6" fill="#ffffff" stroke="#b0471b" stroke-width="1.8"/>)",
      R"(<path d="M0 -5L4.6 3.6L-4.6 3.6Z" fill="#2f7d4a" stroke="#1b4d2c" stroke-width="1"/>)",
      R"(<path d="M0 -5L5 0L0 5L-5 0Z" fill="#ffffff" stroke="#6b3f98" stroke-width="1.8"/>)",
      R"(<circle r="4" fill="#ffffff" stroke="#111111" stroke-width="1.8"/>)",
      R"(<rect x="-3.8" y="-3.8" width="7.6" height="7.6" fill="#777777" stroke="#333333" stroke-width="1"/>)",
  };
  std::string out = "<defs>";
  // Defines just the shapes in use; groups past the sixth reuse these through the remainder in
  // Mark.
  for (std::size_t g = 0; g < std::min(groups, kShapes); ++g) {
    out += "<g id=\"dif-shape-" + Int(static_cast<std::int64_t>(g)) + "\">" +
           std::string(kMarkup[g]) + "</g>";
  }
  return out + "</defs>";
}

std::string Mark(std::size_t group, double x, double y) {
  return Element("use")
      .Set("href", "#dif-shape-" + Int(static_cast<std::int64_t>(group % kShapes)))
      .Set("x", x)
      .Set("y", y)
      .Empty();
}

std::string GroupClass(std::size_t g) {
  // The same remainder as in Mark, so that line style and shape repeat together: group 6 looks
  // like group 0.
  return "dif-g" + Int(static_cast<std::int64_t>(g % kShapes));
}

std::string GroupLabel(const ReportDif& dif, std::size_t g, const ReportLabels& l) {
  std::string label = Shortened(dif.Groups[g].Name, 18);
  if (g == 0) label += " (" + std::string(l.DifReference) + ")";
  return label;
}

std::string Legend(const ReportDif& dif, const ReportLabels& l) {
  std::string out = "<g class=\"legend\">";
  for (std::size_t g = 0; g < dif.Groups.size(); ++g) {
    // Index 5 falls in the second column of the second line, at x 252 and y 34.
    const double x = 24 + 228.0 * static_cast<double>(g % kLegendPerLine);
    const double y = 16 + kLegendLine * static_cast<double>(g / kLegendPerLine);
    out += Line(x - 8, y, x + 8, y, ("dif-interval " + GroupClass(g)).c_str());
    out += Mark(g, x, y);
    out += Label(x + 14, y + 4, GroupLabel(dif, g, l), "start");
  }
  // The key to the flag and to the missing estimate takes the line after the groups. With 5 groups
  // it sits at y 52, and DifLayoutOf starts the plot at 68.
  const double y = 16 + kLegendLine * static_cast<double>(LegendLines(dif.Groups.size()));
  out += Rect(12, y - 7, 24, 13, "dif-flagged-row");
  out += Label(46, y + 4, std::string(l.DifFlag) + ": " + l.DifFlaggedTitle, "start");
  out += Label(kPlotLeft + 320, y + 4, std::string(kNoValue) + " " + l.DifNotEstimated, "start",
               "note-label");
  return out + "</g>";
}

// The scale spans every interval.
Range RangeOf(const ReportDif& dif) {
  std::vector<double> values;
  for (const ReportDifItem& item : dif.Items) {
    for (const ReportDifMeasure& m : item.Groups) {
      if (const auto interval = Interval(m)) {
        values.insert(values.end(), {(*interval)[0], (*interval)[1]});
      }
    }
  }
  // Without a single interval this still gives a usable range, -1 to 1. Interval ends outside the
  // range are drawn at the plot's edge by the scale.
  return RangeAround(values, 0.2, 2.0);
}

bool HasEveryEstimate(const ReportDifItem& item) {
  // An item with an empty group list counts as complete.
  return std::all_of(item.Groups.begin(), item.Groups.end(),
                     [](const ReportDifMeasure& m) { return Interval(m).has_value(); });
}

// The label is plain text; code that puts it straight into markup has to escape it.
std::string ItemLabel(const ReportDifItem& item) {
  std::string label = Int(item.Number);
  if (!item.Name.empty()) label += " " + Shortened(item.Name, 26);
  return label;
}

std::string MarkOf(const ReportDif& dif, const ReportDifItem& item, std::size_t g,
                   const DifChartLayout& layout, std::size_t row, const ReportLabels& l) {
  const auto interval = Interval(item.Groups[g]);
  // A group without an estimate leaves its place in the row empty, and DifChart puts a note in the
  // margin instead.
  if (!interval) return std::string();
  const double y = layout.MarkY(row, g);
  // Interval has found the measure present, so it can be read directly.
  const double x = layout.X(*item.Groups[g].Measure);
  const double x0 = layout.X((*interval)[0]), x1 = layout.X((*interval)[1]);
  // The caption gives the interval's own ends, even where the drawn line stops at the plot's edge.
  const std::string caption = std::string(l.Item) + " " + ItemLabel(item) + ", " +
                              dif.Groups[g].Name + ": " + FormatFixed(item.Groups[g].Measure, 2) +
                              " (" + l.Se + " " + FormatFixed(item.Groups[g].Se, 2) + ") [" +
                              FormatFixed((*interval)[0], 2) + ", " +
                              FormatFixed((*interval)[1], 2) + "]";
  const std::string css = "dif-interval " + GroupClass(g);
  // The shape comes last so that it is painted over its interval line and end caps.
  return Element("g")
      .Set("class", "dif-mark")
      .Set("data-item", Int(item.Number))
      .Set("data-group", Int(static_cast<std::int64_t>(g)))
      .With(Title(caption) + Line(x0, y, x1, y, css.c_str()) +
            Line(x0, y - 3, x0, y + 3, css.c_str()) + Line(x1, y - 3, x1, y + 3, css.c_str()) +
            Mark(g, x, y));
}

}  // namespace

double DifChartLayout::MarkY(std::size_t row, std::size_t group) const {
  // The groups divide the row into Groups + 1 equal gaps, which keeps marks off its borders: in a
  // row of 18 with two groups they lie 6 and 12 below its top.
  return Top + RowHeight * static_cast<double>(row) +
         RowHeight * static_cast<double>(group + 1) / static_cast<double>(Groups + 1);
}

DifChartLayout DifLayoutOf(const ReportDif& dif) {
  const Range range = RangeOf(dif);
  DifChartLayout layout;
  layout.X = Scale{range.Lo, range.Hi, kPlotLeft, kPlotRight};
  layout.Groups = dif.Groups.size();
  // From two groups on this keeps neighbouring marks exactly 6 pixels apart: three groups give a
  // height of 24 in 4 gaps.
  layout.RowHeight = std::max(18.0, 6.0 * static_cast<double>(layout.Groups) + 6);
  // Leaves room for the group lines of the legend and the key line below them, so it has to change
  // together with Legend.
  layout.Top = 32 + kLegendLine * static_cast<double>(LegendLines(layout.Groups));
  return layout;
}

std::string DifChart(const ReportDif& dif, const ReportLabels& l) {
  const DifChartLayout layout = DifLayoutOf(dif);
  // The layout keeps only the scale, while the axis needs the range as well; both come from the
  // same data and agree.
  const Range range = RangeOf(dif);
  const double bottom = layout.Top + layout.RowHeight * static_cast<double>(dif.Items.size());
  const Plot p{kPlotLeft, kPlotRight, layout.Top, bottom};
  // The 50 pixels under the plot hold the tick labels and the axis title.
  std::string out = SvgOpen(kWidth, bottom + 50, "dif") + SvgHeading("dif", l.DifTitle, l.DifDesc);
  out += Shapes(dif.Groups.size());
  // Collected apart because SVG paints in document order: the row backgrounds have to go under the
  // grid, and the marks over it, for all rows at once.
  std::string rows, labels, marks;
  for (std::size_t row = 0; row < dif.Items.size(); ++row) {
    const ReportDifItem& item = dif.Items[row];
    const double top = layout.Top + layout.RowHeight * static_cast<double>(row);
    const double middle = top + layout.RowHeight / 2;
    // The flag's background replaces the stripe, which otherwise falls on every second row.
    if (item.Flagged) {
      rows += Rect(4, top, kWidth - 8, layout.RowHeight, "dif-flagged-row");
    } else if (row % 2 == 1) {
      rows += Rect(4, top, kWidth - 8, layout.RowHeight, "dif-stripe");
    }
    labels += Element("text")
                  .Set("x", kPlotLeft - 10)
                  .Set("y", middle + 4)
                  .Set("text-anchor", "end")
                  .Set("class", item.Flagged ? "dif-label flagged" : "dif-label")
                  .With(Title(std::string(l.Item) + " " + Int(item.Number) +
                              (item.Name.empty() ? "" : " " + item.Name)) +
                        Esc(ItemLabel(item)));
    // The right margin holds one sign per row, and the flag goes first: a flagged item that also
    // lacks an estimate shows only the flag.
    if (item.Flagged) {
      labels += Element("text")
                    .Set("x", kPlotRight + 10)
                    .Set("y", middle + 4)
                    .Set("class", "dif-flag")
                    .Set("data-item", Int(item.Number))
                    .With(Esc(l.DifFlag));
    } else if (!HasEveryEstimate(item)) {
      labels += Element("text")
                    .Set("x", kPlotRight + 10)
                    .Set("y", middle + 4)
                    .Set("class", "note-label")
                    .Set("data-not-estimated", Int(item.Number))
                    .With(Title(l.DifNotEstimated) + std::string(kNoValue));
    }
    // MarkOf indexes both lists with g, so the shorter one sets the end.
    for (std::size_t g = 0; g < item.Groups.size() && g < dif.Groups.size(); ++g) {
      marks += MarkOf(dif, item, g, layout, row, l);
    }
  }
  out += "<g class=\"dif-rows\">" + rows + "</g>";
  out += HorizontalAxis(p, range, layout.X, l.Difficulty);
  out += Line(kPlotLeft, p.Top, kPlotLeft, p.Bottom, "axis");
  out += "<g class=\"dif-labels\">" + labels + "</g><g class=\"dif-marks\">" + marks + "</g>";
  out += Legend(dif, l);
  return out + "</svg>";
}

namespace {

// A p value: three decimals, "<0.001" below.
std::string PValue(std::optional<double> p) {
  const auto value = Finite(p);
  // Three decimals would show 0.0004 as 0.000. The text is escaped here, so callers insert the
  // result as markup.
  if (value && *value < 0.0005) return Esc("<0.001");
  return FormatFixed(value, 3);
}

const char* EtsName(EtsClass ets) {
  switch (ets) {
    case EtsClass::kA: return "A";
    case EtsClass::kB: return "B";
    case EtsClass::kC: return "C";
    case EtsClass::kNone: break;
  }
  // An en dash, for kNone and for a value outside the enumeration.
  return "\xE2\x80\x93";
}

std::string KeyRow(std::string_view key, std::string_view value) {
  // Only the key is escaped. The value goes in as markup, since escaping a PValue result again
  // would show its entity as text.
  return "<tr><td>" + Esc(key) + "</td><td class=\"num\">" + std::string(value) + "</td></tr>";
}

std::string Cards(const ReportDif& dif, const ReportLabels& l) {
  std::string groups;
  for (std::size_t g = 0; g < dif.Groups.size(); ++g) {
    groups += KeyRow(dif.Groups[g].Name + (g == 0 ? " (" + std::string(l.DifReference) + ")" : ""),
                     Int(dif.Groups[g].Subjects));
  }
  groups += KeyRow(l.DifUngrouped, Int(dif.Ungrouped));
  std::string lr;
  // The statistic alone decides: without it the df and p rows are dropped too, and a sentence
  // takes their place.
  if (Finite(dif.LrStatistic)) {
    lr = KeyRow("LR", FormatFixed(dif.LrStatistic, 2)) + KeyRow("df", Int(dif.LrDf)) +
         KeyRow("p", PValue(dif.LrP));
  } else {
    lr = "<tr><td>" + Esc(l.DifLrNone) + "</td></tr>";
  }
  std::string flagged;
  for (const ReportDifItem& item : dif.Items) {
    if (!item.Flagged) continue;
    flagged += "<li data-item=\"" + Int(item.Number) + "\">" + Esc(ItemLabel(item)) + " (" +
               Esc(l.DifHolmP) + " " + PValue(item.HolmP) + ")</li>";
  }
  // Keeps the card from showing an empty list.
  if (flagged.empty()) flagged = "<li>" + Esc(l.DifNoneFlagged) + "</li>";
  return "<div class=\"cards\"><div class=\"card\" id=\"dif-groups\"><h3>" + Esc(l.DifGroupedBy) +
         " " + Esc(dif.Column) + "</h3><table class=\"kv\">" + groups +
         "</table></div><div class=\"card\" id=\"dif-lr\"><h3>" + Esc(l.DifLrTest) +
         "</h3><table class=\"kv\">" + lr +
         "</table></div><div class=\"card\" id=\"dif-flagged\"><h3>" + Esc(l.DifFlaggedTitle) +
         "</h3><ul class=\"dif-list\">" + flagged + "</ul></div></div>";
}

std::string Table(const ReportDif& dif, const ReportLabels& l) {
  const std::size_t groups = dif.Groups.size();
  // With two groups there is a single contrast, so the item's own p column appears only from three
  // groups on.
  const bool omnibus = groups > 2;
  std::string out = "<div class=\"dif-wide\"><table class=\"data\" id=\"dif-contrasts\"><thead>";
  // The header has two rows. Cells with rowspan 2 cover both, while the measure and contrast
  // headings span the columns named in the second. Three groups make 15 columns: 2 for the item, 3
  // measures, 2 times 4 for the contrasts, the item's p and the flag.
  out += "<tr><th rowspan=\"2\">" + Esc(l.ItemsSide) + "</th><th rowspan=\"2\" class=\"text\">" +
         Esc(l.Name) + "</th><th colspan=\"" + Int(static_cast<std::int64_t>(groups)) + "\">" +
         Esc(l.Measure) + " (" + Esc(l.Se) + ")</th>";
  // Starts at 1 because each contrast is a group minus the reference. The colspan of 4 must match
  // the four cells written per contrast below.
  for (std::size_t g = 1; g < groups; ++g) {
    out += "<th colspan=\"4\" class=\"dif-focal\">" + Esc(Shortened(dif.Groups[g].Name, 22)) +
           " \xE2\x88\x92 " + Esc(Shortened(dif.Groups[0].Name, 22)) + "</th>";
  }
  if (omnibus) out += "<th rowspan=\"2\">" + Esc(l.DifHolmP) + "</th>";
  out += "<th rowspan=\"2\" class=\"text\">" + Esc(l.DifFlag) + "</th></tr><tr>";
  for (std::size_t g = 0; g < groups; ++g) {
    out += "<th>" + Esc(Shortened(dif.Groups[g].Name, 22)) + "</th>";
  }
  for (std::size_t g = 1; g < groups; ++g) {
    out += "<th class=\"dif-focal\">" + Esc(l.DifContrast) + "</th><th>" + Esc(l.Se) + "</th><th>" +
           Esc(l.DifHolmP) + "</th><th>" + Esc(l.DifEts) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportDifItem& item : dif.Items) {
    out += "<tr data-item=\"" + Int(item.Number) + "\"" +
           (item.Flagged ? " class=\"misfit\" data-flagged=\"true\"" : "") + "><td>" +
           Int(item.Number) + "</td><td class=\"text\">" + Esc(item.Name) + "</td>";
    for (std::size_t g = 0; g < groups; ++g) {
      // An item with fewer measures than groups is filled up with empty ones, so that its later
      // cells stay under their headings.
      const ReportDifMeasure m = g < item.Groups.size() ? item.Groups[g] : ReportDifMeasure{};
      out += Finite(m.Measure) ? "<td>" + FormatFixed(m.Measure, 2) + " <small>(" +
                                     FormatFixed(m.Se, 2) + ")</small></td>"
                               : "<td>" + std::string(kNoValue) + "</td>";
    }
    for (std::size_t g = 1; g < groups; ++g) {
      // Focal has no entry for the reference, so group g is found at g - 1; a missing entry is
      // filled up in the same way.
      const ReportDifContrast c =
          g - 1 < item.Focal.size() ? item.Focal[g - 1] : ReportDifContrast{};
      out += "<td class=\"dif-focal\">" + FormatFixed(c.Contrast, 2) + "</td><td>" +
             FormatFixed(c.Se, 2) + "</td><td>" + PValue(c.HolmP) + "</td><td>" + EtsName(c.Ets) +
             "</td>";
    }
    if (omnibus) out += "<td>" + PValue(item.HolmP) + "</td>";
    out += "<td class=\"text\">" + (item.Flagged ? Esc(l.DifFlag) : std::string()) + "</td></tr>";
  }
  return out + "</tbody></table></div>";
}

}  // namespace

std::string DifSection(const ReportDif& dif, const ReportLabels& l) {
  // Labels are escaped here, but Cards, DifChart and Table return finished markup that must not be
  // escaped again.
  return "<section id=\"dif\"><h2>" + Esc(l.DifTitle) + "</h2>" + Cards(dif, l) + "<figure>" +
         DifChart(dif, l) + "<figcaption>" + Esc(l.DifDesc) + "</figcaption></figure><h3>" +
         Esc(l.DifContrastsTitle) + "</h3>" + Table(dif, l) + "<p class=\"note\">" +
         Esc(l.DifNote) + "</p></section>";
}

}  // namespace prox
