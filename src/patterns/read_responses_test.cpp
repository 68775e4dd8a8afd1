#include "patterns/read_responses.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "base/runtime_error.h"
#include "patterns/token_reader.h"
#include "support/fake_file_system.h"
#include "system/posix_file_system.h"
#include "system/signals.h"

namespace prox {
namespace {

std::vector<std::string> Lines(const PatternSet& set) {
  std::vector<std::string> out;
  std::size_t k = 0;
  for (const PatternNode& node : set.PatternList) {
    out.push_back(FormatPatternLine(node, ++k, set.ItemCount));
  }
  return out;
}

// Five items, seven subjects: 9 has every item wrong, 3 and 11 every item
// right; the other four make two patterns.
TEST(ReadRecordsTest, FiveItemExample) {
  Workers workers(8);
  const std::string data =
      "5 0 0 0 0 1\n12 0 1 0 0 1\n3 1 1 1 1 1\n40 0 1 0 0 1\n"
      "9 0 0 0 0 0\n7 0 1 0 0 1\n11 1 1 1 1 1\n";
  TokenReader tokens(data);
  const PatternSet set = ReadRecords(workers, tokens, 7, 5);
  EXPECT_EQ(set.SubjectCount, 7u);
  EXPECT_EQ(set.ItemCount, 5u);
  EXPECT_EQ(set.ValidCount, 4u);
  EXPECT_EQ(set.AllWrongCodes, " 9");
  EXPECT_EQ(set.AllRightCodes, " 3 11");
  EXPECT_EQ(Lines(set), (std::vector<std::string>{"  1  00001       1    1 - 5",
                                                  "  2  01001       2    3 - 12 40 7"}));
}

// Missing records read as code 0 with every item wrong, and are counted
// (their codes are not kept); records beyond the count are not read; any
// value but 0 is a right answer.
TEST(ReadRecordsTest, ShortLongAndOddValues) {
  Workers workers(8);
  const std::vector<std::string> two_subjects = {"  1  01          1    1 - 2",
                                                 "  2  10          1    1 - 1"};
  struct Case {
    std::string data;
    std::uint32_t subjects, items;
    std::string all_wrong, all_right;
    std::uint32_t missing, all_wrong_count, all_right_count;
    std::vector<std::string> lines;
  } cases[] = {
      // The third subject is missing: code 0, every item wrong.
      {"1 1\n0\t2 0 1", 3, 2, "", "", 1, 1, 0, two_subjects},
      // A record cut short is read, its missing answers wrong.
      {"1 1 0\n2 0 1\n7", 4, 2, " 7", "", 1, 2, 0, two_subjects},
      // What follows the second record is not read.
      {"1 1 0\r\n2 0 1\r\nnot numbers", 2, 2, "", "", 0, 0, 0, two_subjects},
      {"300 256 0\n-1 -1 0\n$FF 2 0\n",
       3,
       2,
       "",
       "",
       0,
       0,
       0,
       {"  1  10          1    3 - 300 -1 255"}},
      // One item: every subject is extreme.
      {"1 0\n2 1\n", 2, 1, " 1", " 2", 0, 1, 1, {}},
      {"", 5, 3, "", "", 5, 5, 0, {}},
  };
  for (const Case& c : cases) {
    TokenReader tokens(c.data);
    const PatternSet set = ReadRecords(workers, tokens, c.subjects, c.items);
    EXPECT_EQ(set.AllWrongCodes, c.all_wrong) << c.data;
    EXPECT_EQ(set.AllRightCodes, c.all_right) << c.data;
    EXPECT_EQ(set.Notes.MissingRecords, c.missing) << c.data;
    EXPECT_EQ(set.AllWrongCount, c.all_wrong_count) << c.data;
    EXPECT_EQ(set.AllRightCount, c.all_right_count) << c.data;
    EXPECT_EQ(set.ValidCount, c.subjects - c.all_wrong_count - c.all_right_count) << c.data;
    EXPECT_EQ(Lines(set), c.lines) << c.data;
  }
}

// Counts past 65535 and up to 2147483647, far beyond the data: the records
// missing cost nothing, neither time nor memory, and only the records read
// are kept.
TEST(ReadRecordsTest, CountsFarBeyondTheDataAreCountedNotKept) {
  Workers workers(8);
  const std::string data = "5 0 1 1\n6 1 1 1\n7 1 0 0\n";
  for (const std::uint32_t subjects : {70000u, 2000000000u, 2147483647u}) {
    TokenReader tokens(data);
    const PatternSet set = ReadRecords(workers, tokens, subjects, 3, {.Subjects = true});
    EXPECT_EQ(set.SubjectCount, subjects);
    EXPECT_EQ(set.Notes.MissingRecords, subjects - 3);
    EXPECT_EQ(set.AllWrongCount, subjects - 3);
    EXPECT_EQ(set.AllRightCount, 1u);
    EXPECT_EQ(set.ValidCount, 2u);
    EXPECT_EQ(set.AllWrongCodes, "");
    EXPECT_EQ(set.AllRightCodes, " 6");
    EXPECT_EQ(set.Subjects.size(), 3u) << subjects;
    EXPECT_EQ(Lines(set), (std::vector<std::string>{"  1  100         1    1 - 7",
                                                    "  2  011         2    1 - 5"}));
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kB at the peak";
}

// More than 65535 items: the patterns are kept whole and in key order.
TEST(ReadRecordsTest, ManyItems) {
  Workers workers(8);
  constexpr std::uint32_t kItems = 70001;
  std::string data;
  std::vector<std::string> responses;
  for (const std::size_t right : {70000u, 3u, 69999u, 3u}) {
    std::string row(kItems, '0');
    for (std::size_t j = 0; j < right; ++j) row[(j * 7919) % kItems] = '1';
    data += std::to_string(responses.size() + 1);
    for (const char r : row) (data += ' ') += r;
    data += '\n';
    responses.push_back(row);
  }
  TokenReader tokens(data);
  const PatternSet set = ReadRecords(workers, tokens, 4, kItems);
  EXPECT_EQ(set.ValidCount, 4u);
  const std::vector<std::string> lines = Lines(set);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  1  " + responses[1] + "   " + "  3    2 - 2 4");
  EXPECT_EQ(lines[1], "  2  " + responses[2] + "   " + "69999    1 - 3");
  EXPECT_EQ(lines[2], "  3  " + responses[0] + "   " + "70000    1 - 1");
}

TEST(ReadRecordsTest, BadTokenRaises106) {
  Workers workers(8);
  TokenReader tokens(std::string_view("1 0 1\n2 1 x\n"));
  try {
    ReadRecords(workers, tokens, 2, 2);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kInvalidNumericFormat);
  }
}

// The data file through the file system: read whole, or the run-time error
// of the call that failed, with the descriptor given back either way.
TEST(ReadResponsesTest, ThroughTheFileSystem) {
  Workers workers(8);
  struct Case {
    const char* what;
    FileCall call;  // the call that fails; kUnlink for none
    int error;
    int number;
    ErrorSite site;
  } cases[] = {
      {"no fault", FileCall::kUnlink, 0, 0, ErrorSite::kDataFileOpen},
      {"open refused", FileCall::kOpen, EACCES, kAccessDenied, ErrorSite::kDataFileOpen},
      {"no descriptor left", FileCall::kOpen, EMFILE, kTooManyOpenFiles, ErrorSite::kDataFileOpen},
      {"a failed mapping", FileCall::kMap, EIO, kDiskReadError, ErrorSite::kDataFileRead},
      {"a failed close", FileCall::kClose, EIO, kDiskReadError, ErrorSite::kDataFileClose},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("dati.txt", "1 0 1\n2 1 0\n3 1 1\n");
    if (c.error != 0) fs.Fail(c.call, c.error);
    try {
      const PatternSet set = ReadResponses(fs, workers, "dati.txt", 3, 2);
      EXPECT_EQ(c.number, 0) << c.what << ": read";
      EXPECT_EQ(set.ValidCount, 2u) << c.what;
      EXPECT_EQ(set.AllRightCodes, " 3") << c.what;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.number) << c.what;
      EXPECT_EQ(e.site(), c.site) << c.what;
    }
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
    EXPECT_EQ(fs.mapped_windows(), 0u) << c.what;
  }
}

std::string LinesNote(const RecordLines& lines) {
  return " lines " + std::to_string(lines.WrongLines) + " " + std::to_string(lines.FirstWrongLine);
}

// Everything a reading gives, as text: the counts, the codes set aside,
// the notes, the pattern lines and the subjects; or the error raised.
std::string Outcome(const std::function<PatternSet()>& read) {
  Workers workers(8);
  std::ostringstream out;
  try {
    const PatternSet set = read();
    out << "subjects " << set.SubjectCount << " items " << set.ItemCount << " valid "
        << set.ValidCount << "\nall wrong" << set.AllWrongCodes << "\nall right"
        << set.AllRightCodes << "\nset aside " << set.AllWrongCount << " " << set.AllRightCount
        << "\nmissing " << set.Notes.MissingRecords << " remain " << set.Notes.ValuesRemain
        << " other " << set.Notes.OtherAnswers << " first " << set.Notes.FirstOtherAnswer
        << LinesNote(set.Notes.Lines) << "\n";
    for (const std::string& line : Lines(set)) out << line << "\n";
    for (const SubjectRecord& s : set.Subjects) {
      out << s.Code << ':' << s.RawScore << ':' << s.Pattern << ' ';
    }
  } catch (const RuntimeError& e) {
    out << "error " << e.number() << " at site " << static_cast<int>(e.site());
  }
  return out.str();
}

std::string OneThread(std::string_view bytes, std::uint32_t subjects, std::uint32_t items,
                      bool keep) {
  Workers workers(8);
  return Outcome([&] {
    TokenReader tokens(bytes);
    return ReadRecords(workers, tokens, subjects, items, {.Subjects = keep, .RecordLines = true});
  });
}

std::string InParallel(std::string_view bytes, std::uint32_t subjects, std::uint32_t items,
                       bool keep, const ReadingPlan& plan) {
  Workers workers(8);
  return Outcome([&] {
    return ReadRecordsInParallel(workers, bytes, subjects, items,
                                 {.Subjects = keep, .RecordLines = true}, plan);
  });
}

std::string Shown(const ReadingPlan& plan) {
  std::ostringstream out;
  out << plan.Parts << " parts, chunks of " << plan.ChunkSize << ", pieces of " << plan.PieceSize
      << " from multiples of " << plan.Alignment;
  return out.str();
}

// Plans of 1, 2, 3 and 8 parts, with chunks and pieces of sizes that put
// their edges everywhere in small files, and the defaults.
std::vector<ReadingPlan> Plans() {
  std::vector<ReadingPlan> plans;
  const std::size_t pieces[][2] = {{1, 1}, {2, 4}, {7, 3}, {40, 16}, {1u << 28, 1u << 16}};
  for (std::size_t parts : {1u, 2u, 3u, 8u}) {
    for (std::size_t chunk : {1u, 3u, 7u, 1u << 18}) {
      for (const auto& piece : pieces) plans.push_back({parts, chunk, piece[0], piece[1]});
    }
  }
  plans.push_back({2, 64, 5, 1});
  plans.push_back(ReadingPlan{});
  return plans;
}

// A data file of `records` records of a code and `items` answers: mostly
// "0" and "1" between single blanks, one record a line; with odd values,
// signs, hexadecimal, long tokens and other separators sprinkled in.
std::string Generated(std::mt19937& random, std::uint32_t records, std::uint32_t items) {
  const char* const odd_values[] = {"2", "-1", "$FF", "+1", "00", "-0", "$0", "7"};
  const std::string separators[] = {"  ", "\t", "\r\n", "\n\n", std::string("\0", 1)};
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  std::string data;
  for (std::uint32_t r = 0; r < records; ++r) {
    if (chance(5)) {
      data += "0000000000000000000000000000000000000000000000012";  // past 32 bytes
    } else {
      data += std::to_string(static_cast<int>(random() % 2000) - 100);
    }
    const int right = static_cast<int>(random() % 101);  // this record's share of 1s
    for (std::uint32_t j = 0; j < items; ++j) {
      data += chance(8) ? separators[random() % 5] : " ";
      if (chance(3)) {
        data += odd_values[random() % 8];
      } else {
        data += chance(right) ? '1' : '0';
      }
    }
    data += chance(10) ? " \r\n" : "\n";
  }
  return data;
}

// The parallel reader gives what the one-thread reader gives, on files
// short and long, with 1Ah and bad tokens placed anywhere, in any number of
// parts and chunks of any size, so that tokens straddle every chunk edge.
TEST(ReadRecordsInParallelTest, SameAsOneThread) {
  Workers workers(8);
  std::mt19937 random(20261224);
  int compared = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const std::uint32_t items = 1 + random() % 12;
    const std::uint32_t records = random() % 40;
    std::string data = Generated(random, records, items);
    // Typed counts below, at and above the records the file holds.
    const std::uint32_t subjects = 1 + random() % (records + 10);
    std::ostringstream what;
    what << "trial " << trial;
    if (trial % 4 == 1 && !data.empty()) {
      const std::size_t at = random() % data.size();
      data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), '\x1A');
      what << ", 1Ah at " << at;
    }
    if (trial % 3 == 2 && !data.empty()) {
      const std::size_t at = random() % data.size();
      data = data.substr(0, at) + (trial % 2 == 0 ? " x " : "9999999999") + data.substr(at);
      what << ", bad token at " << at;
    }
    const bool keep = trial % 2 == 0;
    const std::string want = OneThread(data, subjects, items, keep);
    // The lines as the check finds them over the whole file at once.
    LineCheck whole(subjects, items);
    whole.Take(data);
    if (want.find("error") != 0) {
      EXPECT_NE(want.find(LinesNote(whole.Finish()) + "\n"), std::string::npos)
          << what.str() << ", data:\n"
          << data;
    }
    for (const ReadingPlan& plan : Plans()) {
      EXPECT_EQ(InParallel(data, subjects, items, keep, plan), want)
          << what.str() << ": " << subjects << " x " << items << ", " << Shown(plan) << ", data:\n"
          << data;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 60 * (4 * 4 * 5 + 2));
}

