/*
 * Builds the notices and warnings of a run by choosing a catalogue text for the case and filling
 * in the run's values. Two encodings are in play: the reading warnings and the reasons for no
 * estimate stay UTF-8, while the notices about files, bad tokens and a listing not written are
 * code page 437. For the latter each catalogue text is converted before the values go in, because
 * file names and tokens are put in as they come. The kind words are fixed and do not depend on the
 * language.
 */
#include "driver/extension_texts.h"

#include <string_view>

#include "base/cp437.h"
#include "texts/catalogue.h"
#include "texts/fill_in.h"

namespace prox {

// Each test stands alone, so one reading can give from none to four warnings, in the order of the
// tests. The first string of a warning is a fixed word, the second the text in the run's language.
std::vector<Warning> ReadingWarnings(const ReadingNotes& notes, const RecordLines& lines,
                                     Language language) {
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  std::vector<Warning> warnings;
  if (notes.MissingRecords != 0) {
    warnings.push_back(
        {"missing-records", FillIn(texts.MissingRecords, {std::to_string(notes.MissingRecords)})});
  }
  if (notes.ValuesRemain) {
    warnings.push_back({"values-after-last-record", std::string(texts.ValuesRemain)});
  }
  if (notes.OtherAnswers != 0) {
    warnings.push_back(
        {"other-answers", FillIn(texts.OtherAnswers, {std::to_string(notes.OtherAnswers),
                                                      std::to_string(notes.FirstOtherAnswer)})});
  }
  if (lines.WrongLines != 0) {
    warnings.push_back(
        {"record-lines", FillIn(texts.RecordLines, {std::to_string(lines.WrongLines),
                                                    std::to_string(lines.FirstWrongLine)})});
  }
  return warnings;
}

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// RunFile grows. The return after it serves values outside the enumeration.
std::string_view FileName(const FileNames& names, RunFile file) {
  switch (file) {
    case RunFile::kDataFile: return names.DataFile;
    case RunFile::kListing: return names.Listing;
    case RunFile::kItemTable: return names.ItemTable;
    case RunFile::kPersonTable: return names.PersonTable;
    case RunFile::kSummary: return names.Summary;
    case RunFile::kReport: return names.Report;
    case RunFile::kCategoryTable: return names.CategoryTable;
    case RunFile::kDifTable: return names.DifTable;
  }
  return names.DataFile;
}

// kNone and kOther have no text of their own and share the general refusal with values outside the
// enumeration.
std::string_view Why(const NoticeTexts& texts, TargetProblem problem) {
  switch (problem) {
    case TargetProblem::kNamesNoFile: return texts.NamesNoFile;
    case TargetProblem::kNoFolder: return texts.NoFolder;
    case TargetProblem::kIsDirectory: return texts.IsFolder;
    case TargetProblem::kNoRight: return texts.NoRight;
    case TargetProblem::kNoReader: return texts.NoReader;
    case TargetProblem::kDescriptorNotOpen: return texts.NotOpen;
    case TargetProblem::kNone:
    case TargetProblem::kOther: break;
  }
  return texts.Refused;
}

// Changes only an ASCII first letter, so a sentence that begins with an accented letter stays as
// it is. Empty text is left alone too, since text[0] is then the terminating null.
void Capitalised(std::string& text) {
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
}

}  // namespace

std::string TargetNotice(RunFile file, TargetProblem problem, const std::string& name,
                         Language language) {
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  // `name` is already code page 437 and goes in unconverted. Converting the finished sentence
  // instead would put the name through Utf8ToCp437 a second time.
  std::string text =
      FillIn(Utf8ToCp437(texts.CannotWrite),
             {Utf8ToCp437(FileName(texts.Files, file)), name, Utf8ToCp437(Why(texts, problem))});
  Capitalised(text);
  return text;
}

std::string ClashNotice(RunFile first, RunFile second, const std::string& name, Language language) {
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  std::string text =
      FillIn(Utf8ToCp437(texts.SameFile), {Utf8ToCp437(FileName(texts.Files, first)),
                                           Utf8ToCp437(FileName(texts.Files, second)), name});
  // The catalogue's file names serve both at the start and inside a sentence, so the capital is
  // set only once the text is complete.
  Capitalised(text);
  return text;
}

std::string BadTokenNotice(const BadToken& token, Language language) {
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  // Value 0 stands for the record's subject code, and other values are the number of the answer:
  // Value 2 gives the text for answer 2. The phrase is built as UTF-8 and converted below, while
  // the token's own text goes in unchanged.
  const std::string where = token.Value == 0 ? std::string(texts.SubjectCode)
                                             : FillIn(texts.Answer, {std::to_string(token.Value)});
  return FillIn(Utf8ToCp437(texts.NotANumber), {token.Text, std::to_string(token.Record),
                                                Utf8ToCp437(where), std::to_string(token.Line)});
}

