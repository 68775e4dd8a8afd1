#include "driver/messages.h"

namespace prox {

// "\xFD" is the superscript two and "\x85" the a with grave accent of code
// page 437; the listing gets these single bytes.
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
    "Stima PROX impossibile: meno di due soggetti con punteggio valido.",
    "Stima PROX impossibile: item e soggetti troppo dispersi (U x V >= 8.3521).",
    "Stima PROX impossibile: valori fuori dal campo dei numeri reali.",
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
    "No PROX estimate: fewer than two subjects with a usable score.",
    "No PROX estimate: items and subjects too widely spread (U x V >= 8.3521).",
    "No PROX estimate: values beyond the range of real numbers.",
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

void SetLanguage(Messages& messages, unsigned language) {
  if (language == 0) {
    messages.RunMessages = RunMessagesItalian;
    messages.ScreeningMessages = ScreeningMessagesItalian;
  } else if (language == 1) {
    messages.RunMessages = RunMessagesEnglish;
    messages.ScreeningMessages = ScreeningMessagesEnglish;
  }
}

}  // namespace prox
