/*
 * Runs the notice against a console whose screen is an in-memory model, and against one that has
 * no screen. The clock's waits land in RecordDelay, which logs them and copies the screen at the
 * two-second one, so a test can inspect the open box after ShowMessage has already closed it. The
 * log and the copy are shared by the tests and emptied before each one; a test that wants the copy
 * must point watched at its screen before calling ShowMessage. One table of texts and columns
 * drives the geometry, drawing and restoring tests.
 */
#include "popup/popup_messaggi.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/screen.h"
#include "console/window.h"
#include "support/fixed_clock.h"
#include "support/screen_testing.h"

namespace prox {
namespace {

// A console drawing into a model that nothing shows.
class ModelConsole : public Console {
 public:
  // Rows come first here because the width is nearly always the default; Screen itself takes
  // columns first, so the two are swapped on the way through.
  ModelConsole(int rows, bool colour, int columns = 80) : screen_(columns, rows, colour) {}
  void Write(std::string_view cp437) override { screen_.Write(cp437); }
  void WriteCharacters(std::string_view cp437) override { screen_.WriteCharacters(cp437); }
  std::optional<std::string> ReadLine() override { return std::nullopt; }
  void ClearScreen() override { screen_.ClearScreen(); }
  Screen* screen() override { return &screen_; }

 private:
  Screen screen_;
};

// A console without a screen, recording what is written.
class LineConsole : public Console {
 public:
  // Both kinds of write go into one string, so a test sees the whole output in the order it was
  // written. screen() is not overridden, which is what leads the notice down its plain-line path.
  void Write(std::string_view cp437) override { written += cp437; }
  void WriteCharacters(std::string_view cp437) override { written += cp437; }
  std::optional<std::string> ReadLine() override { return std::nullopt; }
  void ClearScreen() override {}
  std::string written;
};

// The clock records its waits, and at the long one keeps a picture of the
// screen as it stands while the notice is up.
std::vector<unsigned> delays;
// Points at a console that lives inside a test body. While it is null, waits are logged but no
// copy is taken.
Screen* watched = nullptr;
std::optional<Screen> picture;
void RecordDelay(unsigned ms) {
  delays.push_back(ms);
  // The opening and closing stages wait 10 ms, so 2000 singles out the moment between them. The
  // assignment copies the whole screen, which keeps the picture intact when the box closes.
  if (ms == 2000 && watched != nullptr) picture = *watched;
}

class PopUpMessaggiTest : public ::testing::Test {
 protected:
  // Without the reset, a has_value() check could pass on the picture of an earlier test.
  void SetUp() override {
    delays.clear();
    picture.reset();
    clock.on_sleep = RecordDelay;
  }
  // The test's console is already destroyed when this runs, so the pointer must not survive into
  // the next test.
  void TearDown() override { watched = nullptr; }

