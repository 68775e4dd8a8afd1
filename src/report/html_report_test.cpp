/*
 * Checks the page that HtmlReport builds from a ReportInput by searching the finished string for
 * tags, classes and data attributes. Most tests take an input from MakeSample or PcmdatSample,
 * change a few fields, render it and pass the page to ExpectWellFormed before looking at details.
 * The helpers reduce the markup to counts, attribute values or one section, so exact spelling,
 * attribute order and the text right next to a tag all matter to the searches. Each test builds
 * its own input, so the tests share no state and can run in any order.
 */
#include "report/html_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/html_text.h"
#include "support/pcmdat_report.h"
#include "support/report_samples.h"
#include "support/xml_check.h"
#include "texts/catalogue.h"

namespace prox {
namespace {

using testing::MakeSample;
using testing::SampleRecipe;

// Counts matches that do not overlap, since the search resumes after the whole needle: "aa" occurs
// twice in "aaaa". The needle must not be empty, or the step would be zero and the loop would not
// end.
std::size_t Count(const std::string& page, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = page.find(needle); at != std::string::npos;
       at = page.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// The value of `attribute` in every start tag that holds `marker`.
std::vector<std::string> AttributeValues(const std::string& page, const std::string& marker,
                                         const std::string& attribute) {
  std::vector<std::string> values;
  // The search goes on one character after each match, so a tag that holds the marker twice gives
  // its value twice.
  for (std::size_t at = page.find(marker); at != std::string::npos;
       at = page.find(marker, at + 1)) {
    // The marker may stand anywhere in the tag, so the tag is cut from the last "<" before it to
    // the first ">" after it. This relies on both characters being escaped inside attribute
    // values.
    const std::size_t start = page.rfind('<', at);
    const std::size_t end = page.find('>', at);
    const std::string tag = page.substr(start, end - start);
    // The leading space and the closing =" pin the whole attribute name: asking for "data-item"
    // does not pick up "data-item-status".
    const std::size_t key = tag.find(" " + attribute + "=\"");
    // A tag without the attribute adds nothing, so the result can be shorter than the number of
    // markers; callers that need one value per tag check the size.
    if (key == std::string::npos) continue;
    // The 3 covers the space, the "=" and the opening quote: for data-count, ten characters long,
    // the value starts 13 characters after the space.
    const std::size_t from = key + attribute.size() + 3;
    values.push_back(tag.substr(from, tag.find('"', from) - from));
  }
  return values;
}

// Adds up the subjects in the histogram's bins. A page without bins gives 0, and a count that is
// not a number makes stoll throw, which fails the calling test.
std::int64_t HistogramTotal(const std::string& page) {
  std::int64_t total = 0;
  for (const std::string& v : AttributeValues(page, "class=\"person-bin\"", "data-count")) {
    total += std::stoll(v);
  }
  return total;
}

// A word "nan", "inf" or "infinity" in any case: what a stray non-finite
// value would print as.
std::string NonFiniteWord(const std::string& page) {
  std::string word;
  // The added space ends a word that runs up to the last character of the page, which would
  // otherwise never be compared.
  for (const char c : page + " ") {
    // The cast is needed because isalpha is undefined for negative values, which the bytes of
    // UTF-8 text can be where char is signed.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      continue;
    }
    // Only whole runs of letters are compared, so "information" does not count as "inf", while
    // "-inf" and "nan" inside quotes do.
    if (word == "nan" || word == "inf" || word == "infinity") return word;
    word.clear();
  }
  return "";
}

// The checks each page should pass whatever its input: the doctype, XML syntax, no non-finite
// number, nothing loaded from outside and no script. The name only labels the failures.
void ExpectWellFormed(const std::string& page, const std::string& name) {
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // prefix test.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u) << name;
  EXPECT_EQ(testing::XmlError(page), "") << name << ": the page as XML";
  // Each SVG is also parsed alone, so that it must have its own root and close its own elements
  // instead of leaning on the page around it.
  for (const std::string& svg : testing::SvgFragments(page)) {
    EXPECT_EQ(testing::XmlError(svg), "") << name << ": an SVG as XML";
  }
  // The scan covers the whole page, style sheet and attributes included, so a test input that
  // holds one of these words as plain text would fail here too.
  EXPECT_EQ(NonFiniteWord(page), "") << name;
  // Nothing to fetch: the only address is the SVG namespace's name.
  EXPECT_EQ(Count(page, "http:"), Count(page, "xmlns=\"http://www.w3.org/2000/svg\"")) << name;
  // The longer needle contains the shorter one, so equal counts mean that each "url(" points to an
  // id within the page. The checks of "http:" and " href=" work in the same way.
  EXPECT_EQ(Count(page, "url("), Count(page, "url(#")) << name;
  EXPECT_EQ(Count(page, " src="), 0u) << name;
  EXPECT_EQ(Count(page, " href="), Count(page, " href=\"#")) << name;
  EXPECT_EQ(page.find("<script"), std::string::npos) << name;
}

// A document and whether XmlError should accept it, which it shows by returning an empty string.
struct XmlCase {
  std::string doc;
  bool well_formed;
};

// The checker the tests rely on, checked itself.
TEST(XmlCheckTest, TellsWellFormedFromNot) {
  // The rejected documents each break one rule of XML, among them crossed tags, a second root, a
  // repeated attribute, a missing space between attributes and "--" within a comment. &nbsp; is
  // among them because XML, unlike HTML, does not predefine it, so the report cannot use it
  // either.
  const std::vector<XmlCase> cases = {
      {"<!DOCTYPE html>\n<a><b x=\"1\" y='2'/>t&amp;&#39;&#x3C;</a>\n", true},
      {"<?xml version=\"1.0\"?><!-- c --><svg><g></g></svg>", true},
      {"<a><b></a></b>", false},
      {"<a>", false},
      {"<a></a><b></b>", false},
      {"<a x=1></a>", false},
      {"<a x=\"1\" x=\"2\"></a>", false},
      {"<a x=\"<\"></a>", false},
      {"<a>&nbsp;</a>", false},
      {"<a>& b</a>", false},
      {"<a>1 < 2</a>", false},
      {"<a x=\"1\"y=\"2\"></a>", false},
      {"<a><!-- -- --></a>", false},
      {"text", false},
  };
  for (const XmlCase& c : cases) {
    EXPECT_EQ(testing::XmlError(c.doc).empty(), c.well_formed)
        << c.doc << ": " << testing::XmlError(c.doc);
  }
}

// Runs over the standard samples and ties the numbers of charts, markers and counted subjects on
// the page to the input, so that a dropped or doubled element shows up.
TEST(HtmlReportTest, SamplesAreWellFormedAndCountEverything) {
  for (const SampleRecipe& recipe : testing::StandardSamples()) {
    const ReportInput input = MakeSample(recipe);
    const std::string page = HtmlReport(input);
    ExpectWellFormed(page, recipe.name);
    const std::size_t svgs = testing::SvgFragments(page).size();
    // Without an estimate there is nothing to place on a scale, so the page must have neither
    // charts nor markers, and the counts further down do not apply.
    if (recipe.no_estimate) {
      EXPECT_EQ(svgs, 0u) << recipe.name;
      EXPECT_EQ(Count(page, "class=\"item-marker\""), 0u) << recipe.name;
      continue;
    }
    if (input.Model == RaschModel::kRasch) {
      EXPECT_EQ(svgs, 3u) << recipe.name;  // the map, the fit, the information
    } else {
      // The map, the fit, the curves' legend and a chart per item with
      // thresholds; the information of right and wrong answers is left out.
      const std::size_t charts = static_cast<std::size_t>(
          std::count_if(input.Items.begin(), input.Items.end(),
                        [](const ReportItem& item) { return !item.Thresholds.empty(); }));
      // Only items with thresholds add an SVG: 40 items of which 38 have thresholds would give 3 +
      // 38 = 41.
      EXPECT_EQ(svgs, 3 + charts) << recipe.name;
      // The needle leaves out the closing quote so that it also matches "category-chart aside".
      // Items without thresholds are therefore counted here, although they add no SVG.
      EXPECT_EQ(Count(page, "class=\"category-chart"), input.Items.size()) << recipe.name;
      EXPECT_EQ(Count(page, "id=\"information\""), 0u) << recipe.name;
    }
    EXPECT_EQ(Count(page, "class=\"item-marker\""), input.Items.size()) << recipe.name;
    EXPECT_EQ(HistogramTotal(page), testing::SubjectsWithMeasure(input)) << recipe.name;
    std::vector<std::string> numbers = AttributeValues(page, "class=\"item-marker\"", "data-item");
    // The sizes must agree before the numbers are compared; together the two checks show that each
    // item from 1 to n has exactly one marker.
    ASSERT_EQ(numbers.size(), input.Items.size()) << recipe.name;
    // The values are strings, and plain text order would put "10" before "2", so they are sorted
    // as numbers.
    std::sort(numbers.begin(), numbers.end(),
              [](const auto& a, const auto& b) { return std::stoi(a) < std::stoi(b); });
    // After sorting, position i must hold i + 1. A doubled item shows at once: 1, 2, 2 fails at
    // the third place, where 3 is expected.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      EXPECT_EQ(numbers[i], std::to_string(i + 1)) << recipe.name << ": one marker per item";
    }
  }
}

// Every class the style sheet names is spelt as the markup spells it: a
// selector that differs from a class of the page only in case styles
// nothing, and the chart it was for loses its colours.
TEST(HtmlReportTest, TheStyleSheetNamesTheClassesAsTheMarkupSpellsThem) {
  const std::string page = HtmlReport(MakeSample(testing::StandardSamples().front()));
  const std::size_t sheet_begin = page.find("<style>"), sheet_end = page.find("</style>");
  ASSERT_NE(sheet_begin, std::string::npos);
  const std::string sheet = page.substr(sheet_begin, sheet_end - sheet_begin);
  std::vector<std::string> used;
  // The search starts after the style sheet, so that only classes in the markup are collected.
  for (std::size_t at = page.find("class=\"", sheet_end); at != std::string::npos;
       at = page.find("class=\"", at + 1)) {
    // 7 is the length of class=" and so leads to the first name. The space added to the list below
    // gives the last name an end like the others.
    const std::size_t begin = at + 7, end = page.find('"', begin);
    std::string names = page.substr(begin, end - begin) + " ";
    // Takes names off the front until no space is left: "a b " gives "a", then "b". A cut at 0
    // comes from an empty list or a doubled space and is not a name.
    for (std::size_t cut; (cut = names.find(' ')) != std::string::npos; names.erase(0, cut + 1)) {
      if (cut > 0) used.push_back(names.substr(0, cut));
    }
  }
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::size_t styled = 0;
  // Each dot in the sheet is taken as the possible start of a class selector, and the name runs on
  // over letters, digits, "-" and "_".
  for (std::size_t at = sheet.find('.'); at != std::string::npos; at = sheet.find('.', at + 1)) {
    std::size_t end = at + 1;
    while (end < sheet.size() && (std::isalnum(static_cast<unsigned char>(sheet[end])) ||
                                  sheet[end] == '-' || sheet[end] == '_')) {
      ++end;
    }
    const std::string selector = sheet.substr(at + 1, end - at - 1);
    // A dot followed by a digit belongs to a decimal such as 0.5, and a dot with no name after it
    // is no selector either.
    if (selector.empty() || std::isdigit(static_cast<unsigned char>(selector[0]))) continue;
    for (const std::string& name : used) {
      // The names are matched without regard to case and then compared exactly, so a difference in
      // case alone fails. A selector that matches no class of this page is passed over, since one
      // sample need not use every style.
      if (lower(name) == lower(selector)) {
        EXPECT_EQ(selector, name) << "the style sheet spells ." << selector << " otherwise";
        ++styled;
        break;
      }
    }
  }
  // Guards against an empty pass: if the sheet or the class names were not found, the loops would
  // compare nothing. The count is of selector occurrences, so a class styled in two rules counts
  // twice.
  EXPECT_GT(styled, 20u);
}

// A test size: the number of items and of subjects for MakeSample.
struct ItemsCase {
  int items;
  std::int64_t subjects;
};

TEST(HtmlReportTest, OneMarkerPerItemAtEverySize) {
  for (const ItemsCase& c : std::vector<ItemsCase>{{2, 10}, {5, 30}, {200, 3000}, {1000, 65535}}) {
    SampleRecipe recipe{.name = "size", .items = c.items, .subjects = c.subjects, .extremes = true};
    const ReportInput input = MakeSample(recipe);
    const std::string page = HtmlReport(input);
    const std::string name = std::to_string(c.items) + " items";
    ExpectWellFormed(page, name);
    EXPECT_EQ(Count(page, "class=\"item-marker\""), std::size_t(c.items)) << name;
    // The needle runs on into data-item, so an element that has the class but no item number is
    // not counted.
    EXPECT_EQ(Count(page, "class=\"fit-infit\" data-item="), std::size_t(c.items)) << name;
    EXPECT_EQ(Count(page, "class=\"fit-outfit\" data-item="), std::size_t(c.items)) << name;
    // The sample has extreme scores, and the total must still equal all subjects, so the extreme
    // groups have to be in the bins as well.
    EXPECT_EQ(HistogramTotal(page), c.subjects) << name;
    // The bound is the same for 10 subjects and for 65535, which holds only if subjects are
    // grouped into bins instead of drawn one by one.
    EXPECT_LE(Count(page, "class=\"person-bin\""), 42u) << name << ": bins, not subjects";
  }
}

// Renders the same 1000 items with 1100 and with 65535 subjects. With almost 60 times the subjects
// the page may grow by less than 5 percent, which leaves room for longer numbers but not for an
// element per subject.
TEST(HtmlReportTest, SizeDoesNotGrowWithSubjects) {
  SampleRecipe few{.name = "few", .items = 1000, .subjects = 1100, .extremes = true};
  SampleRecipe many = few;
  many.subjects = 65535;
  const std::size_t small = HtmlReport(MakeSample(few)).size();
  const std::size_t large = HtmlReport(MakeSample(many)).size();
  EXPECT_LT(large, 1'500'000u);
  EXPECT_LT(double(large), 1.05 * double(small)) << small << " vs " << large << " bytes";
}

TEST(HtmlReportTest, ExtremesAreMarkedAtTheEnds) {
  const ReportInput input =
      MakeSample({.name = "extremes", .items = 10, .subjects = 300, .extremes = true});
  const std::string page = HtmlReport(input);
  const auto extremes = AttributeValues(page, "data-extreme=", "data-count");
  // Both elements must exist before they are indexed. Their counts are then added, so the test
  // does not depend on which end is drawn first.
  ASSERT_EQ(extremes.size(), 2u);
  EXPECT_EQ(std::stoll(extremes[0]) + std::stoll(extremes[1]),
            input.ScoreGroups.front().Count + input.ScoreGroups.back().Count);
  EXPECT_EQ(Count(page, "data-extreme=\"low\""), 1u);
  EXPECT_EQ(Count(page, "data-extreme=\"high\""), 1u);
}

TEST(HtmlReportTest, SetAsideItemsAreMarkedWithOrWithoutMeasure) {
  // Items set aside must be marked alike whether or not they carry a measure. Of the 12 items, 2
  // are all right and 3 all wrong, which leaves 7 estimated, and only those get fit points.
  for (const bool measured : {true, false}) {
    const ReportInput input = MakeSample({.name = "aside",
                                          .items = 12,
                                          .subjects = 100,
                                          .all_right_items = 2,
                                          .all_wrong_items = 3,
                                          .measure_set_aside = measured});
    const std::string page = HtmlReport(input);
    const std::string name = measured ? "measured" : "not measured";
    ExpectWellFormed(page, name);
    EXPECT_EQ(Count(page, "data-status=\"all-right\""), 2u) << name;
    EXPECT_EQ(Count(page, "data-status=\"all-wrong\""), 3u) << name;
    EXPECT_EQ(Count(page, "data-status=\"estimated\""), 7u) << name;
    EXPECT_EQ(Count(page, "class=\"fit-infit\" data-item="), 7u)
        << name << ": no fit for items set aside";
  }
}

TEST(HtmlReportTest, MisfitsAreLabelledAndBold) {
  ReportInput input = MakeSample({.name = "misfits", .items = 20, .subjects = 400});
  // All fit values are first set to 1.0 so that the sample's own values cannot add misfits to
  // those chosen below.
  for (ReportItem& item : input.Items) item.InfitMsq = item.OutfitMsq = 1.0;
  input.Items[2].InfitMsq = 1.45;   // above the band
  input.Items[9].OutfitMsq = 0.55;  // below it
  input.Items[15].OutfitMsq = 1.3;  // on its edge: fits
  const std::string page = HtmlReport(input);
  // Asks for the class attribute itself because the marker guarantees it is there, which gives one
  // entry per label.
  const auto labels = AttributeValues(page, "class=\"misfit-label\"", "class");
  EXPECT_EQ(labels.size(), 2u);
  // The array counts from 0 and the labels from 1, so index 2 appears as 3 and index 9 as 10.
  EXPECT_NE(page.find("class=\"misfit-label\">3</text>"), std::string::npos);
  EXPECT_NE(page.find("class=\"misfit-label\">10</text>"), std::string::npos);
  // The table must mark the same number of items as the chart labels; the one on the edge of the
  // band is in neither.
  EXPECT_EQ(Count(page, "<tr class=\"misfit\">"), 2u);
}

TEST(HtmlReportTest, TextIsEscaped) {
  ReportInput input = MakeSample({.name = "escape", .items = 5, .subjects = 30});
  // Holds the five markup characters, a valid two-byte UTF-8 letter (C3 A8) and the byte FF, which
  // cannot occur in UTF-8.
  input.DataFile = "a<b>&\"c\" 'd' \xC3\xA8\xFF.dat";
  input.DateTime = "<now>";
  input.Method = "PROX&";
  const std::string page = HtmlReport(input);
  ExpectWellFormed(page, "escape");
  // The valid letter stays as it is, and the bad byte becomes EF BF BD, the replacement character
  // U+FFFD. Each character must be escaped once only: a second pass would turn &lt; into &amp;lt;
  // and this search would fail.
  EXPECT_NE(page.find("a&lt;b&gt;&amp;&quot;c&quot; &#39;d&#39; \xC3\xA8\xEF\xBF\xBD.dat"),
            std::string::npos);
  EXPECT_EQ(page.find("a<b>"), std::string::npos);
  EXPECT_EQ(page.find("\xFF"), std::string::npos);
  EXPECT_NE(page.find("&lt;now&gt;"), std::string::npos);
  EXPECT_NE(page.find("PROX&amp;"), std::string::npos);
}

TEST(HtmlReportTest, ItemNamesAreEscapedInTheTableTheMapAndTheFit) {
  ReportInput input = MakeSample({.name = "names", .items = 5, .subjects = 30});
  input.Items[1].Name = "<b>&\"x\" \xC3\xA8\xFF";
  for (ReportItem& item : input.Items) item.InfitMsq = 2.0;  // every item in the fit chart
  const std::string page = HtmlReport(input);
  ExpectWellFormed(page, "names");
  const std::string escaped = "&lt;b&gt;&amp;&quot;x&quot; \xC3\xA8\xEF\xBF\xBD";
  EXPECT_NE(page.find("<td class=\"text\">" + escaped + "</td>"), std::string::npos);
  const std::vector<std::string> names =
      AttributeValues(page, "class=\"item-marker\"", "data-name");
  // AttributeValues returns the raw text of the page, so the name is compared in its escaped form.
  // It must belong to exactly one marker.
  EXPECT_EQ(std::count(names.begin(), names.end(), escaped), 1) << page;
  EXPECT_NE(page.find(" 2 " + escaped + ": "), std::string::npos);  // a map caption
  // The map and the fit chart use the same caption text, so one match could come from the map
  // alone; the second shows that the fit chart has it too.
  EXPECT_GE(Count(page, " 2 " + escaped + ": "), 2u);               // and a fit caption
  EXPECT_EQ(page.find("<b>&"), std::string::npos);
  EXPECT_EQ(page.find("\xFF"), std::string::npos);
}

// With missing answers: the counts say so, the subjects' own measures fill
// the histogram beside the extreme groups, whose scores vary.
TEST(HtmlReportTest, MissingAnswersPage) {
  ReportInput input = MakeSample({.name = "incomplete", .items = 5, .subjects = 30});
  const std::string complete = HtmlReport(input);
  // A page for complete data must not mention missing answers at all, which shows that the row
  // found below comes from the fields set here.
  EXPECT_EQ(complete.find("Missing answers"), std::string::npos);
  // Replaces the sample's groups with just the two extreme ones. The other subjects come in
  // through PersonMeasures, as their measures no longer follow from a shared score.
  input.ScoreGroups = {{.Score = 0,
                        .Measure = -3.0,
                        .Se = std::nullopt,
                        .Count = 4,
                        .Extreme = ReportExtreme::kLow,
                        .ScoresVary = false},
                       {.Score = 0,
                        .Measure = 3.0,
                        .Se = std::nullopt,
                        .Count = 2,
                        .Extreme = ReportExtreme::kHigh,
                        .ScoresVary = true}};
  // The last of the six values is NaN: it has no place on the scale and must not be counted.
  input.PersonMeasures = {-0.5, -0.45, 0.0, 0.3, 1.2, std::numeric_limits<double>::quiet_NaN()};
  input.MissingAnswers = 17;
  input.NoAnswerSubjects = 3;
  input.Items[4].Status = ReportItemStatus::kNoAnswers;
  input.Items[4].Measure.reset();
  const std::string page = HtmlReport(input);
  ExpectWellFormed(page, "incomplete");
  EXPECT_NE(page.find("<td>Missing answers</td><td class=\"num\">17</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>Subjects without answers</td><td class=\"num\">3</td>"),
            std::string::npos);
  // The low group has 4 subjects, the high group 2, and 5 of the 6 single measures are finite, so
  // the bins hold 11.
  EXPECT_EQ(HistogramTotal(page), 4 + 2 + 5);
  EXPECT_NE(page.find("data-item-status=\"no-answers\""), std::string::npos);
  // The high group's scores vary, so its row shows an en dash (E2 80 93) where the score would be,
  // followed by its count of 2.
  EXPECT_NE(page.find("<tr><td>\xE2\x80\x93</td><td>2</td>"), std::string::npos);  // no score
}

// Texts that a page in this language must contain, and texts of the other language that it must
// not.
struct LanguageCase {
  Language language;
  std::vector<std::string> present, absent;
};

TEST(HtmlReportTest, HeadingsInTheRunsLanguage) {
  // Looking for the other language's headings as well catches a heading that is fixed in one
  // language, which a search for the right ones could miss.
  const std::vector<LanguageCase> cases = {
      {Language::kItalian,
       {"lang=\"it\"", "Mappa item-persone", "Adattamento degli item", "Informazione del test",
        "Soggetti letti", "Attendibilit\xC3\xA0 delle persone"},
       {"Item-person map", "Subjects read", "Test information"}},
      {Language::kEnglish,
       {"lang=\"en\"", "Item-person map", "Item fit", "Test information", "Subjects read",
        "Person reliability"},
       {"Mappa item-persone", "Soggetti letti", "Informazione del test"}},
  };
  for (const LanguageCase& c : cases) {
    const std::string page =
        HtmlReport(MakeSample({.name = "lang", .language = c.language, .items = 5}));
    for (const std::string& s : c.present) {
      EXPECT_NE(page.find(s), std::string::npos)
          << "language " << LanguageCode(c.language) << ": " << s;
    }
    for (const std::string& s : c.absent) {
      EXPECT_EQ(page.find(s), std::string::npos)
          << "language " << LanguageCode(c.language) << ": " << s;
    }
  }
}

TEST(HtmlReportTest, NoEstimatePageSaysSoAndShowsTheCounts) {
  for (const Language language : {Language::kItalian, Language::kEnglish}) {
    // 4 items all right and 3 all wrong leave one of the 8 in neither group, which is why 7 rows
    // are expected to be set aside.
    ReportInput input = MakeSample({.name = "none",
                                    .language = language,
                                    .items = 8,
                                    .subjects = 30,
                                    .all_right_items = 4,
                                    .all_wrong_items = 3,
                                    .no_estimate = true});
    // The reason is free text that goes into the page, so it holds markup characters to show that
    // it is escaped as well.
    input.NoEstimateReason = "No <finite> estimate & more";
    // One record more than the sample's 30 subjects, so that the 31 searched for below cannot be
    // mistaken for that count.
    input.SubjectsRead = 31;
    input.MissingRecords = 1;
    const std::string page = HtmlReport(input);
    ExpectWellFormed(page, "no estimate");
    EXPECT_NE(page.find("id=\"no-estimate\""), std::string::npos);
    EXPECT_NE(page.find("No &lt;finite&gt; estimate &amp; more"), std::string::npos);
    EXPECT_EQ(page.find("<svg"), std::string::npos) << "no pictures";
    EXPECT_NE(page.find("<td class=\"num\">31</td>"), std::string::npos) << "subjects read";
    EXPECT_EQ(Count(page, "<tr class=\"aside\">"), 7u) << "the items, set aside";
  }
}

TEST(HtmlReportTest, ValuesThatAreNotFiniteNeverShow) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  ReportInput input = MakeSample({.name = "guards", .items = 6, .subjects = 50, .extremes = true});
  // The bad values are spread over different items and fields, so that a guard on one of them
  // cannot hide the lack of a guard on another.
  input.Items[0].Measure = nan;
  input.Items[1].InfitMsq = inf;
  input.Items[2].OutfitZstd = -inf;
  input.Items[3].Se = nan;
  // 1e300 is finite and passes a test for NaN or infinity, but it lies far beyond any axis, so the
  // drawing must cope with it separately.
  input.Items[4].Measure = 1e300;
  input.ScoreGroups[1].Measure = nan;
  input.ScoreGroups[2].Se = inf;
  input.ScoreGroups.back().Measure = -1e300;
  input.PersonReliability = nan;
  input.Alpha = inf;
  const std::string page = HtmlReport(input);
  ExpectWellFormed(page, "guards");
  // Even the item whose measure is NaN keeps its marker, so the count stays at 6.
  EXPECT_EQ(Count(page, "class=\"item-marker\""), 6u);
  // The expected total is worked out from the altered input, not from the 50 subjects asked for,
  // because some groups have lost a usable measure.
  EXPECT_EQ(HistogramTotal(page), testing::SubjectsWithMeasure(input));
}

