/*
 * Draws and erases boxes on a shared Screen by saving cells first and putting them back later.
 * WindowDraw takes the cursor, attribute and cells under the box, plays the opening stages, draws
 * the box and lastly the shadow; WindowErase undoes this in the opposite order. The saved cells
 * belong to the rectangle they were taken from, so displayed_ guards against drawing twice,
 * erasing twice and resizing in between. Changes go to the model, and Present then shows them.
 */
#include "console/window.h"

#include <algorithm>

namespace prox {
namespace {

// Also refuses a rectangle whose sides are crossed, so an accepted one has at least one cell.
bool OnScreen(const Screen& screen, const Rect& r) {
  return r.Left >= 1 && r.Top >= 1 && r.Left <= r.Right && r.Top <= r.Bottom &&
         r.Right <= screen.columns() && r.Bottom <= screen.rows();
}

// Division rounded up, for a of 0 or more and b above 0: 5 by 2 gives 3.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// The frame character of a cell on the edge of a box at least two cells
// wide and high.
unsigned char FrameChar(const FrameChars& frame, bool top, bool bottom, bool left, bool right) {
  // The sides are tested before top and bottom, so the corners are settled here and the last line
  // sees only the cells between them.
  if (left) return top ? frame[0] : bottom ? frame[1] : frame[6];
  if (right) return top ? frame[2] : bottom ? frame[3] : frame[7];
  return top ? frame[4] : frame[5];
}

}  // namespace

std::vector<Rect> OpenStages(const Rect& box) {
  const int width = box.width();
  const int height = box.height();
  // 22 by 5 cells give 11 stages. A single cell gives 1, so the list is never empty, which
  // WindowErase relies on.
  const int count = std::max(1, CeilDiv(std::max(width, height), 2));
  std::vector<Rect> stages;
  for (int k = 1; k <= count; ++k) {
    // Rounding up keeps every stage at least one cell wide and high, and k = count gives the box
    // itself. For columns 30-51 and rows 10-14, stage 1 is 2 by 1 cells at column 40, row 12.
    const int w = CeilDiv(width * k, count);
    const int h = CeilDiv(height * k, count);
    const int left = box.Left + (width - w) / 2;
    const int top = box.Top + (height - h) / 2;
    stages.push_back(Rect{left, top, left + w - 1, top + h - 1});
  }
  return stages;
}

std::vector<Rect> ShadowStrips(const Rect& box, int columns, int rows) {
  const Rect wanted[] = {
      {box.Right + 1, box.Top + 1, box.Right + 2, box.Bottom},
      {box.Left + 2, box.Bottom + 1, box.Right + 2, box.Bottom + 1},
  };
  std::vector<Rect> strips;
  for (Rect r : wanted) {
    // With a box ending at column 79 of 80, the right strip 80-81 becomes 80-80. For one ending at
    // column 80 it becomes 81-80, which is empty and left out below.
    r.Right = std::min(r.Right, columns);
    r.Bottom = std::min(r.Bottom, rows);
    if (r.Left <= r.Right && r.Top <= r.Bottom) strips.push_back(r);
  }
  return strips;
}

std::optional<Window> Window::WindowInit(Screen& screen, Clock& clock, Rect rect,
                                         WindowColours colours, ToolkitStatus& status) {
  if (!OnScreen(screen, rect)) {
    status = kWindowOffScreen;
    return std::nullopt;
  }
  status = kToolkitOk;
  return Window(screen, clock, rect, colours);
}

void Window::WindowResize(Rect rect) {
  // rect_ must stay put while displayed, because under_ holds the cells of the old place and
  // WindowErase works from both.
  if (!displayed_ && OnScreen(*screen_, rect)) rect_ = rect;
}

unsigned char Window::Attribute(const ColourPair& pair) const {
  return screen_->colour() ? pair.Colour : pair.Mono;
}

// Row by row from the top left, the order in which Restore reads the cells back.
Window::SavedCells Window::Save(const Rect& rect) const {
  SavedCells saved{rect, {}};
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    for (int column = rect.Left; column <= rect.Right; ++column) {
      saved.cells.push_back(screen_->at(row, column));
    }
  }
  return saved;
}

void Window::Restore(const SavedCells& saved) {
  auto cell = saved.cells.begin();
  for (int row = saved.rect.Top; row <= saved.rect.Bottom; ++row) {
    for (int column = saved.rect.Left; column <= saved.rect.Right; ++column) {
      screen_->Put(row, column, *cell++);
    }
  }
}

