/*
 * Draws persons and items on one vertical logit scale: a histogram growing leftwards from the
 * middle, and item markers on the right. PlaceItems gives each item a row and a column, LayOut
 * turns the column count and label widths into pixel positions, and the drawing helpers read both.
 * Scale, placements and layout must come from the same input, since markers, thresholds, bars and
 * ticks line up only through them. Extreme persons and items without a measure go to two rows
 * outside the axis, at fixed heights.
 */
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

// The axis is 520 pixels long; the space above it holds the side titles and the high row, the
// space below it the low row and the legend.
constexpr double kMapTop = 76, kMapBottom = 596, kMapHeight = 700;
constexpr double kRowHeight = 12;
// These are 46 and 630. OutsideAxis recognises the rows only by their lying beyond the axis, so
// they must stay outside kMapTop to kMapBottom.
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

// The information chart calls RangeAround with the same arguments, so both charts cover the same
// logits; change them together.
Range MapRange(const ReportInput& input) { return RangeAround(ScaleMeasures(input), 0.25, 2.0); }

// The low end maps to the bottom because SVG's y grows downwards. A larger measure thus has a
// smaller y.
Scale MapScale(Range range) { return {range.Lo, range.Hi, kMapBottom, kMapTop}; }

// Where each item goes: a row per 12 pixels, items of a row side by side in
// the order of their measures; set-aside items without a measure get a row
// above (all wrong: harder than any) or below (all right) the axis.
struct Placement {
  // Index into the input's item vector, not the item's printed number.
  std::size_t item;
  double y;
  int column;
};

// Computes a y for each item, sorts by it, then numbers the columns within each run of equal y.
// The result is in drawing order, top row first, not in input order. With own_columns the items
// that have a measure then get new columns.
std::vector<Placement> PlaceItems(const std::vector<ReportItem>& items, const Scale& y,
                                  bool own_columns) {
  std::vector<std::pair<double, std::size_t>> order;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ReportItem& item = items[i];
    double row_y = 0;
    if (Finite(item.Measure) && own_columns) {
      row_y = y(*item.Measure);  // on the same scale as its thresholds
    } else if (Finite(item.Measure)) {
      // Snaps to the nearest row: y = 200 is 10.33 rows down and becomes 76 + 120 = 196, y = 203
      // is 10.58 rows down and becomes 208. The bottom, 596, snaps to 592, so rounding does not
      // push an item past the axis.
      row_y = kMapTop + kRowHeight * std::round((y(*item.Measure) - kMapTop) / kRowHeight);
    } else {
      // Any status but kAllRight goes to the upper row here, not just kAllWrong.
      row_y = item.Status == ReportItemStatus::kAllRight ? kLowRow : kHighRow;
    }
    order.push_back({row_y, i});
  }
  std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    // Exact comparison works because items of one row get their y from the same whole row number
    // or the same constant.
    if (a.first != b.first) return a.first < b.first;
    // Items without a measure compare as equal, and the stable sort then keeps them in input
    // order.
    const double ma = Finite(items[a.second].Measure).value_or(0);
    const double mb = Finite(items[b.second].Measure).value_or(0);
    return ma < mb;
  });
  std::vector<Placement> out;
  int column = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Items snapped to 196, 196 and 208 get columns 0, 1 and 0.
    column = (k > 0 && order[k].first == order[k - 1].first) ? column + 1 : 0;
    out.push_back({order[k].second, order[k].first, column});
  }
  if (own_columns) {
    // Items of ordered categories stand in a column each, in the order of
    // their locations, so that each one's thresholds have room.
    std::vector<std::pair<double, std::size_t>> by_location;
    // The second value is the position in out, not the item's index, since it is out that gets
    // rewritten. Items without a measure are passed over and keep the columns counted along their
    // outer row.
    for (std::size_t k = 0; k < out.size(); ++k) {
      const auto m = Finite(items[out[k].item].Measure);
      if (m) by_location.push_back({*m, k});
    }
    std::stable_sort(by_location.begin(), by_location.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t c = 0; c < by_location.size(); ++c) {
      out[by_location[c].second].column = static_cast<int>(c);
    }
  }
  return out;
}

bool OutsideAxis(double row_y) { return row_y < kMapTop || row_y > kMapBottom; }