// Parts whose patterns are skewed: all the distinct patterns in one part
// and only repeats of them in the others, every pattern in every part, or
// one pattern throughout; the codes of each pattern stay in file order.
TEST(ReadRecordsInParallelTest, SkewedPartsJoinAsOneThread) {
  Workers workers(8);
  std::mt19937 random(14);
  const std::uint32_t items = 9;
  auto row = [&](std::uint32_t code, std::uint32_t pattern) {
    std::string line = std::to_string(code);
    for (std::uint32_t j = 0; j < items; ++j) line += (pattern >> j & 1) != 0 ? " 1" : " 0";
    return line + "\n";
  };
  struct Case {
    const char* what;
    std::function<std::uint32_t(std::uint32_t record)> pattern;
  } cases[] = {
      {"distinct first, repeats after",
       [](std::uint32_t r) { return r < 60 ? r + 1 : r % 60 + 1; }},
      {"repeats first, distinct last",
       [](std::uint32_t r) { return r < 180 ? r % 7 + 1 : r - 180 + 1; }},
      {"every pattern everywhere", [](std::uint32_t r) { return r % 5 + 1; }},
      {"one pattern throughout", [](std::uint32_t) { return 3u; }},
      {"at random", [&](std::uint32_t) { return static_cast<std::uint32_t>(random() % 40 + 1); }},
  };
  for (const Case& c : cases) {
    std::string data;
    for (std::uint32_t r = 0; r < 240; ++r) data += row(r + 1, c.pattern(r));
    for (const bool keep : {false, true}) {
      const std::string want = OneThread(data, 240, items, keep);
      for (std::size_t parts : {1u, 2u, 3u, 8u}) {
        for (const ReadingPlan plan : {ReadingPlan{parts, 7, 40, 16}, ReadingPlan{parts}}) {
          EXPECT_EQ(InParallel(data, 240, items, keep, plan), want)
              << c.what << ", " << Shown(plan);
        }
      }
    }
  }
}

