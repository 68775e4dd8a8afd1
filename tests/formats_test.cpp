// One data set in every format prox reads: the classic file (complete
// answers only), CSV, TSV and the statistical packages' files (.sav, .zsav,
// .por, .dta, .sas7bdat), written by their own writers. Every format gives
// the same item table, person table and summary with either method, the
// same identifiers and the same item names (a header's names, the packages'
// variable labels); with complete answers the listing is the same byte for
// byte across them all, and with answers missing (NA in CSV, an empty field
// in TSV, the system-missing value in the packages) none is written.
#include <random>

#include <gtest/gtest.h>

#include "program_harness.h"
#include "support/statistical_files.h"

namespace prox::testing {
namespace {

// -1 marks a missing answer.
struct Data {
  std::vector<std::string> Names;  // the items' names
  std::vector<std::string> Ids;    // as the tables hold them
  bool NumericIds = false;         // the packages store them as numbers
  std::vector<std::vector<int>> Answers;
  std::vector<std::int64_t> ListingCodes;  // the classic format's codes
};

// Subjects of several abilities, some with every item wrong or right. With
// `missing`, about one answer in eight is missing, and one subject answers
// nothing. Numeric identifiers are codes; text ones ("P001") are not, and
// the listing codes the subjects by their rows.
Data MakeData(std::size_t subjects, std::size_t items, bool numeric_ids, bool missing,
              unsigned seed) {
  std::mt19937 random(seed);
  Data data;
  data.NumericIds = numeric_ids;
  for (std::size_t j = 1; j <= items; ++j) {
    data.Names.push_back("Item " + std::to_string(j) + (j % 2 == 0 ? " (sums)" : " - reading"));
  }
  for (std::size_t s = 0; s < subjects; ++s) {
    const unsigned ability = random() % 14;
    std::vector<int> row;
    for (std::size_t j = 0; j < items; ++j) {
      const int answer = random() % 13 < ability ? 1 : 0;
      row.push_back(missing && (random() % 8 == 0 || s == 5) ? -1 : answer);
    }
    data.Answers.push_back(row);
    if (numeric_ids) {
      data.Ids.push_back(std::to_string(7 * s + 100));
      data.ListingCodes.push_back(static_cast<std::int64_t>(7 * s + 100));
    } else {
      std::string id = std::to_string(1 + s);
      while (id.size() < 3) id.insert(id.begin(), '0');
      data.Ids.push_back("P" + id);
      data.ListingCodes.push_back(static_cast<std::int64_t>(s + 1));
    }
  }
  return data;
}

std::string Classic(const Data& data) {
  std::string out;
  for (std::size_t s = 0; s < data.Answers.size(); ++s) {
    out += std::to_string(data.ListingCodes[s]);
    for (int a : data.Answers[s]) {
      out += ' ';
      out += std::to_string(a);
    }
    out += "\n";
  }
  return out;
}

// A table with a header; a missing answer is `missing`.
std::string Table(const Data& data, char delimiter, const std::string& missing) {
  const std::string d(1, delimiter);
  std::string out = "id";
  for (const std::string& name : data.Names) out += d + name;
  out += "\r\n";
  for (std::size_t s = 0; s < data.Answers.size(); ++s) {
    out += data.Ids[s];
    for (int a : data.Answers[s]) out += d + (a < 0 ? missing : std::to_string(a));
    out += "\r\n";
  }
  return out;
}

// The variables are id, q1, q2, ... and the items' names their labels.
std::string Package(const Data& data, PackageFile format) {
  std::vector<PackageVariable> variables;
  variables.push_back(data.NumericIds ? PackageVariable("id") : PackageVariable("id").AsText());
  for (std::size_t j = 0; j < data.Names.size(); ++j) {
    std::string name = "q";
    name += std::to_string(j + 1);
    variables.emplace_back(name, data.Names[j]);
  }
  std::vector<std::vector<PackageCell>> rows;
  for (std::size_t s = 0; s < data.Answers.size(); ++s) {
    std::vector<PackageCell> row;
    if (data.NumericIds) {
      row.emplace_back(static_cast<double>(data.ListingCodes[s]));
    } else {
      row.emplace_back(data.Ids[s]);
    }
    for (int a : data.Answers[s]) {
      if (a < 0) {
        row.emplace_back(SystemMissing{});
      } else {
        row.emplace_back(static_cast<double>(a));
      }
    }
    rows.push_back(row);
  }
  return WritePackageFile(format, variables, rows);
}

struct Format {
  const char* File;
  PackageFile Package;  // for the packages' files
  bool IsPackage;
};

const Format kFormats[] = {
    {"data.csv", PackageFile::kSav, false},          {"data.tsv", PackageFile::kSav, false},
    {"data.sav", PackageFile::kSav, true},           {"data.zsav", PackageFile::kZsav, true},
    {"data.por", PackageFile::kPor, true},           {"data.dta", PackageFile::kDta, true},
    {"data.sas7bdat", PackageFile::kSas7bdat, true},
};

std::string Bytes(const Data& data, const Format& format) {
  if (format.IsPackage) return Package(data, format.Package);
  const bool tabs = std::string(format.File) == "data.tsv";
  return tabs ? Table(data, '\t', "") : Table(data, ',', "NA");
}

const char* const kMethods[] = {"prox", "cml"};

// What a run leaves: its console, its listing ("" when none) and its
// results files.
struct Outputs {
  ProgramResult Result;
  bool HasListing = false;
  std::string Listing, Items, Persons, Summary;
};

Outputs Run(const ScratchDir& dir, std::vector<std::string> args, const std::string& method) {
  args.insert(args.end(), {"/E", "--method", method, "--item-table", "items.csv", "--person-table",
                           "persons.csv", "--summary", "summary.json"});
  Outputs outputs;
  outputs.Result = RunProgram(dir, args, "");
  outputs.HasListing = dir.Exists("DATA.LIS");
  outputs.Listing = dir.Read("DATA.LIS");
  outputs.Items = dir.Read("items.csv");
  outputs.Persons = dir.Read("persons.csv");
  outputs.Summary = dir.Read("summary.json");
  return outputs;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A results table without one of its columns (named by the header), and
// that column's values; the tables here hold no quoted fields.
std::pair<std::string, std::vector<std::string>> WithoutColumn(const std::string& table,
                                                               const std::string& column) {
  std::string rest;
  std::vector<std::string> values;
  std::size_t index = std::string::npos;
  for (const std::string& line : Lines(table)) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
      const std::size_t comma = line.find(',', at);
      fields.push_back(line.substr(at, comma - at));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    if (index == std::string::npos) {
      for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k] == column) index = k;
      }
      if (index == std::string::npos) return {table, {}};
    }
    values.push_back(fields[index]);
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
    std::string joined;
    for (std::size_t k = 0; k < fields.size(); ++k) joined += (k == 0 ? "" : ",") + fields[k];
    rest += joined + "\n";
  }
  return {rest, values};
}

