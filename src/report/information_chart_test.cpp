#include "report/information_chart.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/report_samples.h"
#include "support/xml_check.h"

namespace prox {
namespace {

TEST(InformationChartTest, DrawsBothCurvesOverTheReferenceBars) {
  const ReportInput input = testing::MakeSample({.name = "info", .items = 12, .subjects = 250});
  const std::string svg = InformationChart(input, LabelsFor(0));
  EXPECT_EQ(testing::XmlError(svg), "");
  EXPECT_NE(svg.find("class=\"information\""), std::string::npos);
  EXPECT_NE(svg.find("class=\"sem\""), std::string::npos);
  // The reference bars hold the non-extreme subjects.
  std::int64_t total = 0;
  for (std::size_t at = svg.find("class=\"reference-bin\" data-count=\""); at != std::string::npos;
       at = svg.find("class=\"reference-bin\" data-count=\"", at + 1)) {
    total += std::stoll(svg.substr(at + 34));
  }
  EXPECT_EQ(total, 250);
}

// The information of 12 items peaks near 12 / 4 = 3 at most: the axis ends
// at a nice value above the peak, never below it.
TEST(InformationChartTest, TheInformationAxisHoldsThePeak) {
  const ReportInput input = testing::MakeSample({.name = "info", .items = 12, .subjects = 250});
  const std::string svg = InformationChart(input, LabelsFor(1));
  EXPECT_NE(svg.find("class=\"tick\">3</text>"), std::string::npos) << svg;
}

TEST(InformationChartTest, NothingWithoutEstimates) {
  ReportInput input = testing::MakeSample({.name = "none", .items = 5, .subjects = 30});
  for (ReportItem& item : input.items) item.status = ReportItemStatus::kNotEstimated;
  EXPECT_EQ(InformationChart(input, LabelsFor(1)), "");
}

}  // namespace
}  // namespace prox
