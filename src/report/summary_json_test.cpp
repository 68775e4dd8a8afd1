#include "report/summary_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "estimate/table_screening.h"
#include "support/hand_built.h"
#include "support/incomplete_table.h"

namespace prox::testing {
namespace {

using Json = nlohmann::json;

// support/incomplete_table.h: 7 subjects (4 valid, 1 all wrong, 1 all
// right, 1 without answers), 5 items (3 left, 1 all right, 1 without
// answers), 19 answers missing.
TEST(SummaryJsonTest, IncompleteTable) {
  Workers workers(2);
  const ResponseTable table = IncompleteTable();
  const TableScreening screening = ScreenTable(workers, table);
  const TableMeasures measures = IncompleteMeasures();
  SummaryInput in;
  in.Language = "en";
  in.Method = "prox";
  in.Table = &table;
  in.Screening = &screening;
  in.IncompleteMeasures = &measures;
  const Json j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["listing"], nullptr);
  EXPECT_EQ(j["counts"], Json::parse(R"({"subjects": 7, "all_wrong": 1, "all_right": 1,
      "missing_records": 0, "valid_subjects": 4, "items": 5, "items_set_aside": 2,
      "items_left": 3, "no_answers": 1, "items_no_answers": 1, "missing_answers": 19})"));
  EXPECT_EQ(j["item_names"], Json::parse("[\"q1\", \"Gr\xC3\xB6\xC3\x9F"
                                         "e\", \"a,\\\"b\\\"\", \"<i>\", \"q\xEF\xBF\xBD"
                                         "5\"]"));
  EXPECT_EQ(j["persons"]["n"], 4);
  EXPECT_EQ(j["persons"]["reliability"], 0.125);
  EXPECT_EQ(j["items"]["separation"], 0.25);
  EXPECT_EQ(j["alpha"], nullptr);
  EXPECT_EQ(j["alpha_no_estimate"], "missing-answers");
  EXPECT_FALSE(j.contains("cml"));

  in.IncompleteMeasures = nullptr;
  const Json none = Json::parse(SummaryJson(in));
  EXPECT_EQ(none["persons"], nullptr);
  EXPECT_EQ(none["alpha_no_estimate"], "missing-answers");
}

TEST(SummaryJsonTest, IncompleteTableWithCml) {
  Workers workers(2);
  const ResponseTable table = IncompleteTable();
  const TableScreening screening = ScreenTable(workers, table);
  TableCml cml;
  cml.Whole.LogLikelihood = -3.5;
  cml.Whole.Iterations = 6;
  cml.Whole.MaxGradient = 1e-9;
  cml.Whole.Difficulty = {-0.5, 0.25, 0.25};
  AndersenTest lr;
  lr.Median = 1;
  lr.Low = 3;
  lr.High = 1;
  lr.ItemsKept = 3;
  lr.Test.Statistic = 2.25;
  lr.Test.Df = 2;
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
  SummaryInput in;
  in.Listing = "d.lis";
  in.Set = &set;
  in.ItemsLeft = 3;
  Json j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["listing"], "d.lis");
  EXPECT_EQ(j["item_names"], Json::parse(R"(["I1", "I2", "I3"])"));
  EXPECT_EQ(j["counts"]["missing_answers"], 0);
  EXPECT_EQ(j["counts"]["no_answers"], 0);
  EXPECT_EQ(j["alpha_no_estimate"], nullptr);
  const ResponseTable table = TableOf({"x", "y\xFF", "z"}, {}, {"100", "010", "011"});
  in.Table = &table;
  j = Json::parse(SummaryJson(in));
  EXPECT_EQ(j["item_names"], Json::parse("[\"x\", \"y\xEF\xBF\xBD\", \"z\"]"));
}

}  // namespace
}  // namespace prox::testing
