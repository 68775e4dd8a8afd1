#include "report/summary_json.h"

#include <cmath>
#include <nlohmann/json.hpp>


namespace prox {
namespace {

using Json = nlohmann::ordered_json;

Json Number(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

Json SeparationJson(const Separation& s) {
  return Json{{"n", static_cast<std::uint64_t>(s.n)},
              {"mean", Number(s.mean)},
              {"sd", Number(s.sd)},
              {"reliability", Number(s.reliability)},
              {"separation", Number(s.separation)}};
}

std::uint64_t SetAside(const std::string& codes) {
  std::uint64_t n = 0;
  for (char c : codes) n += c == ' ';
  return n;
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
                     {"all_wrong", SetAside(set.AllWrongCodes)},
                     {"all_right", SetAside(set.AllRightCodes)},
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
