/*
 * Checks the JSON summary by filling a SummaryInput, calling SummaryJson and parsing its text
 * back, so what is compared is what a script would read. The screenings are computed from small
 * tables, while the estimates and measures are set by hand, so the numbers expected can be traced
 * to their source. The parsed type sorts its keys, so the order of the keys is not tested. The
 * input holds pointers to the test's own objects; several tests change one of these, or one
 * pointer, and call again to see what that change alone does.
 */
#include "report/summary_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "estimate/table_screening.h"
#include "support/hand_built.h"
#include "support/incomplete_table.h"
#include "support/polytomous_table.h"

namespace prox::testing {
namespace {

using Json = nlohmann::json;

// support/incomplete_table.h: 7 subjects (4 valid, 1 all wrong, 1 all
// right, 1 without answers), 5 items (3 left, 1 all right, 1 without
// answers), 19 answers missing.
TEST(SummaryJsonTest, IncompleteTable) {
  Workers workers(2);
  const ResponseTable table = IncompleteTable();
  // The counts expected below come from this real screening, while the reliabilities are fixed
  // values of the support code.
  const TableScreening screening = ScreenTable(workers, table);
  const TableMeasures measures = IncompleteMeasures();
  SummaryInput in;
  in.Language = "en";
  in.Method = "prox";
  in.Table = &table;
  // Setting Screening is what selects the summary for missing answers; Set stays null and is not
  // read.
  in.Screening = &screening;
  in.IncompleteMeasures = &measures;
  const Json j = Json::parse(SummaryJson(in));
  // Listing was left empty, which is written as null, and Model keeps its default.
  EXPECT_EQ(j["listing"], nullptr);
  EXPECT_EQ(j["model"], "rasch");
  // The 2 items set aside are 5 less the 3 left: the one all right and the one without answers.
  EXPECT_EQ(j["counts"], Json::parse(R"({"subjects": 7, "all_wrong": 1, "all_right": 1,
      "missing_records": 0, "valid_subjects": 4, "items": 5, "items_set_aside": 2,
      "items_left": 3, "no_answers": 1, "items_no_answers": 1, "missing_answers": 19})"));
  // The literal is broken after \x9F and after \xBD because a hex escape takes in all the hex
  // digits that follow it: the letter e and the digit 5 would become part of the escape. The bytes
  // EF BF BD are U+FFFD, in place of a bad byte in the table's name.
  EXPECT_EQ(j["item_names"], Json::parse("[\"q1\", \"Gr\xC3\xB6\xC3\x9F"
                                         "e\", \"a,\\\"b\\\"\", \"<i>\", \"q\xEF\xBF\xBD"
                                         "5\"]"));
  EXPECT_EQ(j["persons"]["n"], 4);
  EXPECT_EQ(j["persons"]["reliability"], 0.125);
  EXPECT_EQ(j["items"]["separation"], 0.25);
  EXPECT_EQ(j["alpha"], nullptr);
  EXPECT_EQ(j["alpha_no_estimate"], "missing-answers");
  // With the PROX method the key is absent, which a comparison with null would not tell apart from
  // a null value.
  EXPECT_FALSE(j.contains("cml"));

  // Only the measures are taken away: persons turns null, and the reason for alpha stays, since it
  // comes from the missing answers and not from the failed estimate.
  in.IncompleteMeasures = nullptr;
  const Json none = Json::parse(SummaryJson(in));
  EXPECT_EQ(none["persons"], nullptr);
  EXPECT_EQ(none["alpha_no_estimate"], "missing-answers");
}

// Two groups over the incomplete table: item 1 flagged (Holm p 0.01, class
// C), item 2 not (0.5), item 3 without a test; the LR test given, then not.
TEST(SummaryJsonTest, TheGroupsTheirTestAndTheItemsFlagged) {
  Workers workers(1);
  const ResponseTable table = IncompleteTable();
  const TableScreening screening = ScreenTable(workers, table);
  const std::vector<std::string> names = {"F", "M"};
  DifAnalysis dif;
  dif.Ungrouped = 2;
  dif.Groups.resize(2);
  dif.Groups[0].Subjects = 3;
  dif.Groups[1].Subjects = 2;
  dif.ItemsKept = {1, 2};
  dif.ItemsLeftOut = {3};
  // In order the statistic, the degrees of freedom and the p value, as the expected
  // likelihood_ratio shows.
  dif.Test = {4.5, 1, 0.03125};
  for (std::uint32_t j = 1; j <= 3; ++j) {
    DifItem item;
    item.Item = j;
    item.Groups.resize(2);
    // One element for two groups: the reference F has no contrast, and M's is at index 0.
    item.Focal.resize(1);
    // Item 3 keeps the default values of its test, as an item that could not be tested, and must
    // not be flagged.
    if (j < 3) {
      item.ChiSquare = j == 1 ? 9.0 : 0.25;
      item.Df = 1;
      item.P = j == 1 ? 0.005 : 0.5;
      item.HolmP = j == 1 ? 0.01 : 0.5;
      item.Focal[0].Contrast = j == 1 ? 1.5 : 0.25;
      item.Focal[0].Se = 0.5;
      item.Focal[0].HolmP = item.HolmP;
      item.Focal[0].Mh.Delta = -2.0;
      // Items 1 and 2 both get class C, so leaving item 2 out below shows that the Holm p decides
      // and not the class.
      item.Focal[0].Mh.Class = EtsClass::kC;
    }
    dif.Items.push_back(item);
  }
  SummaryInput in;
  in.Language = "en";
  in.Method = "prox";
  in.Table = &table;
  in.Screening = &screening;
  in.Dif = &dif;
  in.GroupColumn = "sex";
  in.GroupNames = &names;
  Json j = Json::parse(SummaryJson(in));
  // Item 1 is flagged since 0.01 is below 0.05, and item 2 is not with 0.5. Its one contrast is
  // named M, the second group, which checks that names and contrasts are matched one place apart.
  EXPECT_EQ(j["groups"], Json::parse(R"({"column": "sex",
      "groups": [{"name": "F", "subjects": 3}, {"name": "M", "subjects": 2}],
      "ungrouped": 2, "items_kept": [1, 2], "items_left_out": [3],
      "likelihood_ratio": {"statistic": 4.5, "df": 1, "p": 0.03125, "no_estimate": null},
      "flagged": [{"item": 1, "name": "q1", "chi2": 9.0, "df": 1, "p": 0.005, "holm_p": 0.01,
                   "contrasts": [{"group": "M", "contrast": 1.5, "se": 0.5, "holm_p": 0.01,
                                  "mh_delta": -2.0, "ets_class": "C"}]}]})"));

  // Two settings are needed: NoEstimate makes the numbers null, though dif.Test still holds 4.5,
  // and the string supplies the reason.
  dif.NoEstimate = CmlNoEstimate::kTooFewItems;
  in.GroupsNoEstimate = "too-few-items";
  j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["groups"]["likelihood_ratio"],
            Json::parse(R"({"statistic": null, "df": null, "p": null,
                            "no_estimate": "too-few-items"})"));