// A default input has no items and no groups, so this covers scales and tables that have nothing
// to take a range or a row from.
TEST(HtmlReportTest, EmptyInputStillMakesAPage) {
  const std::string page = HtmlReport(ReportInput{});
  ExpectWellFormed(page, "empty");
  EXPECT_EQ(Count(page, "class=\"item-marker\""), 0u);
  EXPECT_EQ(HistogramTotal(page), 0);
}

// The section of the page with that id.
std::string Section(const std::string& page, const std::string& id) {
  const std::size_t at = page.find("<section id=\"" + id + "\"");
  // A missing section gives an empty string. A search for something present then fails, but a
  // search for something absent succeeds, so a test of absence needs a positive one beside it.
  if (at == std::string::npos) return "";
  // Cuts at the first closing tag, which is right as long as sections are not nested.
  return page.substr(at, page.find("</section>", at) - at);
}

TEST(HtmlReportTest, TheMethodLineNamesTheModel) {
  // A model, a language and the complete method line expected for them.
  struct Case {
    RaschModel model;
    Language language;
    std::string line;
  };
  const Case cases[] = {
      {RaschModel::kPartialCredit, Language::kEnglish, "CML, partial credit model"},
      {RaschModel::kRatingScale, Language::kEnglish, "CML, rating scale model"},
      {RaschModel::kPartialCredit, Language::kItalian, "CML, modello a crediti parziali"},
      {RaschModel::kRatingScale, Language::kItalian, "CML, modello a scala di valutazione"},
      {RaschModel::kRasch, Language::kEnglish, "CML"},
  };
  for (const Case& c : cases) {
    ReportInput in = testing::PcmdatSample(c.language);
    // Only the model changes while the data stay the same, so any difference in the line comes
    // from the model.
    in.Model = c.model;
    const std::string page = HtmlReport(in);
    // The closing tags are part of both needles, so nothing may follow the line. Without them
    // "CML" would also match the longer lines, and the last case would prove nothing.
    EXPECT_NE(page.find("<small>" + c.line + "</small>"), std::string::npos) << c.line;
    EXPECT_NE(page.find("<b>" + c.line + "</b></p>"), std::string::npos) << c.line;
  }
}

