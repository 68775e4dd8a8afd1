// What the report's pictures read from a ReportInput: the measures a logit
// scale must span, the items that count as misfits, the difficulties of the
// items with an estimate, and the persons' histogram.
#ifndef PROX_REPORT_REPORT_VIEWS_H_
#define PROX_REPORT_REPORT_VIEWS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/chart_scale.h"
#include "report/html_report.h"
#include "texts/catalogue.h"

namespace prox {

// The value when it is there and finite.
std::optional<double> Finite(std::optional<double> value);

// The status in the page's language.
const char* StatusLabel(const ReportLabels& l, ReportItemStatus status);

// "item 3" and the item's name after a blank when it has one: how the
// pictures' captions name an item.
std::string ItemCaption(const ReportLabels& l, const ReportItem& item);

// Whether the run's model is one of ordered categories.
bool OrderedCategories(const ReportInput& input);

// The items' measures and thresholds and the non-extreme persons' measures:
// what a logit scale must span (the extreme scores' adjusted measures lie far out and are drawn at
// the ends).
std::vector<double> ScaleMeasures(const ReportInput& input);

// Which of an item's thresholds the pictures and tables mark as disordered:
// each one below the threshold before it (ThresholdDisordered of
// report/polytomous_tables.h, as the category table's flag says it).
std::vector<bool> DisorderedThresholds(const std::vector<double>& thresholds);

// An item with an estimate whose infit or outfit mean square is outside
// 0.7 .. 1.3.
bool Misfits(const ReportItem& item);

// The difficulties of the items with an estimate, in item order.
std::vector<double> EstimatedDifficulties(const ReportInput& input);

// A bar of the persons' histogram: the non-extreme measures in [lo, hi), or
// one extreme score group (lo = hi = its measure), which the map draws beyond
// the end of its axis.
struct Bin {
  double Lo, Hi;
  std::int64_t Count;
  ReportExtreme Extreme;
};

// Bins of a width of 0.1, 0.2, 0.25, 0.5, 1, 2 or 5 logits, the smallest
// that gives at most 40 bins over the range, after the extreme groups.
// Groups without a measure are left out.
std::vector<Bin> PersonBins(const ReportInput& input, Range range);

std::int64_t SubjectsIn(const std::vector<Bin>& bins);

}  // namespace prox

#endif  // PROX_REPORT_REPORT_VIEWS_H_
