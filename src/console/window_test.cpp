/*
 * Tests windows through what they leave behind: the cells, cursor and attribute of a Screen model,
 * and the waits noted by a clock that stands in for real time. Most tests run a table of
 * rectangles, many of them touching or crossing a screen edge, where cutting and refusal begin.
 * The two functions that compute rectangles are tested on their own, and their results then serve
 * to check the drawing.
 */
#include "console/window.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixed_clock.h"
#include "support/screen_testing.h"

namespace prox {

// Stands in the namespace of Rect, outside the unnamed one, because the test library finds it by
// argument-dependent lookup.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{columns " << r.Left << "-" << r.Right << ", rows " << r.Top << "-" << r.Bottom << "}";
}

namespace {

// Text, frame and shadow, each for colour and then monochrome. The three colour values differ, so
// a cell's attribute tells which part drew it; in monochrome, text and frame are alike.
constexpr WindowColours kColours = {{0x1E, 0x07}, {0x13, 0x07}, {0x08, 0x0F}};
constexpr FrameChars kFrame = {0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA};

// Each test's windows wait on a clock that records the waits.
class WindowTest : public ::testing::Test {
 protected:
  // The window made on a screen of columns by rows with kFrame, or nullopt
  // with the status in status.
  std::optional<Window> Make(Screen& screen, Rect rect, ToolkitStatus& status) {
    std::optional<Window> window = Window::WindowInit(screen, clock, rect, kColours, status);
    // A new window has blanks for its frame, so without this the tests could not see where the box
    // lies.
    if (window) window->FrameSetChars(kFrame);
    return window;
  }

  testing::FixedClock clock;
  // A second name for the clock's own list, not a copy. It must be declared after clock, since
  // members are initialised in order.
  std::vector<unsigned>& delays = clock.waits;
};

std::string Show(const Rect& r) { return ::testing::PrintToString(r); }

// Every cell different from its neighbours, in character and attribute.
void Pattern(Screen& screen) {
  // The next column changes the character by 1 and the attribute by 3, the next row by 7 and 13,
  // so a cell put back one place off is noticed. The characters run from 0x21 to 0x7A and are
  // never blank, unlike a cleared cell.
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      screen.Put(row, column,
                 Cell{static_cast<unsigned char>(0x21 + (row * 7 + column) % 90),
                      static_cast<unsigned char>((row * 13 + column * 3) % 256)});
    }
  }
}

TEST_F(WindowTest, ARectangleOffTheScreenIsRefused) {
  struct Case {
    // The same rectangle is tried on screens that just hold it and on ones a row or a column too
    // small; then come one starting at column 0 and one whose right side lies left of its left
    // side.
    int columns, rows;
    Rect rect;
    ToolkitStatus status;
  } cases[] = {
      {80, 25, {1, 10, 80, 15}, kToolkitOk},       {80, 15, {1, 10, 80, 15}, kToolkitOk},
      {80, 14, {1, 10, 80, 15}, kWindowOffScreen}, {79, 25, {1, 10, 80, 15}, kWindowOffScreen},
      {80, 25, {0, 10, 80, 15}, kWindowOffScreen}, {80, 25, {20, 10, 19, 15}, kWindowOffScreen},
  };
  for (const Case& c : cases) {
    Screen screen(c.columns, c.rows, true);
    ToolkitStatus status = kToolkitOk;
    const bool made = Make(screen, c.rect, status).has_value();
    EXPECT_EQ(status, c.status) << c.columns << "x" << c.rows << ", " << Show(c.rect);
    EXPECT_EQ(made, c.status == kToolkitOk) << c.columns << "x" << c.rows << ", " << Show(c.rect);
  }
}