  // The column and the names are still set; without the analysis they do not bring the key back.
  in.Dif = nullptr;
  EXPECT_FALSE(Json::parse(SummaryJson(in)).contains("groups"));
}

// The CML results of a table with missing answers, first with an estimate and a likelihood ratio
// test, then with neither.
TEST(SummaryJsonTest, IncompleteTableWithCml) {
  Workers workers(2);
  const ResponseTable table = IncompleteTable();
  const TableScreening screening = ScreenTable(workers, table);
  TableCml cml;
  cml.Whole.LogLikelihood = -3.5;
  cml.Whole.Iterations = 6;
  cml.Whole.MaxGradient = 1e-9;
  // One difficulty for each of the 3 items left. The summary does not write them, so no check
  // below depends on them.
  cml.Whole.Difficulty = {-0.5, 0.25, 0.25};
  AndersenTest lr;
  lr.Median = 1;
  lr.Low = 3;
  lr.High = 1;
  lr.ItemsKept = 3;
  lr.Test.Statistic = 2.25;
  lr.Test.Df = 2;
  // 0.325 has no exact binary form, yet the comparison below can be exact: the library writes
  // enough digits for the same double to be read back.
  lr.Test.P = 0.325;
  cml.LikelihoodRatio = lr;
  SummaryInput in;
  in.Language = "it";
  in.Method = "cml";
  in.Table = &table;
  in.Screening = &screening;
  in.IncompleteCml = &cml;
  const Json j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["cml"]["log_likelihood"], -3.5);
  EXPECT_EQ(j["cml"]["iterations"], 6);
  EXPECT_EQ(j["cml"]["likelihood_ratio"]["statistic"], 2.25);
  EXPECT_EQ(j["cml"]["likelihood_ratio"]["df"], 2);
  EXPECT_EQ(j["cml"]["likelihood_ratio"]["p"], 0.325);