// Chooses cell width, marker size and the split between histogram and items. Numbers are printed
// beside the markers only if the fullest row fits with them; otherwise the cells shrink to share
// the room. The captions' lengths count as well, so the layout depends on the language of the
// labels.
MapLayout LayOut(const ReportInput& input, const std::vector<Placement>& places,
                 const ReportLabels& l) {
  // Both start at 1, so an input without items does not divide by zero below.
  int most = 1, widest = 1;
  bool captions = false;
  for (const Placement& p : places) {
    most = std::max(most, p.column + 1);
    captions = captions || OutsideAxis(p.y);
  }
  for (const ReportItem& item : input.Items) {
    widest = std::max<int>(widest, Int(item.Number).size());
  }
  MapLayout m;
  // Ten items in a row with two-digit numbers need 10 * (14 + 12.8) = 268 pixels to be labelled.
  const double label_cell = 14.0 + 6.4 * widest;
  const double room = kMostItemArea - 4;
  m.Labelled = most * label_cell <= room;
  // A column of thresholds needs more room than a bare marker.
  const double widest_bare = OrderedCategories(input) ? 16.0 : 9.0;
  m.Cell = m.Labelled ? label_cell : std::min(widest_bare, room / most);
  // Bare markers shrink with their cell: 9 pixels give the full radius 3, 5 pixels give 2.2, and
  // 0.6 is the least.
  m.Radius = m.Labelled ? 3.0 : Clamp(m.Cell / 2 - 0.3, 0.6, 3.0);
  // An estimate of 6 pixels a byte: strlen counts bytes, so a letter of two bytes reserves twice
  // the room.
  const double longest_caption =
      6.0 * std::max({std::strlen(l.StatusAllWrong), std::strlen(l.StatusAllRight),
                      OrderedCategories(input) ? std::strlen(l.ItemSetAside) : 0}) +
      20;
  // The 4 is the gap that ItemMarkers leaves before the first column, and has to match it.
  const double needed = 4 + most * m.Cell + (captions ? longest_caption : 0);
  const double area = Clamp(needed, kLeastItemArea, kMostItemArea);
  // Positions follow from the right edge: the item area takes what it needs and the histogram gets
  // the rest. The upper limit on the area is what guarantees the bars at least 160 pixels.
  m.ItemsLeft = kItemsRight - area;
  m.Axis = m.ItemsLeft - kItems + kAxis;
  m.BarRight = m.ItemsLeft - kItems;
  m.BarLength = m.BarRight - kBarsLeft;
  return m;
}

// Ticks and their labels stand between the two sides, while the grid lines cross the item area
// only. The decimals are chosen once for the whole range, so the tick labels agree in form.
std::string VerticalAxis(const MapLayout& m, Range range, const Scale& y, const ReportLabels& l) {
  std::string out = Line(m.Axis, kMapTop, m.Axis, kMapBottom, "axis");
  const int decimals = TickDecimals(range, 10);
  const double tick_labels = m.BarRight + kTickLabels;
  for (const double t : Ticks(range, 10)) {
    out += Line(m.Axis - 4, y(t), m.Axis + 4, y(t), "axis");
    out += Line(m.ItemsLeft - 4, y(t), kItemsRight, y(t), "grid");
    out += Label(tick_labels, y(t) + 4, FormatFixed(t, decimals), "end", "tick");
  }
  out += Label(m.Axis, kMapTop - 12, l.Logits, "middle", "axis-label");
  return out;
}

std::string MeanMarks(const ReportMoments& m, const Scale& y, double x, const char* side) {
  if (!Finite(m.Mean)) return "";
  std::string out;
  const auto mark = [&](double v, const char* letter, const char* css) {
    out += Element("g")
               .Set("class", css)
               .Set("data-side", side)
               .With(Line(x - 5, y(v), x + 5, y(v), "mark-line") +
                     Label(x, y(v) - 2.5, letter, "middle", "mark"));
  };
  mark(*m.Mean, "M", "mean-mark");
  // A deviation of 0 would print both S marks on top of the M.
  if (Finite(m.Sd) && *m.Sd > 0) {
    mark(*m.Mean - *m.Sd, "S", "sd-mark");
    mark(*m.Mean + *m.Sd, "S", "sd-mark");
  }
  return out;
}

