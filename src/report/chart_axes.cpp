/*
 * Draws the axes around a plot as SVG text, placing ticks through the scale it is given and
 * everything else at fixed offsets from the plot's edges. The scale must map the same range that
 * the ticks are taken from.
 */
#include "report/chart_axes.h"

#include "report/html_text.h"
#include "report/svg_markup.h"

namespace prox {

std::string HorizontalAxis(const Plot& p, Range range, const Scale& x, std::string_view title) {
  std::string out = Line(p.left, p.bottom, p.right, p.bottom, "axis");
  const int decimals = TickDecimals(range, 10);
  for (const double t : Ticks(range, 10)) {
    // The grid line spans the plot upwards; the tick and its number hang below it.
    out += Line(x(t), p.top, x(t), p.bottom, "grid");
    out += Line(x(t), p.bottom, x(t), p.bottom + 5, "axis");
    out += Label(x(t), p.bottom + 18, FormatFixed(t, decimals), "middle", "tick");
  }
  out += Label((p.left + p.right) / 2, p.bottom + 38, title, "middle", "axis-label");
  return out;
}

std::string SideAxis(const Plot& p, Range range, const Scale& y, std::string_view title,
                     bool right) {
  const double x = right ? p.right : p.left;
  // The sign points away from the plot, so the same offsets serve both sides.
  const double dir = right ? 1 : -1;
  std::string out = Line(x, p.top, x, p.bottom, "axis");
  const int decimals = TickDecimals(range, 6);
  for (const double t : Ticks(range, 6)) {
    out += Line(x, y(t), x + 5 * dir, y(t), "axis");
    out += Label(x + 8 * dir, y(t) + 4, FormatFixed(t, decimals), right ? "start" : "end", "tick");
  }
  const double label_x = x + 48 * dir;
  // Moving first and rotating second turns the title about its own anchor; it reads upwards on the
  // left and downwards on the right.
  out += Element("text")
             .Set("transform", "translate(" + FormatCoord(label_x) + "," +
                                   FormatCoord((p.top + p.bottom) / 2) + ") rotate(" +
                                   (right ? "90" : "-90") + ")")
             .Set("text-anchor", "middle")
             .Set("class", "axis-label")
             .With(EscapeMarkup(title));
  return out;
}

}  // namespace prox
