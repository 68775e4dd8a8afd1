/*
 * Turns the results of a run into one JSON text for scripts. SummaryJson writes the run's own
 * keys, hands the object to one of three builders chosen by which input pointer is set, then adds
 * the warnings, the groups and the reason for a missing estimate. The builders fill the same
 * object through small helpers that turn one result structure into one JSON value, with null for
 * what was not estimated. The object keeps its keys in order of insertion, so the order of the
 * assignments is the order in the text. The input is only read, and the structures it points to
 * must live until the call returns.
 */
#include "report/summary_json.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "report/item_status.h"
#include "report/polytomous_tables.h"
#include "report/result_names.h"

namespace prox {
namespace {

using Json = nlohmann::ordered_json;

// Both infinities and NaN become null, since JSON has no notation for them. The parentheses
// matter: in this library braces around a single value can build an array of one element.
Json Number(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

// N is a count and stays a JSON integer; the four statistics go through Number, so one that is
// undefined, such as a standard deviation held as NaN, becomes null without touching the others.
Json SeparationJson(const Separation& s) {
  return Json{{"n", static_cast<std::uint64_t>(s.N)},
              {"mean", Number(s.Mean)},
              {"sd", Number(s.Sd)},
              {"reliability", Number(s.Reliability)},
              {"separation", Number(s.SeparationIndex)}};
}

// The split at the median and the items left out are written in both cases, because they hold even
// when the test could not be computed; the likelihoods, the statistic, df and p are null unless
// NoEstimate is kNone. The reason is the caller's string and is not derived from t.NoEstimate, so
// the caller must set the two in step.
Json AndersenJson(const AndersenTest& t, const std::optional<std::string>& no_estimate) {
  // Starting from an explicit array makes an empty list come out as [], where a default Json would
  // stay null.
  Json left_out = Json::array();
  for (std::uint32_t j : t.ItemsLeftOut) left_out.push_back(j);
  const bool tested = t.NoEstimate == CmlNoEstimate::kNone;
  return Json{{"median", Number(t.Median)},
              {"low", t.Low},
              {"high", t.High},
              {"items_left_out", left_out},
              {"items_kept", t.ItemsKept},
              {"log_likelihood_low", tested ? Number(t.LogLikelihoodLow) : Json(nullptr)},
              {"log_likelihood_high", tested ? Number(t.LogLikelihoodHigh) : Json(nullptr)},
              {"log_likelihood_whole", tested ? Number(t.LogLikelihoodWhole) : Json(nullptr)},
              {"statistic", tested ? Number(t.Test.Statistic) : Json(nullptr)},
              {"df", tested ? Json(t.Test.Df) : Json(nullptr)},
              {"p", tested ? Number(t.Test.P) : Json(nullptr)},
              {"no_estimate", no_estimate ? Json(*no_estimate) : Json(nullptr)}};
}

// The CML estimation: null values when it gave no estimate.
Json CmlJson(const CmlEstimate& whole, bool estimated,
             const std::optional<AndersenTest>& likelihood_ratio,
             const std::optional<std::string>& lr_no_estimate) {
  // The iterations are written without an estimate too, so a failed run still shows how far it
  // went. The likelihood ratio depends on its own optional alone, not on `estimated`.
  return Json{{"log_likelihood", estimated ? Number(whole.LogLikelihood) : Json(nullptr)},
              {"iterations", whole.Iterations},
              {"max_gradient", estimated ? Number(whole.MaxGradient) : Json(nullptr)},
              {"likelihood_ratio",
               likelihood_ratio ? AndersenJson(*likelihood_ratio, lr_no_estimate) : Json(nullptr)}};
}

// Items are numbered from 1, so item j's name lands at index j - 1. The table may be null:
// ItemName then supplies I1, I2 and so on.
Json ItemNamesJson(const ResponseTable* table, std::uint32_t items) {
  Json names = Json::array();
  for (std::uint32_t j = 1; j <= items; ++j) names.push_back(ItemName(table, j));
  return names;
}

// Counts from the vector's first element, unlike the item statuses, whose element 0 belongs to no
// item. The cast turns the signed result of std::count into an unsigned JSON number.
std::uint64_t SubjectsWith(const TableScreening& s, TableStatus status) {
  return static_cast<std::uint64_t>(
      std::count(s.SubjectStatus.begin(), s.SubjectStatus.end(), status));
}

// The counts, the reliabilities and the CML estimation of complete answers.
void CompleteJson(const SummaryInput& in, Json& j) {
  // Set must be given here: SummaryJson comes to this builder when both Polytomous and Screening
  // are null.
  const PatternSet& set = *in.Set;
  // The keys and their order match those of IncompleteJson; the last three are constant zeros
  // because complete answers have nothing missing. ItemsLeft must not exceed ItemCount, as the
  // difference is unsigned and would wrap: 5 items with 3 left give 2 set aside.
  j["counts"] = Json{{"subjects", set.SubjectCount},
                     {"all_wrong", set.AllWrongCount},
                     {"all_right", set.AllRightCount},
                     {"missing_records", set.Notes.MissingRecords},
                     {"valid_subjects", set.ValidCount},
                     {"items", set.ItemCount},
                     {"items_set_aside", set.ItemCount - in.ItemsLeft},
                     {"items_left", in.ItemsLeft},
                     {"no_answers", 0},
                     {"items_no_answers", 0},
                     {"missing_answers", 0}};
  j["item_names"] = ItemNamesJson(in.Table, set.ItemCount);
  if (in.Measures != nullptr) {
    j["persons"] = SeparationJson(in.Measures->Persons);
    j["items"] = SeparationJson(in.Measures->Items);
    j["alpha"] = Number(in.Measures->Alpha);
  } else {
    // The keys are written as null rather than left out, so a script can read them without first
    // testing that they exist.
    j["persons"] = nullptr;
    j["items"] = nullptr;
    j["alpha"] = nullptr;
  }
  // Null even when alpha itself is null for want of measures; that reason is told by no_estimate,
  // while this key is for cases where alpha cannot be given at all.
  j["alpha_no_estimate"] = nullptr;
  // Without the CML method the key is absent, not null. PolytomousJson differs: there the key is
  // present in both cases.
  if (in.Cml != nullptr) {
    j["cml"] = CmlJson(in.Cml->Whole, in.Cml->Estimates.has_value(), in.Cml->LikelihoodRatio,
                       in.LikelihoodRatioNoEstimate);
  }
}

// The same of a table with missing answers.
void IncompleteJson(const SummaryInput& in, Json& j) {
  // Table and Screening are both needed here, as the counts are drawn from the two together.
  const ResponseTable& table = *in.Table;
  const TableScreening& s = *in.Screening;
  // Element 0 is skipped because items are numbered from 1; counting it could add an item that
  // does not exist.
  const auto items_no_answers = static_cast<std::uint64_t>(
      std::count(s.ItemStatus.begin() + 1, s.ItemStatus.end(), TableStatus::kNoAnswers));
  j["counts"] = Json{{"subjects", table.SubjectCount},
                     {"all_wrong", SubjectsWith(s, TableStatus::kAllWrong)},
                     {"all_right", SubjectsWith(s, TableStatus::kAllRight)},
                     {"missing_records", 0},
                     {"valid_subjects", s.ValidCount},
                     {"items", table.ItemCount},
                     {"items_set_aside", table.ItemCount - s.ActiveItemCount},
                     {"items_left", s.ActiveItemCount},
                     {"no_answers", SubjectsWith(s, TableStatus::kNoAnswers)},
                     {"items_no_answers", items_no_answers},
                     {"missing_answers", table.MissingCount}};
  j["item_names"] = ItemNamesJson(&table, table.ItemCount);
  if (in.IncompleteMeasures != nullptr) {
    j["persons"] = SeparationJson(in.IncompleteMeasures->Persons);
    j["items"] = SeparationJson(in.IncompleteMeasures->Items);
  } else {
    j["persons"] = nullptr;
    j["items"] = nullptr;
  }
  // Both keys are set whatever the measures are, so this reason stands beside no_estimate when the
  // method failed as well.
  j["alpha"] = nullptr;
  j["alpha_no_estimate"] = "missing-answers";
  if (in.IncompleteCml != nullptr) {
    const TableCml& cml = *in.IncompleteCml;
    // Whether there is an estimate is read from the estimation's own NoEstimate here, where
    // CompleteJson looks at whether Estimates holds a value.
    j["cml"] = CmlJson(cml.Whole, cml.Whole.NoEstimate == CmlNoEstimate::kNone, cml.LikelihoodRatio,
                       in.LikelihoodRatioNoEstimate);
  }
}

std::uint64_t SubjectsWith(const PolytomousScreening& s, TableStatus status) {
  return static_cast<std::uint64_t>(
      std::count(s.SubjectStatus.begin(), s.SubjectStatus.end(), status));
}

// Skips element 0 as IncompleteJson does; PolytomousJson uses it for the items without answers and
// for those in one category.
std::uint64_t ItemsWith(const PolytomousScreening& s, TableStatus status) {
  return static_cast<std::uint64_t>(
      std::count(s.ItemStatus.begin() + 1, s.ItemStatus.end(), status));
}

// A value that is not finite becomes null in its place, so the list keeps its length and each
// threshold its position.
Json Numbers(const std::vector<double>& values) {
  Json list = Json::array();
  for (const double v : values) list.push_back(Number(v));
  return list;
}

// Item j's categories: their counts, and with the measures their
// statistics; the flags as the category table's.
Json CategoriesJson(const PolytomousResultsInput& in, std::uint32_t j, bool active) {
  const PolytomousScreening& s = in.Screening;
  // Two separate conditions: the disordered flag needs the thresholds, the statistics need the
  // measures, and a run can have the first without the second. Both also need the item to be
  // active.
  const bool estimated = HasEstimates(in) && active;
  const bool measured = in.Measures != nullptr && active;
  Json list = Json::array();
  // Top is the highest category and is included, so an item without answers still lists category
  // 0. The value is the answer as coded in the data: with Base 1 and Top 3, categories 0 to 3 have
  // the values 1 to 4.
  for (std::uint32_t h = 0; h <= s.Top[j]; ++h) {
    const std::uint32_t count = s.CategoryCount[j][h];
    Json c{{"category", h}, {"value", std::uint32_t{s.Base[j]} + h}, {"count", count}};
    const CategoryStatistics* stats = measured ? &in.Measures->Categories[j][h] : nullptr;
    c["average_measure"] = stats != nullptr ? Number(stats->AverageMeasure) : Json(nullptr);
    c["infit_msq"] = stats != nullptr ? Number(stats->InfitMsq) : Json(nullptr);
    c["outfit_msq"] = stats != nullptr ? Number(stats->OutfitMsq) : Json(nullptr);
    // An empty category is flagged in active items alone: in an item set aside its count of 0 is
    // written with unused false.
    c["unused"] = active && count == 0;
    c["disordered"] = estimated && ThresholdDisordered(in.Cml->Threshold[j], h);
    list.push_back(c);
  }
  return list;
}

// Item j: its counts, its estimates and fit (null without them) and its
// categories.
Json PolytomousItemJson(const PolytomousResultsInput& in, std::uint32_t j) {
  const PolytomousScreening& s = in.Screening;
  const bool active = s.ActiveItems.BitsIsSet(j);
  const bool estimated = HasEstimates(in) && active;
  // The fit follows the measures, not the estimates. The pointer also serves below as the test
  // that Measures exists and the item is active, which is why ptmeasure depends on it.
  const MeanSquareFit* fit = in.Measures != nullptr && active ? &in.Measures->ItemFit[j] : nullptr;
  // Number, name, status, score and valid answers are written for set-aside items too. The item's
  // disordered is null without an estimate, while the flag of its categories is then false.
  return Json{{"item", j},
              {"name", ItemName(&in.Table, j)},
              {"status", ItemStatusName(ItemStatusOf(s, HasEstimates(in), j))},
              {"score", s.ItemScore[j]},
              {"valid", s.ItemAnswered[j]},
              {"location", estimated ? Number(in.Cml->Location[j]) : Json(nullptr)},
              {"se", estimated ? Number(in.Cml->LocationSe[j]) : Json(nullptr)},
              {"thresholds", estimated ? Numbers(in.Cml->Threshold[j]) : Json(nullptr)},
              {"threshold_se", estimated ? Numbers(in.Cml->ThresholdSe[j]) : Json(nullptr)},
              {"disordered",
               estimated ? Json(AnyThresholdDisordered(in.Cml->Threshold[j])) : Json(nullptr)},
              {"infit_msq", fit != nullptr ? Number(fit->InfitMsq) : Json(nullptr)},
              {"infit_zstd", fit != nullptr ? Number(fit->InfitZstd) : Json(nullptr)},
              {"outfit_msq", fit != nullptr ? Number(fit->OutfitMsq) : Json(nullptr)},
              {"outfit_zstd", fit != nullptr ? Number(fit->OutfitZstd) : Json(nullptr)},
              {"ptmeasure", fit != nullptr ? Number(in.Measures->PointMeasure[j]) : Json(nullptr)},
              {"categories", CategoriesJson(in, j, active)}};
}

// The two kinds of measure are independent: at the lowest and highest score the measure and its
// error may have no finite value and become null, while wle is still a number.
Json ScoreTableJson(const std::vector<PolytomousScoreMeasure>& scores) {
  Json list = Json::array();
  for (const PolytomousScoreMeasure& m : scores) {
    list.push_back(Json{{"score", m.Score},
                        {"measure", Number(m.Measure)},
                        {"se", Number(m.Se)},
                        {"wle", Number(m.Wle)},
                        {"wle_se", Number(m.WleSe)}});
  }
  return list;
}

// The estimation by CML of the rating scale or partial credit model.
Json PolytomousCmlJson(const SummaryInput& in, const PolytomousCml& cml) {
  // The number of parameters and the iterations are known without an estimate and stay numbers;
  // the log-likelihood and the gradient become null.
  const bool estimated = cml.NoEstimate == CmlNoEstimate::kNone;
  return Json{{"log_likelihood", estimated ? Number(cml.LogLikelihood) : Json(nullptr)},
              {"npar", cml.Parameters},
              {"iterations", cml.Iterations},
              {"max_gradient", estimated ? Number(cml.MaxGradient) : Json(nullptr)},
              {"likelihood_ratio", cml.LikelihoodRatio ? AndersenJson(*cml.LikelihoodRatio,
                                                                      in.LikelihoodRatioNoEstimate)
                                                       : Json(nullptr)}};
}

// The item a missing estimate names, null for none.
Json NoEstimateItem(const PolytomousResultsInput& p) {
  // Item 0 means that the reason names no item, which is free for this use because items are
  // numbered from 1.
  return p.Cml != nullptr && p.Cml->NoEstimateItem != 0 ? Json(p.Cml->NoEstimateItem)
                                                        : Json(nullptr);
}

// The counts, the items, the reliabilities, the score table and the CML
// estimation of an analysis of ordered categories.
void PolytomousJson(const SummaryInput& in, Json& j) {
  const PolytomousResultsInput& p = *in.Polytomous;
  const ResponseTable& table = p.Table;
  const PolytomousScreening& s = p.Screening;
  // Has the keys of the other two builders and one more, items_one_category, for items whose
  // answers all fall in a single category.
  j["counts"] = Json{{"subjects", table.SubjectCount},
                     {"all_wrong", SubjectsWith(s, TableStatus::kAllWrong)},
                     {"all_right", SubjectsWith(s, TableStatus::kAllRight)},
                     {"missing_records", 0},
                     {"valid_subjects", s.ValidCount},
                     {"items", table.ItemCount},
                     {"items_set_aside", table.ItemCount - s.ActiveItemCount},
                     {"items_left", s.ActiveItemCount},
                     {"no_answers", SubjectsWith(s, TableStatus::kNoAnswers)},
                     {"items_no_answers", ItemsWith(s, TableStatus::kNoAnswers)},
                     {"items_one_category", ItemsWith(s, TableStatus::kOneCategory)},
                     {"missing_answers", table.MissingCount}};
  j["item_names"] = ItemNamesJson(&table, table.ItemCount);
  j["persons"] = p.Measures != nullptr ? SeparationJson(p.Measures->Persons) : Json(nullptr);
  j["items"] = p.Measures != nullptr ? SeparationJson(p.Measures->Items) : Json(nullptr);
  j["alpha"] = nullptr;
  j["alpha_no_estimate"] = "polytomous";
  j["cml"] = p.Cml != nullptr ? PolytomousCmlJson(in, *p.Cml) : Json(nullptr);
  Json items = Json::array();
  // Items set aside are listed too, so item i is at index i - 1 whatever the screening found.
  for (std::uint32_t i = 1; i <= table.ItemCount; ++i) items.push_back(PolytomousItemJson(p, i));
  j["item_estimates"] = items;
  // HasEstimates comes first and guards the use of p.Cml in the next two lines. Under the partial
  // credit model both lists are null, as its items share no thresholds.
  const bool shared = HasEstimates(p) && s.Model == RaschModel::kRatingScale;
  j["shared_thresholds"] = shared ? Numbers(p.Cml->SharedThreshold) : Json(nullptr);
  j["shared_threshold_se"] = shared ? Numbers(p.Cml->SharedThresholdSe) : Json(nullptr);
  j["score_table"] = p.Measures != nullptr ? ScoreTableJson(p.Measures->ScoreTable) : Json(nullptr);
}

// kNone leaves the switch and gives null. There is no default label, so a compiler can warn when a
// class is added and not handled here.
Json EtsJson(EtsClass ets) {
  switch (ets) {
    case EtsClass::kA: return "A";
    case EtsClass::kB: return "B";
    case EtsClass::kC: return "C";
    case EtsClass::kNone: break;
  }
  return nullptr;
}

// The items whose test of equal difficulty has a Holm p below 0.05.
Json FlaggedJson(const SummaryInput& in) {
  const DifAnalysis& dif = *in.Dif;
  Json flagged = Json::array();
  for (const DifItem& item : dif.Items) {
    // The comparison is negated so that a NaN p, which compares false with everything, is skipped
    // like a large one. A p of exactly 0.05 is skipped too.
    if (!(item.HolmP < 0.05)) continue;
    Json contrasts = Json::array();
    // Group 0 is the reference and has no contrast with itself, so group g's contrast is in
    // Focal[g - 1]. Once the item is flagged, the contrasts of all the other groups are listed,
    // whatever their own p.
    for (std::size_t g = 1; g < dif.Groups.size(); ++g) {
      const DifContrast& c = item.Focal[g - 1];
      contrasts.push_back(Json{{"group", (*in.GroupNames)[g]},
                               {"contrast", Number(c.Contrast)},
                               {"se", Number(c.Se)},
                               {"holm_p", Number(c.HolmP)},
                               {"mh_delta", Number(c.Mh.Delta)},
                               {"ets_class", EtsJson(c.Mh.Class)}});
    }
    Json entry{{"item", item.Item},
               {"name", in.Table != nullptr ? Json(in.Table->ItemNames[item.Item]) : Json(nullptr)},
               {"chi2", Number(item.ChiSquare)},
               {"df", item.Df},
               {"p", Number(item.P)},
               {"holm_p", Number(item.HolmP)},
               {"contrasts", contrasts}};
    flagged.push_back(entry);
  }
  return flagged;
}

Json GroupsJson(const SummaryInput& in) {
  const DifAnalysis& dif = *in.Dif;
  Json groups = Json::array();
  // Here the reference group is included, at index 0. GroupNames runs parallel to dif.Groups and
  // must have a name for each of them.
  for (std::size_t g = 0; g < dif.Groups.size(); ++g) {
    groups.push_back(Json{{"name", (*in.GroupNames)[g]}, {"subjects", dif.Groups[g].Subjects}});
  }
  // Governs the numbers of the overall test alone; the flagged items are chosen by their own p and
  // are listed in either case.
  const bool tested = dif.NoEstimate == CmlNoEstimate::kNone;
  const Json test{
      {"statistic", tested ? Number(dif.Test.Statistic) : Json(nullptr)},
      {"df", tested ? Json(dif.Test.Df) : Json(nullptr)},
      {"p", tested ? Number(dif.Test.P) : Json(nullptr)},
      {"no_estimate", in.GroupsNoEstimate ? Json(*in.GroupsNoEstimate) : Json(nullptr)}};
  return Json{{"column", in.GroupColumn},           {"groups", groups},
              {"ungrouped", dif.Ungrouped},         {"items_kept", dif.ItemsKept},
              {"items_left_out", dif.ItemsLeftOut}, {"likelihood_ratio", test},
              {"flagged", FlaggedJson(in)}};
}

}  // namespace

std::string SummaryJson(const SummaryInput& in) {
  Json j;
  j["program"] = "prox";
  j["version"] = "1.0";
  j["language"] = in.Language;
  j["method"] = in.Method;
  j["model"] = in.Model;
  j["data_file"] = in.DataFile;
  j["listing"] = in.Listing.empty() ? Json(nullptr) : Json(in.Listing);
  // The order of the tests decides when several pointers are set: Polytomous wins over Screening,
  // and Set is read when neither is given.
  if (in.Polytomous != nullptr) {
    PolytomousJson(in, j);
  } else if (in.Screening != nullptr) {
    IncompleteJson(in, j);
  } else {
    CompleteJson(in, j);
  }
  Json warnings = Json::array();
  for (const Warning& w : in.Warnings) warnings.push_back(Json{{"kind", w.Kind}, {"text", w.Text}});
  j["warnings"] = warnings;
  // Without both pointers the key is left out, so its presence tells a script that the groups were
  // analysed.
  if (in.Dif != nullptr && in.GroupNames != nullptr) j["groups"] = GroupsJson(in);
  // The kind alone decides whether there is a reason; a kind without a text gets an empty one. The
  // item is added for ordered categories only, and may be null there.
  if (in.NoEstimateKind) {
    j["no_estimate"] = Json{{"kind", *in.NoEstimateKind}, {"text", in.NoEstimateText.value_or("")}};
    if (in.Polytomous != nullptr) j["no_estimate"]["item"] = NoEstimateItem(*in.Polytomous);
  } else {
    j["no_estimate"] = nullptr;
  }
  // Indents by two blanks and leaves characters beyond ASCII as they are. The replace handler is
  // needed because names and paths can hold any bytes: the library's default handler throws on
  // invalid UTF-8, and the whole summary would be lost.
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace prox
