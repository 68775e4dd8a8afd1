#include "report/html_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "report/html_text.h"
#include "texts/catalogue.h"

namespace prox {
namespace {

std::string Esc(std::string_view text) { return EscapeMarkup(text); }
std::string Num(std::optional<double> value, int decimals) { return FormatFixed(value, decimals); }
std::string Int(std::int64_t value) { return std::to_string(value); }

std::optional<double> Finite(std::optional<double> value) {
  if (value && std::isfinite(*value)) return value;
  return std::nullopt;
}

const char* StatusName(ReportItemStatus status) {
  switch (status) {
    case ReportItemStatus::kAllRight: return "all-right";
    case ReportItemStatus::kAllWrong: return "all-wrong";
    default: return "estimated";
  }
}

const char* StatusLabel(const ReportLabels& l, ReportItemStatus status) {
  switch (status) {
    case ReportItemStatus::kAllRight: return l.StatusAllRight;
    case ReportItemStatus::kAllWrong: return l.StatusAllWrong;
    default: return l.StatusEstimated;
  }
}

// ---------------------------------------------------------------- markup

// One element, its attributes escaped as they are added.
class Element {
 public:
  explicit Element(std::string_view name) : name_(name), text_("<" + name_) {}
  Element& Set(std::string_view key, std::string_view value) {
    text_ += ' ';
    text_ += key;
    text_ += "=\"";
    text_ += Esc(value);
    text_ += '"';
    return *this;
  }
  Element& Set(std::string_view key, const char* value) {
    return Set(key, std::string_view(value));
  }
  Element& Set(std::string_view key, const std::string& value) {
    return Set(key, std::string_view(value));
  }
  Element& Set(std::string_view key, double value) { return Set(key, FormatCoord(value)); }
  std::string Empty() const { return text_ + "/>"; }
  std::string Open() const { return text_ + ">"; }
  // content is markup already escaped.
  std::string With(std::string_view content) const {
    return text_ + ">" + std::string(content) + "</" + name_ + ">";
  }

