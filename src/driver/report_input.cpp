/*
 * Turns the results of an analysis into the ReportInput that a report is drawn from, with one
 * maker each for pattern sets, tables of right and wrong answers, and polytomous tables. Each
 * maker moves the header's texts in, copies the counts, builds the items from number 1 upwards,
 * and adds statistics only when the pointers to them are set. AddDifToReport comes after a maker,
 * because it takes item names from the items already in the report. IsoLocalTime stands apart and
 * formats a time with its offset.
 */
#include "driver/report_input.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "report/result_names.h"

namespace prox {
namespace {

// NaN and both infinities become an empty optional, so a reader of the report tests for presence
// and not for special numbers. A finite zero is kept as a value.
std::optional<double> Value(double value) {
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Estimates and Measures are tested separately, so an item can have a measure and no fit. The
// arrays are indexed by the item number itself, which starts at 1, so they need an entry at index
// ItemCount.
ReportItem ItemOf(const ResultsInput& in, std::uint32_t j) {
  ReportItem item;
  item.Number = static_cast<int>(j);
  item.Name = ItemName(in.Table, j);
  item.Valid = in.Set.ValidCount;
  item.Status = ItemStatusOf(in.Screening, in.Estimates != nullptr, j);
  if (in.Screening.IsActive(j)) {
    item.Right = in.Screening.ItemScore[j];
  } else if (item.Status == ReportItemStatus::kAllRight) {
    // Every valid subject had this item right, so 120 valid subjects give a Right of 120. An item
    // that is neither active nor all right keeps the Right that ReportItem starts with.
    item.Right = in.Set.ValidCount;
  }
  if (in.Estimates != nullptr) {
    item.Measure = Value(in.Estimates->Difficulty[j]);
    item.Se = Value(in.Estimates->DifficultySe[j]);
  }
  // Fit is copied for active items only, whereas the difficulty above is read for every item and
  // left empty where it is not finite.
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
  // Scores 0 to k need k + 1 places. The widening comes before the addition, so the sum is not
  // made in 32 bits.
  std::vector<std::int64_t> count(std::size_t{k} + 1, 0);
  for (const PatternNode& node : in.Set.PatternList) {
    // Different patterns can share a score, so their frequencies are added: with three active
    // items, patterns 110 and 011 seen 3 and 4 times put 7 subjects at score 2.
    count[in.Screening.AnalysedScore(node)] += node.Frequency;
  }
  // AllWrongCount takes in the missing records, so they are subtracted here: 5 all wrong with 2
  // records missing leaves 3 subjects. Both this line and the next add to the count, since
  // analysed patterns may already stand at 0 or k.
  count[0] += in.Set.AllWrongCount - in.Set.Notes.MissingRecords;
  count[k] += in.Set.AllRightCount;
  return count;
}

// Reads in.Estimates without a test, so the caller must make sure it is not null.
std::vector<ReportScoreGroup> ScoreGroupsOf(const ResultsInput& in) {
  const std::uint32_t k = in.Screening.ActiveItemCount;
  const std::vector<std::int64_t> count = SubjectsByScore(in);
  std::vector<ReportScoreGroup> groups;
  for (std::uint32_t a = 0; a <= k; ++a) {
    // A score that nobody reached gets no group, so a group's position is not its score: counts of
    // 2, 0 and 5 give two groups, with scores 0 and 2.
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

// Each moment is emptied on its own, so a spread that is not finite does not take the mean away.
// Reliability and the separation index of the same Separation are copied by the makers.
ReportMoments ReportMomentsOf(const Separation& s) {
  return {.Count = static_cast<std::int64_t>(s.N),
          .Mean = Value(s.Mean),
          .Sd = Value(s.Sd),
          .Min = Value(s.Min),
          .Max = Value(s.Max)};
}

// Valid is the number of subjects who answered this very item, not one total for all items as in
// ItemOf, because answers can be missing from a table. Right and Valid are filled for items set
// aside too.
ReportItem TableItemOf(const TableResultsInput& in, std::uint32_t j) {
  const TableScreening& s = in.Screening;
  ReportItem item;
  item.Number = static_cast<int>(j);
  item.Name = ItemName(&in.Table, j);
  item.Right = s.ItemRight[j];
  item.Valid = s.ItemAnswered[j];
  item.Status = ItemStatusOf(s, in.Measures != nullptr, j);
  if (in.Measures != nullptr) {
    item.Measure = Value(in.Measures->Difficulty[j]);
    item.Se = Value(in.Measures->DifficultySe[j]);
    if (s.ActiveItems.BitsIsSet(j)) {
      const MeanSquareFit& fit = in.Measures->ItemFit[j];
      item.InfitMsq = Value(fit.InfitMsq);
      item.OutfitMsq = Value(fit.OutfitMsq);
      item.InfitZstd = Value(fit.InfitZstd);
      item.OutfitZstd = Value(fit.OutfitZstd);
    }
  }
  return item;
}

// Whether a subject is extreme, and which way: set aside as extreme, or
// analysed with a score of 0 or `most` on its analysed answers.
ReportExtreme ExtremeOf(TableStatus status, std::uint32_t analysed, std::uint32_t score,
                        std::uint32_t most) {
  // The status settles the subjects set aside in screening. An analysed subject goes on to the
  // score tests, as it can still be extreme on the items that were left.
  switch (status) {
    case TableStatus::kAllWrong: return ReportExtreme::kLow;
    case TableStatus::kAllRight: return ReportExtreme::kHigh;
    case TableStatus::kNoAnswers:
    case TableStatus::kOneCategory: return ReportExtreme::kNone;
    case TableStatus::kAnalysed: break;
  }
  // This test has to come first: a subject with no analysed answers has nothing to be extreme on,
  // yet its score of 0 would pass for a low extreme.
  if (analysed == 0) return ReportExtreme::kNone;
  if (score == 0) return ReportExtreme::kLow;
  // With a most of 5, a score of 5 is high and a score of 3 is not extreme.
  return score == most ? ReportExtreme::kHigh : ReportExtreme::kNone;
}

// Subject s of a table of right and wrong answers: all right is a score of
// as many as it answered in the analysis.
ReportExtreme TableExtreme(const TableScreening& s, std::size_t subject) {
  return ExtremeOf(s.SubjectStatus[subject], s.Analysed[subject], s.Score[subject],
                   s.Analysed[subject]);
}

// The measured subjects' own measures, and the extreme ones in a group each
// way at the mean of their WLEs.
void TablePersons(const TableResultsInput& in, ReportInput& out) {
  // Reads in.Measures without a test, so it may be called only when the measures exist. It appends
  // to PersonMeasures and ScoreGroups of the report.
  const TableScreening& s = in.Screening;
  const TableMeasures& m = *in.Measures;
  // Index 0 gathers the low extremes and index 1 the high ones, here and in the loop that makes
  // the groups.
  double sum[2] = {0, 0};
  std::int64_t count[2] = {0, 0};
  for (std::size_t subject = 0; subject < s.SubjectStatus.size(); ++subject) {
    const ReportExtreme extreme = TableExtreme(s, subject);
    if (extreme == ReportExtreme::kNone) {
      // Subjects set aside for other reasons, or with no analysed answers, also come out as kNone.
      // This test keeps them out of PersonMeasures.
      if (s.SubjectStatus[subject] == TableStatus::kAnalysed && s.Analysed[subject] > 0) {
        out.PersonMeasures.push_back(m.Measure[subject]);
      }
      continue;
    }
    const int side = extreme == ReportExtreme::kHigh ? 1 : 0;
    sum[side] += m.Wle[subject];
    ++count[side];
  }
  for (const int side : {0, 1}) {
    // A side without subjects gets no group, which also keeps the mean below from dividing by
    // zero.
    if (count[side] == 0) continue;
    // High WLEs of 3.0 and 4.0 make one group of 2 subjects at 3.5. High subjects may have
    // answered different numbers of items, so their scores can differ, while the low ones share a
    // score of 0; hence ScoresVary only for side 1.
    out.ScoreGroups.push_back({.Score = 0,
                               .Measure = Value(sum[side] / double(count[side])),
                               .Se = std::nullopt,
                               .Count = count[side],
                               .Extreme = side == 0 ? ReportExtreme::kLow : ReportExtreme::kHigh,
                               .ScoresVary = side == 1});
  }
}

}  // namespace

// The header is taken by value so that its texts can be moved into the report. Without measures
// the report still has its counts and items, and the statistics stay as ReportInput starts them.
ReportInput MakeTableReportInput(const TableResultsInput& results, ReportHeader header) {
  const ResponseTable& table = results.Table;
  const TableScreening& s = results.Screening;
  ReportInput in;
  in.Language = header.Language;
  in.DataFile = std::move(header.DataFile);
  in.DateTime = std::move(header.DateTime);
  in.Method = std::move(header.Method);
  in.NoEstimateReason = std::move(header.NoEstimateReason);
  in.SubjectsRead = table.SubjectCount;
  in.ValidSubjects = s.ValidCount;
  for (const TableStatus status : s.SubjectStatus) {
    // Each comparison adds 0 or 1. Subjects with the status kOneCategory or kAnalysed raise none
    // of the three counts.
    in.AllWrongSubjects += status == TableStatus::kAllWrong;
    in.AllRightSubjects += status == TableStatus::kAllRight;
    in.NoAnswerSubjects += status == TableStatus::kNoAnswers;
  }
  in.MissingAnswers = static_cast<std::int64_t>(table.MissingCount);
  in.ItemCount = table.ItemCount;
  in.ItemsLeft = s.ActiveItemCount;
  in.ItemsSetAside = in.ItemCount - in.ItemsLeft;
  // Item j lands at index j - 1, the place where AddDifToReport looks first for its name.
  for (std::uint32_t j = 1; j <= table.ItemCount; ++j) in.Items.push_back(TableItemOf(results, j));
  if (results.Measures != nullptr) {
    const TableMeasures& m = *results.Measures;
    in.PersonReliability = Value(m.Persons.Reliability);
    in.PersonSeparation = Value(m.Persons.SeparationIndex);
    in.ItemReliability = Value(m.Items.Reliability);
    in.ItemSeparation = Value(m.Items.SeparationIndex);
    in.PersonMoments = ReportMomentsOf(m.Persons);
    in.ItemMoments = ReportMomentsOf(m.Items);
    TablePersons(results, in);
  }
  return in;
}

namespace {

// The estimates and the measures the page is drawn from, both there.
bool HasMeasures(const PolytomousResultsInput& in) {
  // The item builder and the maker share this test, so the item statistics and the totals appear
  // together or not at all.
  return HasEstimates(in) && in.Measures != nullptr;
}

// Item j: its counts and categories, and with estimates its location,
// thresholds, fit and each category's statistics.
ReportItem PolytomousItemOf(const PolytomousResultsInput& in, std::uint32_t j) {
  // Counts and categories are filled for every item. Location, thresholds and fit also need the
  // item to be active.
  const PolytomousScreening& s = in.Screening;
  const bool estimated = HasMeasures(in);
  ReportItem item;
  item.Number = static_cast<int>(j);
  item.Name = ItemName(&in.Table, j);
  item.Right = static_cast<std::int64_t>(s.ItemScore[j]);
  item.Valid = s.ItemAnswered[j];
  item.Status = ItemStatusOf(s, estimated, j);
  const bool active = s.ActiveItems.BitsIsSet(j);
  if (estimated && active) {
    const PolytomousCml& cml = *in.Cml;
    item.Measure = Value(cml.Location[j]);
    item.Se = Value(cml.LocationSe[j]);
    item.Thresholds = cml.Threshold[j];
    // An error that is not finite stays in the list as an empty entry, so the later ones keep
    // their positions.
    for (const double se : cml.ThresholdSe[j]) item.ThresholdSe.push_back(Value(se));
    item.Disordered = AnyThresholdDisordered(item.Thresholds);
    const MeanSquareFit& fit = in.Measures->ItemFit[j];
    item.InfitMsq = Value(fit.InfitMsq);
    item.OutfitMsq = Value(fit.OutfitMsq);
    item.InfitZstd = Value(fit.InfitZstd);
    item.OutfitZstd = Value(fit.OutfitZstd);
  }
  const std::vector<std::uint32_t>& counts = s.CategoryCount[j];
  for (std::size_t h = 0; h < counts.size(); ++h) {
    ReportCategory c;
    // h counts categories from 0 and Base shifts them back to the item's own values: with a Base
    // of 1, h of 0, 1 and 2 gives 1, 2 and 3.
    c.Value = s.Base[j] + static_cast<int>(h);
    c.Count = counts[h];
    // The order of the tests matters, as in.Measures may be null unless estimated is true. A
    // category beyond the end of the statistics keeps its screening count and has no averages or
    // fit.
    if (estimated && active && h < in.Measures->Categories[j].size()) {
      const CategoryStatistics& stats = in.Measures->Categories[j][h];
      // Replaces the screening count, so that the count shown belongs to the same statistics as
      // the average and the fit.
      c.Count = stats.Count;
      c.AverageMeasure = Value(stats.AverageMeasure);
      c.InfitMsq = Value(stats.InfitMsq);
      c.OutfitMsq = Value(stats.OutfitMsq);
    }
    item.Categories.push_back(c);
  }
  return item;
}

// Subject s of a polytomous analysis, out of the greatest score of its
// analysed answers.
ReportExtreme PolytomousExtreme(const PolytomousScreening& s, std::size_t subject) {
  // The number of answers cannot serve as the top score here: two answers with greatest scores of
  // 3 and 4 have a top of 7, not 2.
  return ExtremeOf(s.SubjectStatus[subject], s.Analysed[subject], s.Score[subject],
                   s.MaxScore[subject]);
}

// The measured subjects' own measures, and the extreme ones in a group each
// way at the mean of their WLEs; those without a WLE are counted in a group
// without a measure.
void PolytomousPersons(const PolytomousResultsInput& in, ReportInput& out) {
  const PolytomousScreening& s = in.Screening;
  const PolytomousMeasures& m = *in.Measures;
  double sum[2] = {0, 0};
  // Subjects without a WLE are counted apart, so that the mean is divided only by the number of
  // values that went into the sum.
  std::int64_t count[2] = {0, 0}, unmeasured[2] = {0, 0};
  for (std::size_t subject = 0; subject < s.SubjectStatus.size(); ++subject) {
    const ReportExtreme extreme = PolytomousExtreme(s, subject);
    if (extreme == ReportExtreme::kNone) {
      if (s.SubjectStatus[subject] == TableStatus::kAnalysed && s.Analysed[subject] > 0) {
        out.PersonMeasures.push_back(m.Measure[subject]);
      }
      continue;
    }
    const int side = extreme == ReportExtreme::kHigh ? 1 : 0;
    // A subject past the end of Wle is given NaN, and so takes the same path as one whose WLE is
    // not finite.
    const double wle = subject < m.Wle.size() ? m.Wle[subject] : std::nan("");
    if (std::isfinite(wle)) {
      sum[side] += wle;
      ++count[side];
    } else {
      ++unmeasured[side];
    }
  }
  for (const int side : {0, 1}) {
    const ReportExtreme extreme = side == 0 ? ReportExtreme::kLow : ReportExtreme::kHigh;
    if (count[side] > 0) {
      out.ScoreGroups.push_back({.Score = 0,
                                 .Measure = Value(sum[side] / double(count[side])),
                                 .Se = std::nullopt,
                                 .Count = count[side],
                                 .Extreme = extreme,
                                 .ScoresVary = true});
    }
    // One side can give two groups: WLEs of 2.0, 3.0 and NaN make a group of 2 at 2.5 and a group
    // of 1 without a measure.
    if (unmeasured[side] > 0) {
      out.ScoreGroups.push_back({.Score = 0,
                                 .Measure = std::nullopt,
                                 .Se = std::nullopt,
                                 .Count = unmeasured[side],
                                 .Extreme = extreme,
                                 .ScoresVary = true});
    }
  }
}

}  // namespace

// Follows the same steps as MakeTableReportInput, and also records the model. Its statistics
// depend on HasMeasures, not on the Measures pointer alone.
ReportInput MakePolytomousReportInput(const PolytomousResultsInput& results, ReportHeader header) {
  const ResponseTable& table = results.Table;
  const PolytomousScreening& s = results.Screening;
  ReportInput in;
  in.Language = header.Language;
  in.DataFile = std::move(header.DataFile);
  in.DateTime = std::move(header.DateTime);
  in.Method = std::move(header.Method);
  in.NoEstimateReason = std::move(header.NoEstimateReason);
  in.Model = s.Model;
  in.SubjectsRead = table.SubjectCount;
  in.ValidSubjects = s.ValidCount;
  for (const TableStatus status : s.SubjectStatus) {
    in.AllWrongSubjects += status == TableStatus::kAllWrong;
    in.AllRightSubjects += status == TableStatus::kAllRight;
    in.NoAnswerSubjects += status == TableStatus::kNoAnswers;
  }
  in.MissingAnswers = static_cast<std::int64_t>(table.MissingCount);
  in.ItemCount = table.ItemCount;
  in.ItemsLeft = s.ActiveItemCount;
  in.ItemsSetAside = in.ItemCount - in.ItemsLeft;
  for (std::uint32_t j = 1; j <= table.ItemCount; ++j) {
    in.Items.push_back(PolytomousItemOf(results, j));
  }
  // PolytomousPersons reads the measures without a test of its own, so its call has to stay inside
  // this block.
  if (HasMeasures(results)) {
    const PolytomousMeasures& m = *results.Measures;
    in.PersonReliability = Value(m.Persons.Reliability);
    in.PersonSeparation = Value(m.Persons.SeparationIndex);
    in.ItemReliability = Value(m.Items.Reliability);
    in.ItemSeparation = Value(m.Items.SeparationIndex);
    in.PersonMoments = ReportMomentsOf(m.Persons);
    in.ItemMoments = ReportMomentsOf(m.Items);
    PolytomousPersons(results, in);
  }
  return in;
}

// Persons are reported here by score groups rather than by single measures, so PersonMeasures is
// not filled, nor are the counts of missing answers and of subjects without answers.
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
  // Missing records are given beside the all-wrong count, which is copied whole above; only the
  // score groups have them subtracted.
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
  // Depends on the estimates alone, so the score groups can be present when the measures, and with
  // them the moments, are not.
  if (results.Estimates != nullptr) in.ScoreGroups = ScoreGroupsOf(results);
  return in;
}

// The offset, in seconds, is added first and the sum is broken down as UTC, so the time zone of
// the process plays no part. A time of 0 with an offset of 3600 gives 1970-01-01T01:00:00+01:00. A
// time that cannot be broken down gives an empty string.
std::string IsoLocalTime(std::time_t when, long utc_offset) {
  const std::time_t local_when = when + utc_offset;
  std::tm local{};
  if (gmtime_r(&local_when, &local) == nullptr) return "";
  char stamp[24];
  const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  // The sign is removed before the division and written separately: -12600 seconds become 210
  // minutes and then -03:30. Seconds beyond a whole minute are dropped.
  const long minutes = (utc_offset < 0 ? -utc_offset : utc_offset) / 60;
  char zone[40];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", utc_offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(stamp, n) + zone;
}

namespace {

// Applies the same rule as Value to the DIF numbers.
std::optional<double> Given(double value) {
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

// The report's items must be in place before this call, as the names come from them. group_names
// must have an entry for each group of the analysis, in the same order. A Dif already in the
// report is replaced.
void AddDifToReport(const DifAnalysis& analysis, const std::vector<std::string>& group_names,
                    std::string column, ReportInput& report) {
  ReportDif dif;
  dif.Column = std::move(column);
  for (std::size_t g = 0; g < analysis.Groups.size(); ++g) {
    dif.Groups.push_back({.Name = group_names[g],
                          .Subjects = static_cast<std::int64_t>(analysis.Groups[g].Subjects)});
  }
  dif.Ungrouped = static_cast<std::int64_t>(analysis.Ungrouped);
  dif.LrStatistic = Given(analysis.Test.Statistic);
  // Without a finite statistic the degrees of freedom and the probability are not set either, so
  // neither stands alone.
  if (dif.LrStatistic) {
    dif.LrDf = analysis.Test.Df;
    dif.LrP = Given(analysis.Test.P);
  }
  for (const DifItem& item : analysis.Items) {
    ReportDifItem out;
    out.Number = static_cast<int>(item.Item);
    const std::size_t at = item.Item - 1;  // where an item stands when every item is there
    // Item numbers start at 1, so item 5 is expected at index 4. The number is compared as well,
    // because a report that lacks some items has the later ones further forward.
    if (at < report.Items.size() && report.Items[at].Number == out.Number) {
      out.Name = report.Items[at].Name;
    } else {
      // Searches by number when the expected place holds another item or does not exist. If no
      // item matches, the name stays empty.
      for (const ReportItem& named : report.Items) {
        if (named.Number == out.Number) out.Name = named.Name;
      }
    }
    for (const DifItemGroup& group : item.Groups) {
      out.Groups.push_back({.Measure = Given(group.Difficulty), .Se = Given(group.Se)});
    }
    for (const DifContrast& focal : item.Focal) {
      // The class is passed on only when the Mh result is marked as given; otherwise the contrast
      // is reported with kNone.
      out.Focal.push_back({.Contrast = Given(focal.Contrast),
                           .Se = Given(focal.Se),
                           .HolmP = Given(focal.HolmP),
                           .Ets = focal.Mh.Given ? focal.Mh.Class : EtsClass::kNone});
    }
    out.HolmP = Given(item.HolmP);
    // An absent probability never flags an item, and the presence test must come before the value
    // is read. The limit is strict: 0.049 is flagged and 0.05 is not.
    out.Flagged = out.HolmP && *out.HolmP < 0.05;
    dif.Items.push_back(std::move(out));
  }
  report.Dif = std::move(dif);
}

}  // namespace prox