  // The log-likelihood still holds -3.5, so the null expected below proves that NoEstimate is
  // consulted and not the number.
  cml.Whole.NoEstimate = CmlNoEstimate::kNotConverged;
  cml.LikelihoodRatio.reset();
  const Json failed = Json::parse(SummaryJson(in));
  EXPECT_EQ(failed["cml"]["log_likelihood"], nullptr);
  EXPECT_EQ(failed["cml"]["likelihood_ratio"], nullptr);
}

// Complete answers: the classic file's items are I1, I2, ...; a table's
// keep their names; nothing is missing and alpha has no reason to be null.
TEST(SummaryJsonTest, CompleteAnswersNameTheirItems) {
  const PatternSet set = PatternSetOf(3, std::vector<std::string>{"100", "010", "011"});
  // Measures stays null, which leaves the counts and the names to be checked and shows that
  // alpha_no_estimate is null even so.
  SummaryInput in;
  in.Listing = "d.lis";
  in.Set = &set;
  in.ItemsLeft = 3;
  Json j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["listing"], "d.lis");
  EXPECT_EQ(j["model"], "rasch");
  EXPECT_FALSE(j.contains("item_estimates"));
  // No table is given yet, so the names are made from the item numbers.
  EXPECT_EQ(j["item_names"], Json::parse(R"(["I1", "I2", "I3"])"));
  EXPECT_EQ(j["counts"]["missing_answers"], 0);
  EXPECT_EQ(j["counts"]["no_answers"], 0);
  EXPECT_EQ(j["alpha_no_estimate"], nullptr);
  // The byte FF can occur nowhere in UTF-8. Giving a table without a screening changes the names
  // alone; the summary is still built from the pattern set.
  const ResponseTable table = TableOf({"x", "y\xFF", "z"}, {}, {"100", "010", "011"});
  in.Table = &table;
  j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["item_names"], Json::parse("[\"x\", \"y\xEF\xBF\xBD\", \"z\"]"));
}

// support/polytomous_table.h: 8 subjects (5 valid, 1 in category 0 of
// every answer, 1 in the top one, 1 without answers), 4 items (2 left, 1 in
// one category, 1 without answers), 12 answers missing; the estimates and
// measures chosen by hand.
struct PolytomousRun {
  // The order of the members matters: each is initialised from those above it. `results` points to
  // this object's cml and measures, so a copy of the whole would still refer to the first object.
  Workers workers{2};
  ResponseTable table = PolytomousTable();
  PolytomousScreening screening = ScreenPolytomous(workers, table, RaschModel::kPartialCredit);
  PolytomousCml cml = PolytomousEstimates();
  PolytomousMeasures measures = PolytomousMeasuresByHand();
  PolytomousResultsInput results{table, screening, &cml, &measures};

  // The input returned points to this object's `results`, so the run must outlive it. The reason
  // for the likelihood ratio is set here because SummaryJson takes it from the input and not from
  // the test's result.
  SummaryInput Input() {
    SummaryInput in;
    in.Language = "en";
    in.Method = "cml";
    in.DataFile = "d.csv";
    in.Model = "pcm";
    in.Polytomous = &results;
    in.LikelihoodRatioNoEstimate = "too-few-items";
    return in;
  }
};

