/*
 * Builds the filled text in one pass from left to right, reading places only from the text and
 * appending values straight to the output, so a "{2}" inside a value stays as it is.
 */
#include "texts/fill_in.h"

namespace prox {

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Adding 2 to i, not taking 2 from the size, keeps the bound right for texts shorter than
    // three bytes, where the unsigned difference would wrap.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
        text[i + 2] == '}') {
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      // With two values "{3}" gives n = 2 and fails here: only the "{" is copied now, and the next
      // two passes copy "3" and "}".
      if (n < values.size()) {
        out += values.begin()[n];
        // Two bytes here and the loop's own step pass over all three bytes of the place.
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace prox
