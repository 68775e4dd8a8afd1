#include "driver/read_parameters.h"

#include "base/cp437.h"
#include "base/integer.h"
#include "base/text.h"
#include "console/console.h"

namespace prox {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The first number of a line (code page 437); nullopt for a line of blanks.
std::optional<std::int32_t> CountInLine(const std::string& line, ErrorSite site) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == line.size()) return std::nullopt;
  std::size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const auto value =
      ParseInteger(std::string_view(line).substr(start, end - start), IntegerRange::kSigned32);
  if (!value) RaiseRuntimeError(kInvalidNumericFormat, site);
  return *value;
}

// A given answer, shown as if typed, its control bytes as their symbols:
// cut to max_chars characters (npos: whole), then echoed.
std::string EchoGiven(Console& console, const std::string& given, std::size_t max_chars) {
  std::string line =
      max_chars == std::string::npos ? given : given.substr(0, Utf8PrefixBytes(given, max_chars));
  console.WriteLineOfCharacters(Utf8ToCp437(line));
  return line;
}

std::uint32_t ReadCount(Console& console, std::string_view prompt,
                        const std::optional<std::string>& given, ErrorSite site) {
  console.Write(prompt);
  const std::int32_t value =
      given ? CountInLine(Utf8ToCp437(EchoGiven(console, *given, Console::kMaxLineChars)), site)
                  .value_or(0)
            : ReadConsoleInteger(console, site);
  if (value < 0) RaiseRuntimeError(kRangeCheckError, site);
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::int32_t ReadConsoleInteger(Console& console, ErrorSite site) {
  while (std::optional<std::string> raw = console.ReadLine()) {
    // An empty line gives no value: the number is on a later line.
    if (const std::optional<std::int32_t> value = CountInLine(Utf8ToCp437(*raw), site)) {
      return *value;
    }
  }
  return 0;
}

std::string ProcessDataFileName(const std::string& cp437, std::size_t max_chars) {
  return UpCase(NormalizePath(cp437)).substr(0, max_chars);
}

std::string ListingNameFor(const std::string& data_file_name, std::size_t max_chars) {
  constexpr std::string_view kExtension = ".LIS";
  const std::string name = ForceExt(data_file_name, kExtension.substr(1));
  if (name.size() <= max_chars) return name;
  // The cut gives way to the whole extension, so that the listing never
  // takes the name of a file without it.
  return name.substr(0, max_chars - kExtension.size()) + std::string(kExtension);
}

RunParameters ReadParameters(Console& console, const RunMessageTexts& messages,
                             const DialogueAnswers& given) {
  RunParameters p;
  p.SubjectCount =
      ReadCount(console, messages[kPromptSubjects], given.Subjects, ErrorSite::kSubjectCountRead);
  p.ItemCount = ReadCount(console, messages[kPromptItems], given.Items, ErrorSite::kItemCountRead);
  console.Write(messages[kPromptFile]);
  // A typed name is cut to 79 characters; a given one is taken whole.
  const std::size_t max_chars = given.Data ? std::string::npos : kMaxFileNameChars;
  std::string raw = given.Data ? EchoGiven(console, *given.Data, std::string::npos)
                               : console.ReadLine().value_or("");
  if (!given.Data) raw.resize(Utf8PrefixBytes(raw, kMaxFileNameChars));
  p.TypedFileName = raw;
  p.DataFileName = ProcessDataFileName(Utf8ToCp437(raw), max_chars);
  p.ListingFileName = ListingNameFor(p.DataFileName, max_chars);
  return p;
}

}  // namespace prox