TEST(SummaryJsonTest, PolytomousCountsAndEstimation) {
  PolytomousRun run;
  const Json j = Json::parse(SummaryJson(run.Input()));
  EXPECT_EQ(j["model"], "pcm");
  EXPECT_EQ(j["method"], "cml");
  EXPECT_EQ(j["listing"], nullptr);
  // Of the 4 items, 2 are set aside, one for each of the last two item counts: one without answers
  // and one in a single category.
  EXPECT_EQ(j["counts"], Json::parse(R"({"subjects": 8, "all_wrong": 1, "all_right": 1,
      "missing_records": 0, "valid_subjects": 5, "items": 4, "items_set_aside": 2,
      "items_left": 2, "no_answers": 1, "items_no_answers": 1, "items_one_category": 1,
      "missing_answers": 12})"));
  EXPECT_EQ(j["item_names"], Json::parse("[\"q1\", \"Gr\xC3\xB6\xC3\x9F"
                                         "e\", \"a,\\\"b\\\"\", \"q\xEF\xBF\xBD"
                                         "4\"]"));
  // n is 4 although 5 subjects are valid, because the measures are set by hand: the summary copies
  // n and does not derive it from the counts.
  EXPECT_EQ(j["persons"], Json::parse(R"({"n": 4, "mean": 0.0625, "sd": 0.5,
      "reliability": 0.125, "separation": 0.375})"));
  // The three nulls come from values that are not finite, as Number gives null for nothing else.
  EXPECT_EQ(j["items"], Json::parse(R"({"n": 2, "mean": -0.0625, "sd": null,
      "reliability": null, "separation": null})"));
  EXPECT_EQ(j["alpha"], nullptr);
  EXPECT_EQ(j["alpha_no_estimate"], "polytomous");
  // The likelihood ratio test is present but without an estimate: its split and the items left out
  // remain, and six values become null. The reason is the string set in Input.
  EXPECT_EQ(j["cml"], Json::parse(R"({"log_likelihood": -7.25, "npar": 4, "iterations": 9,
      "max_gradient": 1.5e-9, "likelihood_ratio": {"median": 1.5, "low": 2, "high": 2,
      "items_left_out": [2], "items_kept": 1, "log_likelihood_low": null,
      "log_likelihood_high": null, "log_likelihood_whole": null, "statistic": null,
      "df": null, "p": null, "no_estimate": "too-few-items"}})"));
  // The run uses the partial credit model, where each item has thresholds of its own and none are
  // shared.
  EXPECT_EQ(j["shared_thresholds"], nullptr);
  EXPECT_EQ(j["shared_threshold_se"], nullptr);
  // The scores run from 0 to 5, the sum of the top categories 2 and 3 of the two items left. Both
  // ends have a null measure and a finite wle. Whole numbers such as -1 match the doubles written,
  // because the library compares numbers by value.
  EXPECT_EQ(j["score_table"], Json::parse(R"([
      {"score": 0, "measure": null, "se": null, "wle": -2.5, "wle_se": 1.5},
      {"score": 1, "measure": -1.25, "se": 1.125, "wle": -1, "wle_se": 1},
      {"score": 2, "measure": -0.25, "se": 0.875, "wle": -0.125, "wle_se": 0.75},
      {"score": 3, "measure": 0.25, "se": 0.875, "wle": 0.125, "wle_se": 0.75},
      {"score": 4, "measure": 1.25, "se": 1.125, "wle": 1, "wle_se": 1},
      {"score": 5, "measure": null, "se": null, "wle": 2.5, "wle_se": 1.5}])"));
  EXPECT_EQ(j["no_estimate"], nullptr);
}

