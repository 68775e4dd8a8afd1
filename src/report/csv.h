// Pieces of CSV text for the results tables: RFC 4180 fields, "," between
// them, "\n" after each row, "." as the decimal point whatever the locale.
#ifndef PROX_REPORT_CSV_H_
#define PROX_REPORT_CSV_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prox {

// The shortest decimal text that reads back as the same double ("0.25",
// "-1.5e-07"); empty for no value (nullopt) and for a value that is not
// finite.
std::string CsvNumber(std::optional<double> value);
// The same appended to `out`.
void AppendCsvNumber(double value, std::string& out);

// The text as a field: as it stands, or in double quotes (inner quotes
// doubled) when it holds a comma, a quote, a CR or an LF.
std::string CsvField(std::string_view text);

// The fields joined by commas, with the line end.
std::string CsvRow(const std::vector<std::string>& fields);

}  // namespace prox

#endif  // PROX_REPORT_CSV_H_
