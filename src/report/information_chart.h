// The test information chart of the HTML report (report/html_report.h): the
// information of the items with an estimate (estimate/test_information.h)
// and its standard error of measurement over the map's logit range, over
// the persons' histogram in light grey for reference.
#ifndef PROX_REPORT_INFORMATION_CHART_H_
#define PROX_REPORT_INFORMATION_CHART_H_

#include <string>

#include "report/html_labels.h"
#include "report/html_report.h"

namespace prox {

// The <svg> of the chart; "" when no item has an estimate or the
// information is nowhere above 0.
std::string InformationChart(const ReportInput& input, const Labels& l);

}  // namespace prox

#endif  // PROX_REPORT_INFORMATION_CHART_H_