// A box blank in the text attribute and outlined with the frame characters;
// one too thin for a frame is only blanked.
void Window::DrawBox(const Rect& box) {
  const unsigned char text = Attribute(colours_.Text);
  const unsigned char frame = Attribute(colours_.Frame);
  const bool framed = box.width() >= 2 && box.height() >= 2;
  for (int row = box.Top; row <= box.Bottom; ++row) {
    for (int column = box.Left; column <= box.Right; ++column) {
      const bool top = row == box.Top, bottom = row == box.Bottom;
      const bool left = column == box.Left, right = column == box.Right;
      const bool edge = top || bottom || left || right;
      screen_->Put(row, column,
                   framed && edge ? Cell{FrameChar(frame_, top, bottom, left, right), frame}
                                  : Cell{' ', text});
    }
  }
}

void Window::DrawShadow() {
  const unsigned char shade = Attribute(colours_.Shadow);
  for (const Rect& strip : ShadowStrips(rect_, screen_->columns(), screen_->rows())) {
    // Saved before recolouring. The strips lie outside the box, so under_ does not hold their
    // cells.
    under_shadow_.push_back(Save(strip));
    for (int row = strip.Top; row <= strip.Bottom; ++row) {
      for (int column = strip.Left; column <= strip.Right; ++column) {
        screen_->Put(row, column, Cell{screen_->at(row, column).Ch, shade});
      }
    }
  }
}

void Window::ShowStage() {
  screen_->Present();
  clock_->Sleep(effect_ms_);
}

void Window::WindowDraw() {
  if (displayed_) return;
  // Read before the cursor is hidden and the attribute changed below; later, these would be the
  // window's own values.
  saved_row_ = screen_->cursor_row();
  saved_column_ = screen_->cursor_column();
  saved_shape_ = screen_->GetCursorShape();
  saved_attribute_ = screen_->attribute();
  screen_->HideCursor();
  screen_->SetAttribute(Attribute(colours_.Text));
  // Must come before the first stage is drawn, or the box would be saved as its own background.
  under_ = Save(rect_);
  if (effect_ms_ > 0) {
    for (const Rect& stage : OpenStages(rect_)) {
      DrawBox(stage);
      ShowStage();
    }
  }
  DrawBox(rect_);
  // Drops the strips of an earlier display, which may belong to another rectangle.
  under_shadow_.clear();
  if (shadow_) DrawShadow();
  screen_->Present();
  displayed_ = true;
}

void Window::WindowWriteAt(int row, int column, std::string_view cp437) {
  const int screen_row = rect_.Top + row - 1;
  if (screen_row < rect_.Top || screen_row > rect_.Bottom) return;
  int screen_column = rect_.Left + column - 1;
  for (const char c : cp437) {
    if (screen_column > rect_.Right) break;
    // Characters left of the box are passed over but still counted: "ab" at column 0 puts only b,
    // in the first column.
    if (screen_column >= rect_.Left) {
      const unsigned char attr = screen_->at(screen_row, screen_column).Attr;
      screen_->Put(screen_row, screen_column, Cell{static_cast<unsigned char>(c), attr});
    }
    ++screen_column;
  }
  screen_->Present();
}

void Window::WindowClear() {
  const Cell blank{' ', Attribute(colours_.Text)};
  for (int row = rect_.Top; row <= rect_.Bottom; ++row) {
    for (int column = rect_.Left; column <= rect_.Right; ++column) {
      screen_->Put(row, column, blank);
    }
  }
  screen_->Present();
}

void Window::WindowErase() {
  if (!displayed_) return;
  for (auto saved = under_shadow_.rbegin(); saved != under_shadow_.rend(); ++saved) {
    Restore(*saved);
  }
  if (effect_ms_ > 0) {
    const std::vector<Rect> stages = OpenStages(rect_);
    // Skips the full box, which is already on the screen, so 11 opening stages make 10 closing
    // ones. A box of one stage closes at once.
    for (auto stage = stages.rbegin() + 1; stage != stages.rend(); ++stage) {
      // The whole background comes back before the smaller box is drawn; otherwise the rim of the
      // previous stage would remain.
      Restore(under_);
      DrawBox(*stage);
      ShowStage();
    }
  }
  Restore(under_);
  screen_->SetAttribute(saved_attribute_);
  screen_->MoveCursor(saved_row_, saved_column_);
  screen_->SetCursorShape(saved_shape_);
  screen_->Present();
  displayed_ = false;
}

}  // namespace prox
