/*
 * Checks the text of a report and the moments at which it is drawn, with no terminal and no real
 * waiting. The sink stores its bytes in a string and the tests advance the clock by hand, so the
 * draws can be counted exactly. The expected bytes include the erasing sequence that comes before
 * each drawing.
 */
#include "console/progress_line.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixed_clock.h"

namespace prox {
namespace {

const ProgressWords kTexts = {"reading the data", "writing the listing", "CML estimates",
                              "writing the results files", "iteration"};

TEST(ProgressTextTest, ShareOrCount) {
  struct Case {
    ProgressStage stage;
    std::uint64_t done, total;
    const char* want;
  };
  const Case cases[] = {
      {ProgressStage::kReading, 0, 1000, "prox: reading the data    0%"},
      {ProgressStage::kReading, 431, 1000, "prox: reading the data   43%"},
      {ProgressStage::kReading, 999, 1000, "prox: reading the data   99%"},
      {ProgressStage::kReading, 1000, 1000, "prox: reading the data  100%"},
      {ProgressStage::kListing, 5, 3, "prox: writing the listing  100%"},
      {ProgressStage::kResultsFiles, 1, 3, "prox: writing the results files   33%"},
      {ProgressStage::kCmlEstimates, 12, 0, "prox: CML estimates, iteration 12"},
      // Beyond what a double holds exactly, the share still stays below 100.
      {ProgressStage::kReading, (std::uint64_t{1} << 60) - 1, std::uint64_t{1} << 60,
       "prox: reading the data   99%"},
  };
  // The case of 5 out of 3 covers a count that overruns its total, which is held at 100.
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressText(kTexts, c.stage, c.done, c.total), c.want)
        << c.done << " of " << c.total;
  }
}

// A line on a clock the test moves, its bytes collected.
struct Watched {
  testing::FixedClock clock;
  std::string bytes;
  // Must stay the last member: it reads clock when constructed, and its destructor may still write
  // to bytes. Members are destroyed in reverse order, so both outlive it.
  ProgressLine line{kTexts, [this](const std::string& b) { bytes += b; }, clock};
};

TEST(ProgressLineTest, AShortRunShowsNothing) {
  Watched w;
  // The reports come at 0, 10, ... 490 ms, all short of the 500 ms needed for a first drawing.
  for (int ms = 0; ms < static_cast<int>(ProgressLine::kFirstShownMs); ms += 10) {
    w.line.Report(ProgressStage::kReading, static_cast<std::uint64_t>(ms), 1000);
    w.clock.Advance(10);
  }
  w.line.Erase();
  EXPECT_EQ(w.bytes, "");
}

TEST(ProgressLineTest, RedrawnAtMostTenTimesASecondThenErased) {
  testing::FixedClock clock;
  std::string bytes;
  int draws = 0;
  {
    // The line lives in an inner block so that what its destructor writes can be checked after it.
    ProgressLine line(
        kTexts,
        [&](const std::string& b) {
          // Assigned, not appended, so bytes holds only the latest write while draws counts them
          // all.
          bytes = b;
          ++draws;
        },
        clock);
    clock.Advance(ProgressLine::kFirstShownMs);
    for (std::uint64_t ms = 0; ms < 1000; ++ms) {
      line.Report(ProgressStage::kReading, ProgressLine::kFirstShownMs + ms, 10000);
      clock.Advance(1);
    }
    // Draws fall at 500, 600, ... 1400 ms. The last one reports 1400 of 10000, hence 14%.
    EXPECT_EQ(draws, 10);
    EXPECT_EQ(bytes, "\r\x1b[Kprox: reading the data   14%");
  }
  // The eleventh write is the destructor's erase.
  EXPECT_EQ(draws, 11);
  EXPECT_EQ(bytes, "\r\x1b[K");  // the last bytes erase the line
}

TEST(ProgressLineTest, EraseTakesTheLineOffUntilTheNextReport) {
  Watched w;
  w.clock.Advance(ProgressLine::kFirstShownMs);
  w.line.Report(ProgressStage::kCmlEstimates, 3, 0);
  w.line.Erase();
  w.line.Erase();  // nothing shown: nothing written
  EXPECT_EQ(w.bytes, "\r\x1b[Kprox: CML estimates, iteration 3\r\x1b[K");
  w.bytes.clear();
  w.clock.Advance(ProgressLine::kRedrawMs);
  w.line.Report(ProgressStage::kCmlEstimates, 4, 0);
  EXPECT_EQ(w.bytes, "\r\x1b[Kprox: CML estimates, iteration 4");
  // No line end ever: the terminal's line is left blank with the cursor at its start.
  EXPECT_EQ(w.bytes.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace prox
