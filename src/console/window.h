// Framed windows on the screen model.
//
// A Window is a box on the screen: its frame lies on the rectangle's own
// outermost cells (first and last row and column), its interior is the rest.
// Drawing it saves the screen's cursor and attribute and the cells under the
// box and its shadow; erasing it puts all of them back, so whatever was on
// the screen reappears exactly, without being redrawn by its owner. Each
// WindowDraw shows the box blank and framed.
#ifndef PROX_CONSOLE_WINDOW_H_
#define PROX_CONSOLE_WINDOW_H_

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "system/clock.h"

namespace prox {

// The status of a toolkit construction (ToolkitStatus).
enum ToolkitStatus : unsigned {
  kToolkitOk = 0,
  kWindowOffScreen = 8100,  // the window's rectangle is not on the screen
};

// Columns and rows from 1, inclusive.
struct Rect {
  int Left, Top, Right, Bottom;
  int width() const { return Right - Left + 1; }
  int height() const { return Bottom - Top + 1; }
  bool operator==(const Rect&) const = default;
};

// An attribute for colour screens and one for monochrome ones; the window
// uses the one that fits its screen (Screen::colour()).
struct ColourPair {
  unsigned char Colour;
  unsigned char Mono;
};

struct WindowColours {
  ColourPair Text;  // interior and text written into it
  ColourPair Frame;
  ColourPair Shadow;
};

// Frame characters in this order: upper-left, lower-left, upper-right,
// lower-right corner; top, bottom, left, right edge.
using FrameChars = std::array<unsigned char, 8>;

// The stages in which box opens from its centre, smallest first, box itself
// last: the longer side grows by a cell at each end per stage and the
// shorter side in proportion, so about half the longer side's length of
// stages.
std::vector<Rect> OpenStages(const Rect& box);

// The cells a shadow at the bottom right of box covers on a screen of
// columns by rows: a strip two columns wide right of the box from its second
// row down, and one row high below it from its third column to two columns
// past it; the parts off the screen cut away.
std::vector<Rect> ShadowStrips(const Rect& box, int columns, int rows);

class Window {
 public:
  // The window on screen with rect and colours, not displayed, and status
  // kToolkitOk; or, when rect does not lie on the screen, no window and
  // status kWindowOffScreen. The screen must outlive the window.
  // Its effect waits on clock, which must outlive the window too.
  static std::optional<Window> WindowInit(Screen& screen, Clock& clock, Rect rect,
                                          WindowColours colours, ToolkitStatus& status);

  // The open and close effect, with a wait of ms per stage; 0 for none.
  void WindowSetOpenEffect(unsigned ms) { effect_ms_ = ms; }
  void FrameSetChars(const FrameChars& chars) { frame_ = chars; }
  // The shadow at the bottom right (ShadowStrips), of the recolouring kind:
  // the characters under it stay, their attribute becomes the shadow
  // attribute.
  void FrameAddShadow() { shadow_ = true; }

  // A new rectangle for the next display. A rectangle not wholly on the
  // screen is refused without a word, and so is any while the window is
  // displayed: the window then keeps its rectangle.
  void WindowResize(Rect rect);

  // Saves the cursor, the attribute and the cells under the box; hides the
  // cursor and makes the text attribute current; opens the box from its
  // centre; blanks its interior in the text attribute and draws the frame;
  // then the shadow, saving the cells under it first. Nothing when already
  // displayed.
  void WindowDraw();
  // Writes cp437 characters at row, column of the box (from 1 at its
  // top-left cell), keeping the cells' attributes, cut at the box's right
  // column.
  void WindowWriteAt(int row, int column, std::string_view cp437);
  // The whole box, frame included, blank in the text attribute.
  void WindowClear();
  // Takes the shadow away, shrinks the box into its centre with the cells
  // under it reappearing, and puts the cursor and attribute back. Nothing
  // when not displayed.
  void WindowErase();

 private:
  struct SavedCells {
    Rect rect{};
    std::vector<Cell> cells;
  };

  Window(Screen& screen, Clock& clock, Rect rect, WindowColours colours)
      : screen_(&screen), clock_(&clock), rect_(rect), colours_(colours) {}

  unsigned char Attribute(const ColourPair& pair) const;
  SavedCells Save(const Rect& rect) const;
  void Restore(const SavedCells& saved);
  void DrawBox(const Rect& box);
  void DrawShadow();
  void ShowStage();

  Screen* screen_;
  Clock* clock_;
  Rect rect_;
  WindowColours colours_;
  FrameChars frame_{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  unsigned effect_ms_ = 0;
  bool shadow_ = false;
  bool displayed_ = false;

  // Saved by WindowDraw, put back by WindowErase.
  SavedCells under_;
  std::vector<SavedCells> under_shadow_;
  int saved_row_ = 1;
  int saved_column_ = 1;
  CursorShape saved_shape_ = CursorShape::kNormal;
  unsigned char saved_attribute_ = kNormalAttribute;
};

}  // namespace prox

#endif  // PROX_CONSOLE_WINDOW_H_