 private:
  std::string name_;
  std::string text_;
};

std::string Title(std::string_view text) { return "<title>" + Esc(text) + "</title>"; }

std::string Line(double x1, double y1, double x2, double y2, const char* css_class) {
  return Element("line")
      .Set("x1", x1)
      .Set("y1", y1)
      .Set("x2", x2)
      .Set("y2", y2)
      .Set("class", css_class)
      .Empty();
}

std::string Label(double x, double y, std::string_view text, const char* anchor,
                  const char* css_class = "") {
  Element e("text");
  e.Set("x", x).Set("y", y).Set("text-anchor", anchor);
  if (*css_class) e.Set("class", css_class);
  return e.With(Esc(text));
}

std::string Rect(double x, double y, double width, double height, const char* css_class) {
  return Element("rect")
      .Set("x", x)
      .Set("y", y)
      .Set("width", std::max(width, 0.0))
      .Set("height", std::max(height, 0.0))
      .Set("class", css_class)
      .Empty();
}

std::string SvgOpen(double width, double height, std::string_view id) {
  return Element("svg")
      .Set("xmlns", "http://www.w3.org/2000/svg")
      .Set("viewBox", "0 0 " + FormatCoord(width) + " " + FormatCoord(height))
      .Set("width", width)
      .Set("height", height)
      .Set("role", "img")
      .Set("aria-labelledby", std::string(id) + "-title " + std::string(id) + "-desc")
      .Open();
}

std::string SvgHeading(std::string_view id, std::string_view title, std::string_view desc) {
  return Element("title").Set("id", std::string(id) + "-title").With(Esc(title)) +
         Element("desc").Set("id", std::string(id) + "-desc").With(Esc(desc));
}

std::string HatchPattern(std::string_view id) {
  return "<defs>" +
         Element("pattern")
             .Set("id", id)
             .Set("width", 5.0)
             .Set("height", 5.0)
             .Set("patternUnits", "userSpaceOnUse")
             .Set("patternTransform", "rotate(45)")
             .With(Element("rect")
                       .Set("width", 5.0)
                       .Set("height", 5.0)
                       .Set("fill", "#ffffff")
                       .Empty() +
                   Element("line")
                       .Set("x1", 0.0)
                       .Set("y1", 0.0)
                       .Set("x2", 0.0)
                       .Set("y2", 5.0)
                       .Set("stroke", "#1a1a1a")
                       .Set("stroke-width", 2.2)
                       .Empty()) +
         "</defs>";
}

// ---------------------------------------------------------------- scales

constexpr double kLogitLimit = 12.0;  // pictures show at most -12 .. 12 logits

double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// A linear map from data to pixels.
struct Scale {
  double d0, d1, p0, p1;
  double operator()(double v) const {
    return d1 == d0
               ? p0
               : p0 + (Clamp(v, std::min(d0, d1), std::max(d0, d1)) - d0) / (d1 - d0) * (p1 - p0);
  }
};

// A tick step of 1, 2 or 5 times a power of ten giving about `target` ticks.
double NiceStep(double span, int target) {
  const double raw = std::max(span, 1e-9) / target;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10.0 * power;
}

struct Range {
  double lo, hi;
};

// A range around the values (at least `min_span` wide), widened to whole steps.
Range RangeAround(const std::vector<double>& values, double pad, double min_span) {
  double lo = 0, hi = 0;
  if (!values.empty()) {
    lo = *std::min_element(values.begin(), values.end()) - pad;
    hi = *std::max_element(values.begin(), values.end()) + pad;
  }
  lo = Clamp(lo, -kLogitLimit, kLogitLimit);
  hi = Clamp(hi, -kLogitLimit, kLogitLimit);
  if (hi - lo < min_span) {
    const double mid = (lo + hi) / 2;
    lo = mid - min_span / 2;
    hi = mid + min_span / 2;
  }
  const double step = NiceStep(hi - lo, 16);
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step};
}

std::vector<double> Ticks(Range range, int target) {
  std::vector<double> ticks;
  const double step = NiceStep(range.hi - range.lo, target);
  for (double t = std::ceil(range.lo / step - 1e-9) * step; t <= range.hi + 1e-9 * step;
       t += step) {
    ticks.push_back(std::abs(t) < 1e-12 ? 0.0 : t);
  }
  return ticks;
}

int TickDecimals(Range range, int target) {
  const double step = NiceStep(range.hi - range.lo, target);
  return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

// ---------------------------------------------------------------- data views

struct Moments {
  double weight = 0, mean = 0, sd = 0, min = 0, max = 0;
};

Moments MomentsOf(const std::vector<std::pair<double, double>>& weighted) {
  Moments m;
  for (const auto& [value, weight] : weighted) {
    if (weight <= 0) continue;
    m.min = m.weight == 0 ? value : std::min(m.min, value);
    m.max = m.weight == 0 ? value : std::max(m.max, value);
    m.weight += weight;
    m.mean += weight * value;
  }
  if (m.weight == 0) return m;
  m.mean /= m.weight;
  double ss = 0;
  for (const auto& [value, weight] : weighted) {
    if (weight > 0) ss += weight * (value - m.mean) * (value - m.mean);
  }
  m.sd = m.weight > 1 ? std::sqrt(ss / (m.weight - 1)) : 0.0;
  return m;
}

std::vector<std::pair<double, double>> PersonMeasures(const ReportInput& input) {
  std::vector<std::pair<double, double>> out;
  for (const ReportScoreGroup& g : input.ScoreGroups) {
    if (Finite(g.Measure) && g.Count > 0) out.push_back({*g.Measure, double(g.Count)});
  }
  return out;
}

std::vector<std::pair<double, double>> ItemMeasures(const ReportInput& input) {
  std::vector<std::pair<double, double>> out;
  for (const ReportItem& item : input.Items) {
    if (item.Status == ReportItemStatus::kEstimated && Finite(item.Measure)) {
      out.push_back({*item.Measure, 1.0});
    }
  }
  return out;
}

// A bar of the persons' histogram: the non-extreme measures in [lo, hi), or
// one extreme score group (lo = hi = its measure), which the map draws beyond
// the end of its axis.
struct Bin {
  double lo, hi;
  std::int64_t count;
  ReportExtreme extreme;
};

// Bins of a width of 0.1, 0.2, 0.25, 0.5, 1, 2 or 5 logits, the smallest
// that gives at most 40 bins over the range.
double BinWidth(Range range) {
  for (const double w : {0.1, 0.2, 0.25, 0.5, 1.0, 2.0}) {
    if ((range.hi - range.lo) / w <= 40) return w;
  }
  return 5.0;
}

std::vector<Bin> PersonBins(const ReportInput& input, Range range) {
  const double width = BinWidth(range);
  std::map<long, std::int64_t> counts;
  std::vector<Bin> bins;
  for (const ReportScoreGroup& g : input.ScoreGroups) {
    if (!Finite(g.Measure) || g.Count <= 0) continue;
    const double m = Clamp(*g.Measure, range.lo, range.hi);
    if (g.Extreme != ReportExtreme::kNone) {
      bins.push_back({*g.Measure, *g.Measure, g.Count, g.Extreme});
    } else {
      counts[std::lround(std::floor(std::min(m, range.hi - width / 2) / width))] += g.Count;
    }
  }
  for (const auto& [index, count] : counts) {
    bins.push_back({index * width, (index + 1) * width, count, ReportExtreme::kNone});
  }
  return bins;
}

// The measures the logit scale must span: the items' and the non-extreme
// persons' (the extreme scores' adjusted measures lie far out and are drawn
// at the ends).
std::vector<double> ScaleMeasures(const ReportInput& input) {
  std::vector<double> values;
  for (const ReportItem& item : input.Items) {
    if (Finite(item.Measure)) values.push_back(*item.Measure);
  }
  for (const ReportScoreGroup& g : input.ScoreGroups) {
    if (Finite(g.Measure) && g.Count > 0 && g.Extreme == ReportExtreme::kNone) {
      values.push_back(*g.Measure);
    }
  }
  return values;
}

bool Misfits(const ReportItem& item) {
  const auto outside = [](std::optional<double> msq) {
    return Finite(msq) && (*msq < 0.7 || *msq > 1.3);
  };
  return item.Status == ReportItemStatus::kEstimated &&
         (outside(item.InfitMsq) || outside(item.OutfitMsq));
}

std::int64_t SubjectsDrawn(const std::vector<Bin>& bins) {
  std::int64_t total = 0;
  for (const Bin& bin : bins) total += bin.count;
  return total;
}

// ---------------------------------------------------------------- the map

constexpr double kMapWidth = 940, kMapTop = 76, kMapBottom = 596, kMapHeight = 700;
constexpr double kBarRight = 282, kBarMaxLength = 222, kPersonMarks = 292;
constexpr double kTickLabels = 320, kAxisX = 330, kItemMarks = 341, kItemsLeft = 356;
constexpr double kItemsRight = 930, kRowHeight = 12;
constexpr double kHighRow = kMapTop - 30, kLowRow = kMapBottom + 34;  // beyond the axis

std::string VerticalAxis(Range range, const Scale& y, const ReportLabels& l) {
  std::string out = Line(kAxisX, kMapTop, kAxisX, kMapBottom, "axis");
  const int decimals = TickDecimals(range, 10);
  for (const double t : Ticks(range, 10)) {
    out += Line(kAxisX - 4, y(t), kAxisX + 4, y(t), "axis");
    out += Line(kItemsLeft - 4, y(t), kItemsRight, y(t), "grid");
    out += Label(kTickLabels, y(t) + 4, Num(t, decimals), "end", "tick");
  }
  out += Label(kAxisX, kMapTop - 12, l.Logits, "middle", "axis-label");
  return out;
}

std::string MeanMarks(const Moments& m, const Scale& y, double x, const char* side) {
  if (m.weight == 0) return "";
  std::string out;
  const auto mark = [&](double v, const char* letter, const char* css) {
    out += Element("g")
               .Set("class", css)
               .Set("data-side", side)
               .With(Line(x - 5, y(v), x + 5, y(v), "mark-line") +
                     Label(x, y(v) - 2.5, letter, "middle", "mark"));
  };
  mark(m.mean, "M", "mean-mark");
  if (m.sd > 0) {
    mark(m.mean - m.sd, "S", "sd-mark");
    mark(m.mean + m.sd, "S", "sd-mark");
  }
  return out;
}

std::string HistogramBars(const std::vector<Bin>& bins, const Scale& y, const ReportLabels& l,
                          std::string_view hatch) {
  std::int64_t most = 1;
  for (const Bin& bin : bins) most = std::max(most, bin.count);
  std::string out;
  for (const Bin& bin : bins) {
    double top = y(bin.hi), bottom = y(bin.lo);
    if (bin.extreme != ReportExtreme::kNone) {
      const double row = bin.extreme == ReportExtreme::kLow ? kLowRow : kHighRow;
      top = row - 6;
      bottom = row + 6;
    }
    const double thickness = std::max(bottom - top - 1.0, 1.0);
    const double least = bin.extreme == ReportExtreme::kNone ? 1.5 : 14.0;
    const double length = std::max(kBarMaxLength * double(bin.count) / double(most), least);
    Element bar("rect");
    bar.Set("x", kBarRight - length)
        .Set("y", top + 0.5)
        .Set("width", length)
        .Set("height", thickness)
        .Set("class", "person-bin")
        .Set("data-count", Int(bin.count));
    std::string caption = Num(bin.lo, 2) + " \xE2\x80\xA6 " + Num(bin.hi, 2) + ": " +
                          Int(bin.count) + " " + l.SubjectsUnit;
    if (bin.extreme != ReportExtreme::kNone) {
      const bool low = bin.extreme == ReportExtreme::kLow;
      bar.Set("data-extreme", low ? "low" : "high").Set("fill", "url(#" + std::string(hatch) + ")");
      caption = std::string(l.ExtremeScore) + " (" + (low ? l.ExtremeLow : l.ExtremeHigh) +
                "): " + Int(bin.count) + " " + l.SubjectsUnit + ", " + Num(bin.lo, 2) + " " +
                l.Logits;
    }
    out += bar.With(Title(caption));
    std::string count = Int(bin.count);
    if (bin.extreme != ReportExtreme::kNone) {
      count += std::string(" (") +
               (bin.extreme == ReportExtreme::kLow ? l.ExtremeLow : l.ExtremeHigh) + ")";
    }
    if (thickness >= 8 || bin.extreme != ReportExtreme::kNone) {
      out += Label(kBarRight - length - 4, top + 0.5 + thickness / 2 + 3.5, count, "end", "count");
    }
  }
  return out;
}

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
    if (Finite(item.Measure)) {
      row_y = kMapTop + kRowHeight * std::round((y(*item.Measure) - kMapTop) / kRowHeight);
    } else {
      row_y = item.Status == ReportItemStatus::kAllRight ? kLowRow : kHighRow;
    }
    order.push_back({row_y, i});
  }
  std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const double ma = Finite(items[a.second].Measure).value_or(0);
    const double mb = Finite(items[b.second].Measure).value_or(0);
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

std::string ItemMarker(const ReportItem& item, const ReportLabels& l, double x, double y,
                       double radius, bool labelled) {
  const bool aside = item.Status != ReportItemStatus::kEstimated;
  std::string shape;
  if (aside) {
    const double r = radius + 0.8;
    shape =
        Element("path")
            .Set("d", "M" + FormatCoord(x) + " " + FormatCoord(y - r) + "L" + FormatCoord(x + r) +
                          " " + FormatCoord(y) + "L" + FormatCoord(x) + " " + FormatCoord(y + r) +
                          "L" + FormatCoord(x - r) + " " + FormatCoord(y) + "Z")
            .Set("class", "aside")
            .Empty();
  } else {
    shape = Element("circle").Set("cx", x).Set("cy", y).Set("r", radius).Empty();
  }
  const std::string caption = std::string(l.Item) + " " + Int(item.Number) + ": " +
                              Num(item.Measure, 2) + " " + l.Logits + " (" +
                              StatusLabel(l, item.Status) + ")";
  std::string label;
  if (labelled) label = Label(x + radius + 2.5, y + 3.5, Int(item.Number), "start", "item-label");
  return Element("g")
      .Set("class", "item-marker")
      .Set("data-item", Int(item.Number))
      .Set("data-status", StatusName(item.Status))
      .With(Title(caption) + shape + label);
}

std::string ItemMarkers(const ReportInput& input, const Scale& y, const ReportLabels& l,
                        bool* labelled) {
  const std::vector<Placement> places = PlaceItems(input.Items, y);
  int most = 1, widest = 1;
  for (const Placement& p : places) most = std::max(most, p.column + 1);
  for (const ReportItem& item : input.Items) {
    widest = std::max<int>(widest, Int(item.Number).size());
  }
  const double start = kItemsLeft + 4;
  const double label_cell = 14.0 + 6.4 * widest;
  *labelled = most * label_cell <= kItemsRight - start;
  const double cell = *labelled ? label_cell : std::min(9.0, (kItemsRight - start) / most);
  const double radius = *labelled ? 3.0 : Clamp(cell / 2 - 0.3, 0.6, 3.0);
  std::string out;
  std::map<double, double> row_end;  // rows outside the axis: where their caption goes
  for (const Placement& p : places) {
    const double x = start + radius + p.column * cell;
    out += ItemMarker(input.Items[p.item], l, x, p.y, radius, *labelled);
    if (p.y < kMapTop || p.y > kMapBottom) row_end[p.y] = x + cell;
  }
  for (const auto& [row_y, x] : row_end) {
    const char* what = row_y < kMapTop ? l.StatusAllWrong : l.StatusAllRight;
    out += Label(x + 8, row_y + 3.5, std::string("(") + what + ")", "start", "note-label");
  }
  return out;
}

std::string MapLegend(const ReportLabels& l, bool labelled, std::string_view hatch) {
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
  if (!labelled)
    out += Label(kItemsRight, y + 20, std::string("(") + l.NumbersInTable + ")", "end");
  return out + "</g>";
}

std::string WrightMap(const ReportInput& input, const ReportLabels& l) {
  const Range range = RangeAround(ScaleMeasures(input), 0.25, 2.0);
  const Scale y{range.lo, range.hi, kMapBottom, kMapTop};
  const std::vector<Bin> bins = PersonBins(input, range);
  const char* hatch = "map-hatch";
  std::string out = SvgOpen(kMapWidth, kMapHeight, "map");
  out += SvgHeading("map", l.MapTitle, l.MapDesc);
  out += HatchPattern(hatch);
  out += Label(kBarRight, 30, std::string(l.PersonsSide) + " (" + Int(SubjectsDrawn(bins)) + ")",
               "end", "side-title");
  out += Label(kItemsLeft, 30, std::string(l.ItemsSide) + " (" + Int(input.Items.size()) + ")",
               "start", "side-title");
  out += VerticalAxis(range, y, l);
  out += "<g class=\"histogram\">" + HistogramBars(bins, y, l, hatch) + "</g>";
  out += MeanMarks(MomentsOf(PersonMeasures(input)), y, kPersonMarks, "persons");
  out += MeanMarks(MomentsOf(ItemMeasures(input)), y, kItemMarks, "items");
  bool labelled = true;
  out += "<g class=\"items\">" + ItemMarkers(input, y, l, &labelled) + "</g>";
  out += MapLegend(l, labelled, hatch);
  return out + "</svg>";
}

// ---------------------------------------------------------------- charts

struct Plot {
  double left, right, top, bottom;
};

std::string HorizontalAxis(const Plot& p, Range range, const Scale& x, std::string_view title) {
  std::string out = Line(p.left, p.bottom, p.right, p.bottom, "axis");
  const int decimals = TickDecimals(range, 10);
  for (const double t : Ticks(range, 10)) {
    out += Line(x(t), p.top, x(t), p.bottom, "grid");
    out += Line(x(t), p.bottom, x(t), p.bottom + 5, "axis");
    out += Label(x(t), p.bottom + 18, Num(t, decimals), "middle", "tick");
  }
  out += Label((p.left + p.right) / 2, p.bottom + 38, title, "middle", "axis-label");
  return out;
}

std::string SideAxis(const Plot& p, Range range, const Scale& y, std::string_view title,
                     bool right) {
  const double x = right ? p.right : p.left;
  const double dir = right ? 1 : -1;
  std::string out = Line(x, p.top, x, p.bottom, "axis");
  const int decimals = TickDecimals(range, 6);
  for (const double t : Ticks(range, 6)) {
    out += Line(x, y(t), x + 5 * dir, y(t), "axis");
    out += Label(x + 8 * dir, y(t) + 4, Num(t, decimals), right ? "start" : "end", "tick");
  }
  const double label_x = x + 48 * dir;
  out += Element("text")
             .Set("transform", "translate(" + FormatCoord(label_x) + "," +
                                   FormatCoord((p.top + p.bottom) / 2) + ") rotate(" +
                                   (right ? "90" : "-90") + ")")
             .Set("text-anchor", "middle")
             .Set("class", "axis-label")
             .With(Esc(title));
  return out;
}

std::string FitMarker(const ReportItem& item, const Scale& x, const Scale& y, bool infit,
                      const ReportLabels& l) {
  const double msq = infit ? *item.InfitMsq : *item.OutfitMsq;
  const double cx = x(*item.Measure), cy = y(msq);
  const std::string caption = std::string(l.Item) + " " + Int(item.Number) + ": " +
                              (infit ? l.Infit : l.Outfit) + " " + Num(msq, 2);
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

// The numbers of the worst misfits, at most 40, so labels stay readable.
std::vector<std::size_t> LabelledMisfits(const std::vector<ReportItem>& items) {
  std::vector<std::pair<double, std::size_t>> worst;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!Misfits(items[i]) || !Finite(items[i].Measure)) continue;
    double badness = 0;
    for (const auto msq : {Finite(items[i].InfitMsq), Finite(items[i].OutfitMsq)}) {
      if (msq && *msq > 0) badness = std::max(badness, std::abs(std::log(*msq)));
    }
    worst.push_back({-badness, i});
  }
  std::stable_sort(worst.begin(), worst.end());
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < worst.size() && k < 40; ++k) out.push_back(worst[k].second);
  return out;
}

