/*
 * Compares generated markup with expected text: a table of small cases, then separate tests for
 * the svg start tag and the hatch pattern. The table and the start tag are matched in full, so
 * attribute order and number format count; the pattern is checked only at its start and end.
 */
#include "report/svg_markup.h"

#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

struct MarkupCase {
  const char* what;
  // Both own their text, since got is filled from temporaries that are gone once the table is
  // built.
  std::string got, want;
};

TEST(SvgMarkupTest, ElementsAndShapes) {
  const MarkupCase cases[] = {
      {"attributes escaped, numbers as coordinates",
       Element("g").Set("class", "a<b").Set("x", 1.26).Set("id", std::string("\"q\"")).Empty(),
       "<g class=\"a&lt;b\" x=\"1.3\" id=\"&quot;q&quot;\"/>"},
      {"open", Element("svg").Set("role", "img").Open(), "<svg role=\"img\">"},
      {"content kept as markup", Element("p").With("<b>x</b>"), "<p><b>x</b></p>"},
      {"title escaped", Title("1 & 2"), "<title>1 &amp; 2</title>"},
      {"line", Line(0, 1, 2.5, -3, "axis"),
       "<line x1=\"0.0\" y1=\"1.0\" x2=\"2.5\" y2=\"-3.0\" class=\"axis\"/>"},
      {"label without class", Label(3, 4, "<5>", "end"),
       "<text x=\"3.0\" y=\"4.0\" text-anchor=\"end\">&lt;5&gt;</text>"},
      {"label with class", Label(3, 4, "t", "start", "tick"),
       "<text x=\"3.0\" y=\"4.0\" text-anchor=\"start\" class=\"tick\">t</text>"},
      {"a negative size is 0", Rect(1, 2, -3, 4, "bin"),
       "<rect x=\"1.0\" y=\"2.0\" width=\"0.0\" height=\"4.0\" class=\"bin\"/>"},
      {"heading", SvgHeading("m", "T", "D"),
       "<title id=\"m-title\">T</title><desc id=\"m-desc\">D</desc>"},
      {"path", PathOf({{0, 0}, {1.5, 2}, {3, -1}}), "M0.0 0.0L1.5 2.0L3.0 -1.0"},
      {"empty path", PathOf({}), ""},
  };
  // EXPECT_EQ does not stop the loop, so one run reports each failing case by its what.
  for (const MarkupCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(SvgMarkupTest, SvgStartTagNamesItsHeading) {
  const std::string svg = SvgOpen(940, 700, "map");
  EXPECT_EQ(svg,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 940.0 700.0\" "
            "width=\"940.0\" height=\"700.0\" role=\"img\" aria-labelledby=\"map-title "
            "map-desc\">");
}

TEST(SvgMarkupTest, HatchPatternIsNamed) {
  const std::string defs = HatchPattern("h");
  // rfind from position 0 can match only at the start, so a result of 0 means defs begins with
  // this text.
  EXPECT_EQ(defs.rfind("<defs><pattern id=\"h\"", 0), 0u) << defs;
  EXPECT_NE(defs.find("</pattern></defs>"), std::string::npos) << defs;
}

}  // namespace
}  // namespace prox
