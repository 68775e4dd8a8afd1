#include "driver/extension_texts.h"

#include <array>

namespace prox {

std::vector<Warning> ReadingWarnings(const ReadingNotes& notes, const RecordLines& lines,
                                     Language language) {
  const bool english = language == Language::kEnglish;
  std::vector<Warning> warnings;
  if (notes.MissingRecords != 0) {
    const std::string n = std::to_string(notes.MissingRecords);
    warnings.push_back(
        {"missing-records",
         english ? "Warning: the data file ended before the last record: " + n +
                       " record(s) missing, read as all wrong."
                 : "Attenzione: il file dei dati finisce prima dell'ultimo record: " + n +
                       " record mancanti, letti come tutti errati."});
  }
  if (notes.ValuesRemain) {
    warnings.push_back(
        {"values-after-last-record",
         english ? "Warning: values remain in the data file after the last record."
                 : "Attenzione: nel file dei dati restano valori dopo l'ultimo record."});
  }
  if (notes.OtherAnswers != 0) {
    const std::string n = std::to_string(notes.OtherAnswers);
    const std::string first = std::to_string(notes.FirstOtherAnswer);
    warnings.push_back(
        {"other-answers",
         english ? "Warning: " + n +
                       " answer(s) other than 0 and 1 read as right (the first: " + first + ")."
                 : "Attenzione: " + n +
                       " risposte diverse da 0 e 1 lette come esatte (la prima: " + first + ")."});
  }
  if (lines.WrongLines != 0) {
    const std::string n = std::to_string(lines.WrongLines);
    const std::string first = std::to_string(lines.FirstWrongLine);
    warnings.push_back(
        {"record-lines", english ? "Warning: " + n +
                                       " line(s) of the data file do not hold a code and one "
                                       "answer per item (the first: line " +
                                       first + ")."
                                 : "Attenzione: " + n +
                                       " righe del file dei dati non hanno un codice e una "
                                       "risposta per item (la prima: riga " +
                                       first + ")."});
  }
  return warnings;
}

std::string ClashNotice(RunFile first, RunFile second, const std::string& name, Language language) {
  static constexpr std::array<const char*, 6> kEnglish = {"the data file",  "the listing",
                                                          "the item table", "the person table",
                                                          "the summary",    "the report"};
  static constexpr std::array<const char*, 6> kItalian = {
      "il file dei dati",        "il listato",   "la tabella degli item",
      "la tabella dei soggetti", "il riepilogo", "il rapporto"};
  const auto& names = language == Language::kEnglish ? kEnglish : kItalian;
  std::string text = names[static_cast<std::size_t>(first)];
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  text += language == Language::kEnglish ? " and " : " e ";
  text += names[static_cast<std::size_t>(second)];
  text +=
      language == Language::kEnglish ? " would be the same file: " : " sarebbero lo stesso file: ";
  return text + name;
}

std::string BadTokenNotice(const BadToken& token, Language language) {
  const bool english = language == Language::kEnglish;
  std::string text = english ? "Not a number: '" : "Non \x8A un numero: '";
  text += token.Text;
  text += english ? "' (record " : "' (record ";
  text += std::to_string(token.Record);
  if (token.Value == 0) {
    text += english ? ", subject code" : ", codice del soggetto";
  } else {
    text += english ? ", answer " : ", risposta ";
    text += std::to_string(token.Value);
  }
  text += english ? ", line " : ", riga ";
  return text + std::to_string(token.Line) + ").";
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

std::string CmlNoEstimateText(CmlNoEstimate reason, std::uint32_t item, Language language) {
  const bool english = language == Language::kEnglish;
  const std::string n = std::to_string(item);
  std::string text = english ? "CML: no estimate: " : "CML: nessuna stima: ";
  switch (reason) {
    case CmlNoEstimate::kNone:
    case CmlNoEstimate::kTooFewItems:
      text += english ? "fewer than two items left." : "restano meno di due item.";
      break;
    case CmlNoEstimate::kItemNoneRight:
      text += english
                  ? "no subject with a score between the extremes answered item " + n + " right."
                  : "nessun soggetto con un punteggio fra gli estremi ha risposto esattamente "
                    "all'item " +
                        n + ".";
      break;
    case CmlNoEstimate::kItemAllRight:
      text += english
                  ? "every subject with a score between the extremes answered item " + n + " right."
                  : "tutti i soggetti con un punteggio fra gli estremi hanno risposto "
                    "esattamente all'item " +
                        n + ".";
      break;
    case CmlNoEstimate::kNoFiniteMaximum:
      text += english ? "the likelihood has no finite maximum (whoever is right on some harder "
                        "items is right on all the easier ones)."
                      : "la verosimiglianza non ha un massimo finito (chi risponde esattamente "
                        "ad alcuni item difficili risponde esattamente a tutti i facili).";
      break;
    case CmlNoEstimate::kNotConverged:
      text += english ? "no convergence." : "nessuna convergenza.";
      break;
    case CmlNoEstimate::kNotPositive:
      text += english ? "the information matrix is not positive definite."
                      : "la matrice d'informazione non è definita positiva.";
      break;
  }
  return text;
}

}  // namespace prox
