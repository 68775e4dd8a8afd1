/*
 * Derives from a ReportInput what the report's pictures draw: labels, captions, scale values,
 * misfits, difficulties and histogram bars. The functions share no state and pass over absent or
 * non-finite measures. PersonBins does the most work: it picks a bar width, counts persons by bar
 * index and puts the extreme groups before the ordinary bars.
 */
#include "report/report_views.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "report/polytomous_tables.h"

namespace prox {

std::optional<double> Finite(std::optional<double> value) {
  if (value && std::isfinite(*value)) return value;
  return std::nullopt;
}

const char* StatusLabel(const ReportLabels& l, ReportItemStatus status) {
  switch (status) {
    case ReportItemStatus::kNotEstimated: return l.StatusNotEstimated;
    case ReportItemStatus::kAllRight: return l.StatusAllRight;
    case ReportItemStatus::kAllWrong: return l.StatusAllWrong;
    case ReportItemStatus::kNoAnswers: return l.StatusNoAnswers;
    case ReportItemStatus::kOneCategory: return l.StatusOneCategory;
    case ReportItemStatus::kEstimated: break;
  }
  return l.StatusEstimated;
}

std::string ItemCaption(const ReportLabels& l, const ReportItem& item) {
  std::string caption = std::string(l.Item) + " " + std::to_string(item.Number);
  if (!item.Name.empty()) caption += " " + item.Name;
  return caption;
}

bool OrderedCategories(const ReportInput& input) { return input.Model != RaschModel::kRasch; }

std::vector<double> ScaleMeasures(const ReportInput& input) {
  std::vector<double> values;
  for (const ReportItem& item : input.Items) {
    // The status is not tested, so an item that has a measure without an estimate still widens the
    // scale, unlike in EstimatedDifficulties.
    if (Finite(item.Measure)) values.push_back(*item.Measure);
    for (const double t : item.Thresholds) {
      if (std::isfinite(t)) values.push_back(t);
    }
  }
  for (const ReportScoreGroup& g : input.ScoreGroups) {
    if (Finite(g.Measure) && g.Count > 0 && g.Extreme == ReportExtreme::kNone) {
      values.push_back(*g.Measure);
    }
  }
  for (const double m : input.PersonMeasures) {
    if (std::isfinite(m)) values.push_back(m);
  }
  return values;
}

std::vector<bool> DisorderedThresholds(const std::vector<double>& thresholds) {
  std::vector<bool> out(thresholds.size(), false);
  for (std::size_t h = 1; h <= thresholds.size(); ++h)
    out[h - 1] = ThresholdDisordered(thresholds, h);
  return out;
}

bool Misfits(const ReportItem& item) {
  const auto outside = [](std::optional<double> msq) {
    // The limits belong to the band: 0.7 and 1.3 pass, 0.69 and 1.31 are outside. A missing mean
    // square does not count as outside.
    return Finite(msq) && (*msq < 0.7 || *msq > 1.3);
  };
  return item.Status == ReportItemStatus::kEstimated &&
         (outside(item.InfitMsq) || outside(item.OutfitMsq));
}

std::vector<double> EstimatedDifficulties(const ReportInput& input) {
  std::vector<double> out;
  for (const ReportItem& item : input.Items) {
    if (item.Status == ReportItemStatus::kEstimated && Finite(item.Measure)) {
      out.push_back(*item.Measure);
    }
  }
  return out;
}

namespace {

double BinWidth(Range range) {
  for (const double w : {0.1, 0.2, 0.25, 0.5, 1.0, 2.0}) {
    // A range of 4 gives 4 / 0.1 = 40 bars and takes 0.1; a range of 10 needs 0.25. Above 80 the
    // width is 5.
    if ((range.Hi - range.Lo) / w <= 40) return w;
  }
  return 5.0;
}

}  // namespace

std::vector<Bin> PersonBins(const ReportInput& input, Range range) {
  const double width = BinWidth(range);
  std::map<long, std::int64_t> counts;
  std::vector<Bin> bins;
  for (const ReportScoreGroup& g : input.ScoreGroups) {
    if (!Finite(g.Measure) || g.Count <= 0) continue;
    const double m = Clamp(*g.Measure, range.Lo, range.Hi);
    if (g.Extreme != ReportExtreme::kNone) {
      // An extreme group keeps its own measure, not the clamped one, so it can lie beyond the
      // range.
      bins.push_back({*g.Measure, *g.Measure, g.Count, g.Extreme});
    } else {
      // The index counts widths from 0, not from range.Lo, and floor sends -0.05 at width 0.1 to
      // -1, the bar [-0.1, 0). The cap at half a width below Hi puts a measure equal to Hi in the
      // last bar: for Hi 2, 1.95 / 0.1 gives 19, not 20.
      counts[std::lround(std::floor(std::min(m, range.Hi - width / 2) / width))] += g.Count;
    }
  }
  for (const double measure : input.PersonMeasures) {
    if (!std::isfinite(measure)) continue;
    const double m = Clamp(measure, range.Lo, range.Hi);
    counts[std::lround(std::floor(std::min(m, range.Hi - width / 2) / width))] += 1;
  }
  // The map yields ascending indices, so the bars run from left to right; a bar without persons
  // has no entry.
  for (const auto& [index, count] : counts) {
    bins.push_back({index * width, (index + 1) * width, count, ReportExtreme::kNone});
  }
  return bins;
}

std::int64_t SubjectsIn(const std::vector<Bin>& bins) {
  std::int64_t total = 0;
  for (const Bin& bin : bins) total += bin.Count;
  return total;
}

}  // namespace prox