// The tooltip of a bar: an ordinary bin shows both of its bounds, an extreme one the single
// measure in Lo, because its bar stands off the scale and its position does not tell the value.
std::string BarCaption(const Bin& bin, const ReportLabels& l) {
  if (bin.Extreme == ReportExtreme::kNone) {
    return FormatFixed(bin.Lo, 2) + " \xE2\x80\xA6 " + FormatFixed(bin.Hi, 2) + ": " +
           Int(bin.Count) + " " + l.SubjectsUnit;
  }
  const bool low = bin.Extreme == ReportExtreme::kLow;
  return std::string(l.ExtremeScore) + " (" + (low ? l.ExtremeLow : l.ExtremeHigh) +
         "): " + Int(bin.Count) + " " + l.SubjectsUnit + ", " + FormatFixed(bin.Lo, 2) + " " +
         l.Logits;
}

// Bars share the right edge BarRight and grow leftwards. Lengths are relative to the fullest bin,
// extreme bins included: with 300 pixels and a largest count of 50, a count of 10 gets 60 pixels.
std::string HistogramBars(const MapLayout& m, const std::vector<Bin>& bins, const Scale& y,
                          const ReportLabels& l, std::string_view hatch) {
  std::int64_t most = 1;
  for (const Bin& bin : bins) most = std::max(most, bin.Count);
  std::string out;
  for (const Bin& bin : bins) {
    const bool extreme = bin.Extreme != ReportExtreme::kNone;
    // The upper bound gives the top edge, since y falls as the measure rises.
    double top = y(bin.Hi), bottom = y(bin.Lo);
    if (extreme) {
      // An extreme bin has its own 12-pixel bar in an outer row, level with the items set aside
      // there.
      const double row = bin.Extreme == ReportExtreme::kLow ? kLowRow : kHighRow;
      top = row - 6;
      bottom = row + 6;
    }
    // One pixel is taken off as a gap between neighbouring bars, but a very thin bin still gets a
    // visible height.
    const double thickness = std::max(bottom - top - 1.0, 1.0);
    // The least length keeps a small count visible beside a large one; extreme bars get more so
    // that their hatching shows.
    const double least = extreme ? 14.0 : 1.5;
    const double length = std::max(m.BarLength * double(bin.Count) / double(most), least);
    Element bar("rect");
    bar.Set("x", m.BarRight - length)
        .Set("y", top + 0.5)
        .Set("width", length)
        .Set("height", thickness)
        .Set("class", "person-bin")
        .Set("data-count", Int(bin.Count));
    std::string count = Int(bin.Count);
    if (extreme) {
      const bool low = bin.Extreme == ReportExtreme::kLow;
      // The name must be the id given to HatchPattern in the same drawing, or the fill refers to
      // nothing.
      bar.Set("data-extreme", low ? "low" : "high").Set("fill", "url(#" + std::string(hatch) + ")");
      count += std::string(" (") + (low ? l.ExtremeLow : l.ExtremeHigh) + ")";
    }
    out += bar.With(Title(BarCaption(bin, l)));
    // Counts are printed only beside bars thick enough for the text; for thinner ones the count
    // remains in the tooltip.
    if (thickness >= 8 || extreme) {
      out += Label(m.BarRight - length - 4, top + 0.5 + thickness / 2 + 3.5, count, "end", "count");
    }
  }
  return out;
}