// pcmdat's item table: a column per threshold, each with eRm's value and
// standard error, "!" on the disordered ones, the order in words.
TEST(HtmlReportTest, TheItemTableHoldsTheThresholds) {
  const ReportInput in = testing::PcmdatSample(Language::kEnglish);
  const std::string page = HtmlReport(in);
  ExpectWellFormed(page, "pcmdat");
  const std::string items = Section(page, "items");
  // The bytes CF 84 are the Greek letter tau. The literal is split after them because a hex escape
  // takes in all hex digits that follow, and the digit of the heading would become part of it.
  for (const char* head : {"\xCF\x84"
                           "1 (SE)",
                           "\xCF\x84"
                           "2 (SE)",
                           "\xCF\x84"
                           "3 (SE)"}) {
    EXPECT_NE(items.find(std::string("<th>") + head + "</th>"), std::string::npos) << head;
  }
  // No item has more than three thresholds, so there must be no heading for a fourth.
  EXPECT_EQ(items.find("\xCF\x84"
                       "4"),
            std::string::npos);
  // Item 1: -0.30 (0.62), then -0.64 (0.59) below it, disordered, then
  // 1.27 (0.79).
  EXPECT_NE(items.find("<td>-0.30 <small>(0.62)</small></td><td class=\"disordered\" "
                       "data-disordered=\"true\">-0.64 <small>(0.59)</small> !</td><td>1.27 "
                       "<small>(0.79)</small></td>"),
            std::string::npos);
  // Item 7 has two thresholds, its third cell empty, and is in order: its
  // status says nothing of disorder.
  const std::size_t row7 = items.find("<tr data-item=\"7\">");
  // Cuts out this one row so that a cell of another item cannot satisfy the searches.
  const std::string seven = items.substr(row7, items.find("</tr>", row7) - row7);
  EXPECT_NE(seven.find("<td>-0.85 <small>(0.50)</small></td><td>1.15 <small>(0.65)</small></td>"
                       "<td></td>"),
            std::string::npos);
  // The cell closes right after the word, which leaves no room for the label that disordered items
  // get there.
  EXPECT_NE(seven.find("data-item-status=\"estimated\">estimated</td>"), std::string::npos);
  EXPECT_EQ(Count(items,
                  "<br/><span class=\"disordered-label\" data-disordered=\"true\">! "
                  "disordered</span></td>"),
            5u);                                                           // items 1, 3, 4, 5, 6
  EXPECT_NE(items.find("<td>0.11</td><td>0.25</td>"), std::string::npos);  // item 1's location
  // Item 1's infit and outfit, each with its standardized value.
  EXPECT_NE(items.find("<td>0.99 <small>(0.03)</small></td><td>0.93 <small>(-0.14)</small></td>"),
            std::string::npos);
}

