// What PROX estimation gives: the item screening, the item and score
// logits with their means and variances, the expansion factors, and the
// measures with their standard errors.
//
// Arrays by item have an entry for every item j = 1..ItemCount (entry 0
// unused); arrays by score an entry for every analysed score
// a = 0..ItemCount. All estimates are in logits.
#ifndef PROX_ESTIMATE_PROX_ESTIMATES_H_
#define PROX_ESTIMATE_PROX_ESTIMATES_H_

#include <cstdint>
#include <vector>

#include "estimate/item_screening.h"

namespace prox {

struct ProxEstimates {
  ItemScreening Screening;

  // By item.
  std::vector<double> ItemLogit;  // ln((N - s) / s) for an item in the analysis, else 0
  std::vector<double> Delta;      // difficulty; adjusted for a screened-out item
  std::vector<double> SeDelta;

  // By analysed score. ScoreFreq counts the subjects with 1 <= a <= k - 1;
  // entries 0 and k of Beta and SeBeta hold the adjusted measure of the
  // patterns extreme on the items left; a score no one has keeps Beta 0.
  std::vector<double> ScoreLogit;
  std::vector<std::uint32_t> ScoreFreq;
  std::vector<double> Beta;
  std::vector<double> SeBeta;

  // Ns: the valid subjects whose analysed score lies between 1 and k - 1;
  // ValidCount when no item was screened out.
  std::uint32_t ScoredCount = 0;
  // The adjusted measure of a score of 0 and of k on the items left, and
  // their standard error, whether or not a pattern has such a score (the
  // subjects set aside while reading have one of them).
  double LowExtremeBeta = 0;
  double HighExtremeBeta = 0;
  double ExtremeSeBeta = 0;
  double ItemLogitMean = 0;
  double ItemLogitVar = 0;  // U
  double ScoreLogitMean = 0;
  double ScoreLogitVar = 0;  // V
  double PersonExpansion = 0;
  double ItemExpansion = 0;
};

}  // namespace prox

#endif  // PROX_ESTIMATE_PROX_ESTIMATES_H_