// The cases that decide a rule, each against the one-thread reader.
TEST(ReadRecordsInParallelTest, RulesAtTheEdges) {
  Workers workers(8);
  struct Case {
    const char* what;
    std::string data;
    std::uint32_t subjects, items;
    const char* want_start;  // the outcome begins so
  } cases[] = {
      {"a bad token after the last record raises nothing", "1 0 1\n2 1 0\n3 1 1\nx y", 3, 2,
       "subjects 3"},
      {"a bad token in the last record", "1 0 1\n2 1 0\n3 1 x\n", 3, 2, "error 106"},
      {"a bad token in the first record", "1 x 1\n2 1 0\n3 1 1\n", 3, 2, "error 106"},
      {"bad tokens in every record", "x 0 1\ny 1 0\nz 1 1\n", 3, 2, "error 106"},
      {"a bad token after 1Ah", "1 0 1\n2 1 0\x1Ax\n", 3, 2, "subjects 3"},
      {"1Ah inside a token",
       "1 0 1\n2 1 0\n3 1 1\x1A"
       "1\n",
       3, 2, "subjects 3"},
      {"1Ah first",
       "\x1A"
       "1 0 1\n",
       3, 2, "subjects 3"},
      {"no data at all", "   \n", 4, 3, "subjects 4"},
      {"records missing", "1 0 1\n2 1 0\n", 6, 2, "subjects 6"},
      {"records missing past 65535", "1 0 1\n2 1 0\n", 70000, 2, "subjects 70000"},
      {"two billion records, three in the file", "1 0 1\n2 1 0\n3 1 1\n", 2000000000, 2,
       "subjects 2000000000"},
      {"a record cut short", "1 0 1\n2 1", 3, 2, "subjects 3"},
      {"values remain", "1 0 1\n2 1 0\n3", 2, 2, "subjects 2"},
      {"other answers", "1 2 0\n2 -1 0\n3 $FF 0\n4 0 1\n5 7 1\n", 5, 2, "subjects 5"},
  };
  for (const Case& c : cases) {
    for (const bool keep : {false, true}) {
      const std::string want = OneThread(c.data, c.subjects, c.items, keep);
      EXPECT_EQ(want.rfind(c.want_start, 0), 0u) << c.what << ":\n" << want;
      for (const ReadingPlan& plan : Plans()) {
        EXPECT_EQ(InParallel(c.data, c.subjects, c.items, keep, plan), want)
            << c.what << ", " << Shown(plan);
      }
    }
  }
}