TEST(HtmlReportTest, TheCategoryTableHasARowPerCategoryWithItsFlags) {
  ReportInput in = testing::PcmdatSample(Language::kEnglish);
  // Index 6 and index 2 are item 7 and its category 2, the row looked up at the end: items count
  // from 1, categories from 0.
  in.Items[6].Categories[2].Count = 0;  // unused, for the flag
  // The flags are taken from the catalogue, so a change of wording there does not break the test.
  const ReportLabels& l = CatalogueOf(in.Language).Report;
  const std::string page = HtmlReport(in);
  const std::string categories = Section(page, "categories");
  std::size_t rows = 0;
  for (const ReportItem& item : in.Items) rows += item.Categories.size();
  EXPECT_EQ(Count(categories, "<tr data-item="), rows);
  // Six items with four categories and item 7 with three make 27. The fixed number keeps the check
  // above from passing on an input without categories.
  EXPECT_EQ(rows, 27u);
  // Item 2, category 2: 5 answers, eRm's mean ability -0.46 below category
  // 1's 0.08, threshold 2 in order.
  const std::size_t at = categories.find("<tr data-item=\"2\" data-category=\"2\">");
  // If the row is not there, its position is npos and substr throws, so the test fails instead of
  // searching an empty row.
  const std::string row = categories.substr(at, categories.find("</tr>", at) - at);
  EXPECT_NE(row.find("<td>2</td><td>5</td><td>-0.46</td>"), std::string::npos) << row;
  EXPECT_NE(row.find(EscapeMarkup(l.FlagAverage)), std::string::npos) << row;
  EXPECT_EQ(row.find(l.DisorderedMark), std::string::npos) << row;
  // Item 1, category 2: the disordered threshold into it; not category 1.
  const std::size_t at0 = categories.find("<tr data-item=\"1\" data-category=\"1\">");
  const std::string row0 = categories.substr(at0, categories.find("</tr>", at0) - at0);
  EXPECT_EQ(row0.find(EscapeMarkup(l.DisorderedMark)), std::string::npos) << row0;
  const std::size_t at1 = categories.find("<tr data-item=\"1\" data-category=\"2\">");
  const std::string row1 = categories.substr(at1, categories.find("</tr>", at1) - at1);
  // Threshold 2 leads from category 1 into category 2, so its mark belongs to the row of the
  // category it leads into.
  EXPECT_NE(row1.find(EscapeMarkup(l.DisorderedMark)), std::string::npos);
  const std::size_t at7 = categories.find("<tr data-item=\"7\" data-category=\"2\">");
  const std::string row7 = categories.substr(at7, categories.find("</tr>", at7) - at7);
  EXPECT_NE(row7.find(l.FlagUnused), std::string::npos) << row7;
}

