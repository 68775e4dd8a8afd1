// The result tables of the listing: items, scores and model probabilities.
#ifndef PROX_REPORT_WRITE_RESULTS_H_
#define PROX_REPORT_WRITE_RESULTS_H_

namespace prox {

struct Run;

// Writes the item table, the score table and the probability matrix with its
// row of difficulties to the listing.
void WriteResults(Run& run);

}  // namespace prox

#endif  // PROX_REPORT_WRITE_RESULTS_H_