const char* NoEstimateKind(NoEstimate reason) {
  switch (reason) {
    case NoEstimate::kTooFewItems: return "too-few-items";
    case NoEstimate::kTooFewSubjects: return "too-few-subjects";
    case NoEstimate::kSpreadTooWide: return "spread-too-wide";
    case NoEstimate::kNotFinite: return "not-finite";
  }
  return "not-finite";
}

// kNone shares the word of kTooFewItems, as it shares its text in CmlNoEstimateText; keep the two
// switches in step so that word and text agree.
const char* CmlNoEstimateKind(CmlNoEstimate reason) {
  switch (reason) {
    case CmlNoEstimate::kNone:
    case CmlNoEstimate::kTooFewItems: return "too-few-items";
    case CmlNoEstimate::kItemNoneRight: return "item-none-right";
    case CmlNoEstimate::kItemAllRight: return "item-all-right";
    case CmlNoEstimate::kNoFiniteMaximum: return "no-finite-maximum";
    case CmlNoEstimate::kNotConverged: return "not-converged";
    case CmlNoEstimate::kNotPositive: return "not-positive-definite";
  }
  return "not-converged";
}

// The reason is chosen first and then set into the common CmlNoEstimate sentence. `item` appears
// only in the two reasons about a single item; the others ignore it.
std::string CmlNoEstimateText(CmlNoEstimate reason, std::uint32_t item, Language language) {
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  const std::string n = std::to_string(item);
  std::string why;
  switch (reason) {
    case CmlNoEstimate::kNone:
    case CmlNoEstimate::kTooFewItems: why = texts.CmlTooFewItems; break;
    case CmlNoEstimate::kItemNoneRight: why = FillIn(texts.CmlItemNoneRight, {n}); break;
    case CmlNoEstimate::kItemAllRight: why = FillIn(texts.CmlItemAllRight, {n}); break;
    case CmlNoEstimate::kNoFiniteMaximum: why = texts.CmlNoFiniteMaximum; break;
    case CmlNoEstimate::kNotConverged: why = texts.CmlNotConverged; break;
    case CmlNoEstimate::kNotPositive: why = texts.CmlNotPositive; break;
  }
  return FillIn(texts.CmlNoEstimate, {why});
}

std::string PolytomousNoEstimateText(CmlNoEstimate reason, std::uint32_t item,
                                     const ResponseTable& table, Language language) {
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  // Only kNoFiniteMaximum reads differently for ordered categories; every other reason keeps the
  // text of CmlNoEstimateText.
  if (reason != CmlNoEstimate::kNoFiniteMaximum) return CmlNoEstimateText(reason, item, language);
  // ItemNames is indexed by the item number itself, and the range test guards that access. With 5
  // items, item 3 is named by ItemNames[3], while item 0 or 6 gives the text that names no item.
  const std::string why = item >= 1 && item <= table.ItemCount
                              ? FillIn(texts.CmlCategoryUnchosen, {table.ItemNames[item]})
                              : std::string(texts.CmlCategoriesUnbounded);
  return FillIn(texts.CmlNoEstimate, {why});
}

namespace {

// The comma goes before a name once there is text to separate it from, so none is left at the end:
// "p.csv" and "s.json" give "p.csv, s.json". An empty list gives an empty string.
std::string JoinedNames(const std::vector<std::string>& written) {
  std::string names;
  for (const std::string& name : written) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

}  // namespace

std::string NoListingNotice(std::uint64_t missing_answers, const std::vector<std::string>& written,
                            Language language) {
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  const std::string count = std::to_string(missing_answers);
  // An empty list has a sentence of its own, as the usual one would end with nothing after
  // "written:".
  if (written.empty()) return FillIn(Utf8ToCp437(texts.NoListingNothingWritten), {count});
  return FillIn(Utf8ToCp437(texts.NoListing), {count, JoinedNames(written)});
}

std::string CategoriesNoListingNotice(std::string_view model,
                                      const std::vector<std::string>& written, Language language) {
  const NoticeTexts& texts = CatalogueOf(language).Notices;
  const std::string name(model);
  if (written.empty()) {
    return FillIn(Utf8ToCp437(texts.NoListingCategoriesNothingWritten), {name});
  }
  return FillIn(Utf8ToCp437(texts.NoListingCategories), {name, JoinedNames(written)});
}

}  // namespace prox
