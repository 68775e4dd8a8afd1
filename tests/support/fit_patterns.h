// Test support: the subjects of a FitMatrix grouped as the program groups
// them, one FitPattern per distinct (response string, measure) with its
// frequency, the answers in bit sets laid out as the pattern list's (item j
// at bit j + 1).
#ifndef PROX_SUPPORT_FIT_PATTERNS_H_
#define PROX_SUPPORT_FIT_PATTERNS_H_

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/bit_set.h"
#include "estimate/point_measure.h"
#include "estimate/standard_fit.h"
#include "support/fit_reference.h"

namespace prox::testing {

// The patterns of a span, for the fit and the correlations. The span
// belongs to the caller.
class FitPatternSpan final : public FitPatternSource {
 public:
  explicit FitPatternSpan(std::span<const FitPattern> patterns) : patterns_(patterns) {}
  std::size_t size() const override { return patterns_.size(); }
  void Visit(std::size_t begin, std::size_t end, const Visitor& visit) const override {
    for (std::size_t i = begin; i < end; ++i) visit(i, patterns_[i]);
  }

 private:
  std::span<const FitPattern> patterns_;
};

// Both parts of the standard fit over a span of patterns: every item's (all
// NaN for an item out of the analysis) and every pattern's, in order.
struct StandardFit {
  std::vector<MeanSquareFit> Items;
  std::vector<MeanSquareFit> Patterns;
};

inline StandardFit ComputeStandardFit(Workers& workers, MemoryBudget& memory,
                                      std::span<const FitPattern> patterns, const FitItems& items) {
  StandardFit fit;
  fit.Patterns.resize(patterns.size());
  fit.Items.assign(items.Difficulty.size(), FinishFit({}));
  prox::ComputeStandardFit(workers, memory, FitPatternSpan(patterns), items, fit.Items,
                           fit.Patterns);
  return fit;
}

inline std::vector<double> PointMeasureCorrelations(Workers& workers,
                                                    std::span<const FitPattern> patterns,
                                                    std::size_t item_count) {
  return prox::PointMeasureCorrelations(workers, FitPatternSpan(patterns), item_count);
}

class FitPatterns {
 public:
  // by_score: the patterns in order of raw score, then response string, as
  // the pattern list keeps them; otherwise in the order first met.
  FitPatterns(const FitMatrix& m, bool by_score) {
    std::map<std::pair<std::string, double>, std::size_t> index;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
      const auto key = std::make_pair(m.rows[i], m.measures[i]);
      const auto [it, added] = index.emplace(key, keys_.size());
      if (added) {
        keys_.push_back(key);
        frequency_.push_back(0);
      }
      ++frequency_[it->second];
    }
    std::vector<std::size_t> order(keys_.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    if (by_score) {
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::make_pair(Score(keys_[a].first), keys_[a].first) <
               std::make_pair(Score(keys_[b].first), keys_[b].first);
      });
    }
    for (std::size_t k : order) {
      bits_.emplace_back(m.difficulty.size());
      for (std::size_t j = 0; j < keys_[k].first.size(); ++j) {
        if (keys_[k].first[j] == '1') bits_.back().BitsSet(j + 1);
      }
    }
    for (std::size_t n = 0; n < order.size(); ++n) {
      const std::size_t k = order[n];
      patterns_.push_back({{bits_[n], 1}, frequency_[k], keys_[k].second});
      rows_.push_back(keys_[k].first);
      position_[keys_[k]] = n;
    }
  }

  FitPatterns(const FitPatterns&) = delete;
  FitPatterns& operator=(const FitPatterns&) = delete;

  std::span<const FitPattern> patterns() const { return patterns_; }
  const std::string& row(std::size_t n) const { return rows_[n]; }
  // The position of subject i's pattern among patterns().
  std::size_t PatternOf(const FitMatrix& m, std::size_t i) const {
    return position_.at({m.rows[i], m.measures[i]});
  }

 private:
  static long Score(const std::string& row) { return std::count(row.begin(), row.end(), '1'); }

  std::vector<std::pair<std::string, double>> keys_;
  std::vector<std::uint64_t> frequency_;
  std::vector<BitSet> bits_;  // complete before any span into it is taken
  std::vector<FitPattern> patterns_;
  std::vector<std::string> rows_;
  std::map<std::pair<std::string, double>, std::size_t> position_;
};

}  // namespace prox::testing

#endif  // PROX_SUPPORT_FIT_PATTERNS_H_
