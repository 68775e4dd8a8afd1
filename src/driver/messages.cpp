#include "driver/messages.h"

namespace prox {

// "\xFD" is the superscript two, "\x85" the a with grave accent and "\x82" the
// e with acute accent of code page 437; the listing gets these single bytes.
const RunMessageTable RunMessagesItalian = {
    "",
    "Numero di soggetti: ",
    "Numero di item    : ",
    "Nome del file dati: ",
    "Item  si    Delta  SE(delta)     X\xFD  g.l.    p",
    "Pattern   r    Beta  SE(beta)     X\xFD  g.l.    p",
    "Valori di probabilit\x85 P(+/v,i) secondo il modello di Rasch",
    "Dati insufficienti...",
    "Il listato sovrascriverebbe il file dati: ",
    "Stima PROX impossibile: meno di due item rimasti nell'analisi.",
    "Stima PROX impossibile: meno di due soggetti con risposte n\x82 tutte errate n\x82 tutte "
    "esatte "
    "sugli item rimasti.",
    "Stima PROX impossibile: item e soggetti troppo dispersi (U x V >= 8.3521).",
    "Stima PROX impossibile: stime troppo grandi (fattori di espansione al limite).",
    "Il nome non indica alcun file: ",
};

const RunMessageTable RunMessagesEnglish = {
    "",
    "Subject number: ",
    "Item number   : ",
    "Input file    : ",
    "Item  si    Delta  SE(delta)     X\xFD  d.f.    p",
    "Pattern   r    Beta  SE(beta)     X\xFD  d.f.    p",
    "Probability values P(+/v,i) below Rasch model",
    "Missing data...",
    "The listing would overwrite the data file: ",
    "No PROX estimate: fewer than two items left in the analysis.",
    "No PROX estimate: fewer than two subjects with neither all wrong nor all right on the items "
    "left.",
    "No PROX estimate: items and subjects too widely spread (U x V >= 8.3521).",
    "No PROX estimate: estimates too large (expansion factors at their limit).",
    "The name does not name a file: ",
};

const ScreeningMessageTable ScreeningMessagesItalian = {
    "",
    "Codice dei soggetti eliminati:",
    "Tutti 0 :",
    "Tutti 1 :",
    " soggetti hanno sbagliato tutti gli item",
    " soggetti hanno risposto a tutti gli item",
    "Soggetti",
    "Totale dei Pattern: ",
    "   Numero soggetti validi: ",
};

const ScreeningMessageTable ScreeningMessagesEnglish = {
    "",
    "Code of deleted subjects:",
    "All 0 :",
    "All 1 :",
    " subjects with all wrong scores",
    " subjects with all right scores",
    "Subjects",
    "Pattern total: ",
    "   Valid cases: ",
};

void SetLanguage(Messages& messages, Language language) {
  const bool english = language == Language::kEnglish;
  messages.RunMessages = english ? RunMessagesEnglish : RunMessagesItalian;
  messages.ScreeningMessages = english ? ScreeningMessagesEnglish : ScreeningMessagesItalian;
}

ScreeningTexts ScreeningTextsOf(const Messages& messages) {
  const ScreeningMessageTable& m = messages.ScreeningMessages;
  return {m[kDeletedSubjects], m[kAllWrongLabel],     m[kAllRightLabel],
          m[kSubjectsHeading], m[kPatternTotalLabel], m[kValidCasesLabel]};
}

ResultTexts ResultTextsOf(const Messages& messages) {
  const RunMessageTable& m = messages.RunMessages;
  return {m[kItemHeading], m[kScoreHeading], m[kMatrixTitle]};
}

RunMessage MessageFor(NoEstimate reason) {
  switch (reason) {
    case NoEstimate::kTooFewItems: return kTooFewItems;
    case NoEstimate::kTooFewSubjects: return kTooFewSubjects;
    case NoEstimate::kSpreadTooWide: return kSpreadTooWide;
    case NoEstimate::kNotFinite: return kNotFinite;
  }
  return kNotFinite;
}

}  // namespace prox
