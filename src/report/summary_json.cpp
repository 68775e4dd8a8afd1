#include "report/summary_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace prox {
namespace {

using Json = nlohmann::ordered_json;

Json Number(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

Json SeparationJson(const Separation& s) {
  return Json{{"n", static_cast<std::uint64_t>(s.N)},
              {"mean", Number(s.Mean)},
              {"sd", Number(s.Sd)},
              {"reliability", Number(s.Reliability)},
              {"separation", Number(s.SeparationIndex)}};
}

Json AndersenJson(const AndersenTest& t, const std::optional<std::string>& no_estimate) {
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
Json CmlJson(const CmlMethod& cml, const std::optional<std::string>& lr_no_estimate) {
  const bool estimated = cml.Estimates.has_value();
  return Json{
      {"log_likelihood", estimated ? Number(cml.Whole.LogLikelihood) : Json(nullptr)},
      {"iterations", cml.Whole.Iterations},
      {"max_gradient", estimated ? Number(cml.Whole.MaxGradient) : Json(nullptr)},
      {"likelihood_ratio",
       cml.LikelihoodRatio ? AndersenJson(*cml.LikelihoodRatio, lr_no_estimate) : Json(nullptr)}};
}

}  // namespace

std::string SummaryJson(const SummaryInput& in) {
  const PatternSet& set = *in.Set;
  Json j;
  j["program"] = "prox";
  j["version"] = "1.0";
  j["language"] = in.Language;
  j["method"] = in.Method;
  j["data_file"] = in.DataFile;
  j["listing"] = in.Listing;
  j["counts"] = Json{{"subjects", set.SubjectCount},
                     {"all_wrong", set.AllWrongCount},
                     {"all_right", set.AllRightCount},
                     {"missing_records", set.Notes.MissingRecords},
                     {"valid_subjects", set.ValidCount},
                     {"items", set.ItemCount},
                     {"items_set_aside", set.ItemCount - in.ItemsLeft},
                     {"items_left", in.ItemsLeft}};
  if (in.Measures != nullptr) {
    j["persons"] = SeparationJson(in.Measures->Persons);
    j["items"] = SeparationJson(in.Measures->Items);
    j["alpha"] = Number(in.Measures->Alpha);
  } else {
    j["persons"] = nullptr;
    j["items"] = nullptr;
    j["alpha"] = nullptr;
  }
  if (in.Cml != nullptr) j["cml"] = CmlJson(*in.Cml, in.LikelihoodRatioNoEstimate);
  Json warnings = Json::array();
  for (const Warning& w : in.Warnings) warnings.push_back(Json{{"kind", w.Kind}, {"text", w.Text}});
  j["warnings"] = warnings;
  if (in.NoEstimateKind) {
    j["no_estimate"] = Json{{"kind", *in.NoEstimateKind}, {"text", in.NoEstimateText.value_or("")}};
  } else {
    j["no_estimate"] = nullptr;
  }
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace prox
