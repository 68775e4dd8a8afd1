#include "driver/report_input.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace prox {
namespace {

std::optional<double> Value(double value) {
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

ReportItem ItemOf(const ResultsInput& in, std::uint32_t j) {
  ReportItem item;
  item.number = static_cast<int>(j);
  item.valid = in.Set.ValidCount;
  item.status = ItemStatusOf(in.Screening, in.Estimates != nullptr, j);
  if (in.Screening.IsActive(j)) {
    item.right = in.Screening.ItemScore[j];
  } else if (item.status == ReportItemStatus::kAllRight) {
    item.right = in.Set.ValidCount;
  }
  if (in.Estimates != nullptr) {
    item.measure = Value(in.Estimates->Difficulty[j]);
    item.se = Value(in.Estimates->DifficultySe[j]);
  }
  if (in.Measures != nullptr && in.Screening.IsActive(j)) {
    const MeanSquareFit& fit = in.Measures->ItemFit[j];
    item.infit_msq = Value(fit.infit_msq);
    item.outfit_msq = Value(fit.outfit_msq);
    item.infit_zstd = Value(fit.infit_zstd);
    item.outfit_zstd = Value(fit.outfit_zstd);
  }
  return item;
}

// The subjects by analysed score 0..k, those set aside at 0 and k; the
// records missing from the file are not subjects of the analysis.
std::vector<std::int64_t> SubjectsByScore(const ResultsInput& in) {
  const std::uint32_t k = in.Screening.ActiveItemCount;
  std::vector<std::int64_t> count(std::size_t{k} + 1, 0);
  for (const PatternNode& node : in.Set.PatternList) {
    count[in.Screening.AnalysedScore(node)] += node.Frequency;
  }
  count[0] += in.Set.AllWrongCount - in.Set.Notes.MissingRecords;
  count[k] += in.Set.AllRightCount;
  return count;
}

std::vector<ReportScoreGroup> ScoreGroupsOf(const ResultsInput& in) {
  const std::uint32_t k = in.Screening.ActiveItemCount;
  const std::vector<std::int64_t> count = SubjectsByScore(in);
  std::vector<ReportScoreGroup> groups;
  for (std::uint32_t a = 0; a <= k; ++a) {
    if (count[a] == 0) continue;
    groups.push_back({.score = static_cast<int>(a),
                      .measure = Value(in.Estimates->ScoreMeasure[a]),
                      .se = Value(in.Estimates->ScoreSe[a]),
                      .count = count[a],
                      .extreme = a == 0   ? ReportExtreme::kLow
                                 : a == k ? ReportExtreme::kHigh
                                          : ReportExtreme::kNone});
  }
  return groups;
}

ReportMoments ReportMomentsOf(const Separation& s) {
  return {.count = static_cast<std::int64_t>(s.n),
          .mean = Value(s.mean),
          .sd = Value(s.sd),
          .min = Value(s.min),
          .max = Value(s.max)};
}

}  // namespace

ReportInput MakeReportInput(const ResultsInput& results, ReportHeader header) {
  const PatternSet& set = results.Set;
  ReportInput in;
  in.language = header.Language;
  in.data_file = std::move(header.DataFile);
  in.date_time = std::move(header.DateTime);
  in.method = std::move(header.Method);
  in.no_estimate_reason = std::move(header.NoEstimateReason);
  in.subjects_read = set.SubjectCount;
  in.valid_subjects = set.ValidCount;
  in.all_wrong_subjects = set.AllWrongCount;
  in.all_right_subjects = set.AllRightCount;
  in.missing_records = set.Notes.MissingRecords;
  in.item_count = set.ItemCount;
  in.items_left = results.Screening.ActiveItemCount;
  in.items_set_aside = in.item_count - in.items_left;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) in.items.push_back(ItemOf(results, j));
  if (results.Measures != nullptr) {
    in.person_reliability = Value(results.Measures->Persons.reliability);
    in.person_separation = Value(results.Measures->Persons.separation);
    in.item_reliability = Value(results.Measures->Items.reliability);
    in.item_separation = Value(results.Measures->Items.separation);
    in.alpha = Value(results.Measures->Alpha);
    in.person_moments = ReportMomentsOf(results.Measures->Persons);
    in.item_moments = ReportMomentsOf(results.Measures->Items);
  }
  if (results.Estimates != nullptr) in.score_groups = ScoreGroupsOf(results);
  return in;
}

std::string IsoLocalTime(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return "";
  char stamp[24];
  char zone[8];
  const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  const std::size_t z = std::strftime(zone, sizeof zone, "%z", &local);
  // strftime writes the offset as +hhmm; ISO 8601's extended form is +hh:mm.
  const std::string offset(zone, z);
  return std::string(stamp, n) +
         (offset.size() == 5 ? offset.substr(0, 3) + ":" + offset.substr(3) : offset);
}

}  // namespace prox