// Each item's counts, estimates, fit and categories, as the item and
// category tables give them (the same values by hand).
TEST(SummaryJsonTest, PolytomousItems) {
  PolytomousRun run;
  const Json j = Json::parse(SummaryJson(run.Input()));
  // Four and not two: the items set aside are listed as well.
  ASSERT_EQ(j["item_estimates"].size(), 4u);
  const struct {
    // The item's number, counted from 1; its place in the array is one less.
    std::size_t item;
    // Item 2 is the fullest case: its thresholds 0.75, -0.25, -0.5 fall twice, so categories 2 and
    // 3 are disordered, and category 3, without answers, is unused with null statistics. Item 3
    // has an empty category that is not called unused, since the item is set aside. Names with
    // escaped bytes are in ordinary literals joined to the raw ones, because a raw string does not
    // interpret \x.
    const char* json;
  } cases[] = {
      {1, R"({"item": 1, "name": "q1", "status": "estimated", "score": 4, "valid": 5,
          "location": -0.125, "se": 0.5, "thresholds": [-0.5, 0.25],
          "threshold_se": [0.75, 1.25], "disordered": false, "infit_msq": 1.5,
          "infit_zstd": 0.75, "outfit_msq": 2, "outfit_zstd": 1, "ptmeasure": 0.5,
          "categories": [
            {"category": 0, "value": 0, "count": 2, "average_measure": -0.5, "infit_msq": 1.25,
             "outfit_msq": 1.5, "unused": false, "disordered": false},
            {"category": 1, "value": 1, "count": 2, "average_measure": 0.25, "infit_msq": 0.75,
             "outfit_msq": 0.5, "unused": false, "disordered": false},
            {"category": 2, "value": 2, "count": 1, "average_measure": 1, "infit_msq": 2,
             "outfit_msq": 3, "unused": false, "disordered": false}]})"},
      {2,
       "{\"item\": 2, \"name\": \"Gr\xC3\xB6\xC3\x9F"
       R"(e", "status": "estimated",
          "score": 4, "valid": 4, "location": 0, "se": 0.375, "thresholds": [0.75, -0.25, -0.5],
          "threshold_se": [1.5, 1.125, 2], "disordered": true, "infit_msq": 0.5,
          "infit_zstd": -1, "outfit_msq": 0.25, "outfit_zstd": -2, "ptmeasure": -0.25,
          "categories": [
            {"category": 0, "value": 1, "count": 1, "average_measure": -1, "infit_msq": 1,
             "outfit_msq": 1, "unused": false, "disordered": false},
            {"category": 1, "value": 2, "count": 2, "average_measure": 0.125, "infit_msq": 0.5,
             "outfit_msq": 0.25, "unused": false, "disordered": false},
            {"category": 2, "value": 3, "count": 1, "average_measure": 1.5, "infit_msq": 1.5,
             "outfit_msq": 2, "unused": false, "disordered": true},
            {"category": 3, "value": 4, "count": 0, "average_measure": null, "infit_msq": null,
             "outfit_msq": null, "unused": true, "disordered": true}]})"},
      {3, R"({"item": 3, "name": "a,\"b\"", "status": "one-category", "score": 4, "valid": 4,
          "location": null, "se": null, "thresholds": null, "threshold_se": null,
          "disordered": null, "infit_msq": null, "infit_zstd": null, "outfit_msq": null,
          "outfit_zstd": null, "ptmeasure": null,
          "categories": [
            {"category": 0, "value": 0, "count": 0, "average_measure": null, "infit_msq": null,
             "outfit_msq": null, "unused": false, "disordered": false},
            {"category": 1, "value": 1, "count": 4, "average_measure": null, "infit_msq": null,
             "outfit_msq": null, "unused": false, "disordered": false}]})"},
      {4,
       "{\"item\": 4, \"name\": \"q\xEF\xBF\xBD"
       R"(4", "status": "no-answers",
          "score": 0, "valid": 0, "location": null, "se": null, "thresholds": null,
          "threshold_se": null, "disordered": null, "infit_msq": null, "infit_zstd": null,
          "outfit_msq": null, "outfit_zstd": null, "ptmeasure": null,
          "categories": [
            {"category": 0, "value": 2, "count": 0, "average_measure": null, "infit_msq": null,
             "outfit_msq": null, "unused": false, "disordered": false}]})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(j["item_estimates"][c.item - 1], Json::parse(c.json)) << "item " << c.item;
  }
}

