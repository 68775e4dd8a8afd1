#include "driver/report_input.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace prox {
namespace {

std::optional<double> Value(double value) {
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

ReportItem ItemOf(const ResultsInput& in, std::uint32_t j) {
  ReportItem item;
  item.Number = static_cast<int>(j);
  item.Valid = in.Set.ValidCount;
  item.Status = ItemStatusOf(in.Screening, in.Estimates != nullptr, j);
  if (in.Screening.IsActive(j)) {
    item.Right = in.Screening.ItemScore[j];
  } else if (item.Status == ReportItemStatus::kAllRight) {
    item.Right = in.Set.ValidCount;
  }
  if (in.Estimates != nullptr) {
    item.Measure = Value(in.Estimates->Difficulty[j]);
    item.Se = Value(in.Estimates->DifficultySe[j]);
  }
  if (in.Measures != nullptr && in.Screening.IsActive(j)) {
    const MeanSquareFit& fit = in.Measures->ItemFit[j];
    item.InfitMsq = Value(fit.InfitMsq);
    item.OutfitMsq = Value(fit.OutfitMsq);
    item.InfitZstd = Value(fit.InfitZstd);
    item.OutfitZstd = Value(fit.OutfitZstd);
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
    groups.push_back({.Score = static_cast<int>(a),
                      .Measure = Value(in.Estimates->ScoreMeasure[a]),
                      .Se = Value(in.Estimates->ScoreSe[a]),
                      .Count = count[a],
                      .Extreme = a == 0   ? ReportExtreme::kLow
                                 : a == k ? ReportExtreme::kHigh
                                          : ReportExtreme::kNone});
  }
  return groups;
}

ReportMoments ReportMomentsOf(const Separation& s) {
  return {.Count = static_cast<std::int64_t>(s.N),
          .Mean = Value(s.Mean),
          .Sd = Value(s.Sd),
          .Min = Value(s.Min),
          .Max = Value(s.Max)};
}

}  // namespace

ReportInput MakeReportInput(const ResultsInput& results, ReportHeader header) {
  const PatternSet& set = results.Set;
  ReportInput in;
  in.Language = header.Language;
  in.DataFile = std::move(header.DataFile);
  in.DateTime = std::move(header.DateTime);
  in.Method = std::move(header.Method);
  in.NoEstimateReason = std::move(header.NoEstimateReason);
  in.SubjectsRead = set.SubjectCount;
  in.ValidSubjects = set.ValidCount;
  in.AllWrongSubjects = set.AllWrongCount;
  in.AllRightSubjects = set.AllRightCount;
  in.MissingRecords = set.Notes.MissingRecords;
  in.ItemCount = set.ItemCount;
  in.ItemsLeft = results.Screening.ActiveItemCount;
  in.ItemsSetAside = in.ItemCount - in.ItemsLeft;
  for (std::uint32_t j = 1; j <= set.ItemCount; ++j) in.Items.push_back(ItemOf(results, j));
  if (results.Measures != nullptr) {
    in.PersonReliability = Value(results.Measures->Persons.Reliability);
    in.PersonSeparation = Value(results.Measures->Persons.SeparationIndex);
    in.ItemReliability = Value(results.Measures->Items.Reliability);
    in.ItemSeparation = Value(results.Measures->Items.SeparationIndex);
    in.Alpha = Value(results.Measures->Alpha);
    in.PersonMoments = ReportMomentsOf(results.Measures->Persons);
    in.ItemMoments = ReportMomentsOf(results.Measures->Items);
  }
  if (results.Estimates != nullptr) in.ScoreGroups = ScoreGroupsOf(results);
  return in;
}

std::string IsoLocalTime(std::time_t when, long utc_offset) {
  const std::time_t local_when = when + utc_offset;
  std::tm local{};
  if (gmtime_r(&local_when, &local) == nullptr) return "";
  char stamp[24];
  const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  const long minutes = (utc_offset < 0 ? -utc_offset : utc_offset) / 60;
  char zone[40];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", utc_offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(stamp, n) + zone;
}

}  // namespace prox