TEST(HtmlReportTest, OrderedCategoriesInItalian) {
  // Relies on the order of the standard samples; the language check below stops the test if
  // another language's sample takes this place.
  const ReportInput in = testing::MakeSample(testing::StandardSamples()[12]);
  ASSERT_EQ(in.Language, Language::kItalian);
  const std::string page = HtmlReport(in);
  ExpectWellFormed(page, "pcm_40_it");
  EXPECT_NE(page.find("<h2>Curve di probabilit\xC3\xA0 delle categorie</h2>"), std::string::npos);
  EXPECT_NE(page.find("<h2>Categorie</h2>"), std::string::npos);
  EXPECT_NE(page.find("! disordinate"), std::string::npos);
  EXPECT_NE(page.find("<th>Posizione</th>"), std::string::npos);
  EXPECT_NE(page.find(">Posizione (logit)</text>"), std::string::npos);  // the fit's axis
  EXPECT_EQ(Count(page, "class=\"category-chart"), 40u);
}

TEST(HtmlReportTest, OrderedItemNamesAreEscapedEverywhere) {
  ReportInput in = testing::PcmdatSample(Language::kEnglish);
  // Item 3 gets the name with markup and a bad byte, which must come out the same in the item
  // table, the category table and the curves.
  in.Items[2].Name = "<b>&\"x\" \xFF";
  const std::string page = HtmlReport(in);
  ExpectWellFormed(page, "names");
  const std::string escaped = "&lt;b&gt;&amp;&quot;x&quot; \xEF\xBF\xBD";
  EXPECT_NE(Section(page, "items").find("<td class=\"text\">" + escaped + "</td>"),
            std::string::npos);
  // The category table repeats the name in each row of the item, and item 3 has four categories.
  EXPECT_EQ(Count(Section(page, "categories"), "<td class=\"text\">" + escaped + "</td>"), 4u);
  EXPECT_NE(Section(page, "category-curves").find("item 3 " + escaped), std::string::npos);
  EXPECT_EQ(page.find("<b>&"), std::string::npos);
}