// A file larger than the one-thread reader's mapped window (8 MB), with a
// long token across the window's edge: through the file system, mapped
// whole and read on several threads, it gives what the windows give.
TEST(ReadResponsesTest, LargeFileInParallelAsThroughWindows) {
  Workers workers(8);
  constexpr std::size_t kWindow = 8 << 20;
  std::mt19937 random(8);
  const std::uint32_t items = 200;
  std::string data = Generated(random, 21000, items);
  ASSERT_GT(data.size(), kWindow + 1000);
  // A token of 40 bytes across the edge, after a blank.
  std::size_t at = kWindow - 20;
  while (data[at - 1] != ' ') --at;
  data.replace(at, 40, std::string(39, '0') + "1");
  for (const std::uint32_t subjects : {20000u, 22000u}) {
    FakeFileSystem fs;
    fs.AddFile("dati.txt", data);
    const std::string want = Outcome([&] {
      const int fd = fs.Open("dati.txt", O_RDONLY);
      TokenReader tokens(fs, fd);
      PatternSet set = ReadRecords(workers, tokens, subjects, items, {.Subjects = true});
      fs.Close(fd);
      return set;
    });
    EXPECT_EQ(fs.calls(FileCall::kMap), 2) << "the one-thread reader maps two windows";
    const std::string got = Outcome([&] {
      return ReadResponses(fs, workers, "dati.txt", subjects, items, {.Subjects = true});
    });
    EXPECT_EQ(fs.calls(FileCall::kMap), 3) << "the parallel reader maps the file as one piece";
    // In pieces of 1 MB from multiples of 64 kB, one mapped at a time.
    const std::string in_pieces = Outcome([&] {
      return ReadResponses(fs, workers, "dati.txt", subjects, items, {.Subjects = true},
                           ReadingPlan{.PieceSize = 1 << 20, .Alignment = 1 << 16});
    });
    EXPECT_GE(fs.calls(FileCall::kMap), 3 + 8) << "pieces";
    EXPECT_TRUE(in_pieces == want) << subjects << " subjects, in pieces";
    // Only where they part, as both are long.
    const auto apart = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    EXPECT_TRUE(got == want) << subjects << " subjects; apart at byte " << apart.first - got.begin()
                             << ": \"" << got.substr(apart.first - got.begin(), 80)
                             << "\" against \"" << want.substr(apart.second - want.begin(), 80)
                             << "\"";
    EXPECT_EQ(fs.mapped_windows(), 0u);
  }
}

