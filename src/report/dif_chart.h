// The section of the HTML report (report/html_report.h) on differential item
// functioning between groups of subjects (ReportDif).
//
// The chart: a row per item, top to bottom in item order, the item's number
// and name on the left; in its row, each group's difficulty as a mark of the
// group's own shape and shade (circle, square, triangle, diamond, ...; the
// legend above names them) with its 95% interval, difficulty +- 1.96 SE, as
// a whisker; the groups one below the other in group order. A flagged item's
// row is shaded and marked DIF at its right end; an item without an estimate
// in some group says so in its row. Values beyond the scale are drawn at its
// edge.
//
// Beside it: the grouping column with each group's subjects and the subjects
// without a group, Andersen's LR test, the flagged items, and a table of
// each item's difficulty per group with its SE and, per focal group, the
// contrast, its SE, its Holm p and the ETS class.
//
// Hooks for tests and scripts: each mark is a <g class="dif-mark"> with
// data-item and data-group, holding the interval <line class="dif-interval">
// (x1, x2 its ends, y1 = y2 the mark's height) and the mark <use> at its x
// and y; the flag of a flagged item is class "dif-flag" with data-item; each
// row of the contrasts table has data-item, and data-flagged on a flagged
// item's.
#ifndef PROX_REPORT_DIF_CHART_H_
#define PROX_REPORT_DIF_CHART_H_

#include <cstddef>
#include <string>

#include "report/chart_scale.h"
#include "report/html_report.h"
#include "texts/catalogue.h"

namespace prox {

// Where the chart puts things: the logit scale and the rows.
struct DifChartLayout {
  Scale X;
  double Top = 0;        // of the first row
  double RowHeight = 0;  // each item's
  std::size_t Groups = 0;
  // The height of group g's mark in the row of the item at `row`.
  double MarkY(std::size_t row, std::size_t group) const;
};

DifChartLayout DifLayoutOf(const ReportDif& dif);

// The <svg> of the chart.
std::string DifChart(const ReportDif& dif, const ReportLabels& l);

// The whole section: the cards, the chart and the table.
std::string DifSection(const ReportDif& dif, const ReportLabels& l);

}  // namespace prox

#endif  // PROX_REPORT_DIF_CHART_H_
