#include "estimate/holm.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace prox {

std::vector<double> HolmAdjusted(std::span<const double> p) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!std::isnan(p[i])) order.push_back(i);
  }
  // Ties keep their given order; they end up with the same adjusted value
  // whatever it is.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return p[a] < p[b]; });
  std::vector<double> adjusted(p.begin(), p.end());
  const double m = static_cast<double>(order.size());
  double running = 0;
  for (std::size_t r = 0; r < order.size(); ++r) {
    running = std::max(running, std::min(1.0, (m - static_cast<double>(r)) * p[order[r]]));
    adjusted[order[r]] = running;
  }
  return adjusted;
}

}  // namespace prox