// Where the box's upper-left corner is drawn tells which rectangle it has.
TEST_F(WindowTest, ARefusedResizeKeepsTheRectangle) {
  struct Case {
    Rect resize;
    int left, top;  // the corner drawn afterwards
  } cases[] = {
      {{1, 10, 81, 14}, 1, 10},  // off the screen
      {{0, 10, 40, 14}, 1, 10},
      {{30, 10, 51, 14}, 30, 10},
      {{5, 3, 9, 6}, 5, 3},
  };
  for (const Case& c : cases) {
    Screen screen(80, 25, true);
    ToolkitStatus status;
    std::optional<Window> window = Make(screen, {1, 10, 80, 15}, status);
    ASSERT_TRUE(window.has_value());
    window->WindowResize(c.resize);
    window->WindowDraw();
    EXPECT_EQ(screen.at(c.top, c.left).Ch, kFrame[0]) << "after resizing to " << Show(c.resize);
    // This rectangle lies on the screen, so only the window's being displayed can be the reason
    // for refusing it. Erasing and drawing again shows which rectangle was kept.
    window->WindowResize({40, 1, 50, 5});  // refused while displayed
    window->WindowErase();
    window->WindowDraw();
    EXPECT_EQ(screen.at(c.top, c.left).Ch, kFrame[0])
        << "resized while displayed, " << Show(c.resize);
  }
}

TEST_F(WindowTest, StagesGrowFromTheCentreToTheBox) {
  struct Case {
    Rect box;
    // Half the longer side, rounded up: 22 gives 11, 7 gives 4, and 12 rows against 3 columns give
    // 6.
    std::size_t stages;
  } cases[] = {
      {{30, 10, 51, 14}, 11},  // 22 columns: about ten stages
      {{38, 10, 44, 14}, 4},  {{1, 10, 80, 14}, 40}, {{5, 5, 7, 16}, 6},  // taller than wide
      {{9, 9, 9, 9}, 1},
  };
  for (const Case& c : cases) {
    const std::vector<Rect> stages = OpenStages(c.box);
    ASSERT_EQ(stages.size(), c.stages) << Show(c.box);
    EXPECT_EQ(stages.back(), c.box) << Show(c.box);
    for (std::size_t k = 0; k < stages.size(); ++k) {
      const Rect& s = stages[k];
      // Centred: the margins left and right (top and bottom) differ by at most one.
      EXPECT_LE(std::abs((s.Left - c.box.Left) - (c.box.Right - s.Right)), 1) << Show(s);
      EXPECT_LE(std::abs((s.Top - c.box.Top) - (c.box.Bottom - s.Bottom)), 1) << Show(s);
      if (k == 0) continue;
      const Rect& p = stages[k - 1];
      // Each stage contains the one before it and differs from it, so no step of the effect stands
      // still or shrinks.
      EXPECT_TRUE(s.Left <= p.Left && s.Right >= p.Right && s.Top <= p.Top &&
                  s.Bottom >= p.Bottom && !(s == p))
          << Show(p) << " then " << Show(s);
    }
  }
}

TEST_F(WindowTest, ShadowStripsAreCutAtTheScreenEdge) {
  struct Case {
    Rect box;
    // The second box leaves one column for the strip at its right, the third leaves none, and the
    // last touches both edges, so nothing of its shadow remains.
    std::vector<Rect> strips;
  } cases[] = {
      {{30, 10, 51, 14}, {{52, 11, 53, 14}, {32, 15, 53, 15}}},
      {{1, 10, 79, 14}, {{80, 11, 80, 14}, {3, 15, 80, 15}}},
      {{1, 10, 80, 14}, {{3, 15, 80, 15}}},
      {{1, 21, 80, 25}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShadowStrips(c.box, 80, 25), c.strips) << Show(c.box);
  }
}

