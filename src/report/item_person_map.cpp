#include "report/item_person_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "report/chart_scale.h"
#include "report/html_text.h"
#include "report/report_views.h"
#include "report/svg_markup.h"

namespace prox {
namespace {

constexpr double kMapTop = 76, kMapBottom = 596, kMapHeight = 700;
constexpr double kRowHeight = 12;
constexpr double kHighRow = kMapTop - 30, kLowRow = kMapBottom + 34;  // beyond the axis
// The histogram's left margin holds the longest bar's count; the item area
// ends at the right margin.
constexpr double kBarsLeft = 60, kItemsRight = kMapWidth - 10;
// From the bars' end: the persons' mean marks, the tick labels, the axis,
// the items' mean marks and the item area.
constexpr double kPersonMarks = 10, kTickLabels = 38, kAxis = 48, kItemMarks = 59, kItems = 74;
// The item area is at least this wide (room for the captions of the rows of
// items set aside) and at most this (the histogram keeps 160 pixels).
constexpr double kLeastItemArea = 150, kMostItemArea = kItemsRight - kBarsLeft - 160 - kItems;

std::string Int(std::int64_t value) { return std::to_string(value); }

Range MapRange(const ReportInput& input) { return RangeAround(ScaleMeasures(input), 0.25, 2.0); }

Scale MapScale(Range range) { return {range.lo, range.hi, kMapBottom, kMapTop}; }

// Where each item goes: a row per 12 pixels, items of a row side by side in
// the order of their measures; set-aside items without a measure get a row
// above (all wrong: harder than any) or below (all right) the axis.
struct Placement {
  std::size_t item;
  double y;
  int column;
};

std::vector<Placement> PlaceItems(const std::vector<ReportItem>& items, const Scale& y) {
  std::vector<std::pair<double, std::size_t>> order;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ReportItem& item = items[i];
    double row_y = 0;
    if (Finite(item.measure)) {
      row_y = kMapTop + kRowHeight * std::round((y(*item.measure) - kMapTop) / kRowHeight);
    } else {
      row_y = item.status == ReportItemStatus::kAllRight ? kLowRow : kHighRow;
    }
    order.push_back({row_y, i});
  }
  std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const double ma = Finite(items[a.second].measure).value_or(0);
    const double mb = Finite(items[b.second].measure).value_or(0);
    return ma < mb;
  });
  std::vector<Placement> out;
  int column = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    column = (k > 0 && order[k].first == order[k - 1].first) ? column + 1 : 0;
    out.push_back({order[k].second, order[k].first, column});
  }
  return out;
}

bool OutsideAxis(double row_y) { return row_y < kMapTop || row_y > kMapBottom; }

MapLayout LayOut(const ReportInput& input, const std::vector<Placement>& places, const Labels& l) {
  int most = 1, widest = 1;
  bool captions = false;
  for (const Placement& p : places) {
    most = std::max(most, p.column + 1);
    captions = captions || OutsideAxis(p.y);
  }
  for (const ReportItem& item : input.items) {
    widest = std::max<int>(widest, Int(item.number).size());
  }
  MapLayout m;
  const double label_cell = 14.0 + 6.4 * widest;
  const double room = kMostItemArea - 4;
  m.labelled = most * label_cell <= room;
  m.cell = m.labelled ? label_cell : std::min(9.0, room / most);
  m.radius = m.labelled ? 3.0 : Clamp(m.cell / 2 - 0.3, 0.6, 3.0);
  const double longest_caption =
      6.0 * std::max(std::strlen(l.status_all_wrong), std::strlen(l.status_all_right)) + 20;
  const double needed = 4 + most * m.cell + (captions ? longest_caption : 0);
  const double area = Clamp(needed, kLeastItemArea, kMostItemArea);
  m.items_left = kItemsRight - area;
  m.axis = m.items_left - kItems + kAxis;
  m.bar_right = m.items_left - kItems;
  m.bar_length = m.bar_right - kBarsLeft;
  return m;
}

