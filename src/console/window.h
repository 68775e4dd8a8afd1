// Framed windows on the screen model, with the cursor and delay operations
// that go with them.
//
// A Window is a box on the screen: its frame lies on the rectangle's own
// outermost cells (first and last row and column), its interior is the rest.
// Drawing it saves the console's cursor and attribute and the cells under the
// box and its shadow; erasing it puts all of them back, so whatever was on
// the screen reappears exactly, without being redrawn by its owner.
//
// The toolkit operations and their homes here:
//   WindowInit            Window::Window, failure in status()
//   WindowSetOpenEffect   SetOpenEffect     FrameSetChars   SetFrameChars
//   FrameAddShadow        AddShadow         WindowSetOptions SetSound
//   WindowResize          Resize            WindowDraw      Draw
//   WindowWriteAt         WriteAt           WindowClear     Clear
//   WindowErase           Erase
//   GetCursorShape, SetCursorShape, HideCursor, Delay: functions below.
#ifndef PROX_CONSOLE_WINDOW_H_
#define PROX_CONSOLE_WINDOW_H_

#include <array>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace prox {

// Status of a toolkit construction (ToolkitStatus).
enum ToolkitStatus : unsigned {
  kToolkitOk = 0,
  kWindowOffScreen = 8100,  // the window's rectangle is not on the screen
};

// Cursor kinds of GetCursorShape and SetCursorShape.
enum CursorKind : int {
  kCursorNormal = 0,  // the display's normal shape
  kCursorInsert = 1,
  kCursorBlock = 2,
  kCursorHidden = 3,
  kCursorOther = 4,   // any other shape
};

// The kind of the screen's cursor: kCursorHidden when it is not shown.
int GetCursorShape(const Screen& screen);
// Kinds 0 to 2 show the cursor in that shape; any other kind hides it.
void SetCursorShape(Screen& screen, int kind);
void HideCursor(Screen& screen);

// Waits ms milliseconds, through the delay hook when one is set.
void Delay(unsigned ms);
// Replaces how Delay waits (tests record instead of sleeping); nullptr for
// the real wait. Returns the previous hook.
using DelayHook = void (*)(unsigned ms);
DelayHook SetDelayHook(DelayHook hook);

// Columns and rows from 1, inclusive.
struct Rect {
  int left, top, right, bottom;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool operator==(const Rect&) const = default;
};

// An attribute for colour screens and one for monochrome ones; the window
// uses the one that fits its screen (Screen::colour()).
struct ColourPair {
  unsigned char colour;
  unsigned char mono;
};

struct WindowColours {
  ColourPair text;    // interior and text written into it
  ColourPair frame;
  ColourPair shadow;
};

// Frame characters in this order: upper-left, lower-left, upper-right,
// lower-right corner; top, bottom, left, right edge.
using FrameChars = std::array<unsigned char, 8>;

enum class ShadowPosition { kBottomRight };
// kRecolour: the characters under the shadow stay, their attribute becomes
// the shadow attribute.
enum class ShadowKind { kRecolour };

class Window {
 public:
  // The window on screen, not displayed; status() is kWindowOffScreen when
  // rect does not lie on the screen. The screen must outlive the window.
  Window(Screen& screen, Rect rect, WindowColours colours);

  unsigned status() const { return status_; }
  const Rect& rect() const { return rect_; }
  bool displayed() const { return displayed_; }

  // Growing and shrinking with a wait of ms per stage; 0 for no effect.
  void SetOpenEffect(unsigned ms) { effect_ms_ = ms; }
  void SetFrameChars(const FrameChars& chars) { frame_ = chars; }
  // A shadow two columns wide right of the box from its second row down, and
  // one row high below it from its third column to two columns past it.
  void AddShadow(ShadowPosition, ShadowKind) { shadow_ = true; }
  // The tones of the open and close effect. A terminal has no speaker: the
  // setting is kept and nothing sounds.
  void SetSound(bool on) { sound_ = on; }
  bool sound() const { return sound_; }

  // A new rectangle for the next display. A rectangle not wholly on the
  // screen is refused, and so is any while the window is displayed: the
  // window then keeps its rectangle and false is returned.
  bool Resize(Rect rect);

  // Saves the cursor, the attribute and the cells under the box; hides the
  // cursor and makes the text attribute current; opens the box from its
  // centre; blanks its interior in the text attribute and draws the frame;
  // then the shadow. Nothing when already displayed, nor when status() is
  // not kToolkitOk.
  void Draw();
  // Writes cp437 characters at row, column of the box (from 1 at its
  // top-left cell), keeping the cells' attributes, cut at the box's right
  // column.
  void WriteAt(int row, int column, std::string_view cp437);
  // The whole box, frame included, blank in the text attribute.
  void Clear();
  // Takes the shadow away, shrinks the box into its centre with the cells
  // under it reappearing, and puts the cursor and attribute back. Nothing
  // when not displayed.
  void Erase();

  // The stages of the open effect, smallest first, the box itself last.
  std::vector<Rect> Stages() const;
  // The shadow strips on the screen (parts off the screen cut away).
  std::vector<Rect> ShadowStrips() const;

 private:
  struct SavedCells {
    Rect rect;
    std::vector<Cell> cells;
  };

  unsigned char Attribute(const ColourPair& pair) const;
  SavedCells Save(const Rect& rect) const;
  void Restore(const SavedCells& saved);
  void DrawBox(const Rect& box);
  void ShowStage();

  Screen& screen_;
  Rect rect_;
  WindowColours colours_;
  FrameChars frame_{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  unsigned status_ = kToolkitOk;
  unsigned effect_ms_ = 0;
  bool shadow_ = false;
  bool sound_ = false;
  bool displayed_ = false;

  // Saved by Draw, put back by Erase.
  SavedCells under_;
  std::vector<SavedCells> under_shadow_;
  int saved_row_ = 1;
  int saved_column_ = 1;
  CursorShape saved_shape_ = CursorShape::kNormal;
  bool saved_visible_ = true;
  unsigned char saved_attribute_ = kNormalAttribute;
};

}  // namespace prox

#endif  // PROX_CONSOLE_WINDOW_H_
