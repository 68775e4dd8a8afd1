/*
 * Checks the fit chart on generated samples by counting markers and labels in its SVG, and checks
 * the notice that replaces the chart when no item has its fit.
 */
#include "report/fit_chart.h"

#include <string>

#include <gtest/gtest.h>

#include "support/report_samples.h"
#include "support/xml_check.h"

namespace prox {
namespace {

using testing::Count;

TEST(FitChartTest, OneInfitAndOneOutfitMarkerPerItemWithItsFit) {
  // 20 items, three set aside (no fit): 17 of each marker.
  const ReportInput input = testing::MakeSample(
      {.name = "fit", .items = 20, .subjects = 400, .all_right_items = 2, .all_wrong_items = 1});
  const std::string svg = FitChart(input, CatalogueOf(Language::kEnglish).Report);
  EXPECT_EQ(testing::XmlError(svg), "");
  // The legend's samples have the same classes but no data-item after them, so they are not
  // counted.
  EXPECT_EQ(Count(svg, "class=\"fit-infit\" data-item="), 17u);
  EXPECT_EQ(Count(svg, "class=\"fit-outfit\" data-item="), 17u);
  // Items 4, 15 (n % 11 == 4) and 7, 20 (n % 13 == 7) are planted misfits;
  // 20 is set aside.
  EXPECT_EQ(Count(svg, "class=\"misfit-label\""), 3u) << svg;
}

TEST(FitChartTest, WithoutFitANotice) {
  ReportInput input = testing::MakeSample({.name = "none", .items = 5, .subjects = 30});
  // Only the infit is removed, since an item needs both mean squares to be drawn.
  for (ReportItem& item : input.Items) item.InfitMsq.reset();
  const std::string out = FitChart(input, CatalogueOf(Language::kEnglish).Report);
  // rfind from position 0 can match only at the start, so the notice must open the output.
  EXPECT_EQ(out.rfind("<p class=\"notice\">", 0), 0u) << out;
  EXPECT_NE(out.find(CatalogueOf(Language::kEnglish).Report.FitNone), std::string::npos) << out;
}

}  // namespace
}  // namespace prox