// A file read in mapped pieces: 203 when there is no room to map one, 100
// when the mapping fails otherwise, with nothing left open or mapped.
TEST(ReadResponsesTest, LargeFileMappingFaults) {
  Workers workers(8);
  std::mt19937 random(9);
  const std::string data = Generated(random, 3000, 200);
  ASSERT_GT(data.size(), 2 * kWorkPerThread);
  struct Case {
    const char* what;
    int error, number;
  } cases[] = {
      {"no fault", 0, 0},
      {"no room to map", ENOMEM, kOutOfMemory},
      {"a failed mapping", EIO, kDiskReadError},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("dati.txt", data);
    if (c.error != 0) fs.Fail(FileCall::kMap, c.error);
    try {
      const PatternSet set = ReadResponses(fs, workers, "dati.txt", 3000, 200);
      EXPECT_EQ(c.number, 0) << c.what;
      EXPECT_EQ(set.SubjectCount, 3000u) << c.what;
      EXPECT_EQ(fs.calls(FileCall::kMap), 1) << c.what << ": one piece";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.number) << c.what;
    }
    EXPECT_EQ(fs.open_descriptors(), 0u) << c.what;
    EXPECT_EQ(fs.mapped_windows(), 0u) << c.what;
  }
}

// The file mapped whole and read on several threads: when it shrinks under
// them, the run ends as for a failed read, whichever thread meets it.
TEST(ReadResponsesDeathTest, FileShrinkingUnderTheThreadsIsError100) {
  Workers workers(8);
  char path[] = "/tmp/prox-read-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  std::mt19937 random(10);
  const std::string data = Generated(random, 8000, 100);
  ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::close(fd);
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        PosixFileSystem fs;
        const int in = fs.Open(path, O_RDONLY);
        const char* at = nullptr;
        if (in < 0 || fs.Map(in, 0, data.size(), &at) != 0) ::_exit(1);
        SetMappedWindow(at, data.size());
        if (::ftruncate(in, 0) != 0 && ::truncate(path, 0) != 0) ::_exit(1);
        ReadRecordsInParallel(workers, {at, data.size()}, 8000, 100, {}, ReadingPlan{.Parts = 8});
        ::_exit(0);
      },
      ::testing::ExitedWithCode(kDiskReadError), "");
  ::unlink(path);
}

}  // namespace
}  // namespace prox

