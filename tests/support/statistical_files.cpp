/*
 * Turns a description of variables and rows into the bytes of a statistical package's file, held
 * in a string. WritePackageFile owns the libreadstat writer, and Write drives it in a fixed order:
 * output callback, labels and variables, the start of the format, the rows, the end. Begin hands
 * the output string to the library as its context, and Append gets it back with each block of
 * bytes. Error codes given to Check become exceptions, which pass through WritePackageFile so that
 * the writer is freed first.
 */
#include "support/statistical_files.h"

#include <readstat.h>

#include <cctype>
#include <stdexcept>

namespace prox::testing {
namespace {

ssize_t Append(const void* data, size_t size, void* context) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
  // Returning the full size reports the whole block as written.
  return static_cast<ssize_t>(size);
}

void Check(readstat_error_t error, const char* what) {
  if (error != READSTAT_OK) {
    throw std::runtime_error(std::string(what) + ": " + readstat_error_message(error));
  }
}

readstat_type_t TypeOf(const PackageVariable& variable) {
  // Text goes first: a string variable's Storage is ignored.
  if (variable.Text) return READSTAT_TYPE_STRING;
  switch (variable.Storage) {
    case NumberStorage::kInt8: return READSTAT_TYPE_INT8;
    case NumberStorage::kInt32: return READSTAT_TYPE_INT32;
    default: return READSTAT_TYPE_DOUBLE;
  }
}

readstat_error_t Begin(PackageFile format, readstat_writer_t* writer, std::string* out, long rows) {
  switch (format) {
    case PackageFile::kSav: return readstat_begin_writing_sav(writer, out, rows);
    case PackageFile::kZsav:
      // Plain and compressed system files share one begin call, so the compression has to be
      // chosen before it.
      readstat_writer_set_compression(writer, READSTAT_COMPRESS_BINARY);
      return readstat_begin_writing_sav(writer, out, rows);
    case PackageFile::kPor: return readstat_begin_writing_por(writer, out, rows);
    case PackageFile::kDta: return readstat_begin_writing_dta(writer, out, rows);
    case PackageFile::kSas7bdat: return readstat_begin_writing_sas7bdat(writer, out, rows);
    case PackageFile::kXport: return readstat_begin_writing_xport(writer, out, rows);
  }
  // Reached only by a value outside the enumeration; Check then throws on it.
  return READSTAT_ERROR_WRITER_NOT_INITIALIZED;
}

readstat_error_t Insert(readstat_writer_t* writer, const readstat_variable_t* variable,
                        const PackageCell& cell) {
  if (const auto* number = std::get_if<double>(&cell)) {
    // The variable's declared type picks the call, not the cell. The integer casts drop the
    // fraction, so 2.7 is stored as 2, and the number must fit the type.
    switch (readstat_variable_get_type(variable)) {
      case READSTAT_TYPE_INT8:
        return readstat_insert_int8_value(writer, variable, static_cast<int8_t>(*number));
      case READSTAT_TYPE_INT32:
        return readstat_insert_int32_value(writer, variable, static_cast<int32_t>(*number));
      default: return readstat_insert_double_value(writer, variable, *number);
    }
  }
  if (const auto* text = std::get_if<std::string>(&cell)) {
    // Passed as a C string, so the text ends at its first NUL.
    return readstat_insert_string_value(writer, variable, text->c_str());
  }
  if (const auto* tagged = std::get_if<TaggedMissing>(&cell)) {
    return readstat_insert_tagged_missing_value(writer, variable, tagged->Tag);
  }
  // What is left is SystemMissing.
  return readstat_insert_missing_value(writer, variable);
}

// Writes the description through the writer; its bytes go to *out.
void Write(readstat_writer_t* writer, PackageFile format,
           const std::vector<PackageVariable>& variables,
           const std::vector<std::vector<PackageCell>>& rows, std::string* out) {
  Check(readstat_set_data_writer(writer, Append), "data writer");
  // Made for each file, but attached only to variables with ValueLabels set.
  readstat_label_set_t* labels = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "rightwrong");
  readstat_label_double_value(labels, 0, "wrong");
  readstat_label_double_value(labels, 1, "right");
  std::vector<readstat_variable_t*> added;
  for (const PackageVariable& variable : variables) {
    // A copy, so that errors on a cell still name the variable as the test spelled it.
    std::string name = variable.Name;
    if (format == PackageFile::kPor) {
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    readstat_variable_t* v =
        readstat_add_variable(writer, name.c_str(), TypeOf(variable), variable.Text ? 32 : 0);
    if (!variable.Label.empty()) readstat_variable_set_label(v, variable.Label.c_str());
    for (const auto& [lo, hi] : variable.MissingRanges) {
      // Equal bounds mark one value: (9, 9) adds 9 alone, (7, 9) the range from 7 to 9.
      Check(lo == hi ? readstat_variable_add_missing_double_value(v, lo)
                     : readstat_variable_add_missing_double_range(v, lo, hi),
            "missing value");
    }
    if (variable.ValueLabels) readstat_variable_set_label_set(v, labels);
    added.push_back(v);
  }
  // The variables must all be added by now, and the row count is declared before any row is
  // written.
  Check(Begin(format, writer, out, static_cast<long>(rows.size())), "begin");
  for (const auto& row : rows) {
    Check(readstat_begin_row(writer), "row");
    // Cells match variables by position. Those beyond the last variable are ignored, and a short
    // row inserts only the cells it has.
    for (std::size_t i = 0; i < row.size() && i < added.size(); ++i) {
      Check(Insert(writer, added[i], row[i]), variables[i].Name.c_str());
    }
    Check(readstat_end_row(writer), "end of row");
  }
  Check(readstat_end_writing(writer), "end");
}

}  // namespace

std::string WritePackageFile(PackageFile format, const std::vector<PackageVariable>& variables,
                             const std::vector<std::vector<PackageCell>>& rows) {
  std::string out;
  readstat_writer_t* writer = readstat_writer_init();
  try {
    Write(writer, format, variables, rows, &out);
  } catch (...) {
    // The writer is a C handle without a destructor, so it is freed here as well as on the normal
    // path.
    readstat_writer_free(writer);
    throw;
  }
  readstat_writer_free(writer);
  return out;
}

}  // namespace prox::testing
