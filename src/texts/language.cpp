/*
 * Gives "en" for kEnglish and "it" for any other value.
 */
#include "texts/language.h"

namespace prox {

const char* LanguageCode(Language language) { return language == Language::kEnglish ? "en" : "it"; }

}  // namespace prox