// The classes of the ordered categories' parts are all used and all styled.
TEST(HtmlReportTest, TheOrderedCategoriesClassesAreStyled) {
  ReportInput in = testing::PcmdatSample(Language::kEnglish);
  // The eighth item is a copy of the last, changed to one with a single category and no measure or
  // thresholds, so that the page also has an item without curves to style.
  in.Items.push_back(in.Items.back());
  in.Items.back().Number = 8;
  in.Items.back().Status = ReportItemStatus::kOneCategory;
  in.Items.back().Measure.reset();
  in.Items.back().Thresholds.clear();
  const std::string page = HtmlReport(in);
  const std::string sheet = page.substr(0, page.find("</style>"));
  std::vector<std::string> used;  // every class of every element
  // The sheet is cut from the start of the page, so its size is also the position where the search
  // for used classes begins.
  for (std::size_t at = page.find("class=\"", sheet.size()); at != std::string::npos;
       at = page.find("class=\"", at + 1)) {
    // Reading from a stream splits the list at white space, so an element with several classes
    // adds each of them.
    std::istringstream names(page.substr(at + 7, page.find('"', at + 7) - at - 7));
    for (std::string one; names >> one;) used.push_back(one);
  }
  for (const char* name :
       {"category-chart",   "category-curve", "curve-0",        "curve-1",        "curve-2",
        "curve-3",          "threshold-mark", "threshold-line", "disordered",     "disordered-flag",
        "threshold-tick",   "threshold-span", "curve-name",     "curve-location", "curve-note",
        "disordered-label", "curves",         "curves-legend",  "wide",           "flagged",
        "curve-label",      "aside"}) {
    EXPECT_NE(sheet.find(std::string(".") + name), std::string::npos) << name;
    EXPECT_NE(std::find(used.begin(), used.end(), name), used.end()) << name << " is not used";
  }
}

