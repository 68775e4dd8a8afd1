// A text of the catalogue with its values put in: "{1}" is replaced by the
// first value, "{2}" by the second, and so on to "{9}", each as often as it
// occurs and in whatever order the text has them. Any other byte, a "{" not
// followed by a digit and "}" included, is copied as it stands; so is a
// place with no value given. Values are copied byte for byte, whatever
// their encoding.
#ifndef PROX_TEXTS_FILL_IN_H_
#define PROX_TEXTS_FILL_IN_H_

#include <initializer_list>
#include <string>
#include <string_view>

namespace prox {

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace prox

#endif  // PROX_TEXTS_FILL_IN_H_
