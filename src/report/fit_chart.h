// The item fit chart of the HTML report (report/html_report.h): each item
// with an estimate and its fit, its infit (filled circle) and outfit (hollow
// square) mean squares against its difficulty, the band 0.7 .. 1.3 shaded,
// the worst misfits (at most 40, none overlapping another) labelled with
// their numbers.
#ifndef PROX_REPORT_FIT_CHART_H_
#define PROX_REPORT_FIT_CHART_H_

#include <string>

#include "report/html_labels.h"
#include "report/html_report.h"

namespace prox {

// The <svg> of the chart, or a notice paragraph when no item has its fit.
std::string FitChart(const ReportInput& input, const Labels& l);

}  // namespace prox

#endif  // PROX_REPORT_FIT_CHART_H_