std::string FitLegend(const Plot& p, const ReportLabels& l) {
  const double y = p.top - 16;
  std::string out = "<g class=\"legend\">";
  out += Rect(p.left, y - 6, 22, 12, "band");
  out += Label(p.left + 28, y + 4, l.Band, "start");
  out += Element("circle")
             .Set("cx", p.left + 170)
             .Set("cy", y)
             .Set("r", 3.2)
             .Set("class", "fit-infit")
             .Empty();
  out += Label(p.left + 178, y + 4, l.Infit, "start");
  out += Element("rect")
             .Set("x", p.left + 247)
             .Set("y", y - 3)
             .Set("width", 6.0)
             .Set("height", 6.0)
             .Set("class", "fit-outfit")
             .Empty();
  out += Label(p.left + 258, y + 4, l.Outfit, "start");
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
    const double infit = Finite(item.InfitMsq).value_or(1),
                 outfit = Finite(item.OutfitMsq).value_or(1);
    const bool high = std::max(infit, outfit) > 1.3;
    const double msq = high ? std::max(infit, outfit) : std::min(infit, outfit);
    const std::string text = Int(item.Number);
    const Box box{x(*item.Measure) + 4, y(msq) + (high ? -15 : 5), 0, 0};
    const Box full{box.x0, box.y0, box.x0 + 6.5 * text.size() + 1, box.y0 + 11};
    const bool overlaps = std::any_of(placed.begin(), placed.end(), [&](const Box& b) {
      return full.x0 < b.x1 + 4 && b.x0 < full.x1 + 4 && full.y0 < b.y1 && b.y0 < full.y1;
    });
    if (overlaps) continue;
    placed.push_back(full);
    out += Label(full.x0, full.y1 - 2, text, "start", "misfit-label");
  }
  return out;
}

