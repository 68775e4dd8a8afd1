/*
 * Assembles the whole page as one string, from top to bottom, by appending what small builders
 * return. HtmlReport takes the labels of the run's language and passes them with the input to the
 * section builders; nothing is kept between calls. Labels, names and reasons are escaped on their
 * way in, while row values, cell contents and drawings are taken as finished markup. Two questions
 * steer the page: whether there are estimates, which decides on the pictures and the persons'
 * section, and whether the categories are ordered, which decides on the curves and the item
 * tables.
 */
#include "report/html_report.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "report/category_curves.h"
#include "report/dif_chart.h"
#include "report/fit_chart.h"
#include "report/html_text.h"
#include "report/information_chart.h"
#include "report/item_person_map.h"
#include "report/report_views.h"
#include "texts/catalogue.h"

namespace prox {
namespace {

// For text that is not yet markup, and to be applied exactly once: left out, a "<" in an item's
// name would open a tag; applied twice, the reader would see the entity instead of the sign.
std::string Esc(std::string_view text) { return EscapeMarkup(text); }
// Takes an optional so that callers need no test for a missing value; a plain double, such as a
// threshold, converts on the way in.
std::string Num(std::optional<double> value, int decimals) { return FormatFixed(value, decimals); }
std::string Int(std::int64_t value) { return std::to_string(value); }

// Goes into the style element unescaped, so it must stay free of "<" and "&" for the page to
// remain well-formed XML. The bars of extreme scores are filled from the pattern with id
// map-hatch, which has to be defined in the page under that very id.
constexpr std::string_view kStyle = R"(
:root{color-scheme:light}
body{font-family:"DejaVu Sans","Helvetica Neue",Arial,sans-serif;color:#1a1a1a;background:#fff;
margin:0 auto;max-width:980px;padding:20px 28px 40px;font-size:14px;line-height:1.45}
header{border-bottom:3px solid #1f3a5f;padding-bottom:10px;margin-bottom:16px}
h1{font-size:24px;margin:0 0 2px;color:#1f3a5f}
h1 small{font-size:15px;font-weight:normal;color:#444}
h2{font-size:18px;margin:30px 0 8px;color:#1f3a5f;border-bottom:1px solid #b9c3d0;
padding-bottom:3px}
.meta{margin:4px 0 0;color:#333}
.meta b{color:#1a1a1a}
.cards{display:flex;flex-wrap:wrap;gap:12px}
.card{flex:1 1 270px;border:1px solid #c3cad4;border-radius:4px;padding:8px 14px 10px;
background:#f7f8fa}
.narrow .card{flex:0 1 420px}
.card h3{font-size:12px;margin:0 0 6px;text-transform:uppercase;letter-spacing:.06em;color:#1f3a5f}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
.kv{width:100%}
.kv td{padding:1px 0}
.kv td.num{text-align:right;font-weight:bold}
.data{margin-top:6px}
.data th,.data td{padding:2px 9px;border-bottom:1px solid #e2e6eb;text-align:right;
white-space:nowrap}
.data th{background:#e9edf2;border-bottom:2px solid #5d6b80;font-size:12px}
.data td.text,.data th.text{text-align:left}
.data tr.aside td{color:#555;font-style:italic}
.data tr.misfit td{font-weight:bold}
.notice{border-left:5px solid #1a1a1a;background:#eeeeee;padding:8px 14px}
.note{font-size:12px;color:#444}
figure{margin:0}
figure svg{max-width:100%;height:auto;display:block}
figcaption{font-size:12px;color:#444;margin-top:2px}
svg text{font-family:"DejaVu Sans","Helvetica Neue",Arial,sans-serif;font-size:11px;fill:#1a1a1a}
svg .tick{font-size:10.5px;fill:#333}
svg .axis-label{font-size:12px;font-weight:bold}
svg .side-title{font-size:14px;font-weight:bold;fill:#1f3a5f}
svg .count{font-size:9.5px;fill:#333}
svg .item-label{font-size:10px}
svg .mark{font-size:10px;font-weight:bold}
svg .note-label{font-size:10px;font-style:italic;fill:#444}
svg .misfit-label{font-size:10px;font-weight:bold}
.axis,.mark-line{stroke:#1a1a1a;stroke-width:1.2}
.grid{stroke:#e3e6ea;stroke-width:1}
.reference{stroke:#1a1a1a;stroke-width:1;stroke-dasharray:4 3}
.person-bin,.legend-bin{fill:#6d87ad;stroke:#2b3f5c;stroke-width:.6}
.person-bin[data-extreme]{fill:url(#map-hatch)}
.legend-extreme{stroke:#2b3f5c;stroke-width:.6}
.item-marker circle,.legend-item{fill:#111}
.aside{fill:#fff;stroke:#111;stroke-width:1.3}
.band{fill:#dfe5ec}
.fit-infit{fill:#1f3a5f;stroke:#fff;stroke-width:.6}
.fit-outfit{fill:#fff;stroke:#6b6b6b;stroke-width:1.3}
.information{fill:none;stroke:#1f3a5f;stroke-width:2.4}
.sem{fill:none;stroke:#555;stroke-width:1.8;stroke-dasharray:7 4}
.reference-bin{fill:#dde3ea}
footer{margin-top:30px;font-size:11px;color:#666;border-top:1px solid #ccc;padding-top:6px}
@media print{
body{max-width:none;padding:0;font-size:10pt}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
h2{break-after:avoid}
figure,.card,tr{break-inside:avoid}
.card{background:#fff}
thead{display:table-header-group}
}
)";

// The styles of the parts of ordered categories, on their pages alone.
constexpr std::string_view kOrderedStyle = R"(
.wide{overflow-x:auto}
.data td.disordered,.data td.flagged{color:#a3261b;font-weight:bold}
.data td.flagged{white-space:normal;min-width:14em}
.wide .data{font-size:12px}
.wide .data th,.wide .data td{padding:2px 4px}
.wide .data td[data-item-status]{white-space:normal;min-width:8em}
.data td small{color:#555;font-weight:normal}
.threshold-tick{stroke:#1a1a1a;stroke-width:1.6}
.threshold-tick.disordered{stroke:#c0392b;stroke-width:2}
.threshold-span{stroke:#8a94a3;stroke-width:1}
.curves{display:grid;grid-template-columns:repeat(auto-fill,minmax(232px,1fr));gap:10px 12px}
.category-chart{border:1px solid #d5dae1;border-radius:3px;padding:4px 4px 0;break-inside:avoid}
.category-chart figcaption{margin:0 0 2px 4px;font-size:11.5px;color:#1a1a1a}
.curve-name{display:block;font-weight:bold;white-space:nowrap;overflow:hidden;
text-overflow:ellipsis}
.curve-location{display:block;color:#444}
.category-chart.aside{background:#f4f5f7}
.curve-note{font-size:12px;color:#444;font-style:italic;margin:30px 8px}
.disordered-label{color:#a3261b;font-weight:bold}
.category-curve{fill:none;stroke-width:1.7}
.curve-0{stroke:#1f3a5f}
.curve-1{stroke:#5b8fc7;stroke-dasharray:6 3}
.curve-2{stroke:#2f7d4a}
.curve-3{stroke:#6b6b6b;stroke-dasharray:2 2}
.curve-4{stroke:#7b3f98;stroke-dasharray:8 3 2 3}
.curve-5{stroke:#111;stroke-dasharray:1 3}
svg .curve-label{font-size:10px;font-weight:bold;fill:#1a1a1a}
.threshold-line{stroke:#1a1a1a;stroke-width:1.1}
.threshold-mark.disordered .threshold-line{stroke:#c0392b;stroke-width:1.6;stroke-dasharray:3 2}
svg .disordered-flag{font-size:11px;font-weight:bold;fill:#c0392b}
.curves-legend svg{display:block;margin:0 0 6px}
@media print{
.wide{overflow:visible}
.wide .data{font-size:8pt}
}
)";

// The styles of the section on differential item functioning.
constexpr std::string_view kDifStyle = R"(
.dif-wide{overflow-x:auto}
.dif-wide .data{font-size:12px}
.dif-wide .data th,.dif-wide .data td{padding:2px 5px}
.data th.dif-focal,.data td.dif-focal{border-left:2px solid #b9c3d0}
.data td small{color:#555;font-weight:normal}
.dif-list{margin:0;padding-left:18px}
h3{font-size:14px;margin:16px 0 4px;color:#1f3a5f}
.dif-stripe{fill:#f3f5f8}
.dif-flagged-row{fill:#fbe6c8;stroke:#b0471b;stroke-width:.8;stroke-dasharray:3 2}
svg .dif-label{font-size:10.5px}
svg .dif-label.flagged{font-weight:bold}
svg .dif-flag{font-size:10.5px;font-weight:bold;fill:#8a2b0e}
.dif-interval{stroke-width:1.4}
.dif-g0{stroke:#1f3a5f}
.dif-g1{stroke:#b0471b}
.dif-g2{stroke:#2f7d4a}
.dif-g3{stroke:#6b3f98}
.dif-g4{stroke:#111}
.dif-g5{stroke:#777}
)";

// Escapes the key but not the value, which must already be markup or a formatted number; free text
// has to pass through Esc first.
std::string Row(std::string_view key, std::string_view value) {
  return "<tr><td>" + Esc(key) + "</td><td class=\"num\">" + std::string(value) + "</td></tr>";
}

// Only the title is escaped: rows is a run of finished table rows, as Row returns them, and
// escaping it would print the tags.
std::string Card(std::string_view title, std::string_view rows) {
  return "<div class=\"card\"><h3>" + Esc(title) + "</h3><table class=\"kv\">" + std::string(rows) +
         "</table></div>";
}

std::string Summary(const ReportInput& in, const ReportLabels& l) {
  const std::string subjects =
      Row(l.SubjectsRead, Int(in.SubjectsRead)) + Row(l.ValidSubjects, Int(in.ValidSubjects)) +
      Row(l.AllWrong, Int(in.AllWrongSubjects)) + Row(l.AllRight, Int(in.AllRightSubjects)) +
      Row(l.MissingRecords, Int(in.MissingRecords));
  // The two rows on missing answers appear together or not at all, and MissingAnswers alone
  // decides: at 0 this is empty and the card ends with the missing records, whatever
  // NoAnswerSubjects holds.
  const std::string missing = in.MissingAnswers > 0
                                  ? Row(l.NoAnswerSubjects, Int(in.NoAnswerSubjects)) +
                                        Row(l.MissingAnswers, Int(in.MissingAnswers))
                                  : std::string();
  const std::string items = Row(l.ItemsInFile, Int(in.ItemCount)) +
                            Row(l.ItemsSetAside, Int(in.ItemsSetAside)) +
                            Row(l.ItemsLeft, Int(in.ItemsLeft));
  // All five values are optional and their rows are written in either case, so the card keeps its
  // shape on a page without estimates.
  const std::string reliability = Row(l.PersonReliability, Num(in.PersonReliability, 2)) +
                                  Row(l.PersonSeparation, Num(in.PersonSeparation, 2)) +
                                  Row(l.ItemReliability, Num(in.ItemReliability, 2)) +
                                  Row(l.ItemSeparation, Num(in.ItemSeparation, 2)) +
                                  Row(l.Alpha, Num(in.Alpha, 2));
  return "<section id=\"summary\" class=\"cards\">" + Card(l.Subjects, subjects + missing) +
         Card(l.Items, items) + Card(l.Reliability, reliability) + "</section>";
}

// The method, and the model when it is one of ordered categories.
std::string MethodLine(const ReportInput& in, const ReportLabels& l) {
  // A method "CML" with the partial credit model becomes "CML, " and that model's label; the Rasch
  // model leaves the switch and returns the method alone. The result is plain text, still to be
  // escaped.
  switch (in.Model) {
    case RaschModel::kRatingScale: return in.Method + ", " + l.ModelRatingScale;
    case RaschModel::kPartialCredit: return in.Method + ", " + l.ModelPartialCredit;
    case RaschModel::kRasch: break;
  }
  return in.Method;
}

std::string Header(const ReportInput& in, const ReportLabels& l) {
  const std::string method = MethodLine(in, l);
  // The method line stands twice, beside the title and among the particulars, and is escaped at
  // both places. The bytes C2 B7 are the middle dot in UTF-8, written as escapes so that the
  // encoding of the source does not matter.
  std::string out = "<header><h1>" + Esc(l.Title) + " <small>" + Esc(method) +
                    "</small></h1><p class=\"meta\">" + Esc(l.DataFile) + ": <b>" +
                    Esc(in.DataFile) + "</b> \xC2\xB7 " + Esc(l.DateTime) + ": <b>" +
                    Esc(in.DateTime) + "</b> \xC2\xB7 " + Esc(l.Method) + ": <b>" + Esc(method) +
                    "</b></p></header>";
  // The run's own reason comes first, in bold, and the general label after it. The same field
  // later keeps the pictures and the persons' section off the page.
  if (in.NoEstimateReason) {
    out += "<p class=\"notice\" id=\"no-estimate\"><b>" + Esc(*in.NoEstimateReason) + "</b><br/>" +
           Esc(l.NoEstimate) + "</p>";
  }
  return out;
}

std::string Figure(std::string_view id, std::string_view heading, std::string_view svg,
                   std::string_view caption) {
  // Heading and caption are escaped; id and svg go in as they are, so id must be fit for an
  // attribute and svg must be complete markup.
  return "<section id=\"" + std::string(id) + "\"><h2>" + Esc(heading) + "</h2><figure>" +
         std::string(svg) + "<figcaption>" + Esc(caption) + "</figcaption></figure></section>";
}

// Takes markup so that a cell can hold a small element; the caller escapes names and labels. With
// text set, the class aligns the cell to the left, otherwise the style sheet aligns it to the
// right, as suits numbers.
std::string Cell(std::string_view markup, bool text = false) {
  return text ? "<td class=\"text\">" + std::string(markup) + "</td>"
              : "<td>" + std::string(markup) + "</td>";
}

// Any status not listed here counts as not set aside. All three tables of items take their muted
// row style from this test, so a new status that excludes an item has to be added here.
bool SetAside(ReportItemStatus status) {
  return status == ReportItemStatus::kAllRight || status == ReportItemStatus::kAllWrong ||
         status == ReportItemStatus::kNoAnswers || status == ReportItemStatus::kOneCategory;
}

std::string ItemTable(const ReportInput& in, const ReportLabels& l) {
  std::string out = "<section id=\"items\"><h2>" + Esc(l.Items) + "</h2>";
  out += "<table class=\"data\"><thead><tr>";
  // The order of these headings must match the order of the cells appended for each item below;
  // nothing else ties the two together.
  for (const char* h : {l.ItemsSide, l.Name, l.Right, l.Valid, l.Measure, l.Se, l.InfitMsq,
                        l.InfitZstd, l.OutfitMsq, l.OutfitZstd, l.Status}) {
    // h is a copy of the label's pointer, so comparing addresses is enough to find the two text
    // columns.
    out += (h == l.Status || h == l.Name ? "<th class=\"text\">" : "<th>") + Esc(h) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportItem& item : in.Items) {
    const bool aside = SetAside(item.Status);
    // Being set aside wins over misfit: such a row is never bold, even if the item carries fit
    // values.
    const char* css = aside ? " class=\"aside\"" : Misfits(item) ? " class=\"misfit\"" : "";
    // The explicit std::string is needed because a literal and a character pointer cannot be
    // added; from there on each + appends to a string.
    out += std::string("<tr") + css + ">" + Cell(Int(item.Number)) + Cell(Esc(item.Name), true) +
           Cell(Int(item.Right)) + Cell(Int(item.Valid)) + Cell(Num(item.Measure, 2)) +
           Cell(Num(item.Se, 2)) + Cell(Num(item.InfitMsq, 2)) + Cell(Num(item.InfitZstd, 2)) +
           Cell(Num(item.OutfitMsq, 2)) + Cell(Num(item.OutfitZstd, 2)) +
           "<td class=\"text\" data-item-status=\"" + ItemStatusName(item.Status) + "\">" +
           Esc(StatusLabel(l, item.Status)) + "</td></tr>";
  }
  out += "</tbody></table>";
  if (!in.NoEstimateReason) out += "<p class=\"note\">" + Esc(l.MisfitNote) + "</p>";
  return out + "</section>";
}

// The number of threshold columns that the widest item needs. Categories count as well, because
// Thresholds is empty without estimates: an item with 4 categories and no thresholds still asks
// for 3 columns. The test for an empty list keeps the unsigned size() - 1 from wrapping round to a
// huge number.
std::size_t MostThresholds(const ReportInput& in) {
  std::size_t most = 0;
  for (const ReportItem& item : in.Items) {
    most = std::max(
        {most, item.Thresholds.size(), item.Categories.size() ? item.Categories.size() - 1 : 0});
  }
  return most;
}

// A threshold and its standard error, "!" after one that is disordered.
std::string ThresholdCell(const ReportItem& item, std::size_t i, bool disordered) {
  // An item with fewer thresholds than the widest one gets empty cells, so that its fit and status
  // stay under their headings. With 4 columns, an item of 2 thresholds has two values and two
  // empty cells.
  if (i >= item.Thresholds.size()) return Cell("");
  // ThresholdSe may be shorter than Thresholds; the size test avoids reading past its end and
  // treats the standard error as missing.
  const std::optional<double> se = i < item.ThresholdSe.size() ? item.ThresholdSe[i] : std::nullopt;
  // A threshold of -0.5 with standard error 0.12 reads "-0.50 (0.12)", the brackets in smaller
  // type.
  const std::string text = Num(item.Thresholds[i], 2) + " <small>(" + Num(se, 2) + ")</small>";
  if (!disordered) return Cell(text);
  return "<td class=\"disordered\" data-disordered=\"true\">" + text + " !</td>";
}

// A mean square and its standardized value; a dash alone without either.
std::string FitCell(std::optional<double> msq, std::optional<double> zstd) {
  // One finite value is enough to keep the pair, and Num then writes the missing half; only when
  // both are lacking does a single dash replace the pair with its brackets.
  if (!Finite(msq) && !Finite(zstd)) return Cell(std::string(kNoValue));
  return Cell(Num(msq, 2) + " <small>(" + Num(zstd, 2) + ")</small>");
}

// The item table of a model of ordered categories: the location, its
// thresholds with their standard errors, the fit, the status.
std::string OrderedItemTable(const ReportInput& in, const ReportLabels& l) {
  const std::size_t most = MostThresholds(in);
  std::string out = "<section id=\"items\"><h2>" + Esc(l.Items) + "</h2>";
  out += "<div class=\"wide\"><table class=\"data\"><thead><tr>";
  // Strings and not pointers, because the threshold headings are put together at run time and
  // their number depends on the data.
  std::vector<std::string> heads = {l.ItemsSide, l.Name, l.Score, l.Valid, l.Location, l.Se};
  // Counted from 1, since threshold h leads from category h - 1 into h: most = 3 gives three
  // columns and most = 0 gives none. CF 84 is the Greek letter tau in UTF-8.
  for (std::size_t h = 1; h <= most; ++h) heads.push_back("\xCF\x84" + Int(h) + " (" + l.Se + ")");
  // Each mean square with its standardized value beside it, so that the
  // table stays within the page at a few thresholds.
  heads.push_back(std::string(l.InfitMsq) + " (ZSTD)");
  heads.push_back(std::string(l.OutfitMsq) + " (ZSTD)");
  heads.push_back(l.Status);
  for (const std::string& h : heads) {
    // These are strings, so the comparison is by content: a heading worded like the name or status
    // label would be aligned as text too.
    const bool text = h == l.Name || h == l.Status;
    out += (text ? "<th class=\"text\">" : "<th>") + Esc(h) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportItem& item : in.Items) {
    const char* css = SetAside(item.Status) ? " class=\"aside\""
                      : Misfits(item)       ? " class=\"misfit\""
                                            : "";
    // With ordered categories Right holds the sum of the subjects' categories and Measure the
    // item's location, which is why they stand under the score and location headings.
    out += std::string("<tr") + css + " data-item=\"" + Int(item.Number) + "\">" +
           Cell(Int(item.Number)) + Cell(Esc(item.Name), true) + Cell(Int(item.Right)) +
           Cell(Int(item.Valid)) + Cell(Num(item.Measure, 2)) + Cell(Num(item.Se, 2));
    const std::vector<bool> disordered = DisorderedThresholds(item.Thresholds);
    // Runs to the widest item's count and not to this item's own, so that every row has the same
    // number of cells. The size test comes first because the list of flags can be shorter than
    // most.
    for (std::size_t i = 0; i < most; ++i) {
      out += ThresholdCell(item, i, i < disordered.size() && disordered[i]);
    }
    // The label below the status follows item.Disordered from the input, while the "!" in the
    // threshold cells comes from DisorderedThresholds; whoever fills the input has to keep the two
    // in agreement.
    out += FitCell(item.InfitMsq, item.InfitZstd) + FitCell(item.OutfitMsq, item.OutfitZstd) +
           "<td class=\"text\" data-item-status=\"" + ItemStatusName(item.Status) + "\">" +
           Esc(StatusLabel(l, item.Status)) +
           (item.Disordered ? "<br/><span class=\"disordered-label\" data-disordered=\"true\">! " +
                                  Esc(l.DisorderedItem) + "</span>"
                            : std::string()) +
           "</td></tr>";
  }
  out += "</tbody></table></div>";
  // Both notes explain how to read estimates, so they go when there are none.
  if (!in.NoEstimateReason) {
    out += "<p class=\"note\">" + Esc(l.ThresholdsNote) + " " + Esc(l.MisfitNote) + "</p>";
  }
  return out + "</section>";
}

// The flags of category h of an item: unused, an average measure not above
// the category's below, the disordered threshold into it.
std::string CategoryFlags(const ReportItem& item, std::size_t h,
                          const std::vector<bool>& disordered, const ReportLabels& l) {
  // The flags are gathered in a fixed order and joined at the end. h must be a valid index into
  // Categories, which the loop in CategoryTable ensures.
  std::vector<std::string> flags;
  const ReportCategory& c = item.Categories[h];
  if (c.Count == 0) flags.push_back(l.FlagUnused);
  if (h > 0) {
    // Equal averages are flagged too: 0.40 after 0.40 sets the flag, 0.41 after 0.40 does not. If
    // either average is missing or not finite there is nothing to compare, and no flag is set.
    const auto below = Finite(item.Categories[h - 1].AverageMeasure);
    const auto here = Finite(c.AverageMeasure);
    if (below && here && *here <= *below) flags.push_back(l.FlagAverage);
  }
  // The threshold into category h is entry h - 1, so category 2 looks at disordered[1]. Testing h
  // > 0 first matters because h is unsigned and 0 - 1 would wrap.
  if (h > 0 && h - 1 < disordered.size() && disordered[h - 1]) flags.push_back(l.DisorderedMark);
  std::string out;
  // The separator goes before each flag but the first, so two flags read "A; B" and none gives an
  // empty string, which CategoryTable uses to choose a plain cell.
  for (const std::string& f : flags) out += (out.empty() ? "" : "; ") + f;
  return out;
}

// One row per item and category: the answers in it, the average measure of
// those who chose it, its fit, the threshold into it and the flags.
std::string CategoryTable(const ReportInput& in, const ReportLabels& l) {
  std::string out = "<section id=\"categories\"><h2>" + Esc(l.CategoriesTitle) + "</h2>";
  out += "<div class=\"wide\"><table class=\"data\"><thead><tr>";
  const std::string threshold = "\xCF\x84 (" + std::string(l.Se) + ")";
  // Each label is turned into a std::string because the braced list needs a single type and
  // threshold already is one. The order has to match the cells below.
  for (const std::string& h :
       {std::string(l.ItemsSide), std::string(l.Name), std::string(l.Category),
        std::string(l.Answers), std::string(l.AverageMeasure), std::string(l.InfitMsq),
        std::string(l.OutfitMsq), threshold, std::string(l.Flags)}) {
    const bool text = h == l.Name || h == l.Flags;
    out += (text ? "<th class=\"text\">" : "<th>") + Esc(h) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportItem& item : in.Items) {
    // Worked out once for the item and shared by its rows, as CategoryFlags needs the flags of the
    // whole list.
    const std::vector<bool> disordered = DisorderedThresholds(item.Thresholds);
    // An item without categories adds no row at all, so it can be in the item table and absent
    // here.
    for (std::size_t h = 0; h < item.Categories.size(); ++h) {
      const ReportCategory& c = item.Categories[h];
      const std::string flags = CategoryFlags(item, h, disordered, l);
      // data-category is the index from 0, while the visible cell shows Value, the answer as it
      // stands in the data; the two may differ. The first category has no threshold into it and
      // gets an empty cell. Disorder is passed as false since the flags column already tells it.
      out +=
          "<tr data-item=\"" + Int(item.Number) + "\" data-category=\"" + Int(h) + "\"" +
          (SetAside(item.Status) ? " class=\"aside\"" : "") + ">" + Cell(Int(item.Number)) +
          Cell(Esc(item.Name), true) + Cell(Int(c.Value)) + Cell(Int(c.Count)) +
          Cell(Num(c.AverageMeasure, 2)) + Cell(Num(c.InfitMsq, 2)) + Cell(Num(c.OutfitMsq, 2)) +
          (h > 0 ? ThresholdCell(item, h - 1, false) : Cell("")) +
          (flags.empty() ? Cell("", true)
                         : "<td class=\"text flagged\" data-flags=\"\">" + Esc(flags) + "</td>") +
          "</tr>";
    }
  }
  return out + "</tbody></table></div></section>";
}

// The persons' moments, over the set their label names, and the subjects
// the map leaves out for want of a measure.
std::string PersonMoments(const ReportInput& in, const ReportLabels& l) {
  const ReportMoments& m = in.PersonMoments;
  std::int64_t placed = 0, unplaced = 0;
  for (const ReportScoreGroup& g : in.ScoreGroups) {
    // The conditional picks which of the two counters to add to. With groups of 5 subjects with a
    // measure and 2 without, and 3 finite personal measures, placed ends at 8 and unplaced at 2.
    if (g.Count > 0) (Finite(g.Measure) ? placed : unplaced) += g.Count;
  }
  // Each entry is one subject, so it adds 1 where a score group adds its count.
  for (const double measure : in.PersonMeasures) (std::isfinite(measure) ? placed : unplaced) += 1;
  // Placed and the size of the moments' set are separate rows because they can differ: subjects
  // with extreme scores are placed when they have a measure, but the moments leave them out.
  std::string rows = Row(l.Placed, Int(placed)) + Row(l.MomentsSet, Int(m.Count)) +
                     Row(l.Mean, Num(m.Mean, 2)) + Row(l.Sd, Num(m.Sd, 2)) +
                     Row(l.Minimum, Num(m.Min, 2)) + Row(l.Maximum, Num(m.Max, 2));
  // Shown only when somebody is left out, so the usual page has no row with a zero.
  if (unplaced > 0) rows += Row(l.NotDrawn, Int(unplaced));
  // The attributes use the same two-decimal text as the rows, so a script reads what the reader
  // sees. The card is written out here because Card has no place for an id or attributes.
  return "<div class=\"card\" id=\"person-moments\" data-n=\"" + Int(m.Count) + "\" data-mean=\"" +
         Num(m.Mean, 2) + "\" data-sd=\"" + Num(m.Sd, 2) + "\"><h3>" + Esc(l.PersonsTitle) +
         "</h3><table class=\"kv\">" + rows + "</table></div>";
}

std::string PersonSummary(const ReportInput& in, const ReportLabels& l) {
  std::string out = "<section id=\"persons\"><h2>" + Esc(l.PersonsTitle) + "</h2>" +
                    "<div class=\"cards narrow\">" + PersonMoments(in, l) + "</div>";
  out += "<table class=\"data\"><thead><tr>";
  // Five headings for the five cells of each score group below, in the same order; only the last
  // column holds words and is aligned to the left.
  for (const char* h : {l.Score, l.Count, l.Measure, l.Se, l.Extreme}) {
    out += (h == l.Extreme ? "<th class=\"text\">" : "<th>") + Esc(h) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportScoreGroup& g : in.ScoreGroups) {
    // A group that is not extreme gets an empty text and not a dash, since nothing is missing
    // there.
    const char* extreme = g.Extreme == ReportExtreme::kLow    ? l.ExtremeLow
                          : g.Extreme == ReportExtreme::kHigh ? l.ExtremeHigh
                                                              : "";
    // When the scores vary within the group no single number would be true of all its subjects, so
    // a dash takes the place of Score, which is then not read.
    out += "<tr>" + Cell(g.ScoresVary ? std::string(kNoValue) : Int(g.Score)) + Cell(Int(g.Count)) +
           Cell(Num(g.Measure, 2)) + Cell(Num(g.Se, 2)) + Cell(Esc(extreme), true) + "</tr>";
  }
  return out + "</tbody></table></section>";
}

std::string Pictures(const ReportInput& in, const ReportLabels& l) {
  // The map and the fit chart are drawn for every model; what follows them depends on the kind of
  // categories.
  std::string out = Figure("map", l.MapTitle, ItemPersonMap(in, l), l.MapDesc);
  out += Figure("fit", l.FitTitle, FitChart(in, l), l.FitDesc);
  // The information drawn is that of right and wrong answers.
  const std::string info = OrderedCategories(in) ? std::string() : InformationChart(in, l);
  // An empty drawing leaves out the whole section, so no heading stands over nothing. Ordered
  // categories end here too, because info is then empty by construction.
  if (!info.empty()) out += Figure("information", l.InfoTitle, info, l.InfoDesc);
  const std::string curves = OrderedCategories(in) ? CategoryCurves(in, l) : std::string();
  if (!curves.empty()) {
    // Written out instead of calling Figure, because the description stands above the curves as a
    // note and not below them as a caption. The curves are markup already and are not escaped.
    out += "<section id=\"category-curves\"><h2>" + Esc(l.CurvesTitle) + "</h2><p class=\"note\">" +
           Esc(l.CurvesDesc) + "</p>" + curves + "</section>";
  }
  return out;
}

}  // namespace

std::string HtmlReport(const ReportInput& input) {
  const ReportLabels& l = CatalogueOf(input.Language).Report;
  // The lang attribute comes from the same Language as the labels, so the page declares the
  // language it is written in.
  std::string page = "<!DOCTYPE html>\n<html lang=\"" + std::string(LanguageCode(input.Language)) +
                     "\">\n<head>\n";
  page += "<meta charset=\"utf-8\"/>\n";
  // default-src 'none' blocks scripts and every kind of loading; style-src 'unsafe-inline' is the
  // one exception, without which the browser would ignore the page's own style element. A policy
  // in a meta element governs only what comes after it, so it has to stay ahead of the styles.
  page +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\"/>\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  // The title is joined first and escaped as a whole, as the file name may hold any sign; E2 80 94
  // is the long dash in UTF-8. The extra style sheets are added only when their sections can
  // appear, and substr(1) drops the line break that opens each raw string.
  page += "<title>" + Esc(std::string(l.Title) + " \xE2\x80\x94 " + input.DataFile) +
          "</title>\n<style>" + std::string(kStyle) +
          (OrderedCategories(input) ? std::string(kOrderedStyle).substr(1) : std::string()) +
          (input.Dif ? std::string(kDifStyle).substr(1) : std::string()) +
          "</style>\n</head>\n<body>\n";
  // These two parts stand on every page, with or without estimates, because the counts are known
  // in both cases.
  page += Header(input, l) + "\n" + Summary(input, l) + "\n";
  if (!input.NoEstimateReason) page += Pictures(input, l) + "\n";
  // The item tables do not depend on the estimates: without them the rows still show the counts
  // and each item's status.
  if (OrderedCategories(input)) {
    page += OrderedItemTable(input, l) + "\n" + CategoryTable(input, l) + "\n";
  } else {
    page += ItemTable(input, l) + "\n";
  }
  if (!input.NoEstimateReason) page += PersonSummary(input, l) + "\n";
  // Depends on Dif alone and not on NoEstimateReason, so the section is written whenever the input
  // carries one.
  if (input.Dif) page += DifSection(*input.Dif, l) + "\n";
  page += "<footer>" + Esc(l.MadeBy) + "</footer>\n</body>\n</html>\n";
  return page;
}

}  // namespace prox
