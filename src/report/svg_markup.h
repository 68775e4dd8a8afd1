// The markup the report's page and pictures are built of: elements with
// their attributes escaped as they are added (report/html_text.h), and the
// few SVG shapes the charts draw. Each function returns its markup as text;
// coordinates are written with one decimal.
#ifndef PROX_REPORT_SVG_MARKUP_H_
#define PROX_REPORT_SVG_MARKUP_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prox {

// One element: Set adds an attribute (its value escaped), and Empty, Open or
// With closes the start tag.
class Element {
 public:
  explicit Element(std::string_view name);
  Element& Set(std::string_view key, std::string_view value);
  Element& Set(std::string_view key, const char* value);
  Element& Set(std::string_view key, const std::string& value);
  Element& Set(std::string_view key, double value);  // as a coordinate
  std::string Empty() const;                         // <name .../>
  std::string Open() const;                          // <name ...>
  // <name ...>content</name>; content is markup, already escaped.
  std::string With(std::string_view content) const;

 private:
  std::string name_;
  std::string text_;
};

// <title>, the tooltip of the element it opens.
std::string Title(std::string_view text);
std::string Line(double x1, double y1, double x2, double y2, const char* css_class);
// Text at (x, y), anchored "start", "middle" or "end".
std::string Label(double x, double y, std::string_view text, const char* anchor,
                  const char* css_class = "");
// A negative width or height is drawn as 0.
std::string Rect(double x, double y, double width, double height, const char* css_class);
// An <svg> start tag of that size, labelled by the ids "ID-title" and "ID-desc".
std::string SvgOpen(double width, double height, std::string_view id);
// Its <title id="ID-title"> and <desc id="ID-desc">.
std::string SvgHeading(std::string_view id, std::string_view title, std::string_view desc);
// <defs> with a pattern of dark diagonal lines on white, named id.
std::string HatchPattern(std::string_view id);
// The d attribute of a path through the points: "M x y L x y ...".
std::string PathOf(const std::vector<std::pair<double, double>>& points);

}  // namespace prox

#endif  // PROX_REPORT_SVG_MARKUP_H_
