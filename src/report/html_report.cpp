#include "report/html_report.h"

#include <string_view>

#include "report/fit_chart.h"
#include "report/html_labels.h"
#include "report/html_text.h"
#include "report/information_chart.h"
#include "report/item_person_map.h"
#include "report/report_views.h"

namespace prox {
namespace {

std::string Esc(std::string_view text) { return EscapeMarkup(text); }
std::string Num(std::optional<double> value, int decimals) { return FormatFixed(value, decimals); }
std::string Int(std::int64_t value) { return std::to_string(value); }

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

std::string Row(std::string_view key, std::string_view value) {
  return "<tr><td>" + Esc(key) + "</td><td class=\"num\">" + std::string(value) + "</td></tr>";
}

std::string Card(std::string_view title, std::string_view rows) {
  return "<div class=\"card\"><h3>" + Esc(title) + "</h3><table class=\"kv\">" + std::string(rows) +
         "</table></div>";
}

std::string Summary(const ReportInput& in, const Labels& l) {
  const std::string subjects =
      Row(l.subjects_read, Int(in.subjects_read)) + Row(l.valid_subjects, Int(in.valid_subjects)) +
      Row(l.all_wrong, Int(in.all_wrong_subjects)) + Row(l.all_right, Int(in.all_right_subjects)) +
      Row(l.missing_records, Int(in.missing_records));
  const std::string items = Row(l.items_in_file, Int(in.item_count)) +
                            Row(l.items_set_aside, Int(in.items_set_aside)) +
                            Row(l.items_left, Int(in.items_left));
  const std::string reliability = Row(l.person_reliability, Num(in.person_reliability, 2)) +
                                  Row(l.person_separation, Num(in.person_separation, 2)) +
                                  Row(l.item_reliability, Num(in.item_reliability, 2)) +
                                  Row(l.item_separation, Num(in.item_separation, 2)) +
                                  Row(l.alpha, Num(in.alpha, 2));
  return "<section id=\"summary\" class=\"cards\">" + Card(l.subjects, subjects) +
         Card(l.items, items) + Card(l.reliability, reliability) + "</section>";
}

std::string Header(const ReportInput& in, const Labels& l) {
  std::string out = "<header><h1>" + Esc(l.title) + " <small>" + Esc(in.method) +
                    "</small></h1><p class=\"meta\">" + Esc(l.data_file) + ": <b>" +
                    Esc(in.data_file) + "</b> \xC2\xB7 " + Esc(l.date_time) + ": <b>" +
                    Esc(in.date_time) + "</b> \xC2\xB7 " + Esc(l.method) + ": <b>" +
                    Esc(in.method) + "</b></p></header>";
  if (in.no_estimate_reason) {
    out += "<p class=\"notice\" id=\"no-estimate\"><b>" + Esc(*in.no_estimate_reason) +
           "</b><br/>" + Esc(l.no_estimate) + "</p>";
  }
  return out;
}

std::string Figure(std::string_view id, std::string_view heading, std::string_view svg,
                   std::string_view caption) {
  return "<section id=\"" + std::string(id) + "\"><h2>" + Esc(heading) + "</h2><figure>" +
         std::string(svg) + "<figcaption>" + Esc(caption) + "</figcaption></figure></section>";
}

std::string Cell(std::string_view markup, bool text = false) {
  return text ? "<td class=\"text\">" + std::string(markup) + "</td>"
              : "<td>" + std::string(markup) + "</td>";
}

std::string ItemTable(const ReportInput& in, const Labels& l) {
  std::string out = "<section id=\"items\"><h2>" + Esc(l.items) + "</h2>";
  out += "<table class=\"data\"><thead><tr>";
  for (const char* h : {l.items_side, l.right, l.valid, l.measure, l.se, l.infit_msq, l.infit_zstd,
                        l.outfit_msq, l.outfit_zstd, l.status}) {
    out += (h == l.status ? "<th class=\"text\">" : "<th>") + Esc(h) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportItem& item : in.items) {
    const bool aside =
        item.status == ReportItemStatus::kAllRight || item.status == ReportItemStatus::kAllWrong;
    const char* css = aside ? " class=\"aside\"" : Misfits(item) ? " class=\"misfit\"" : "";
    out += std::string("<tr") + css + ">" + Cell(Int(item.number)) + Cell(Int(item.right)) +
           Cell(Int(item.valid)) + Cell(Num(item.measure, 2)) + Cell(Num(item.se, 2)) +
           Cell(Num(item.infit_msq, 2)) + Cell(Num(item.infit_zstd, 2)) +
           Cell(Num(item.outfit_msq, 2)) + Cell(Num(item.outfit_zstd, 2)) +
           "<td class=\"text\" data-item-status=\"" + ItemStatusName(item.status) + "\">" +
           Esc(StatusLabel(l, item.status)) + "</td></tr>";
  }
  out += "</tbody></table>";
  if (!in.no_estimate_reason) out += "<p class=\"note\">" + Esc(l.misfit_note) + "</p>";
  return out + "</section>";
}

// The persons' moments, over the set their label names, and the subjects
// the map leaves out for want of a measure.
std::string PersonMoments(const ReportInput& in, const Labels& l) {
  const ReportMoments& m = in.person_moments;
  std::int64_t placed = 0, unplaced = 0;
  for (const ReportScoreGroup& g : in.score_groups) {
    if (g.count > 0) (Finite(g.measure) ? placed : unplaced) += g.count;
  }
  std::string rows = Row(l.placed, Int(placed)) + Row(l.moments_set, Int(m.count)) +
                     Row(l.mean, Num(m.mean, 2)) + Row(l.sd, Num(m.sd, 2)) +
                     Row(l.minimum, Num(m.min, 2)) + Row(l.maximum, Num(m.max, 2));
  if (unplaced > 0) rows += Row(l.not_drawn, Int(unplaced));
  return "<div class=\"card\" id=\"person-moments\" data-n=\"" + Int(m.count) + "\" data-mean=\"" +
         Num(m.mean, 2) + "\" data-sd=\"" + Num(m.sd, 2) + "\"><h3>" + Esc(l.persons_title) +
         "</h3><table class=\"kv\">" + rows + "</table></div>";
}

std::string PersonSummary(const ReportInput& in, const Labels& l) {
  std::string out = "<section id=\"persons\"><h2>" + Esc(l.persons_title) + "</h2>" +
                    "<div class=\"cards narrow\">" + PersonMoments(in, l) + "</div>";
  out += "<table class=\"data\"><thead><tr>";
  for (const char* h : {l.score, l.count, l.measure, l.se, l.extreme}) {
    out += (h == l.extreme ? "<th class=\"text\">" : "<th>") + Esc(h) + "</th>";
  }
  out += "</tr></thead><tbody>";
  for (const ReportScoreGroup& g : in.score_groups) {
    const char* extreme = g.extreme == ReportExtreme::kLow    ? l.extreme_low
                          : g.extreme == ReportExtreme::kHigh ? l.extreme_high
                                                              : "";
    out += "<tr>" + Cell(Int(g.score)) + Cell(Int(g.count)) + Cell(Num(g.measure, 2)) +
           Cell(Num(g.se, 2)) + Cell(Esc(extreme), true) + "</tr>";
  }
  return out + "</tbody></table></section>";
}

std::string Pictures(const ReportInput& in, const Labels& l) {
  std::string out = Figure("map", l.map_title, ItemPersonMap(in, l), l.map_desc);
  out += Figure("fit", l.fit_title, FitChart(in, l), l.fit_desc);
  const std::string info = InformationChart(in, l);
  if (!info.empty()) out += Figure("information", l.info_title, info, l.info_desc);
  return out;
}

}  // namespace

std::string HtmlReport(const ReportInput& input) {
  const Labels& l = LabelsFor(input.language);
  std::string page = "<!DOCTYPE html>\n<html lang=\"" + std::string(l.lang) + "\">\n<head>\n";
  page += "<meta charset=\"utf-8\"/>\n";
  page +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\"/>\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  page += "<title>" + Esc(std::string(l.title) + " \xE2\x80\x94 " + input.data_file) +
          "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  page += Header(input, l) + "\n" + Summary(input, l) + "\n";
  if (!input.no_estimate_reason) page += Pictures(input, l) + "\n";
  page += ItemTable(input, l) + "\n";
  if (!input.no_estimate_reason) page += PersonSummary(input, l) + "\n";
  page += "<footer>" + Esc(l.made_by) + "</footer>\n</body>\n</html>\n";
  return page;
}

}  // namespace prox
