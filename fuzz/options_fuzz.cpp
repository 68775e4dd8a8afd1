// The command line and the results writers' text pieces on arbitrary bytes.
//
// The input is split at NUL bytes into arguments. What must hold: the
// parser never fails; a line with an error names an option that begins
// with "--"; the usage text is two lines; every CSV field reads back as the
// text it holds; a number's field has no comma, quote or line end.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "report/csv.h"

namespace {

// The text of one CSV field as a reader takes it back.
std::string Unquote(const std::string& field) {
  if (field.empty() || field[0] != '"') return field;
  std::string text;
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    text += field[i];
    if (field[i] == '"') ++i;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    args.emplace_back(bytes.data() + start, end - start);
    start = end + 1;
  }
  const prox::CommandLine line = prox::ParseCommandLine(args);
  if (line.Error) {
    if (line.Error->Option.rfind("--", 0) != 0) std::abort();
    const std::string text = prox::UsageErrorText(*line.Error, line.Language);
    if (std::count(text.begin(), text.end(), '\n') != 2) std::abort();
  }
  for (std::string_view arg : args) {
    if (Unquote(prox::CsvField(arg)) != arg) std::abort();
  }
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    if (prox::CsvNumber(value).find_first_of(",\"\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
