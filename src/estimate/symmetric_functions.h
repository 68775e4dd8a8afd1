// The elementary symmetric functions of the Rasch model and the conditional
// item probabilities they give.
//
// For item parameters e_i = exp(-d_i) (d_i the difficulties), gamma_r is the
// sum over all sets of r items of the product of their e_i; gamma_0 = 1. The
// probability of a response pattern x given its raw score r is
// prod e_i^x_i / gamma_r, whatever the person's ability.
//
// Summation algorithm (Fischer 1974; Verhelst, Glas and van der Sluis 1984):
// the items are added one at a time, gamma_r <- gamma_r + e * gamma_{r-1}.
// Kept in range by working with the ratios q_r = gamma_r / gamma_{r-1}
// instead of the functions, which span far more than a double can hold for a
// thousand items: adding an item maps q_r to q_{r-1} (q_r + e) / (q_{r-1} + e),
// all terms positive, so every ratio keeps full relative precision for any
// number of items, and log gamma_r = sum of log q_t over t <= r.
//
// The first-order functions gamma^(i) (item i left out) enter only through
// pi_ri = e_i gamma^(i)_{r-1} / gamma_r, the probability that item i is right
// given the score r, and its complement gamma^(i)_r / gamma_r. They follow
// from the ratios by the removal recursion, run upwards from r = 0 while
// pi <= 1/2 and downwards from r = k above, the direction in which each is
// stable, so both a probability and its complement keep full relative
// precision. The second-order functions gamma^(i,j) come the same way from
// the ratios of the set without item i (RemoveItem).
//
// Costs: the ratios O(k^2), one item's probabilities O(k).
#ifndef PROX_ESTIMATE_SYMMETRIC_FUNCTIONS_H_
#define PROX_ESTIMATE_SYMMETRIC_FUNCTIONS_H_

#include <span>
#include <vector>

namespace prox {

struct SymmetricFunctions {
  // ratio[r] = gamma_r / gamma_{r-1} for r = 1 .. k; ratio[0] is 0.
  std::vector<double> Ratio;
  // log gamma_r for r = 0 .. k.
  std::vector<double> LogGamma;
};

// The functions of the items with parameters epsilon (k = epsilon.size()).
// REQUIRES: every epsilon finite and positive.
SymmetricFunctions ComputeSymmetricFunctions(std::span<const double> epsilon);

// P(item right | score r) and P(item wrong | score r), r = 0 .. k.
struct ItemCurve {
  std::vector<double> Right;
  std::vector<double> Wrong;
};

// The curve of one item of the set whose ratios are given (ratio.size() =
// k + 1), the item having parameter epsilon. right[0] = 0 and right[k] = 1.
// The buffers of curve are reused.
// REQUIRES: the set includes an item with parameter epsilon.
void ComputeItemCurve(std::span<const double> ratio, double epsilon, ItemCurve& curve);

// The ratios of the set without the item whose curve is given:
// gamma^(i)_r / gamma^(i)_{r-1} = epsilon wrong[r] / right[r], r = 1 .. k-1,
// into ratio_without (resized to k; element 0 is 0).
void RemoveItem(const ItemCurve& curve, double epsilon, std::vector<double>& ratio_without);

}  // namespace prox

#endif  // PROX_ESTIMATE_SYMMETRIC_FUNCTIONS_H_
