/*
 * Holds the report's fixed texts in two languages as tables built at compile time, and LabelsFor
 * picks one of them. Both tables fill the same Labels type, so code that writes the page can take
 * either without knowing the language. The texts are plain and not markup: apostrophes stand as
 * they are, and escaping is left to the code that puts them on a page.
 */
#include "report/html_labels.h"

namespace prox {
namespace {

// Designated initializers must follow the order in which Labels declares its members, so a new
// text goes at the matching place in both tables. Leaving one out is no error in the language; the
// member just gets its default. Letters beyond ASCII are written as UTF-8 bytes in hex escapes.
// Such an escape takes in every hex digit after it, which is why the literals with the band are
// split before "1.3": joined, the 1 would become part of the escape. The same care is needed
// before the letters a to f.
constexpr Labels kItalian = {
    .lang = "it",
    .title = "Analisi di Rasch",
    .data_file = "File dei dati",
    .date_time = "Data e ora",
    .method = "Metodo",
    .subjects = "Soggetti",
    .subjects_read = "Soggetti letti",
    .valid_subjects = "Soggetti validi",
    .all_wrong = "Esclusi: tutte errate",
    .all_right = "Esclusi: tutte esatte",
    .missing_records = "Record mancanti",
    .items = "Item",
    .items_in_file = "Item nel file",
    .items_set_aside = "Item esclusi",
    .items_left = "Item rimasti",
    .reliability = "Attendibilit\xC3\xA0",
    .person_reliability = "Attendibilit\xC3\xA0 delle persone",
    .person_separation = "Separazione delle persone",
    .item_reliability = "Attendibilit\xC3\xA0 degli item",
    .item_separation = "Separazione degli item",
    .alpha = "Alfa di Cronbach (KR-20)",
    .no_estimate = "Nessuna misura: la pagina mostra solo i conteggi.",
    .map_title = "Mappa item-persone",
    .map_desc =
        "Persone e item sulla stessa scala in logit: a sinistra l'istogramma delle misure dei "
        "soggetti, a destra gli item alla loro difficolt\xC3\xA0.",
    .persons_side = "Persone",
    .items_side = "Item",
    .logits = "logit",
    .item = "item",
    .item_set_aside = "item escluso",
    .extreme_score = "punteggio estremo",
    .mean_sd = "M media, S una deviazione standard",
    .numbers_in_table = "numeri degli item nella tabella",
    .subjects_unit = "soggetti",
    .fit_title = "Adattamento degli item",
    .fit_desc =
        "Media dei quadrati infit e outfit di ogni item contro la sua difficolt\xC3\xA0; la fascia "
        "0.7\xE2\x80\x93"
        "1.3 \xC3\xA8 evidenziata e gli item fuori fascia hanno il loro numero.",
    .difficulty = "Difficolt\xC3\xA0 (logit)",
    .mean_square = "Media dei quadrati",
    .infit = "infit",
    .outfit = "outfit",
    .band =
        "fascia 0.7\xE2\x80\x93"
        "1.3",
    .fit_none = "Nessun item con indici di adattamento.",
    .info_title = "Informazione del test",
    .info_desc =
        "Informazione del test I(\xCE\xB8) = \xCE\xA3 P(1\xE2\x88\x92P) sugli item rimasti ed "
        "errore "
        "standard di misura 1/\xE2\x88\x9AI, con la distribuzione dei soggetti per riferimento.",
    .ability = "Abilit\xC3\xA0 \xCE\xB8 (logit)",
    .information = "Informazione",
    .sem = "Errore standard (logit)",
    .persons_reference = "soggetti (riferimento)",
    .status_estimated = "stimato",
    .status_not_estimated = "non stimato",
    .status_all_right = "escluso: tutte esatte",
    .status_all_wrong = "escluso: tutte errate",
    .right = "Esatte",
    .valid = "Validi",
    .measure = "Misura",
    .se = "ES",
    .infit_msq = "Infit MQ",
    .infit_zstd = "Infit ZSTD",
    .outfit_msq = "Outfit MQ",
    .outfit_zstd = "Outfit ZSTD",
    .status = "Stato",
    .misfit_note =
        "In grassetto gli item con infit o outfit fuori dalla fascia 0.7\xE2\x80\x93"
        "1.3.",
    .persons_title = "Persone",
    .score = "Punteggio",
    .count = "Soggetti",
    .extreme = "Estremo",
    .extreme_low = "minimo",
    .extreme_high = "massimo",
    .placed = "Soggetti sulla mappa",
    .moments_set = "Soggetti con misura, non estremi (media e DS)",
    .mean = "Media",
    .sd = "Deviazione standard",
    .minimum = "Minimo",
    .maximum = "Massimo",
    .not_drawn = "Soggetti senza misura",
    .made_by = "Scritto da prox",
};

// Keeps the same members as the Italian table, in the same order. The limits 0.7 and 1.3 are typed
// into three texts here, band, fit_desc and misfit_note, and into the same three in Italian. They
// are not derived from the numbers that the fit chart uses to shade its band, so a change of the
// limits has to be made in both tables and in the chart. The member lang is a language code and
// not a text to translate; it must agree with the language of the table.
constexpr Labels kEnglish = {
    .lang = "en",
    .title = "Rasch analysis",
    .data_file = "Data file",
    .date_time = "Date and time",
    .method = "Method",
    .subjects = "Subjects",
    .subjects_read = "Subjects read",
    .valid_subjects = "Valid subjects",
    .all_wrong = "Set aside: all wrong",
    .all_right = "Set aside: all right",
    .missing_records = "Missing records",
    .items = "Items",
    .items_in_file = "Items in the file",
    .items_set_aside = "Items set aside",
    .items_left = "Items left",
    .reliability = "Reliability",
    .person_reliability = "Person reliability",
    .person_separation = "Person separation",
    .item_reliability = "Item reliability",
    .item_separation = "Item separation",
    .alpha = "Cronbach's alpha (KR-20)",
    .no_estimate = "No measures: the page shows the counts only.",
    .map_title = "Item-person map",
    .map_desc =
        "Persons and items on one logit scale: on the left the histogram of the subjects' "
        "measures, on the right the items at their difficulties.",
    .persons_side = "Persons",
    .items_side = "Items",
    .logits = "logits",
    .item = "item",
    .item_set_aside = "item set aside",
    .extreme_score = "extreme score",
    .mean_sd = "M mean, S one standard deviation",
    .numbers_in_table = "item numbers in the table",
    .subjects_unit = "subjects",
    .fit_title = "Item fit",
    .fit_desc =
        "Infit and outfit mean squares of each item against its difficulty; the band "
        "0.7\xE2\x80\x93"
        "1.3 is shaded and items outside it carry their number.",
    .difficulty = "Difficulty (logits)",
    .mean_square = "Mean square",
    .infit = "infit",
    .outfit = "outfit",
    .band =
        "band 0.7\xE2\x80\x93"
        "1.3",
    .fit_none = "No item has fit statistics.",
    .info_title = "Test information",
    .info_desc =
        "Test information I(\xCE\xB8) = \xCE\xA3 P(1\xE2\x88\x92P) over the items left and the "
        "standard error of measurement 1/\xE2\x88\x9AI, with the subjects' distribution for "
        "reference.",
    .ability = "Ability \xCE\xB8 (logits)",
    .information = "Information",
    .sem = "Standard error (logits)",
    .persons_reference = "subjects (reference)",
    .status_estimated = "estimated",
    .status_not_estimated = "not estimated",
    .status_all_right = "set aside: all right",
    .status_all_wrong = "set aside: all wrong",
    .right = "Right",
    .valid = "Valid",
    .measure = "Measure",
    .se = "SE",
    .infit_msq = "Infit MSQ",
    .infit_zstd = "Infit ZSTD",
    .outfit_msq = "Outfit MSQ",
    .outfit_zstd = "Outfit ZSTD",
    .status = "Status",
    .misfit_note =
        "Items in bold have an infit or outfit outside the band 0.7\xE2\x80\x93"
        "1.3.",
    .persons_title = "Persons",
    .score = "Score",
    .count = "Subjects",
    .extreme = "Extreme",
    .extreme_low = "lowest",
    .extreme_high = "highest",
    .placed = "Subjects on the map",
    .moments_set = "Subjects measured, not extreme (mean and SD)",
    .mean = "Mean",
    .sd = "Standard deviation",
    .minimum = "Lowest",
    .maximum = "Highest",
    .not_drawn = "Subjects without a measure",
    .made_by = "Written by prox",
};

}  // namespace

// Only 1 selects English. Zero, 2 and every other number give Italian, so the call has no failing
// case and an unknown language goes unnoticed. The reference is to a constant that lives as long
// as the program, so a caller may keep it and need not copy the table. A third language needs its
// own table and a further branch here, or its number would still give Italian.
const Labels& LabelsFor(unsigned language) { return language == 1 ? kEnglish : kItalian; }

}  // namespace prox