// Drawing and erasing a box anywhere, with the effect and the shadow, gives
// back every cell, the cursor and the attribute as they were.
TEST_F(WindowTest, EraseGivesTheScreenBack) {
  // A box with room all round, one of full width, one in the bottom right corner that has no
  // shadow at all, and a small one in the top left corner.
  const Rect boxes[] = {{30, 10, 51, 14}, {1, 10, 80, 14}, {70, 20, 80, 25}, {1, 1, 3, 3}};
  for (const Rect& box : boxes) {
    for (const bool colour : {true, false}) {
      Screen screen(80, 25, colour);
      Pattern(screen);
      screen.MoveCursor(4, 17);
      screen.SetAttribute(0x5A);
      screen.SetCursorShape(CursorShape::kInsert);
      // A copy of the whole screen, taken after the pattern, to compare with later.
      const Screen before = screen;
      ToolkitStatus status;
      std::optional<Window> window = Make(screen, box, status);
      ASSERT_TRUE(window.has_value()) << Show(box);
      window->WindowSetOpenEffect(10);
      window->FrameAddShadow();
      window->WindowDraw();
      EXPECT_EQ(screen.GetCursorShape(), CursorShape::kHidden) << Show(box);
      EXPECT_EQ(screen.attribute(), colour ? 0x1E : 0x07) << Show(box);
      for (const Rect& strip : ShadowStrips(box, 80, 25)) {
        for (int row = strip.Top; row <= strip.Bottom; ++row) {
          for (int column = strip.Left; column <= strip.Right; ++column) {
            EXPECT_EQ(
                screen.at(row, column),
                (Cell{before.at(row, column).Ch, static_cast<unsigned char>(colour ? 0x08 : 0x0F)}))
                << Show(box) << " shadow cell " << row << "," << column;
          }
        }
      }
      // Wipes the frame and interior, to show that erasing depends on the saved cells and not on
      // what the box holds at that moment.
      window->WindowClear();
      window->WindowErase();
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
          // ASSERT stops at the first wrong cell, where EXPECT could report up to 2000 of them.
          ASSERT_EQ(screen.at(row, column), before.at(row, column))
              << Show(box) << " cell " << row << "," << column;
        }
      }
      EXPECT_EQ(screen.cursor_row(), 4);
      EXPECT_EQ(screen.cursor_column(), 17);
      EXPECT_EQ(screen.attribute(), 0x5A);
      EXPECT_EQ(screen.GetCursorShape(), CursorShape::kInsert);
    }
  }
}

TEST_F(WindowTest, EachStageOfTheEffectWaits) {
  Screen screen(80, 25, true);
  ToolkitStatus status;
  std::optional<Window> window = Make(screen, {30, 10, 51, 14}, status);
  ASSERT_TRUE(window.has_value());
  window->WindowDraw();
  window->WindowErase();
  EXPECT_TRUE(delays.empty()) << "no effect set, no wait";

  window->WindowSetOpenEffect(10);
  window->WindowDraw();
  // Eleven waits of 10: one for each stage, the full box included.
  EXPECT_EQ(delays, std::vector<unsigned>(11, 10)) << "one wait per opening stage";
  delays.clear();
  window->WindowErase();
  // One fewer than on opening, as the full box is already showing when the closing begins.
  EXPECT_EQ(delays, std::vector<unsigned>(10, 10)) << "one wait per closing stage";
}

TEST_F(WindowTest, WriteAtKeepsAttributesAndIsCutAtTheRightColumn) {
  Screen screen(80, 25, true);
  ToolkitStatus status;
  std::optional<Window> window = Make(screen, {30, 10, 51, 14}, status);
  ASSERT_TRUE(window.has_value());
  window->WindowDraw();
  // Row 3 of the box is screen row 12, and column 2 is screen column 31. Thirty characters would
  // reach column 60, so 21 are written and the rest are cut.
  window->WindowWriteAt(3, 2, std::string(30, 'x'));
  // Runs two columns past the box, to show that the cells beyond it are untouched.
  for (int column = 30; column <= 53; ++column) {
    const Cell cell = screen.at(12, column);
    const Cell want = column == 30   ? Cell{0xBA, 0x13}
                      : column < 51  ? Cell{'x', 0x1E}
                      : column == 51 ? Cell{'x', 0x13}  // the right column itself is written
                                     : Cell{' ', kNormalAttribute};
    EXPECT_EQ(cell, want) << "column " << column;
  }
}

}  // namespace
}  // namespace prox
