// Every Italian text of the program (UTF-8); the shape is in catalogue.h.
#include "texts/catalogue.h"

namespace prox {

// Holds the Italian wording as one constant of nested groups. RunMessages and ScreeningMessages
// are filled by position, so adding, dropping or moving an entry shifts those after it; the other
// groups name their members, which must keep the order of their declaration. Neighbouring literals
// join into one text: a space at a break must stay inside the quotes, and a lost comma in a
// positional list merges two messages. Places such as "{1}" have the form FillIn replaces: a
// translation may move or repeat them, as ClassicLines does with "{3}", but their numbers must
// keep matching the order of the values.
const Catalogue ItalianTexts = {
    .RunMessages =
        {
            "",
            "Numero di soggetti: ",
            "Numero di item    : ",
            "Nome del file dati: ",
            "Item  si    Delta  SE(delta)     X²  g.l.    p",
            "Pattern   r    Beta  SE(beta)     X²  g.l.    p",
            "Valori di probabilità P(+/v,i) secondo il modello di Rasch",
            "Dati insufficienti...",
            "Il listato sovrascriverebbe il file dati: ",
            "Stima PROX impossibile: meno di due item rimasti nell'analisi.",
            "Stima PROX impossibile: meno di due soggetti con risposte né tutte errate né tutte "
            "esatte sugli item rimasti.",
            "Stima PROX impossibile: item e soggetti troppo dispersi (U x V >= 8.3521).",
            "Stima PROX impossibile: stime troppo grandi (fattori di espansione al limite).",
            "Il nome non indica alcun file: ",
        },
    .ScreeningMessages =
        {
            "",
            "Codice dei soggetti eliminati:",
            "Tutti 0 :",
            "Tutti 1 :",
            " soggetti hanno sbagliato tutti gli item",
            " soggetti hanno risposto a tutti gli item",
            "Soggetti",
            "Totale dei Pattern: ",
            "   Numero soggetti validi: ",
        },
    .Usage =
        {
            .Usage = "uso",
            .UnknownOption = "opzione sconosciuta {1}",
            .MissingValue = "l'opzione {1} richiede un valore",
            .UnexpectedValue = "l'opzione {1} non accetta un valore",
            .GivenTwice = "opzione {1} data due volte",
            .BadValue = "l'opzione {1} non accetta il valore '{2}'",
            .NotAnOption =
                "{1} non è un'opzione: le opzioni cominciano con due trattini (\"--\"), come '{2}'",
            .StrayArgument = "l'argomento {1} non è né un'opzione né l'argomento della lingua",
            .Conflict = "l'opzione {1} non va con {2}",
            .NotATable = "l'opzione {1} è per le tabelle, e {2} si legge nel formato classico: "
                         "indicare --format csv (o tsv), o dare al file il nome .csv o .tsv",
            .NotATableFormat = "l'opzione {1} è per le tabelle, non per --format classic",
            .Needs = "l'opzione {1} richiede {2}",
            .HelpIntro =
                "Analisi di Rasch di dati dicotomici con PROX. Senza opzioni il programma chiede\n"
                "il numero dei soggetti, il numero degli item e il file dei dati, e scrive il\n"
                "listato (il nome del file dei dati con l'estensione LIS). /E: testi in inglese.\n"
                "Le categorie ordinate (scale di valutazione, credito parziale) si stimano per\n"
                "CML: --model.\n"
                "\n",
            .HelpEnd = "Vedere man prox per il formato dei dati, i file e i codici di uscita.\n",
            .Options =
                {
                    .Subjects = "numero dei soggetti (la prima domanda)",
                    .Items = "numero degli item (la seconda domanda)",
                    .Data = "file dei dati (la terza domanda)",
                    .Listing = "nome del listato, al posto di quello derivato dal file dei dati",
                    .ItemTable = "tabella degli item (CSV)",
                    .PersonTable = "tabella dei soggetti (CSV)",
                    .CategoryTable = "tabella delle categorie ordinate (CSV)",
                    .Summary = "riepilogo (JSON)",
                    .Method = "stime dei file dei risultati (prox, o cml: massima verosimiglianza "
                              "condizionata)",
                    .Model = "rasch (giusto e sbagliato), rsm (scala di valutazione) o pcm "
                             "(credito parziale; in mancanza: rasch, o pcm per una tabella con "
                             "risposte sopra 1)",
                    .Report = "rapporto con la mappa item-persone (HTML)",
                    .Threads = "al massimo N thread (da 1 a 64; i risultati non cambiano)",
                    .Format = "classic, csv, tsv, spss, stata o sas (in mancanza: dal nome "
                              "del file dei dati, .csv, .tsv, .sav, .dta, ...; altrimenti "
                              "classic)",
                    .Header = "la prima riga della tabella è un'intestazione (in mancanza: "
                              "riconosciuta)",
                    .NoHeader = "la prima riga della tabella contiene risposte",
                    .IdColumn = "la colonna dell'identificativo, per nome o numero da 1 (in "
                                "mancanza: la prima)",
                    .NoId = "nessuna colonna d'identificativo (nel formato classico, nessun "
                            "codice): i codici sono i numeri di riga",
                    .ItemColumns = "le colonne degli item: un elenco di nomi o numeri e "
                                   "intervalli, come Q1-Q30,33 (in mancanza: tutte tranne "
                                   "l'identificativo)",
                    .Missing = "codici letti come mancanti oltre al campo vuoto, NA e ., come "
                               "9,99",
                    .Group =
                        "la colonna dei gruppi dei soggetti (sesso, lingua, forma), per nome o "
                        "numero da 1: i test del funzionamento differenziale degli item",
                    .DifTable = "tabella del funzionamento differenziale degli item (CSV), con "
                                "--group",
                    .Help = "questo aiuto",
                    .Version = "la versione",
                },
        },
    .Notices =
        {
            .MissingRecords = "Attenzione: il file dei dati finisce prima dell'ultimo record: "
                              "{1} record mancanti, letti come tutti errati.",
            .ValuesRemain = "Attenzione: nel file dei dati restano valori dopo l'ultimo record.",
            .OtherAnswers =
                "Attenzione: {1} risposte diverse da 0 e 1 lette come esatte (la prima: {2}).",
            .RecordLines = "Attenzione: {1} righe del file dei dati non hanno un codice e una "
                           "risposta per item (la prima: riga {2}).",
            .Files =
                {
                    .DataFile = "il file dei dati",
                    .Listing = "il listato",
                    .ItemTable = "la tabella degli item",
                    .PersonTable = "la tabella dei soggetti",
                    .Summary = "il riepilogo",
                    .Report = "il rapporto",
                    .CategoryTable = "la tabella delle categorie",
                    .DifTable = "la tabella del DIF",
                },
            .SameFile = "{1} e {2} sarebbero lo stesso file: {3}",
            .CannotWrite = "Non si può scrivere {1} in {2}: {3}",
            .NamesNoFile = "il nome non indica un file.",
            .NoFolder = "la sua cartella non esiste.",
            .IsFolder = "è una cartella.",
            .NoRight = "manca il permesso di scrivervi.",
            .NoReader = "la pipe con nome non ha un lettore.",
            .NotOpen = "quel descrittore non è aperto.",
            .Refused = "il sistema lo rifiuta.",
            .NotANumber = "Non è un numero: '{1}' (record {2}, {3}, riga {4}).",
            .SubjectCode = "codice del soggetto",
            .Answer = "risposta {1}",
            .CmlNoEstimate = "CML: nessuna stima: {1}",
            .CmlTooFewItems = "restano meno di due item.",
            .CmlItemNoneRight = "nessun soggetto con un punteggio fra gli estremi ha risposto "
                                "esattamente all'item {1}.",
            .CmlItemAllRight = "tutti i soggetti con un punteggio fra gli estremi hanno risposto "
                               "esattamente all'item {1}.",
            .CmlNoFiniteMaximum = "la verosimiglianza non ha un massimo finito (chi risponde "
                                  "esattamente ad alcuni item difficili risponde esattamente a "
                                  "tutti i facili).",
            .CmlNotConverged = "nessuna convergenza.",
            .CmlNotPositive = "la matrice d'informazione non è definita positiva.",
            .CmlCategoryUnchosen = "nessun soggetto con un punteggio fra gli estremi ha scelto "
                                   "una delle categorie dell'item '{1}': ricodificatelo, o "
                                   "lasciate fuori l'item con --item-columns.",
            .CmlCategoriesUnbounded = "la verosimiglianza non ha un massimo finito (una "
                                      "categoria che nessun soggetto con un punteggio fra gli "
                                      "estremi ha scelto, o risposte ordinate senza eccezioni).",
            .NoListing = "Mancano risposte ({1}): nessun listato, che richiede tutte le "
                         "risposte; scritti: {2}",
            .NoListingNothingWritten =
                "Mancano risposte ({1}): nessun listato, che richiede tutte le risposte; non è "
                "chiesto alcun file di risultati (--item-table, --person-table, --summary, "
                "--report)",
            .NoListingCategories = "Le risposte sono categorie ordinate ({1}): nessun listato, "
                                   "che è per risposte giuste e sbagliate; scritti: {2}",
            .NoListingCategoriesNothingWritten =
                "Le risposte sono categorie ordinate ({1}): nessun listato, che è per risposte "
                "giuste e sbagliate; non è chiesto alcun file di risultati (--item-table, "
                "--person-table, --category-table, --summary, --report)",
            .PartialCreditChosen = "Risposte sopra 1: si stima il modello a credito parziale; "
                                   "date --model rsm per una scala di valutazione, o --model "
                                   "rasch per rifiutare tali risposte.",
            .Ungrouped = "{1} soggetti senza gruppo in {2} sono esclusi dai test dei gruppi.",
            .UngroupedOne = "1 soggetto senza gruppo in {2} è escluso dai test dei gruppi.",
        },
    .DataErrors =
        {
            .NoSuchColumn = "{1}: la tabella non ha la colonna '{2}' (le sue colonne: {3}); un "
                            "numero è la posizione di una colonna da 1, ogni altro testo il suo "
                            "nome.",
            .RangeBackwards = "--item-columns: l'intervallo '{1}' va all'indietro: scrivete prima "
                              "la sua prima colonna.",
            .ChosenTwice = "--item-columns: la colonna '{1}' è scelta due volte.",
            .EmptyEntry = "--item-columns '{1}': una voce è vuota.",
            .IdIsItem = "la colonna '{1}' è sia l'identificativo sia un item: scegliete altre "
                        "--item-columns, un'altra --id-column, o --no-id.",
            .NoItemColumns = "la tabella non ha colonne di item oltre all'identificativo: è una "
                             "tabella di risposte? (--no-id se non ha identificativo)",
            .GroupIsItem = "--group {1}: la colonna è un item o l'identificativo: scegliete "
                           "un altro --group, o toglietela da --item-columns.",
            .OneGroup = "--group {1} ha un solo valore, {2}: date una colonna con due o più "
                        "gruppi.",
            .NoGroup = "--group {1} non ha valori: date una colonna con due o più gruppi.",
            .NoRows = "il file dei dati non ha righe di risposte.",
            .NotAnAnswer = "riga {1}, colonna '{2}': '{3}' non è né una risposta (da 0 a {4}) "
                           "né mancante (vuoto, NA, . o un codice di --missing).",
            .NotAnAnswerFirst = "riga {1}, colonna '{2}': '{3}' non è né una risposta (da 0 a "
                                "{4}) né mancante: se la riga 1 è un'intestazione, usate --header.",
            .NotRightOrWrong = "riga {1}, colonna '{2}': '{3}' non è né giusto né sbagliato (0 o "
                               "{4}) né mancante: date --model pcm o --model rsm per categorie "
                               "ordinate.",
            .RowLength = "la riga {1} ha {2} campi, la prima riga {3}: ogni riga deve avere lo "
                         "stesso numero di campi.",
            .UnclosedQuote = "riga {1}: un campo fra virgolette non è chiuso prima della fine del "
                             "file.",
            .LooksLikeHeader = "la riga 1 sembra un'intestazione ('{1}' non è una risposta): usate "
                               "--header.",
            .LooksLikeData = "la riga 1 sembra una riga di risposte, non un'intestazione: usate "
                             "--no-header.",
            .SubjectCount = "--subjects {1} non concorda con il file, che ha {2} soggetti: "
                            "correggetelo o toglietelo.",
            .ItemCount = "--items {1} non concorda con il file, che ha {2} item: correggetelo o "
                         "toglietelo.",
            .ClassicLines = "la riga {1} ha {2} valori; con {3} item un record è un codice e {3} "
                            "risposte: manca al file la colonna dei codici? (--no-id)",
            .ClassicLinesNoId = "la riga {1} ha {2} valori; con {3} item e --no-id un record è "
                                "di {3} risposte: il file ha una colonna dei codici? (togliete "
                                "--no-id)",
            .RecordCut = "i dati finiscono dentro un record (riga {1}): con {2} item un record è "
                         "un codice e {2} risposte.",
            .CategoryGap = "item '{1}': nessun soggetto ha risposto {2}, fra {3} e {4}: "
                           "ricodificate le risposte dell'item sopra {2} una più in basso, o "
                           "lasciate fuori l'item con --item-columns.",
            .SharedCategoryGap = "nessun item ha una risposta {2} fra {3} e {4}: ricodificate le "
                                 "risposte sopra {2} una più in basso, o date --model pcm, che "
                                 "prende le categorie di ciascun item.",
            .CategoriesByProx = "le risposte sopra 1 sono categorie ordinate, stimate solo per "
                                "massima verosimiglianza condizionata: togliete --method prox, o "
                                "date --model rasch per rifiutare tali risposte.",
            .CategoryTableRightWrong = "le risposte sono giuste e sbagliate (0 e 1): "
                                       "--category-table è per categorie ordinate; toglietelo, "
                                       "o date --model pcm o --model rsm.",
        },
    .Progress =
        {
            .Reading = "lettura dei dati",
            .Listing = "scrittura del listato",
            .CmlEstimates = "stime CML",
            .ResultsFiles = "scrittura dei file dei risultati",
            .Iteration = "iterazione",
        },
    .Report =
        {
            .Title = "Analisi di Rasch",
            .DataFile = "File dei dati",
            .DateTime = "Data e ora",
            .Method = "Metodo",
            .Subjects = "Soggetti",
            .SubjectsRead = "Soggetti letti",
            .ValidSubjects = "Soggetti validi",
            .AllWrong = "Esclusi: tutte errate",
            .AllRight = "Esclusi: tutte esatte",
            .MissingRecords = "Record mancanti",
            .NoAnswerSubjects = "Soggetti senza risposte",
            .MissingAnswers = "Risposte mancanti",
            .Items = "Item",
            .ItemsInFile = "Item nel file",
            .ItemsSetAside = "Item esclusi",
            .ItemsLeft = "Item rimasti",
            .Reliability = "Attendibilità",
            .PersonReliability = "Attendibilità delle persone",
            .PersonSeparation = "Separazione delle persone",
            .ItemReliability = "Attendibilità degli item",
            .ItemSeparation = "Separazione degli item",
            .Alpha = "Alfa di Cronbach (KR-20)",
            .NoEstimate = "Nessuna misura: la pagina mostra solo i conteggi.",
            .MapTitle = "Mappa item-persone",
            .MapDesc = "Persone e item sulla stessa scala in logit: a sinistra l'istogramma delle "
                       "misure dei soggetti, a destra gli item alla loro difficoltà.",
            .PersonsSide = "Persone",
            .ItemsSide = "Item",
            .Logits = "logit",
            .Item = "item",
            .ItemSetAside = "item escluso",
            .ExtremeScore = "punteggio estremo",
            .MeanSd = "M media, S una deviazione standard",
            .NumbersInTable = "numeri degli item nella tabella",
            .SubjectsUnit = "soggetti",
            .FitTitle = "Adattamento degli item",
            .FitDesc = "Media dei quadrati infit e outfit di ogni item contro la sua difficoltà; "
                       "la fascia 0.7–1.3 è evidenziata e gli item fuori fascia hanno il loro "
                       "numero.",
            .Difficulty = "Difficoltà (logit)",
            .MeanSquare = "Media dei quadrati",
            .Infit = "infit",
            .Outfit = "outfit",
            .Band = "fascia 0.7–1.3",
            .FitNone = "Nessun item con indici di adattamento.",
            .InfoTitle = "Informazione del test",
            .InfoDesc = "Informazione del test I(θ) = Σ P(1−P) sugli item rimasti ed errore "
                        "standard di misura 1/√I, con la distribuzione dei soggetti per "
                        "riferimento.",
            .Ability = "Abilità θ (logit)",
            .Information = "Informazione",
            .Sem = "Errore standard (logit)",
            .PersonsReference = "soggetti (riferimento)",
            .StatusEstimated = "stimato",
            .StatusNotEstimated = "non stimato",
            .StatusAllRight = "escluso: tutte esatte",
            .StatusAllWrong = "escluso: tutte errate",
            .StatusNoAnswers = "escluso: nessuna risposta",
            .StatusOneCategory = "escluso: tutte le risposte in una categoria",
            .Name = "Nome",
            .Right = "Esatte",
            .Valid = "Validi",
            .Measure = "Misura",
            .Se = "ES",
            .InfitMsq = "Infit MQ",
            .InfitZstd = "Infit ZSTD",
            .OutfitMsq = "Outfit MQ",
            .OutfitZstd = "Outfit ZSTD",
            .Status = "Stato",
            .MisfitNote = "In grassetto gli item con infit o outfit fuori dalla fascia 0.7–1.3.",
            .PersonsTitle = "Persone",
            .Score = "Punteggio",
            .Count = "Soggetti",
            .Extreme = "Estremo",
            .ExtremeLow = "minimo",
            .ExtremeHigh = "massimo",
            .Placed = "Soggetti sulla mappa",
            .MomentsSet = "Soggetti con misura, non estremi (media e DS)",
            .Mean = "Media",
            .Sd = "Deviazione standard",
            .Minimum = "Minimo",
            .Maximum = "Massimo",
            .NotDrawn = "Soggetti senza misura",
            .ModelRatingScale = "modello a scala di valutazione",
            .ModelPartialCredit = "modello a crediti parziali",
            .Location = "Posizione",
            .ThresholdMark = "soglia di Andrich",
            .DisorderedMark = "soglia disordinata (!)",
            .DisorderedItem = "disordinate",
            .ThresholdsNote = "τh è la soglia di Andrich tra le categorie h−1 e h, con il suo "
                              "errore standard; una soglia segnata con ! è disordinata: sta sotto "
                              "quella precedente.",
            .CurvesTitle = "Curve di probabilità delle categorie",
            .CurvesDesc = "Per ogni item la probabilità di ciascuna categoria in funzione "
                          "dell'abilità, sulla stessa scala per tutti gli item; le curve vicine "
                          "si incrociano alle soglie di Andrich, segnate sotto di esse, quelle "
                          "disordinate tratteggiate e segnate con !.",
            .Probability = "Probabilità",
            .CategoriesTitle = "Categorie",
            .Category = "Categoria",
            .Answers = "Risposte",
            .AverageMeasure = "Misura media",
            .Flags = "Segnalazioni",
            .FlagUnused = "non usata",
            .FlagAverage = "misura media non sopra la categoria inferiore",
            .DifTitle = "Funzionamento differenziale degli item (DIF)",
            .DifDesc = "La difficoltà di ogni item stimata a parte in ogni gruppo, con il suo "
                       "intervallo al 95% (difficoltà ± 1,96 ES); ogni gruppo ha il suo "
                       "segno. Gli item il cui test di uguale difficoltà in tutti i gruppi ha "
                       "p corretto di Holm sotto 0,05 sono ombreggiati e segnati DIF.",
            .DifGroupedBy = "Gruppi per",
            .DifReference = "riferimento",
            .DifUngrouped = "Soggetti senza gruppo (esclusi)",
            .DifLrTest = "Test LR di Andersen per gruppo",
            .DifLrNone = "non calcolato: l'insieme o un gruppo è senza stima",
            .DifFlaggedTitle = "Item con DIF (p di Holm < 0,05)",
            .DifNoneFlagged = "nessuno",
            .DifFlag = "DIF",
            .DifNotEstimated = "non stimato in tutti i gruppi",
            .DifContrastsTitle = "Contrasti DIF",
            .DifContrast = "Contrasto",
            .DifHolmP = "p di Holm",
            .DifEts = "Classe ETS",
            .DifNote = "La difficoltà in ogni gruppo con il suo errore standard; il contrasto è "
                       "la difficoltà del gruppo focale meno quella del gruppo di riferimento "
                       "(positivo: più difficile per il gruppo focale), con p corretto sugli "
                       "item con il metodo di Holm; la classe ETS (A, B, C) è quella del delta "
                       "di Mantel-Haenszel sugli strati di punteggio. Le righe in grassetto "
                       "hanno DIF.",
            .MadeBy = "Scritto da prox",
        },
    .StatisticalFile =
        {
            .NotAnAnswer = "riga {1}, variabile '{2}': {3} non è né una risposta (un numero "
                           "intero da 0 a {4}) né mancante: ricodificarlo, o dichiararlo "
                           "mancante con --missing.",
            .NotRightOrWrong = "riga {1}, variabile '{2}': {3} non è né giusto né sbagliato (0 "
                               "o {4}) né mancante: date --model pcm o --model rsm per categorie "
                               "ordinate.",
            .TextAnswer = "riga {1}, variabile '{2}': '{3}' è un testo, non una risposta: "
                          "scegliere le variabili numeriche degli item con --item-columns.",
            .Unreadable = "{1} non si legge come file {2} ({3}): salvarlo di nuovo da {2}, o "
                          "esportarlo in CSV.",
        },
};

}  // namespace prox