namespace prox {
namespace {

// A complete table and the same answers in the classic format, each
// record's code the table's ListingCode.
struct TwoForms {
  ResponseTable Table;
  std::string Classic;
};

TwoForms RandomTable(std::mt19937& random, std::uint32_t subjects, std::uint32_t items,
                     bool numbered_ids) {
  TwoForms forms;
  ResponseTable& table = forms.Table;
  table.SubjectCount = subjects;
  table.ItemCount = items;
  table.ItemNames.assign(items + 1, "");
  for (std::uint32_t s = 0; s < subjects; ++s) {
    // Some identifiers are codes, others fall back on the row number.
    const bool code = numbered_ids && random() % 4 != 0;
    std::string id = std::to_string(code ? random() % 1000 : 1000 + s);
    if (!code) id.insert(id.begin(), 'P');
    table.SubjectIds.push_back(id);
    forms.Classic += std::to_string(ListingCode(table, s));
    // Skewed abilities, so that some subjects have every item wrong or right.
    const unsigned ability = random() % 12;
    for (std::uint32_t j = 0; j < items; ++j) {
      const std::uint8_t answer = random() % 11 < ability ? 1 : 0;
      table.Answers.push_back(answer);
      forms.Classic += answer == 1 ? " 1" : " 0";
    }
    forms.Classic += "\n";
  }
  return forms;
}

TEST(PatternsOfTableTest, TheSetOfTheClassicFormatsReading) {
  std::mt19937 random(20261226);
  for (const auto& [subjects, items, numbered] : {std::tuple{1u, 1u, true},
                                                  {7u, 3u, false},
                                                  {500u, 9u, true},
                                                  {30000u, 12u, true},
                                                  {30000u, 70u, false}}) {
    const TwoForms forms = RandomTable(random, subjects, items, numbered);
    const std::uint32_t subject_count = subjects, item_count = items;  // for the lambdas
    for (const bool keep : {false, true}) {
      Workers one(1);
      Workers many(8);
      const std::string classic = Outcome([&] {
        TokenReader tokens(forms.Classic);
        return ReadRecords(one, tokens, subject_count, item_count, {.Subjects = keep});
      });
      EXPECT_EQ(Outcome([&] { return PatternsOfTable(one, forms.Table, {.Subjects = keep}); }),
                classic)
          << subjects << " x " << items;
      EXPECT_EQ(Outcome([&] { return PatternsOfTable(many, forms.Table, {.Subjects = keep}); }),
                classic)
          << subjects << " x " << items << " on 8 threads";
    }
  }
}

}  // namespace
}  // namespace prox
