/*
 * Builds SVG and title markup as plain strings. An Element holds an unfinished start tag: Set
 * lengthens it with an escaped value, while Empty, Open and With return a finished copy and leave
 * the tag as it was. With inserts its content unescaped, so functions here that take text run it
 * through EscapeMarkup first.
 */
#include "report/svg_markup.h"

#include <algorithm>

#include "report/html_text.h"

namespace prox {

// name_ is declared before text_ and so is initialised first; text_ reads it, so the members must
// keep that order.
Element::Element(std::string_view name) : name_(name), text_("<" + name_) {}

Element& Element::Set(std::string_view key, std::string_view value) {
  text_ += ' ';
  text_ += key;
  text_ += "=\"";
  text_ += EscapeMarkup(value);
  text_ += '"';
  return *this;
}

// Without this overload a literal would convert equally well to string_view and std::string, and
// the call would be ambiguous. value must not be null.
Element& Element::Set(std::string_view key, const char* value) {
  return Set(key, std::string_view(value));
}

Element& Element::Set(std::string_view key, const std::string& value) {
  return Set(key, std::string_view(value));
}

Element& Element::Set(std::string_view key, double value) { return Set(key, FormatCoord(value)); }

std::string Element::Empty() const { return text_ + "/>"; }

std::string Element::Open() const { return text_ + ">"; }

std::string Element::With(std::string_view content) const {
  return text_ + ">" + std::string(content) + "</" + name_ + ">";
}

std::string Title(std::string_view text) { return "<title>" + EscapeMarkup(text) + "</title>"; }

std::string Line(double x1, double y1, double x2, double y2, const char* css_class) {
  return Element("line")
      .Set("x1", x1)
      .Set("y1", y1)
      .Set("x2", x2)
      .Set("y2", y2)
      .Set("class", css_class)
      .Empty();
}

std::string Label(double x, double y, std::string_view text, const char* anchor,
                  const char* css_class) {
  Element e("text");
  e.Set("x", x).Set("y", y).Set("text-anchor", anchor);
  if (*css_class) e.Set("class", css_class);
  return e.With(EscapeMarkup(text));
}

std::string Rect(double x, double y, double width, double height, const char* css_class) {
  return Element("rect")
      .Set("x", x)
      .Set("y", y)
      .Set("width", std::max(width, 0.0))
      .Set("height", std::max(height, 0.0))
      .Set("class", css_class)
      .Empty();
}

// The tag is left open, so the caller must add the closing one. Giving SvgHeading the same id
// produces the two ids that aria-labelledby refers to.
std::string SvgOpen(double width, double height, std::string_view id) {
  return Element("svg")
      .Set("xmlns", "http://www.w3.org/2000/svg")
      .Set("viewBox", "0 0 " + FormatCoord(width) + " " + FormatCoord(height))
      .Set("width", width)
      .Set("height", height)
      .Set("role", "img")
      .Set("aria-labelledby", std::string(id) + "-title " + std::string(id) + "-desc")
      .Open();
}

std::string SvgHeading(std::string_view id, std::string_view title, std::string_view desc) {
  return Element("title").Set("id", std::string(id) + "-title").With(EscapeMarkup(title)) +
         Element("desc").Set("id", std::string(id) + "-desc").With(EscapeMarkup(desc));
}

// The line is centred on the tile's left edge, so only 1.1 of its 2.2 units fall inside the tile;
// the rotation makes the stripes diagonal. Zeros are written 0.0 because a literal 0 could also be
// a null const char*, making the call ambiguous.
std::string HatchPattern(std::string_view id) {
  return "<defs>" +
         Element("pattern")
             .Set("id", id)
             .Set("width", 5.0)
             .Set("height", 5.0)
             .Set("patternUnits", "userSpaceOnUse")
             .Set("patternTransform", "rotate(45)")
             .With(Element("rect")
                       .Set("width", 5.0)
                       .Set("height", 5.0)
                       .Set("fill", "#ffffff")
                       .Empty() +
                   Element("line")
                       .Set("x1", 0.0)
                       .Set("y1", 0.0)
                       .Set("x2", 0.0)
                       .Set("y2", 5.0)
                       .Set("stroke", "#1a1a1a")
                       .Set("stroke-width", 2.2)
                       .Empty()) +
         "</defs>";
}

std::string PathOf(const std::vector<std::pair<double, double>>& points) {
  std::string d;
  for (const auto& [px, py] : points) {
    // d is empty only before the first point, so (0, 0), (1.5, 2) gives M0.0 0.0L1.5 2.0.
    d += d.empty() ? 'M' : 'L';
    d += FormatCoord(px);
    d += ' ';
    d += FormatCoord(py);
  }
  return d;
}

}  // namespace prox