  testing::FixedClock clock;
};

// Dialogue lines above the box, and a row of varied cells through it, so
// that restoring and recolouring show.
void Fill(Screen& screen) {
  screen.Write("prox\n\nSubject number: 0\nItem number   : 0\nInput file    : \n");
  // Rows 9 and 16 are just outside the box and its shadow, so drawing one row too far changes a
  // known cell.
  for (int row = 9; row <= 16; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Letters repeat every 26 columns and attributes every 16, so a cell restored from the wrong
      // place rarely matches. On row 16 the attribute is 256 + column % 16, which the cast reduces
      // to column % 16.
      screen.Put(row, column,
                 Cell{static_cast<unsigned char>('a' + (row + column) % 26),
                      static_cast<unsigned char>(row * 16 + column % 16)});
    }
  }
}

// Each letter depends only on its position, so the first 71 characters of Text(75) are exactly
// Text(71), which the shortened cases rely on.
std::string Text(int length) {
  std::string text;
  for (int k = 0; k < length; ++k) text += static_cast<char>('A' + k % 26);
  return text;
}

struct GeometryCase {
  std::string text;
  std::string line;  // the line on the middle row
  int left, right;   // the box's columns
};

// "Missing data..." has 15 characters, so its line has 19; the box starts at (80 - 19) / 2 = 30
// and, being 22 columns wide, ends at 51. The empty text still gets its four blanks: start (80 -
// 4) / 2 = 38, width 7, end 44. Lengths 73, 74 and 75 stand on either side of each change of rule.
std::vector<GeometryCase> GeometryCases() {
  return {
      {"Missing data...", "  Missing data...  ", 30, 51},
      {"Dati insufficienti...", "  Dati insufficienti...  ", 27, 54},
      {"", "    ", 38, 44},
      {Text(73), "  " + Text(73) + "  ", 1, 80},
      {Text(74), "  " + Text(74) + "  ", 1, 80},
      {Text(75), "  " + Text(71) + "...  ", 1, 80},
      {Text(255), "  " + Text(71) + "...  ", 1, 80},
  };
}

TEST_F(PopUpMessaggiTest, LineAndColumnsOfTheBox) {
  for (const GeometryCase& c : GeometryCases()) {
    const Notice notice = NoticeFor(c.text);
    EXPECT_EQ(notice.Line, c.line) << "text of " << c.text.size() << ": " << c.text;
    EXPECT_EQ(notice.Left, c.left) << "text of " << c.text.size() << ": " << c.text;
    EXPECT_EQ(notice.Right, c.right) << "text of " << c.text.size() << ": " << c.text;
  }
}

// What a cell of rows 9 to 16 holds while the notice is up, for a box of
// columns x1 to x2 and rows 10 to 14 with the line on row 12 from column
// x1 + 1.
Cell Expected(const Screen& before, const GeometryCase& c, int row, int column) {
  const int x1 = c.left, x2 = c.right;
  const bool in_box = row >= 10 && row <= 14 && column >= x1 && column <= x2;
  if (in_box) {
    // Corners are tested before edges, since a corner cell satisfies both an edge row and an edge
    // column.
    const bool top = row == 10, bottom = row == 14, left = column == x1, right = column == x2;
    if (top && left) return {0xC9, 0x13};
    if (top && right) return {0xBB, 0x13};
    if (bottom && left) return {0xC8, 0x13};
    if (bottom && right) return {0xBC, 0x13};
    if (top || bottom) return {0xCD, 0x13};
    if (left || right) return {0xBA, 0x13};
    // k is the position within the line, 0 at the first interior column. A line of 78 characters
    // fills columns 2 to 79; a shorter one leaves blanks in the text colour after it.
    const int k = column - (x1 + 1);
    if (row == 12 && k < static_cast<int>(c.line.size())) {
      return {static_cast<unsigned char>(c.line[static_cast<std::size_t>(k)]), 0x1E};
    }
    return {' ', 0x1E};
  }
  // The shadow starts one row below the top and two columns in from the left, and changes only the
  // attribute. For columns 30 to 51 it covers columns 52 and 53 on rows 11 to 14, and columns 32
  // to 53 on row 15. For a box ending at column 80 the right strip is off the screen, and only row
  // 15 from column 3 shows.
  const bool right_strip = column >= x2 + 1 && column <= x2 + 2 && row >= 11 && row <= 14;
  const bool bottom_strip = row == 15 && column >= x1 + 2 && column <= x2 + 2;
  if (right_strip || bottom_strip) return {before.at(row, column).Ch, 0x08};
  return before.at(row, column);
}

TEST_F(PopUpMessaggiTest, TheBoxWhileItIsUp) {
  for (const GeometryCase& c : GeometryCases()) {
    ModelConsole console(25, true);
    Screen& screen = *console.screen();
    Fill(screen);
    // Copied before the module is constructed, so a change made by creating the window would show
    // too.
    const Screen before = screen;
    PopUpMessaggi popup(console, clock);
    ASSERT_EQ(popup.status(), kToolkitOk);
    watched = &screen;
    popup.ShowMessage(c.text);
    ASSERT_TRUE(picture.has_value()) << "text of " << c.text.size();
    EXPECT_EQ(picture->GetCursorShape(), CursorShape::kHidden) << "text of " << c.text.size();
    // The loop covers all 25 rows, so cells far from the box are checked for being untouched as
    // well.
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(picture->at(row, column), Expected(before, c, row, column))
            << "text of " << c.text.size() << ": cell " << row << "," << column;
      }
    }
  }
}

TEST_F(PopUpMessaggiTest, MissingDataStandsOnColumns33To47WithItsShadow) {
  ModelConsole console(25, true);
  Screen& screen = *console.screen();
  PopUpMessaggi popup(console, clock);
  watched = &screen;
  popup.ShowMessage("Missing data...");
  ASSERT_TRUE(picture.has_value());
  std::string row12;
  // The box starts at column 30, its interior at 31, and two blanks come first, so the 15 letters
  // stand on 33 to 47.
  for (int column = 33; column <= 47; ++column)
    row12 += static_cast<char>(picture->at(12, column).Ch);
  EXPECT_EQ(row12, "Missing data...");
  EXPECT_EQ(picture->at(12, 32).Ch, ' ');
  EXPECT_EQ(picture->at(12, 48).Ch, ' ');
  // These cells straddle the shadow's edges: row 10 is still clear beside the box while row 11 is
  // shaded, and row 15 is shaded from column 32 but not at 31 or 54.
  EXPECT_EQ(picture->at(11, 52).Attr, 0x08);
  EXPECT_EQ(picture->at(14, 53).Attr, 0x08);
  EXPECT_EQ(picture->at(10, 52).Attr, kNormalAttribute);
  EXPECT_EQ(picture->at(15, 32).Attr, 0x08);
  EXPECT_EQ(picture->at(15, 31).Attr, kNormalAttribute);
  EXPECT_EQ(picture->at(15, 54).Attr, kNormalAttribute);
}

