// Test support: a small table of ordered categories with missing answers,
// built by hand, and estimates and measures for it chosen by hand (not
// estimated), so that the outputs of the partial credit model can be
// checked line by line without the estimation.
//
// Eight subjects, four items ("." missing); item 1 is coded 0..2, item 2
// 1..4 (the 4 given only by subject 5, who is set aside), item 3 0..1 (the
// 0 given only by subject 6), item 4 2..2 (given only by subject 5):
//   row  id        answers  status                   analysed (items 1-2)
//   1    P1        121.     valid                    score 2 of 5
//   2    17        231.     valid                    score 4 of 5
//   3    x,y       02..     valid                    score 1 of 5
//   4    (empty)   ....     no answers
//   5    P5        2412     all in the top category  5 of 5 in the analysis
//   6    0042      010.     all in category 0        0 of 5 in the analysis
//   7    caf\xE9   111.     valid (id not UTF-8)     score 1 of 5
//   8    P8        0.1.     valid                    score 0 of 2
// Over the five valid subjects item 3 is in one category and item 4 has no
// answer; items 1 and 2 are in the analysis, item 2's category 3 unused.
#ifndef PROX_SUPPORT_POLYTOMOUS_TABLE_H_
#define PROX_SUPPORT_POLYTOMOUS_TABLE_H_

#include <limits>
#include <vector>

#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_measures.h"
#include "patterns/response_table.h"
#include "support/incomplete_table.h"

namespace prox::testing {

inline ResponseTable PolytomousTable() {
  return TableOf({"q1",
                  "Gr\xC3\xB6\xC3\x9F"
                  "e",
                  "a,\"b\"",
                  "q\xFF"
                  "4"},
                 {"P1", "17", "x,y", "", "P5", "0042", "caf\xE9", "P8"},
                 {"121.", "231.", "02..", "....", "2412", "010.", "111.", "0.1."});
}

// Estimates of PolytomousTable by the partial credit model, chosen by hand:
// item 1's thresholds in order, item 2's disordered at 2 and 3.
inline PolytomousCml PolytomousEstimates() {
  const double none = std::numeric_limits<double>::quiet_NaN();
  PolytomousCml cml;
  cml.Beta = {{}, {0.5, 0.25}, {-0.75, -0.5, 0}, {}, {}};
  cml.Threshold = {{}, {-0.5, 0.25}, {0.75, -0.25, -0.5}, {}, {}};
  cml.ThresholdSe = {{}, {0.75, 1.25}, {1.5, 1.125, 2}, {}, {}};
  cml.Location = {none, -0.125, 0, none, none};
  cml.LocationSe = {none, 0.5, 0.375, none, none};
  cml.Eta = {-0.5, -0.25, 0.75, 0.5};
  cml.EtaSe = {0.25, 0.5, 0.75, 1};
  cml.LogLikelihood = -7.25;
  cml.Parameters = 4;
  cml.Iterations = 9;
  cml.MaxGradient = 1.5e-9;
  AndersenTest lr;
  lr.Median = 1.5;
  lr.Low = 2;
  lr.High = 2;
  lr.ItemsLeftOut = {2};
  lr.ItemsKept = 1;
  lr.NoEstimate = CmlNoEstimate::kTooFewItems;
  cml.LikelihoodRatio = lr;
  return cml;
}

// Measures of PolytomousTable chosen by hand; the fit of a subject that is
// not measured is given too, and must not be written.
inline PolytomousMeasures PolytomousMeasuresByHand() {
  const double none = std::numeric_limits<double>::quiet_NaN();
  const MeanSquareFit no_fit{none, none, none, none};
  const MeanSquareFit stray{9, 9, 9, 9};
  PolytomousMeasures m;
  m.ItemFit = {no_fit, {1.5, 0.75, 2, 1}, {0.5, -1, 0.25, -2}, no_fit, no_fit};
  m.PointMeasure = {none, 0.5, -0.25, none, none};
  m.Categories = {{},
                  {{2, -0.5, 1.25, 1.5}, {2, 0.25, 0.75, 0.5}, {1, 1, 2, 3}},
                  {{1, -1, 1, 1}, {2, 0.125, 0.5, 0.25}, {1, 1.5, 1.5, 2}, {0, none, none, none}},
                  {},
                  {}};
  m.Measure = {0.125, 0.75, -0.25, none, none, none, -0.375, none};
  m.MeasureSe = {1.5, 1.25, 1.5, none, none, none, 1.5, none};
  m.Wle = {0.0625, 0.5, -0.125, none, 1.75, -1.75, -0.25, -2};
  m.WleSe = {1.25, 1.125, 1.25, none, 1.5, 1.5, 1.25, 1.75};
  m.SubjectFit = {{0.5, -0.5, 0.25, -1},  {1, 0, 1, 0}, {2, 1, 3, 1.5}, stray, stray, stray,
                  {1.25, 0.5, 1.5, 0.75}, stray};
  m.ScoreTable = {{0, none, none, -2.5, 1.5},      {1, -1.25, 1.125, -1, 1},
                  {2, -0.25, 0.875, -0.125, 0.75}, {3, 0.25, 0.875, 0.125, 0.75},
                  {4, 1.25, 1.125, 1, 1},          {5, none, none, 2.5, 1.5}};
  m.Persons = {.N = 4,
               .Mean = 0.0625,
               .Sd = 0.5,
               .Min = -0.375,
               .Max = 0.75,
               .ErrorVariance = 2,
               .Reliability = 0.125,
               .SeparationIndex = 0.375};
  m.Items = {.N = 2,
             .Mean = -0.0625,
             .Sd = none,
             .Min = -0.125,
             .Max = 0,
             .ErrorVariance = 0.25,
             .Reliability = none,
             .SeparationIndex = none};
  return m;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_POLYTOMOUS_TABLE_H_