// Without an estimate: the counts and the categories' counts, the reason
// with the item it names, and nulls in place of the estimates.
TEST(SummaryJsonTest, PolytomousWithoutEstimate) {
  PolytomousRun run;
  PolytomousCml failed;
  // This value makes the numbers null; the kind written under no_estimate is the string set
  // further down.
  failed.NoEstimate = CmlNoEstimate::kNoFiniteMaximum;
  failed.NoEstimateItem = 2;
  failed.Parameters = 4;
  failed.Iterations = 0;
  // The table and the screening are those of the run, so the counts stay as they were; the
  // estimation is the failed one and there are no measures.
  PolytomousResultsInput results{run.table, run.screening, &failed, nullptr};
  SummaryInput in = run.Input();
  in.Polytomous = &results;
  in.NoEstimateKind = "no-finite-maximum";
  in.NoEstimateText = "No finite maximum";
  const Json j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["no_estimate"], Json::parse(R"({"kind": "no-finite-maximum",
      "text": "No finite maximum", "item": 2})"));
  EXPECT_EQ(j["counts"]["valid_subjects"], 5);
  EXPECT_EQ(j["persons"], nullptr);
  EXPECT_EQ(j["items"], nullptr);
  EXPECT_EQ(j["score_table"], nullptr);
  // The parameters and iterations remain numbers. The likelihood ratio is null as a whole,
  // although Input set a reason for it, because the failed estimation holds no test to attach it
  // to.
  EXPECT_EQ(j["cml"], Json::parse(R"({"log_likelihood": null, "npar": 4, "iterations": 0,
      "max_gradient": null, "likelihood_ratio": null})"));
  const Json& item2 = j["item_estimates"][1];
  // The screening left item 2 active, so its status tells that the estimation failed, not that the
  // item was set aside.
  EXPECT_EQ(item2["status"], "not-estimated");
  EXPECT_EQ(item2["location"], nullptr);
  EXPECT_EQ(item2["thresholds"], nullptr);
  EXPECT_EQ(item2["disordered"], nullptr);
  // Unused needs only the count and the active item, so it is still true. Disordered is false here
  // for want of thresholds, where the item's own flag is null.
  EXPECT_EQ(item2["categories"][3], Json::parse(R"({"category": 3, "value": 4, "count": 0,
      "average_measure": null, "infit_msq": null, "outfit_msq": null, "unused": true,
      "disordered": false})"));

  // `in` points to `results`, so this change reaches the next call without setting the input
  // again. With no estimation at all there is no item to name, even though the kind is still
  // given.
  results.Cml = nullptr;
  const Json counts_only = Json::parse(SummaryJson(in));
  EXPECT_EQ(counts_only["cml"], nullptr);
  EXPECT_EQ(counts_only["no_estimate"]["item"], nullptr);
  EXPECT_EQ(counts_only["item_estimates"][0]["status"], "not-estimated");
}

// The rating scale model: the thresholds shared by every item beside each
// item's own.
TEST(SummaryJsonTest, RatingScaleSharesItsThresholds) {
  Workers workers(1);
  // Item a is answered 1, 2, 3 and item b 2, 3, 4. Under the rating scale the two share the range
  // 1 to 4, so a has an empty category at the top and b one at the bottom, as checked below.
  const ResponseTable table = TableOf({"a", "b"}, {}, {"12", "23", "34"});
  const PolytomousScreening screening = ScreenPolytomous(workers, table, RaschModel::kRatingScale);
  PolytomousCml cml;
  // The first element is empty because items are numbered from 1; item b's thresholds are
  // therefore at index 2 here and at index 1 in the JSON array.
  cml.Threshold = {{}, {-1.5, 0.25, 0.75}, {-0.5, 1.25, 1.75}};
  cml.ThresholdSe = {{}, {1, 1, 1}, {1, 1, 1}};
  cml.Location = {0, -0.5, 0.5};
  cml.LocationSe = {0, 0.25, 0.25};
  cml.SharedThreshold = {-1, 0.75, 0.25};
  cml.SharedThresholdSe = {0.5, 0.375, 0.625};
  // Estimates without measures: the thresholds are written, while the score table, which belongs
  // to the measures, is null.
  const PolytomousResultsInput results{table, screening, &cml, nullptr};
  SummaryInput in;
  // This string is only copied to the summary. The shared thresholds appear because the screening
  // was made for the rating scale model.
  in.Model = "rsm";
  in.Polytomous = &results;
  const Json j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["model"], "rsm");
  EXPECT_EQ(j["shared_thresholds"], Json::parse("[-1, 0.75, 0.25]"));
  EXPECT_EQ(j["shared_threshold_se"], Json::parse("[0.5, 0.375, 0.625]"));
  EXPECT_EQ(j["item_estimates"][1]["thresholds"], Json::parse("[-0.5, 1.25, 1.75]"));
  EXPECT_EQ(j["item_estimates"][0]["categories"].size(), 4u);
  EXPECT_EQ(j["item_estimates"][0]["categories"][3]["unused"], true);
  EXPECT_EQ(j["item_estimates"][1]["categories"][0]["unused"], true);
  EXPECT_EQ(j["score_table"], nullptr);
}

}  // namespace
}  // namespace prox::testing
