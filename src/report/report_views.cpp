#include "report/report_views.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace prox {

std::optional<double> Finite(std::optional<double> value) {
  if (value && std::isfinite(*value)) return value;
  return std::nullopt;
}

const char* StatusLabel(const Labels& l, ReportItemStatus status) {
  switch (status) {
    case ReportItemStatus::kNotEstimated: return l.status_not_estimated;
    case ReportItemStatus::kAllRight: return l.status_all_right;
    case ReportItemStatus::kAllWrong: return l.status_all_wrong;
    case ReportItemStatus::kEstimated: break;
  }
  return l.status_estimated;
}

std::vector<double> ScaleMeasures(const ReportInput& input) {
  std::vector<double> values;
  for (const ReportItem& item : input.items) {
    if (Finite(item.measure)) values.push_back(*item.measure);
  }
  for (const ReportScoreGroup& g : input.score_groups) {
    if (Finite(g.measure) && g.count > 0 && g.extreme == ReportExtreme::kNone) {
      values.push_back(*g.measure);
    }
  }
  return values;
}

bool Misfits(const ReportItem& item) {
  const auto outside = [](std::optional<double> msq) {
    return Finite(msq) && (*msq < 0.7 || *msq > 1.3);
  };
  return item.status == ReportItemStatus::kEstimated &&
         (outside(item.infit_msq) || outside(item.outfit_msq));
}

std::vector<double> EstimatedDifficulties(const ReportInput& input) {
  std::vector<double> out;
  for (const ReportItem& item : input.items) {
    if (item.status == ReportItemStatus::kEstimated && Finite(item.measure)) {
      out.push_back(*item.measure);
    }
  }
  return out;
}

namespace {

double BinWidth(Range range) {
  for (const double w : {0.1, 0.2, 0.25, 0.5, 1.0, 2.0}) {
    if ((range.hi - range.lo) / w <= 40) return w;
  }
  return 5.0;
}

}  // namespace

std::vector<Bin> PersonBins(const ReportInput& input, Range range) {
  const double width = BinWidth(range);
  std::map<long, std::int64_t> counts;
  std::vector<Bin> bins;
  for (const ReportScoreGroup& g : input.score_groups) {
    if (!Finite(g.measure) || g.count <= 0) continue;
    const double m = Clamp(*g.measure, range.lo, range.hi);
    if (g.extreme != ReportExtreme::kNone) {
      bins.push_back({*g.measure, *g.measure, g.count, g.extreme});
    } else {
      counts[std::lround(std::floor(std::min(m, range.hi - width / 2) / width))] += g.count;
    }
  }
  for (const auto& [index, count] : counts) {
    bins.push_back({index * width, (index + 1) * width, count, ReportExtreme::kNone});
  }
  return bins;
}

std::int64_t SubjectsIn(const std::vector<Bin>& bins) {
  std::int64_t total = 0;
  for (const Bin& bin : bins) total += bin.count;
  return total;
}

}  // namespace prox
