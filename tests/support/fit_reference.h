// Test support: the standard fit, the point-measure correlation, the
// separation reliability and KR-20 evaluated straight from their textbook
// formulas, subject by subject and item by item, on a matrix of subjects
// (one response string per subject, '1' right, one character per item) with
// one measure per subject. Slow and plain; the production routines, which
// work on grouped patterns and rearranged terms, must agree with it to
// rounding.
#ifndef PROX_SUPPORT_FIT_REFERENCE_H_
#define PROX_SUPPORT_FIT_REFERENCE_H_

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace prox::testing {

struct FitMatrix {
  std::vector<std::string> rows;   // by subject
  std::vector<double> measures;    // by subject
  std::vector<double> difficulty;  // by item
  std::vector<bool> active;        // by item
};

struct ReferenceFit {
  double infit_msq, infit_zstd, outfit_msq, outfit_zstd;
};

// Accumulates one answer at a time as the formulas read.
class ReferenceFitSums {
 public:
  void Add(char answer, double measure, double difficulty) {
    const double x = answer == '1' ? 1.0 : 0.0;
    const double p = std::exp(measure - difficulty) / (1 + std::exp(measure - difficulty));
    const double w = p * (1 - p);
    const double z = (x - p) / std::sqrt(w);
    const double c = p * (1 - p) * (1 - 3 * p + 3 * p * p);
    n_ += 1;
    z2_ += z * z;
    c_over_w2_ += c / (w * w);
    r2_ += (x - p) * (x - p);
    w_ += w;
    c_minus_w2_ += c - w * w;
  }

  ReferenceFit Finish() const {
    const double outfit = z2_ / n_;
    const double q_outfit = std::sqrt(c_over_w2_ / (n_ * n_) - 1 / n_);
    const double infit = r2_ / w_;
    const double q_infit = std::sqrt(c_minus_w2_ / (w_ * w_));
    return {infit, Zstd(infit, q_infit), outfit, Zstd(outfit, q_outfit)};
  }

 private:
  static double Zstd(double msq, double q) {
    return (std::pow(msq, 1.0 / 3.0) - 1) * (3 / q) + q / 3;
  }
  double n_ = 0, z2_ = 0, c_over_w2_ = 0, r2_ = 0, w_ = 0, c_minus_w2_ = 0;
};

inline ReferenceFit ReferenceItemFit(const FitMatrix& m, std::size_t j) {
  ReferenceFitSums sums;
  for (std::size_t i = 0; i < m.rows.size(); ++i)
    sums.Add(m.rows[i][j], m.measures[i], m.difficulty[j]);
  return sums.Finish();
}

inline ReferenceFit ReferencePersonFit(const FitMatrix& m, std::size_t i) {
  ReferenceFitSums sums;
  for (std::size_t j = 0; j < m.difficulty.size(); ++j) {
    if (m.active[j]) sums.Add(m.rows[i][j], m.measures[i], m.difficulty[j]);
  }
  return sums.Finish();
}

inline double Mean(const std::vector<double>& v) {
  double total = 0;
  for (double x : v) total += x;
  return total / static_cast<double>(v.size());
}

// Pearson's r of two lists of equal length.
inline double Pearson(const std::vector<double>& x, const std::vector<double>& y) {
  const double mx = Mean(x), my = Mean(y);
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

inline double ReferencePointMeasure(const FitMatrix& m, std::size_t j) {
  std::vector<double> x;
  for (const std::string& row : m.rows) x.push_back(row[j] == '1' ? 1.0 : 0.0);
  return Pearson(x, m.measures);
}

// Sample variance, with n - 1.
inline double SampleVariance(const std::vector<double>& v) {
  const double mean = Mean(v);
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  return squares / static_cast<double>(v.size() - 1);
}

// (var(m) - mean(se^2)) / var(m), one entry per subject.
inline double ReferenceReliability(const std::vector<double>& measures,
                                   const std::vector<double>& se) {
  std::vector<double> se2;
  for (double s : se) se2.push_back(s * s);
  const double v = SampleVariance(measures);
  return (v - Mean(se2)) / v;
}

// Cronbach's alpha with sample variances of the items and of the raw scores
// on the active items.
inline double ReferenceCronbachAlpha(const FitMatrix& m) {
  std::vector<double> scores(m.rows.size(), 0.0);
  double item_variances = 0, k = 0;
  for (std::size_t j = 0; j < m.active.size(); ++j) {
    if (!m.active[j]) continue;
    std::vector<double> x;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
      x.push_back(m.rows[i][j] == '1' ? 1.0 : 0.0);
      scores[i] += x.back();
    }
    item_variances += SampleVariance(x);
    k += 1;
  }
  return k / (k - 1) * (1 - item_variances / SampleVariance(scores));
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_FIT_REFERENCE_H_
