// The two languages of the program's texts. The first plain argument of the
// command line chooses one ("/E" English, anything else Italian); every text
// a user sees is then taken in it from the catalogue (texts/catalogue.h).
#ifndef PROX_TEXTS_LANGUAGE_H_
#define PROX_TEXTS_LANGUAGE_H_

namespace prox {

enum class Language { kItalian, kEnglish };

// The language's code as the summary and the report's page give it:
// "it" or "en".
const char* LanguageCode(Language language);

}  // namespace prox

#endif  // PROX_TEXTS_LANGUAGE_H_