std::string VerticalAxis(const MapLayout& m, Range range, const Scale& y, const Labels& l) {
  std::string out = Line(m.axis, kMapTop, m.axis, kMapBottom, "axis");
  const int decimals = TickDecimals(range, 10);
  const double tick_labels = m.bar_right + kTickLabels;
  for (const double t : Ticks(range, 10)) {
    out += Line(m.axis - 4, y(t), m.axis + 4, y(t), "axis");
    out += Line(m.items_left - 4, y(t), kItemsRight, y(t), "grid");
    out += Label(tick_labels, y(t) + 4, FormatFixed(t, decimals), "end", "tick");
  }
  out += Label(m.axis, kMapTop - 12, l.logits, "middle", "axis-label");
  return out;
}

std::string MeanMarks(const ReportMoments& m, const Scale& y, double x, const char* side) {
  if (!Finite(m.mean)) return "";
  std::string out;
  const auto mark = [&](double v, const char* letter, const char* css) {
    out += Element("g")
               .Set("class", css)
               .Set("data-side", side)
               .With(Line(x - 5, y(v), x + 5, y(v), "mark-line") +
                     Label(x, y(v) - 2.5, letter, "middle", "mark"));
  };
  mark(*m.mean, "M", "mean-mark");
  if (Finite(m.sd) && *m.sd > 0) {
    mark(*m.mean - *m.sd, "S", "sd-mark");
    mark(*m.mean + *m.sd, "S", "sd-mark");
  }
  return out;
}

std::string BarCaption(const Bin& bin, const Labels& l) {
  if (bin.extreme == ReportExtreme::kNone) {
    return FormatFixed(bin.lo, 2) + " \xE2\x80\xA6 " + FormatFixed(bin.hi, 2) + ": " +
           Int(bin.count) + " " + l.subjects_unit;
  }
  const bool low = bin.extreme == ReportExtreme::kLow;
  return std::string(l.extreme_score) + " (" + (low ? l.extreme_low : l.extreme_high) +
         "): " + Int(bin.count) + " " + l.subjects_unit + ", " + FormatFixed(bin.lo, 2) + " " +
         l.logits;
}

std::string HistogramBars(const MapLayout& m, const std::vector<Bin>& bins, const Scale& y,
                          const Labels& l, std::string_view hatch) {
  std::int64_t most = 1;
  for (const Bin& bin : bins) most = std::max(most, bin.count);
  std::string out;
  for (const Bin& bin : bins) {
    const bool extreme = bin.extreme != ReportExtreme::kNone;
    double top = y(bin.hi), bottom = y(bin.lo);
    if (extreme) {
      const double row = bin.extreme == ReportExtreme::kLow ? kLowRow : kHighRow;
      top = row - 6;
      bottom = row + 6;
    }
    const double thickness = std::max(bottom - top - 1.0, 1.0);
    const double least = extreme ? 14.0 : 1.5;
    const double length = std::max(m.bar_length * double(bin.count) / double(most), least);
    Element bar("rect");
    bar.Set("x", m.bar_right - length)
        .Set("y", top + 0.5)
        .Set("width", length)
        .Set("height", thickness)
        .Set("class", "person-bin")
        .Set("data-count", Int(bin.count));
    std::string count = Int(bin.count);
    if (extreme) {
      const bool low = bin.extreme == ReportExtreme::kLow;
      bar.Set("data-extreme", low ? "low" : "high").Set("fill", "url(#" + std::string(hatch) + ")");
      count += std::string(" (") + (low ? l.extreme_low : l.extreme_high) + ")";
    }
    out += bar.With(Title(BarCaption(bin, l)));
    if (thickness >= 8 || extreme) {
      out +=
          Label(m.bar_right - length - 4, top + 0.5 + thickness / 2 + 3.5, count, "end", "count");
    }
  }
  return out;
}

