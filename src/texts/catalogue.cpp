/*
 * Maps a language to its one shared catalogue.
 */
#include "texts/catalogue.h"

namespace prox {

const Catalogue& CatalogueOf(Language language) {
  // Any value other than kEnglish gets the Italian texts.
  return language == Language::kEnglish ? EnglishTexts : ItalianTexts;
}

}  // namespace prox
