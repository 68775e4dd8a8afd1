// The table reader on arbitrary bytes, as a CSV and as a TSV, of right and
// wrong answers and of categories, read on one thread and in parts on
// several.
//
// What must hold: the reading gives a table or raises the data error 65,
// nothing else; a table holds ItemCount answers for each of its
// SubjectCount subjects, each 0 to the greatest answer or missing, with the
// missing ones counted and the greatest one given its MaxAnswer, an
// identifier for each subject and a name for each item; and the table, or
// the fault's notice, is the same whatever the threads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "patterns/table_reader.h"

namespace {

// The table as text, or the fault's notice.
std::string Outcome(prox::Workers& workers, std::string_view bytes,
                    const prox::TableOptions& options) {
  try {
    const prox::ResponseTable table = prox::TableOfBytes(workers, bytes, options);
    if (table.Answers.size() != std::size_t{table.SubjectCount} * table.ItemCount) std::abort();
    if (table.SubjectIds.size() != table.SubjectCount) std::abort();
    if (table.ItemNames.size() != std::size_t{table.ItemCount} + 1) std::abort();
    std::uint64_t missing = 0;
    std::uint8_t greatest = 0;
    for (const std::uint8_t answer : table.Answers) {
      if (answer == prox::kMissingAnswer) {
        ++missing;
      } else if (answer > options.MaxAnswer) {
        std::abort();
      } else if (answer > greatest) {
        greatest = answer;
      }
    }
    if (missing != table.MissingCount) std::abort();
    // Rows of 0 and 1 read eight bytes at a time count 1 as the greatest.
    if (table.MaxAnswer != greatest && !(table.MaxAnswer == 1 && greatest == 0)) std::abort();
    std::string text(table.Answers.begin(), table.Answers.end());
    for (const std::string& id : table.SubjectIds) text += id + '\0';
    for (const std::string& name : table.ItemNames) text += name + '\0';
    if (options.GroupColumn) {
      if (table.SubjectGroup.size() != table.SubjectCount || table.GroupNames.size() < 2)
        std::abort();
      for (const std::uint32_t group : table.SubjectGroup) {
        if (group != prox::kNoGroup && group >= table.GroupNames.size()) std::abort();
        text += std::to_string(group) + '\0';
      }
      for (const std::string& name : table.GroupNames) text += name + '\0';
    }
    return text;
  } catch (const prox::RuntimeError& error) {
    if (error.number() != prox::kDataError) std::abort();
    return "fault " + error.notice();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static prox::Workers one(1);
  static prox::Workers many(4);
  for (const prox::DataFormat format : {prox::DataFormat::kCsv, prox::DataFormat::kTsv}) {
    for (const std::uint8_t greatest : {std::uint8_t{1}, std::uint8_t{4}, prox::kMaxCategory}) {
      prox::TableOptions options;
      options.Format = format;
      options.MaxAnswer = greatest;
      options.Language = prox::Language::kEnglish;
      if (Outcome(one, bytes, options) != Outcome(many, bytes, options)) std::abort();
    }
    // The second column as the subjects' groups.
    prox::TableOptions grouped;
    grouped.Format = format;
    grouped.GroupColumn = "2";
    grouped.Language = prox::Language::kEnglish;
    if (Outcome(one, bytes, grouped) != Outcome(many, bytes, grouped)) std::abort();
  }
  return 0;
}