// The summary's line that names the data file, taken out and checked.
std::string WithoutDataFile(const std::string& summary, const std::string& file,
                            const std::string& what) {
  std::string rest;
  bool named = false;
  for (const std::string& line : Lines(summary)) {
    if (line.find("\"data_file\":") != std::string::npos) {
      EXPECT_EQ(line, "  \"data_file\": \"" + file + "\",") << what;
      named = true;
    } else {
      rest += line + "\n";
    }
  }
  EXPECT_TRUE(named) << what;
  return rest;
}

// The summary without its item names (a list across lines).
std::string WithoutItemNames(const std::string& summary) {
  std::string rest;
  bool inside = false;
  for (const std::string& line : Lines(summary)) {
    if (line.find("\"item_names\": [") != std::string::npos) {
      inside = line.find(']') == std::string::npos;
      continue;
    }
    if (inside) {
      inside = line.find(']') == std::string::npos;
      continue;
    }
    rest += line + "\n";
  }
  return rest;
}

void ExpectWellRun(const Outputs& outputs, const std::string& what) {
  EXPECT_EQ(outputs.Result.exit_code, 0) << what << "\n" << outputs.Result.out;
  EXPECT_FALSE(outputs.Items.empty()) << what;
  EXPECT_FALSE(outputs.Persons.empty()) << what;
  EXPECT_FALSE(outputs.Summary.empty()) << what;
}