TEST_F(PopUpMessaggiTest, MonochromeAttributes) {
  ModelConsole console(25, false);
  Screen& screen = *console.screen();
  PopUpMessaggi popup(console, clock);
  watched = &screen;
  popup.ShowMessage("Missing data...");
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->at(10, 30), (Cell{0xC9, 0x07}));
  EXPECT_EQ(picture->at(12, 33), (Cell{'M', 0x07}));
  EXPECT_EQ(picture->at(11, 52), (Cell{' ', 0x0F}));
}

// Afterwards every cell holds what it held, and the cursor stands where it
// stood with its kind as before (an unusual or hidden cursor comes back
// hidden).
TEST_F(PopUpMessaggiTest, TheScreenAndTheCursorComeBack) {
  struct Case {
    CursorShape kind;
    CursorShape kind_after;
  } cases[] = {
      {CursorShape::kNormal, CursorShape::kNormal}, {CursorShape::kInsert, CursorShape::kInsert},
      {CursorShape::kBlock, CursorShape::kBlock},   {CursorShape::kHidden, CursorShape::kHidden},
      {CursorShape::kOther, CursorShape::kHidden},
  };
  for (const GeometryCase& g : GeometryCases()) {
    for (const Case& c : cases) {
      ModelConsole console(25, true);
      Screen& screen = *console.screen();
      Fill(screen);
      screen.MoveCursor(6, 9);
      screen.SetCursorShape(c.kind);
      const Screen before = screen;
      PopUpMessaggi popup(console, clock);
      popup.ShowMessage(g.text);
      const std::string what = "text of " + std::to_string(g.text.size()) + ", cursor kind " +
                               std::to_string(int(c.kind));
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
          ASSERT_EQ(screen.at(row, column), before.at(row, column))
              << what << ": cell " << row << "," << column;
        }
      }
      EXPECT_EQ(screen.cursor_row(), 6) << what;
      EXPECT_EQ(screen.cursor_column(), 9) << what;
      // An attribute left at the box's colours would tint whatever the program writes next.
      EXPECT_EQ(screen.attribute(), kNormalAttribute) << what;
      EXPECT_EQ(screen.GetCursorShape(), c.kind_after) << what;
    }
  }
}

TEST_F(PopUpMessaggiTest, TwoSecondsBetweenOpeningAndClosing) {
  ModelConsole console(25, true);
  PopUpMessaggi popup(console, clock);
  popup.ShowMessage("Missing data...");
  // 22 columns: 11 stages open, 10 close, each 10 ms; 2000 ms between.
  std::vector<unsigned> want(11, 10);
  want.push_back(2000);
  want.insert(want.end(), 10, 10);
  EXPECT_EQ(delays, want);
}

TEST_F(PopUpMessaggiTest, StartUpNeedsEightyColumnsAndFifteenRows) {
  struct Case {
    int columns, rows;
    unsigned status;
  } cases[] = {{80, 14, 8100}, {79, 25, 8100}, {80, 15, 0}, {80, 25, 0}, {80, 60, 0}};
  // The first two cases each fall short in one dimension only. Fifteen rows are enough because the
  // box ends on row 14 and its shadow on row 15. Case lists columns first, ModelConsole rows
  // first.
  for (const Case& c : cases) {
    ModelConsole console(c.rows, true, c.columns);
    EXPECT_EQ(PopUpMessaggi(console, clock).status(), c.status) << c.columns << "x" << c.rows;
  }
}

TEST_F(PopUpMessaggiTest, WithoutAScreenTheNoticeIsOneLine) {
  LineConsole console;
  PopUpMessaggi popup(console, clock);
  EXPECT_EQ(popup.status(), kToolkitOk);
  popup.ShowMessage("Missing data...");
  // The plain line carries the text as given, without the blanks that NoticeFor puts around it.
  EXPECT_EQ(console.written, "Missing data...\n");
  EXPECT_TRUE(delays.empty()) << "nothing waits";
}

}  // namespace
}  // namespace prox
