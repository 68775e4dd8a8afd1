// Statistical packages' files made in memory with libreadstat's writer, for
// the tests of their reader: SPSS system files (plain and compressed),
// SPSS portable files, Stata files, SAS data sets and SAS transport files.
//
// A file is described by its variables and its rows of cells; each cell is
// a number, a text, the system-missing value or a tagged missing value
// (Stata's .a to .z, SAS's .A to .Z). A portable file's variable names are
// written in capitals, the only letters its writer takes.
#ifndef PROX_SUPPORT_STATISTICAL_FILES_H_
#define PROX_SUPPORT_STATISTICAL_FILES_H_

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace prox::testing {

enum class PackageFile { kSav, kZsav, kPor, kDta, kSas7bdat, kXport };

// How a number is stored.
enum class NumberStorage { kDouble, kInt8, kInt32 };

// A variable: {"q1"}, {"q1", "Its label"}, and the marks added in turn,
// PackageVariable("q1").Missing(9, 9).Stored(NumberStorage::kInt8).
struct PackageVariable {
  PackageVariable(std::string name, std::string label = {})
      : Name(std::move(name)), Label(std::move(label)) {}

  // A string variable (up to 32 bytes).
  PackageVariable AsText() const {
    return With([](PackageVariable& v) { v.Text = true; });
  }
  PackageVariable Stored(NumberStorage storage) const {
    return With([storage](PackageVariable& v) { v.Storage = storage; });
  }
  // An SPSS user-missing value (lo == hi) or range.
  PackageVariable Missing(double lo, double hi) const {
    return With([lo, hi](PackageVariable& v) { v.MissingRanges.emplace_back(lo, hi); });
  }
  // Labels "wrong" and "right" for the values 0 and 1.
  PackageVariable Labelled() const {
    return With([](PackageVariable& v) { v.ValueLabels = true; });
  }

  std::string Name;
  std::string Label;  // empty: none
  bool Text = false;
  NumberStorage Storage = NumberStorage::kDouble;
  std::vector<std::pair<double, double>> MissingRanges;
  bool ValueLabels = false;

 private:
  template <class F>
  PackageVariable With(F change) const {
    PackageVariable copy = *this;
    change(copy);
    return copy;
  }
};

struct SystemMissing {};
struct TaggedMissing {
  char Tag = 'a';
};
using PackageCell = std::variant<double, std::string, SystemMissing, TaggedMissing>;

// The file's bytes. Throws std::runtime_error with the writer's words when
// it refuses the description.
std::string WritePackageFile(PackageFile format, const std::vector<PackageVariable>& variables,
                             const std::vector<std::vector<PackageCell>>& rows);

}  // namespace prox::testing

#endif  // PROX_SUPPORT_STATISTICAL_FILES_H_
