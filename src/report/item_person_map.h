// The item-person map of the HTML report (report/html_report.h): one
// vertical logit axis, the persons' histogram on its left with the extreme
// scores hatched beyond its ends, one marker per item on its right (items of
// a row side by side, items set aside drawn hollow), the mean and one
// standard deviation of each side marked from the input's moments.
//
// Items of ordered categories stand in a column each, in the order of their
// locations, their marker at the location and a tick at each Andrich
// threshold (class "threshold-tick", " disordered" for a disordered one, with
// data-item, data-threshold and data-y), all on the one scale.
//
// The map is 940 pixels wide and fills them: the items take the width their
// busiest row needs (numbered markers when they fit, smaller bare ones
// otherwise), the histogram the rest, so the axis stands where the two meet.
#ifndef PROX_REPORT_ITEM_PERSON_MAP_H_
#define PROX_REPORT_ITEM_PERSON_MAP_H_

#include <string>

#include "report/html_report.h"
#include "texts/catalogue.h"

namespace prox {

// Where the map's parts stand, in pixels from its left edge.
struct MapLayout {
  double BarRight = 0;   // the histogram's bars end here, growing leftwards
  double BarLength = 0;  // the longest bar's length
  double Axis = 0;       // the logit axis
  double ItemsLeft = 0;  // the item area, to the map's right margin
  double Cell = 0;       // the distance between markers of a row
  double Radius = 0;     // a marker's radius
  bool Labelled = true;  // markers carry their item numbers
};

inline constexpr double kMapWidth = 940;

// The layout for the input's items (the rows they fall in on its scale).
MapLayout LayOutMap(const ReportInput& input);

// The <svg> of the map.
std::string ItemPersonMap(const ReportInput& input, const ReportLabels& l);

}  // namespace prox

#endif  // PROX_REPORT_ITEM_PERSON_MAP_H_