// Thresholds and category statistics that are not finite are dashes in the
// tables, and an item with one draws no curves; a threshold far out is drawn
// at the edge.
TEST(HtmlReportTest, OrderedValuesThatAreNotFiniteNeverShow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ReportInput in = testing::PcmdatSample(Language::kEnglish);
  in.Items[0].Thresholds[1] = nan;
  in.Items[1].Thresholds[2] = inf;
  in.Items[1].ThresholdSe[2] = inf;
  // Finite but far off the scale: unlike the two items before it, this one keeps its curves.
  in.Items[2].Thresholds[0] = -1e6;
  // The values from here on do not decide whether curves are drawn below; they are there for the
  // scan for "nan" and "inf" in ExpectWellFormed.
  in.Items[3].Categories[1].AverageMeasure = nan;
  in.Items[3].Categories[2].InfitMsq = -inf;
  in.Items[4].Measure = nan;
  const std::string page = HtmlReport(in);
  ExpectWellFormed(page, "not finite");
  const std::string curves = Section(page, "category-curves");
  EXPECT_NE(curves.find("class=\"category-chart aside\" data-item=\"1\""), std::string::npos);
  EXPECT_NE(curves.find("class=\"category-chart aside\" data-item=\"2\""), std::string::npos);
  // The quote right after the class name shows that "aside" was not added, while items 1 and 2
  // above must have it.
  EXPECT_NE(curves.find("class=\"category-chart\" data-item=\"3\""), std::string::npos);
}