// The results and the listing of every table format against the CSV's;
// with complete answers, also the classic file's.
void ExpectTheSameInEveryFormat(const Data& data, bool complete, const std::string& what) {
  for (const char* method : kMethods) {
    const std::string run = what + ", " + method;
    std::vector<Outputs> outputs;
    for (const Format& format : kFormats) {
      ScratchDir dir;
      dir.Write(format.File, Bytes(data, format));
      outputs.push_back(Run(dir, {"--data", format.File}, method));
      ExpectWellRun(outputs.back(), run + ", " + format.File);
      EXPECT_EQ(outputs.back().HasListing, complete) << run << ", " + std::string(format.File);
    }
    const Outputs& csv = outputs[0];
    // The identifiers and names as the data hold them.
    const auto [csv_persons, ids] = WithoutColumn(csv.Persons, "id");
    std::vector<std::string> expected_ids = {"id"};
    expected_ids.insert(expected_ids.end(), data.Ids.begin(), data.Ids.end());
    EXPECT_EQ(ids, expected_ids) << run;
    const auto [csv_items, names] = WithoutColumn(csv.Items, "name");
    std::vector<std::string> expected_names = {"name"};
    expected_names.insert(expected_names.end(), data.Names.begin(), data.Names.end());
    EXPECT_EQ(names, expected_names) << run;
    const std::string csv_summary = WithoutDataFile(csv.Summary, kFormats[0].File, run);
    for (std::size_t k = 1; k < outputs.size(); ++k) {
      const std::string file = kFormats[k].File;
      EXPECT_EQ(outputs[k].Items, csv.Items) << run << ", " << file << ": the item table";
      EXPECT_EQ(outputs[k].Persons, csv.Persons) << run << ", " << file << ": the person table";
      EXPECT_EQ(WithoutDataFile(outputs[k].Summary, file, run), csv_summary)
          << run << ", " << file << ": the summary";
      EXPECT_EQ(outputs[k].Listing, csv.Listing) << run << ", " << file << ": the listing";
    }
    if (!complete) continue;
    // The classic file: the same listing byte for byte, and the same
    // results but for the names and identifiers it cannot hold.
    ScratchDir dir;
    dir.Write("data.txt", Classic(data));
    const Outputs classic =
        Run(dir,
            {"--data", "data.txt", "--subjects", std::to_string(data.Answers.size()), "--items",
             std::to_string(data.Names.size())},
            method);
    ExpectWellRun(classic, run + ", classic");
    EXPECT_FALSE(csv.Listing.empty()) << run;
    EXPECT_EQ(classic.Listing, csv.Listing) << run << ", classic: the listing";
    EXPECT_EQ(WithoutColumn(classic.Items, "name").first, csv_items) << run << ", classic";
    EXPECT_EQ(WithoutColumn(classic.Persons, "id").first, csv_persons) << run << ", classic";
    EXPECT_EQ(WithoutItemNames(WithoutDataFile(classic.Summary, "data.txt", run)),
              WithoutItemNames(csv_summary))
        << run << ", classic: the summary";
  }
}

TEST(FormatsTest, CompleteAnswersGiveTheSameListingAndResultsInEveryFormat) {
  ExpectTheSameInEveryFormat(MakeData(90, 9, true, false, 20261226), true, "numbered");
  ExpectTheSameInEveryFormat(MakeData(70, 7, false, false, 31), true, "P001");
}

TEST(FormatsTest, MissingAnswersGiveTheSameResultsInEveryFormat) {
  ExpectTheSameInEveryFormat(MakeData(120, 10, true, true, 5), false, "numbered");
  ExpectTheSameInEveryFormat(MakeData(80, 8, false, true, 77), false, "P001");
}

}  // namespace
}  // namespace prox::testing