// Draws a diamond for the four statuses tested below and a circle for any other. The status is
// also in the tooltip, so it can be read without knowing the shapes.
std::string ItemMarker(const ReportItem& item, const ReportLabels& l, double x, double y,
                       double radius, bool labelled) {
  std::string shape;
  if (item.Status == ReportItemStatus::kAllRight || item.Status == ReportItemStatus::kAllWrong ||
      item.Status == ReportItemStatus::kNoAnswers ||
      item.Status == ReportItemStatus::kOneCategory) {
    // The corners reach a little further than the circle would: at radius 3 the diamond covers
    // about 28.9 square pixels and the circle 28.3, so they look equally large.
    const double r = radius + 0.8;
    const std::vector<std::pair<double, double>> corners = {
        {x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
    shape = Element("path").Set("d", PathOf(corners) + "Z").Set("class", "aside").Empty();
  } else {
    shape = Element("circle").Set("cx", x).Set("cy", y).Set("r", radius).Empty();
  }
  // An item without a measure shows the dash here, which FormatFixed returns for an empty value.
  const std::string caption = ItemCaption(l, item) + ": " + FormatFixed(item.Measure, 2) + " " +
                              l.Logits + " (" + StatusLabel(l, item.Status) + ")";
  std::string label;
  // When the layout found no room for numbers, the tooltip and data-item still identify the
  // marker.
  if (labelled) label = Label(x + radius + 2.5, y + 3.5, Int(item.Number), "start", "item-label");
  return Element("g")
      .Set("class", "item-marker")
      .Set("data-item", Int(item.Number))
      .Set("data-name", item.Name)
      .Set("data-status", ItemStatusName(item.Status))
      .With(Title(caption) + shape + label);
}

// An item's thresholds on its column: a thin line through them and a tick
// at each, a disordered one thicker, in a warm colour and with a cross
// stroke, so that it differs in shape as well.
std::string ThresholdTicks(const ReportItem& item, const ReportLabels& l, double x,
                           const MapLayout& m, const Scale& y) {
  // Used only for the ends of the span; the loop below walks the full list so that each tick keeps
  // its threshold's own number. With the second of three not finite, the ticks are numbered 1 and
  // 3.
  std::vector<double> finite;
  for (const double t : item.Thresholds) {
    if (std::isfinite(t)) finite.push_back(t);
  }
  if (finite.empty()) return "";
  const auto [lo, hi] = std::minmax_element(finite.begin(), finite.end());
  std::string out = Line(x, y(*hi), x, y(*lo), "threshold-span");
  // Takes the unfiltered list, so its entries are read with the same index as item.Thresholds.
  const std::vector<bool> disordered = DisorderedThresholds(item.Thresholds);
  // A tick keeps clear of the next column's when the columns are narrow.
  const double half = Clamp(m.Cell * 0.4, 0.5, m.Radius + 3);
  for (std::size_t i = 0; i < item.Thresholds.size(); ++i) {
    const double t = item.Thresholds[i];
    if (!std::isfinite(t)) continue;
    const double ty = y(t);
    std::string tick =
        Title(ItemCaption(l, item) + ": \xCF\x84" + Int(i + 1) + " = " + FormatFixed(t, 2) + " " +
              l.Logits + " (" + (disordered[i] ? l.DisorderedMark : l.ThresholdMark) + ")");
    // A cell of 10 pixels gives a half width of 4, so ticks of neighbouring columns at one height
    // are 2 pixels apart.
    tick += Line(x - half, ty, x + half, ty, "");
    if (disordered[i]) tick += Line(x - half + 1, ty - 3, x + half - 1, ty + 3, "");
    out += Element("g")
               .Set("class", disordered[i] ? "threshold-tick disordered" : "threshold-tick")
               .Set("data-item", Int(item.Number))
               .Set("data-threshold", Int(i + 1))
               .Set("data-y", FormatCoord(ty))
               .With(tick);
  }
  return out;
}

// Draws markers and, for ordered categories, thresholds at the columns from PlaceItems, then one
// caption behind the last marker of each outer row. Ticks are gathered in a string of their own
// because they must precede the markers in the output.
std::string ItemMarkers(const ReportInput& input, const MapLayout& m,
                        const std::vector<Placement>& places, const Scale& y,
                        const ReportLabels& l) {
  const double start = m.ItemsLeft + 4;
  const bool ordered = OrderedCategories(input);
  std::string ticks, out;
  std::map<double, double> row_end;  // rows outside the axis: where their caption goes
  for (const Placement& p : places) {
    // The first marker's left edge is 4 pixels into the area. With ItemsLeft 600, radius 3 and
    // cells of 26.8, column 2 is centred at 604 + 3 + 53.6 = 660.6.
    const double x = start + m.Radius + p.column * m.Cell;
    const ReportItem& item = input.Items[p.item];
    // An item in an outer row gets no ticks: its column was counted along that row and may belong
    // to another item inside the axis.
    if (ordered && !OutsideAxis(p.y)) ticks += ThresholdTicks(item, l, x, m, y);
    out += ItemMarker(item, l, x, p.y, m.Radius, m.Labelled);
    // Keeps the rightmost end for each row; a new entry starts at 0, which the first marker
    // exceeds.
    if (OutsideAxis(p.y)) row_end[p.y] = std::max(row_end[p.y], x + m.Cell);
  }
  // Thresholds are placed before the markers, so a marker is painted over the line through its
  // column.
  if (!ticks.empty()) out = "<g class=\"thresholds\">" + ticks + "</g>" + out;
  for (const auto& [row_y, x] : row_end) {
    const char* what = ordered           ? l.ItemSetAside
                       : row_y < kMapTop ? l.StatusAllWrong
                                         : l.StatusAllRight;
    out += Label(x + 8, row_y + 3.5, std::string("(") + what + ")", "start", "note-label");
  }
  return out;
}

// The keys repeat the shapes and classes of the drawing by hand, so a change to a marker, bar or
// tick has to be made here too. The main line lies at y = 674; optional notes go on a second line
// near the bottom edge of 700.
std::string MapLegend(const ReportLabels& l, bool labelled, bool ordered, std::string_view hatch) {
  const double y = kMapHeight - 26;
  std::string out = "<g class=\"legend\">";
  out += Element("circle")
             .Set("cx", 40.0)
             .Set("cy", y)
             .Set("r", 3.5)
             .Set("class", "legend-item")
             .Empty();
  out += Label(50, y + 4, l.Item, "start");
  out += Element("path")
             .Set("d", "M140 " + FormatCoord(y - 4.5) + "l4.5 4.5l-4.5 4.5l-4.5 -4.5Z")
             .Set("class", "aside")
             .Empty();
  out += Label(150, y + 4, l.ItemSetAside, "start");
  out += Rect(290, y - 6, 22, 12, "legend-bin");
  out += Element("rect")
             .Set("x", 320.0)
             .Set("y", y - 6)
             .Set("width", 22.0)
             .Set("height", 12.0)
             .Set("fill", "url(#" + std::string(hatch) + ")")
             .Set("class", "legend-extreme")
             .Empty();
  out += Label(350, y + 4, l.ExtremeScore, "start");
  out += Label(520, y + 4, l.MeanSd, "start");
  // This note is aligned to the right edge, so it can share the second line with the threshold
  // keys.
  if (!labelled) {
    out += Label(kItemsRight, y + 20, std::string("(") + l.NumbersInTable + ")", "end");
  }
  if (ordered) {
    const double ty = y + 18;
    out += "<g class=\"threshold-tick\">" + Line(34, ty, 46, ty, "") + "</g>";
    out += Label(50, ty + 4, l.ThresholdMark, "start");
    out += "<g class=\"threshold-tick disordered\">" + Line(212, ty, 224, ty, "") +
           Line(213, ty - 3, 223, ty + 3, "") + "</g>";
    out += Label(228, ty + 4, l.DisorderedMark, "start");
  }
  return out + "</g>";
}

}  // namespace

// Gives the layout without drawing, through the same steps as ItemPersonMap. It takes its labels
// from the input's language; the two agree only if ItemPersonMap is given labels of the same
// lengths, since captions affect the item area.
MapLayout LayOutMap(const ReportInput& input) {
  return LayOut(input, PlaceItems(input.Items, MapScale(MapRange(input)), OrderedCategories(input)),
                CatalogueOf(input.Language).Report);
}

// Computes range, scale, placements and layout once and passes them to each helper, then joins the
// fragments from back to front.
std::string ItemPersonMap(const ReportInput& input, const ReportLabels& l) {
  const Range range = MapRange(input);
  const Scale y = MapScale(range);
  const std::vector<Placement> places = PlaceItems(input.Items, y, OrderedCategories(input));
  const MapLayout m = LayOut(input, places, l);
  const std::vector<Bin> bins = PersonBins(input, range);
  // One id serves the pattern, the extreme bars and the legend's key.
  const char* hatch = "map-hatch";
  std::string out = SvgOpen(kMapWidth, kMapHeight, "map");
  out += SvgHeading("map", l.MapTitle, l.MapDesc);
  out += HatchPattern(hatch);
  // The persons' number is summed from the bins, so it matches the bars; the items' number counts
  // the whole list, including those set aside.
  out += Label(m.BarRight, 30, std::string(l.PersonsSide) + " (" + Int(SubjectsIn(bins)) + ")",
               "end", "side-title");
  out += Label(m.ItemsLeft, 30, std::string(l.ItemsSide) + " (" + Int(input.Items.size()) + ")",
               "start", "side-title");
  // The axis and grid come first, so that bars, marks and item markers are painted over the lines.
  out += VerticalAxis(m, range, y, l);
  out += "<g class=\"histogram\">" + HistogramBars(m, bins, y, l, hatch) + "</g>";
  out += MeanMarks(input.PersonMoments, y, m.BarRight + kPersonMarks, "persons");
  out += MeanMarks(input.ItemMoments, y, m.BarRight + kItemMarks, "items");
  out += "<g class=\"items\">" + ItemMarkers(input, m, places, y, l) + "</g>";
  out += MapLegend(l, m.Labelled, OrderedCategories(input), hatch);
  return out + "</svg>";
}

}  // namespace prox