// A grouping of the subjects: two groups, item 2 flagged.
ReportDif TwoGroups() {
  ReportDif dif;
  dif.Column = "sex";
  // The second name holds markup to test escaping. 15 and 14 subjects with 1 ungrouped make the 30
  // of the sample this is attached to.
  dif.Groups = {{"F", 15}, {"M <m>", 14}};
  dif.Ungrouped = 1;
  dif.LrStatistic = 9.1, dif.LrDf = 4, dif.LrP = 0.06;
  for (int j = 1; j <= 5; ++j) {
    ReportDifItem item;
    item.Number = j;
    // The first group's measures run from -1 to 1 in steps of 0.5. Only item 2 is shifted, so its
    // two groups stand at -0.5 and 0.4.
    const double d = -1 + 0.5 * (j - 1), shift = j == 2 ? 0.9 : 0.0;
    item.Groups = {{d, 0.3}, {d + shift, 0.3}};
    // The contrast is the second group's measure minus the first's, so it is 0.9 for item 2 and 0
    // for the others.
    item.Focal = {{.Contrast = shift,
                   .Se = 0.42,
                   .HolmP = j == 2 ? 0.02 : 1.0,
                   .Ets = j == 2 ? EtsClass::kB : EtsClass::kA}};
    item.HolmP = item.Focal[0].HolmP;
    item.Flagged = j == 2;
    // Takes the standard error from item 4's second group, so that one of the ten pairs of item
    // and group cannot be drawn with an interval.
    item.Groups[1].Se = j == 4 ? std::nullopt : item.Groups[1].Se;
    dif.Items.push_back(item);
  }
  return dif;
}

TEST(HtmlReportTest, AGroupingAddsTheDifSection) {
  for (const Language language : {Language::kEnglish, Language::kItalian}) {
    ReportInput input =
        MakeSample({.name = "dif", .language = language, .items = 5, .subjects = 30});
    // The page is rendered first without a grouping, to show that both the section and its style
    // rules appear only when one is set.
    const std::string plain = HtmlReport(input);
    EXPECT_EQ(Count(plain, "id=\"dif\""), 0u);
    EXPECT_EQ(Count(plain, "dif-"), 0u);  // neither the section nor its styles
    input.Dif = TwoGroups();
    const std::string page = HtmlReport(input);
    ExpectWellFormed(page, "dif");
    EXPECT_EQ(Count(page, "<section id=\"dif\">"), 1u);
    EXPECT_EQ(testing::SvgFragments(page).size(), 4u);  // the map, the fit, the information, DIF
    // A mark per item and group with a measure and its SE: item 4 has no
    // SE in the second group.
    EXPECT_EQ(Count(page, "<g class=\"dif-mark\""), 9u);
    // The flag belongs to the item, not to its groups, so item 2 has one although it has two
    // marks.
    EXPECT_EQ(Count(page, "class=\"dif-flag\" data-item=\"2\""), 1u);
    EXPECT_NE(page.find(CatalogueOf(language).Report.DifTitle), std::string::npos);
    // The group name must not appear unescaped anywhere on the page.
    EXPECT_EQ(page.find("M <m>"), std::string::npos);
    // Every class of the section is styled as the markup spells it.
    const std::string sheet = page.substr(0, page.find("</style>"));
    for (const char* css : {".dif-flagged-row", ".dif-stripe", ".dif-interval", ".dif-g0",
                            ".dif-g1", ".dif-label", ".dif-flag", ".dif-wide", ".dif-focal"}) {
      EXPECT_NE(sheet.find(css), std::string::npos) << css;
    }
  }
}

}  // namespace
}  // namespace prox