std::string ItemMarker(const ReportItem& item, const Labels& l, double x, double y, double radius,
                       bool labelled) {
  std::string shape;
  if (item.status == ReportItemStatus::kAllRight || item.status == ReportItemStatus::kAllWrong) {
    const double r = radius + 0.8;
    const std::vector<std::pair<double, double>> corners = {
        {x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
    shape = Element("path").Set("d", PathOf(corners) + "Z").Set("class", "aside").Empty();
  } else {
    shape = Element("circle").Set("cx", x).Set("cy", y).Set("r", radius).Empty();
  }
  const std::string caption = std::string(l.item) + " " + Int(item.number) + ": " +
                              FormatFixed(item.measure, 2) + " " + l.logits + " (" +
                              StatusLabel(l, item.status) + ")";
  std::string label;
  if (labelled) label = Label(x + radius + 2.5, y + 3.5, Int(item.number), "start", "item-label");
  return Element("g")
      .Set("class", "item-marker")
      .Set("data-item", Int(item.number))
      .Set("data-status", ItemStatusName(item.status))
      .With(Title(caption) + shape + label);
}

std::string ItemMarkers(const ReportInput& input, const MapLayout& m,
                        const std::vector<Placement>& places, const Labels& l) {
  const double start = m.items_left + 4;
  std::string out;
  std::map<double, double> row_end;  // rows outside the axis: where their caption goes
  for (const Placement& p : places) {
    const double x = start + m.radius + p.column * m.cell;
    out += ItemMarker(input.items[p.item], l, x, p.y, m.radius, m.labelled);
    if (OutsideAxis(p.y)) row_end[p.y] = x + m.cell;
  }
  for (const auto& [row_y, x] : row_end) {
    const char* what = row_y < kMapTop ? l.status_all_wrong : l.status_all_right;
    out += Label(x + 8, row_y + 3.5, std::string("(") + what + ")", "start", "note-label");
  }
  return out;
}

std::string MapLegend(const Labels& l, bool labelled, std::string_view hatch) {
  const double y = kMapHeight - 26;
  std::string out = "<g class=\"legend\">";
  out += Element("circle")
             .Set("cx", 40.0)
             .Set("cy", y)
             .Set("r", 3.5)
             .Set("class", "legend-item")
             .Empty();
  out += Label(50, y + 4, l.item, "start");
  out += Element("path")
             .Set("d", "M140 " + FormatCoord(y - 4.5) + "l4.5 4.5l-4.5 4.5l-4.5 -4.5Z")
             .Set("class", "aside")
             .Empty();
  out += Label(150, y + 4, l.item_set_aside, "start");
  out += Rect(290, y - 6, 22, 12, "legend-bin");
  out += Element("rect")
             .Set("x", 320.0)
             .Set("y", y - 6)
             .Set("width", 22.0)
             .Set("height", 12.0)
             .Set("fill", "url(#" + std::string(hatch) + ")")
             .Set("class", "legend-extreme")
             .Empty();
  out += Label(350, y + 4, l.extreme_score, "start");
  out += Label(520, y + 4, l.mean_sd, "start");
  if (!labelled) {
    out += Label(kItemsRight, y + 20, std::string("(") + l.numbers_in_table + ")", "end");
  }
  return out + "</g>";
}

}  // namespace

MapLayout LayOutMap(const ReportInput& input) {
  return LayOut(input, PlaceItems(input.items, MapScale(MapRange(input))),
                LabelsFor(input.language));
}

std::string ItemPersonMap(const ReportInput& input, const Labels& l) {
  const Range range = MapRange(input);
  const Scale y = MapScale(range);
  const std::vector<Placement> places = PlaceItems(input.items, y);
  const MapLayout m = LayOut(input, places, l);
  const std::vector<Bin> bins = PersonBins(input, range);
  const char* hatch = "map-hatch";
  std::string out = SvgOpen(kMapWidth, kMapHeight, "map");
  out += SvgHeading("map", l.map_title, l.map_desc);
  out += HatchPattern(hatch);
  out += Label(m.bar_right, 30, std::string(l.persons_side) + " (" + Int(SubjectsIn(bins)) + ")",
               "end", "side-title");
  out += Label(m.items_left, 30, std::string(l.items_side) + " (" + Int(input.items.size()) + ")",
               "start", "side-title");
  out += VerticalAxis(m, range, y, l);
  out += "<g class=\"histogram\">" + HistogramBars(m, bins, y, l, hatch) + "</g>";
  out += MeanMarks(input.person_moments, y, m.bar_right + kPersonMarks, "persons");
  out += MeanMarks(input.item_moments, y, m.bar_right + kItemMarks, "items");
  out += "<g class=\"items\">" + ItemMarkers(input, m, places, l) + "</g>";
  out += MapLegend(l, m.labelled, hatch);
  return out + "</svg>";
}

}  // namespace prox