bool HasFit(const ReportItem& item) {
  return item.Status == ReportItemStatus::kEstimated && Finite(item.Measure) &&
         Finite(item.InfitMsq) && Finite(item.OutfitMsq);
}

std::string FitChart(const ReportInput& input, const ReportLabels& l) {
  std::vector<double> measures;
  double highest = 2.0;
  for (const ReportItem& item : input.Items) {
    if (!HasFit(item)) continue;
    measures.push_back(*item.Measure);
    highest = std::max({highest, *item.InfitMsq, *item.OutfitMsq});
  }
  if (measures.empty()) return "<p class=\"notice\">" + Esc(l.FitNone) + "</p>";
  const Plot p{76, 900, 48, 330};
  const Range xr = RangeAround(measures, 0.25, 2.0);
  const Range yr{0.0, std::min(std::ceil(highest * 2) / 2, 4.0)};
  const Scale x{xr.lo, xr.hi, p.left, p.right};
  const Scale y{yr.lo, yr.hi, p.bottom, p.top};
  std::string out = SvgOpen(940, 390, "fit") + SvgHeading("fit", l.FitTitle, l.FitDesc);
  out += Rect(p.left, y(1.3), p.right - p.left, y(0.7) - y(1.3), "band");
  out += HorizontalAxis(p, xr, x, l.Difficulty);
  out += SideAxis(p, yr, y, l.MeanSquare, false);
  out += Line(p.left, y(1.0), p.right, y(1.0), "reference");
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

double Information(const std::vector<std::pair<double, double>>& items, double theta) {
  double sum = 0;
  for (const auto& [delta, weight] : items) {
    const double p = 1.0 / (1.0 + std::exp(delta - theta));
    sum += weight * p * (1.0 - p);
  }
  return sum;
}

std::string PathOf(const std::vector<std::pair<double, double>>& points) {
  std::string d;
  for (const auto& [px, py] : points) {
    d += d.empty() ? 'M' : 'L';
    d += FormatCoord(px);
    d += ' ';
    d += FormatCoord(py);
  }
  return d;
}

std::string InfoLegend(const Plot& p, const ReportLabels& l) {
  const double y = p.top - 16;
  std::string out = "<g class=\"legend\">";
  out += Line(p.left, y, p.left + 26, y, "information");
  out += Label(p.left + 32, y + 4, l.Information, "start");
  out += Line(p.left + 160, y, p.left + 186, y, "sem");
  out += Label(p.left + 192, y + 4, l.Sem, "start");
  out += Rect(p.left + 400, y - 6, 22, 12, "reference-bin");
  out += Label(p.left + 428, y + 4, l.PersonsReference, "start");
  return out + "</g>";
}

std::string InfoReferenceBars(const ReportInput& input, Range range, const Plot& p,
                              const Scale& x) {
  const std::vector<Bin> bins = PersonBins(input, range);
  std::int64_t most = 1;
  for (const Bin& bin : bins) {
    if (bin.extreme == ReportExtreme::kNone) most = std::max(most, bin.count);
  }
  std::string out;
  for (const Bin& bin : bins) {
    if (bin.extreme != ReportExtreme::kNone) continue;  // no information there
    const double height = 0.4 * (p.bottom - p.top) * double(bin.count) / double(most);
    out += Element("rect")
               .Set("x", x(bin.lo) + 0.5)
               .Set("y", p.bottom - height)
               .Set("width", std::max(x(bin.hi) - x(bin.lo) - 1, 1.0))
               .Set("height", height)
               .Set("class", "reference-bin")
               .Set("data-count", Int(bin.count))
               .Empty();
  }
  return out;
}

// The smallest multiple of a nice step at or above v.
double NiceCeil(double v) { return NiceStep(v, 5) * std::ceil(v / NiceStep(v, 5)); }

// I(theta) at 201 points over the range, and the extremes of I and 1/sqrt(I).
struct InfoCurve {
  std::vector<std::pair<double, double>> points;  // theta, I(theta)
  double top_info = 0, low_sem = 1e300, high_sem = 0;
};

InfoCurve InformationCurve(const std::vector<std::pair<double, double>>& items, Range range) {
  InfoCurve c;
  for (int k = 0; k <= 200; ++k) {
    const double theta = range.lo + (range.hi - range.lo) * k / 200.0;
    const double info = Information(items, theta);
    c.points.push_back({theta, info});
    c.top_info = std::max(c.top_info, info);
    if (info > 0) {
      c.low_sem = std::min(c.low_sem, 1 / std::sqrt(info));
      c.high_sem = std::max(c.high_sem, 1 / std::sqrt(info));
    }
  }
  return c;
}

// The two curves; the standard error is cut at four times its least value,
// where it grows without bound at the ends.
std::string InfoCurves(const InfoCurve& c, const Scale& x, const Scale& yi, const Scale& ys,
                       double sem_top) {
  std::vector<std::pair<double, double>> info_points, sem_points;
  for (const auto& [theta, info] : c.points) {
    info_points.push_back({x(theta), yi(info)});
    const double sem = info > 0 ? 1 / std::sqrt(info) : sem_top;
    sem_points.push_back({x(theta), ys(std::min(sem, sem_top))});
  }
  return Element("path").Set("d", PathOf(info_points)).Set("class", "information").Empty() +
         Element("path").Set("d", PathOf(sem_points)).Set("class", "sem").Empty();
}

std::string InformationChart(const ReportInput& input, const ReportLabels& l) {
  const std::vector<std::pair<double, double>> items = ItemMeasures(input);
  if (items.empty()) return "";
  const Range xr = RangeAround(ScaleMeasures(input), 0.25, 2.0);
  const InfoCurve curve = InformationCurve(items, xr);
  if (!(curve.top_info > 0) || !std::isfinite(curve.top_info)) return "";
  const Plot p{76, 864, 48, 310};
  const Range ir{0, NiceCeil(curve.top_info)};
  const Range sr{0, NiceCeil(std::min(curve.high_sem, 4 * curve.low_sem))};
  const Scale x{xr.lo, xr.hi, p.left, p.right};
  const Scale yi{ir.lo, ir.hi, p.bottom, p.top}, ys{sr.lo, sr.hi, p.bottom, p.top};
  std::string out = SvgOpen(940, 370, "info") + SvgHeading("info", l.InfoTitle, l.InfoDesc);
  out += InfoReferenceBars(input, xr, p, x);
  out += HorizontalAxis(p, xr, x, l.Ability);
  out += SideAxis(p, ir, yi, l.Information, false);
  out += SideAxis(p, sr, ys, l.Sem, true);
  out += InfoCurves(curve, x, yi, ys, sr.hi);
  return out + InfoLegend(p, l) + "</svg>";
}

// ---------------------------------------------------------------- page

constexpr std::string_view kStyle = R"(
:root{color-scheme:light}
body{font-family:"DejaVu Sans","Helvetica Neue",Arial,sans-serif;color:#1a1a1a;background:#fff;
margin:0 auto;max-width:980px;padding:20px 28px 40px;font-size:14px;line-height:1.45}
header{border-bottom:3px solid #1f3a5f;padding-bottom:10px;margin-bottom:16px}
h1{font-size:24px;margin:0 0 2px;color:#1f3a5f}
h1 small{font-size:15px;font-weight:normal;color:#444}
h2{font-size:18px;margin:30px 0 8px;color:#1f3a5f;border-bottom:1px solid #b9c3d0;
padding-bottom:3px}
.meta{margin:4px 0 0;color:#333}
.meta b{color:#1a1a1a}
.cards{display:flex;flex-wrap:wrap;gap:12px}
.card{flex:1 1 270px;border:1px solid #c3cad4;border-radius:4px;padding:8px 14px 10px;
background:#f7f8fa}
.narrow .card{flex:0 1 420px}
.card h3{font-size:12px;margin:0 0 6px;text-transform:uppercase;letter-spacing:.06em;color:#1f3a5f}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
.kv{width:100%}
.kv td{padding:1px 0}
.kv td.num{text-align:right;font-weight:bold}
.data{margin-top:6px}
.data th,.data td{padding:2px 9px;border-bottom:1px solid #e2e6eb;text-align:right;
white-space:nowrap}
.data th{background:#e9edf2;border-bottom:2px solid #5d6b80;font-size:12px}
.data td.text,.data th.text{text-align:left}
.data tr.aside td{color:#555;font-style:italic}
.data tr.misfit td{font-weight:bold}
.notice{border-left:5px solid #1a1a1a;background:#eeeeee;padding:8px 14px}
.note{font-size:12px;color:#444}
figure{margin:0}
figure svg{max-width:100%;height:auto;display:block}
figcaption{font-size:12px;color:#444;margin-top:2px}
svg text{font-family:"DejaVu Sans","Helvetica Neue",Arial,sans-serif;font-size:11px;fill:#1a1a1a}
svg .tick{font-size:10.5px;fill:#333}
svg .axis-label{font-size:12px;font-weight:bold}
svg .side-title{font-size:14px;font-weight:bold;fill:#1f3a5f}
svg .count{font-size:9.5px;fill:#333}
svg .item-label{font-size:10px}
svg .mark{font-size:10px;font-weight:bold}
svg .note-label{font-size:10px;font-style:italic;fill:#444}
svg .misfit-label{font-size:10px;font-weight:bold}
.axis,.mark-line{stroke:#1a1a1a;stroke-width:1.2}
.grid{stroke:#e3e6ea;stroke-width:1}
.reference{stroke:#1a1a1a;stroke-width:1;stroke-dasharray:4 3}
.person-bin,.legend-bin{fill:#6d87ad;stroke:#2b3f5c;stroke-width:.6}
.person-bin[data-extreme]{fill:url(#map-hatch)}
.legend-extreme{stroke:#2b3f5c;stroke-width:.6}
.item-marker circle,.legend-item{fill:#111}
.aside{fill:#fff;stroke:#111;stroke-width:1.3}
.band{fill:#dfe5ec}
.fit-infit{fill:#1f3a5f;stroke:#fff;stroke-width:.6}
.fit-outfit{fill:#fff;stroke:#6b6b6b;stroke-width:1.3}
.information{fill:none;stroke:#1f3a5f;stroke-width:2.4}
.sem{fill:none;stroke:#555;stroke-width:1.8;stroke-dasharray:7 4}
.reference-bin{fill:#dde3ea}
footer{margin-top:30px;font-size:11px;color:#666;border-top:1px solid #ccc;padding-top:6px}
@media print{
body{max-width:none;padding:0;font-size:10pt}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
h2{break-after:avoid}
figure,.card,tr{break-inside:avoid}
.card{background:#fff}
thead{display:table-header-group}
}
)";

std::string Row(std::string_view key, std::string_view value) {
  return "<tr><td>" + Esc(key) + "</td><td class=\"num\">" + std::string(value) + "</td></tr>";
}

std::string Card(std::string_view title, std::string_view rows) {
  return "<div class=\"card\"><h3>" + Esc(title) + "</h3><table class=\"kv\">" + std::string(rows) +
         "</table></div>";
}

std::string Summary(const ReportInput& in, const ReportLabels& l) {
  const std::string subjects =
      Row(l.SubjectsRead, Int(in.SubjectsRead)) + Row(l.ValidSubjects, Int(in.ValidSubjects)) +
      Row(l.AllWrong, Int(in.AllWrongSubjects)) + Row(l.AllRight, Int(in.AllRightSubjects)) +
      Row(l.MissingRecords, Int(in.MissingRecords));
  const std::string items = Row(l.ItemsInFile, Int(in.ItemCount)) +
                            Row(l.ItemsSetAside, Int(in.ItemsSetAside)) +
                            Row(l.ItemsLeft, Int(in.ItemsLeft));
  const std::string reliability = Row(l.PersonReliability, Num(in.PersonReliability, 2)) +
                                  Row(l.PersonSeparation, Num(in.PersonSeparation, 2)) +
                                  Row(l.ItemReliability, Num(in.ItemReliability, 2)) +
                                  Row(l.ItemSeparation, Num(in.ItemSeparation, 2)) +
                                  Row(l.Alpha, Num(in.Alpha, 2));
  return "<section id=\"summary\" class=\"cards\">" + Card(l.Subjects, subjects) +
         Card(l.Items, items) + Card(l.Reliability, reliability) + "</section>";
}

std::string Header(const ReportInput& in, const ReportLabels& l) {
  std::string out = "<header><h1>" + Esc(l.Title) + " <small>" + Esc(in.Method) +
                    "</small></h1><p class=\"meta\">" + Esc(l.DataFile) + ": <b>" +
                    Esc(in.DataFile) + "</b> \xC2\xB7 " + Esc(l.DateTime) + ": <b>" +
                    Esc(in.DateTime) + "</b> \xC2\xB7 " + Esc(l.Method) + ": <b>" + Esc(in.Method) +
                    "</b></p></header>";
  if (in.NoEstimateReason) {
    out += "<p class=\"notice\" id=\"no-estimate\"><b>" + Esc(*in.NoEstimateReason) + "</b><br/>" +
           Esc(l.NoEstimate) + "</p>";
  }
  return out;
}

std::string Figure(std::string_view id, std::string_view heading, std::string_view svg,
                   std::string_view caption) {
  return "<section id=\"" + std::string(id) + "\"><h2>" + Esc(heading) + "</h2><figure>" +
         std::string(svg) + "<figcaption>" + Esc(caption) + "</figcaption></figure></section>";
}

std::string Cell(std::string_view markup, bool text = false) {
  return text ? "<td class=\"text\">" + std::string(markup) + "</td>"
              : "<td>" + std::string(markup) + "</td>";
}

std::string ItemTable(const ReportInput& in, const ReportLabels& l) {
  std::string out = "<section id=\"items\"><h2>" + Esc(l.Items) + "</h2>";
  out += "<table class=\"data\"><thead><tr>";
  for (const char* h : {l.ItemsSide, l.Right, l.Valid, l.Measure, l.Se, l.InfitMsq, l.InfitZstd,
                        l.OutfitMsq, l.OutfitZstd, l.Status}) {
    out += (h == l.Status ? "<th class=\"text\">" : "<th>") + Esc(h) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportItem& item : in.Items) {
    const char* css = item.Status != ReportItemStatus::kEstimated ? " class=\"aside\""
                      : Misfits(item)                             ? " class=\"misfit\""
                                                                  : "";
    out += std::string("<tr") + css + ">" + Cell(Int(item.Number)) + Cell(Int(item.Right)) +
           Cell(Int(item.Valid)) + Cell(Num(item.Measure, 2)) + Cell(Num(item.Se, 2)) +
           Cell(Num(item.InfitMsq, 2)) + Cell(Num(item.InfitZstd, 2)) +
           Cell(Num(item.OutfitMsq, 2)) + Cell(Num(item.OutfitZstd, 2)) +
           Cell(Esc(StatusLabel(l, item.Status)), true) + "</tr>";
  }
  out += "</tbody></table>";
  if (!in.NoEstimateReason) out += "<p class=\"note\">" + Esc(l.MisfitNote) + "</p>";
  return out + "</section>";
}

std::string PersonSummary(const ReportInput& in, const ReportLabels& l) {
  const Moments m = MomentsOf(PersonMeasures(in));
  std::int64_t unplaced = 0;
  for (const ReportScoreGroup& g : in.ScoreGroups) {
    if (!Finite(g.Measure) && g.Count > 0) unplaced += g.Count;
  }
  const std::optional<double> none;
  const bool any = m.weight > 0;
  std::string rows =
      Row(l.Placed, Int(std::llround(m.weight))) + Row(l.Mean, Num(any ? m.mean : none, 2)) +
      Row(l.Sd, Num(any ? m.sd : none, 2)) + Row(l.Minimum, Num(any ? m.min : none, 2)) +
      Row(l.Maximum, Num(any ? m.max : none, 2));
  if (unplaced > 0) rows += Row(l.NotDrawn, Int(unplaced));
  std::string out = "<section id=\"persons\"><h2>" + Esc(l.PersonsTitle) + "</h2>" +
                    "<div class=\"cards narrow\">" + Card(l.PersonsTitle, rows) + "</div>";
  out += "<table class=\"data\"><thead><tr>";
  for (const char* h : {l.Score, l.Count, l.Measure, l.Se, l.Extreme}) {
    out += (h == l.Extreme ? "<th class=\"text\">" : "<th>") + Esc(h) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportScoreGroup& g : in.ScoreGroups) {
    const char* extreme = g.Extreme == ReportExtreme::kLow    ? l.ExtremeLow
                          : g.Extreme == ReportExtreme::kHigh ? l.ExtremeHigh
                                                              : "";
    out += "<tr>" + Cell(Int(g.Score)) + Cell(Int(g.Count)) + Cell(Num(g.Measure, 2)) +
           Cell(Num(g.Se, 2)) + Cell(Esc(extreme), true) + "</tr>";
  }
  return out + "</tbody></table></section>";
}

std::string Pictures(const ReportInput& in, const ReportLabels& l) {
  std::string out = Figure("map", l.MapTitle, WrightMap(in, l), l.MapDesc);
  out += Figure("fit", l.FitTitle, FitChart(in, l), l.FitDesc);
  const std::string info = InformationChart(in, l);
  if (!info.empty()) out += Figure("information", l.InfoTitle, info, l.InfoDesc);
  return out;
}

}  // namespace

std::string HtmlReport(const ReportInput& input) {
  const ReportLabels& l = CatalogueOf(input.Language).Report;
  std::string page = "<!DOCTYPE html>\n<html lang=\"" + std::string(LanguageCode(input.Language)) +
                     "\">\n<head>\n";
  page += "<meta charset=\"utf-8\"/>\n";
  page +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\"/>\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  page += "<title>" + Esc(std::string(l.Title) + " \xE2\x80\x94 " + input.DataFile) +
          "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  page += Header(input, l) + "\n" + Summary(input, l) + "\n";
  if (!input.NoEstimateReason) page += Pictures(input, l) + "\n";
  page += ItemTable(input, l) + "\n";
  if (!input.NoEstimateReason) page += PersonSummary(input, l) + "\n";
  page += "<footer>" + Esc(l.MadeBy) + "</footer>\n</body>\n</html>\n";
  return page;
}

}  // namespace prox
