#include "console/window.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace prox {
namespace {

void SleepFor(unsigned ms) {
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

DelayHook delay_hook = nullptr;

bool OnScreen(const Screen& screen, const Rect& r) {
  return r.left >= 1 && r.top >= 1 && r.left <= r.right && r.top <= r.bottom &&
         r.right <= screen.columns() && r.bottom <= screen.rows();
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

int GetCursorShape(const Screen& screen) {
  if (!screen.cursor_visible()) return kCursorHidden;
  switch (screen.cursor_shape()) {
    case CursorShape::kNormal: return kCursorNormal;
    case CursorShape::kInsert: return kCursorInsert;
    case CursorShape::kBlock: return kCursorBlock;
    case CursorShape::kOther: return kCursorOther;
  }
  return kCursorOther;
}

void SetCursorShape(Screen& screen, int kind) {
  switch (kind) {
    case kCursorNormal: screen.SetCursorShape(CursorShape::kNormal); break;
    case kCursorInsert: screen.SetCursorShape(CursorShape::kInsert); break;
    case kCursorBlock: screen.SetCursorShape(CursorShape::kBlock); break;
    default:
      screen.SetCursorVisible(false);
      return;
  }
  screen.SetCursorVisible(true);
}

void HideCursor(Screen& screen) { screen.SetCursorVisible(false); }

void Delay(unsigned ms) {
  if (delay_hook != nullptr) {
    delay_hook(ms);
  } else {
    SleepFor(ms);
  }
}

DelayHook SetDelayHook(DelayHook hook) {
  const DelayHook previous = delay_hook;
  delay_hook = hook;
  return previous;
}

Window::Window(Screen& screen, Rect rect, WindowColours colours)
    : screen_(screen),
      rect_(rect),
      colours_(colours),
      status_(OnScreen(screen, rect) ? kToolkitOk : kWindowOffScreen) {}

bool Window::Resize(Rect rect) {
  if (displayed_ || !OnScreen(screen_, rect)) return false;
  rect_ = rect;
  return true;
}

unsigned char Window::Attribute(const ColourPair& pair) const {
  return screen_.colour() ? pair.colour : pair.mono;
}

// Each stage is centred on the box; the longer side grows by a cell at each
// end per stage and the shorter side in proportion, so the box opens in
// about half its longer side's length of stages.
std::vector<Rect> Window::Stages() const {
  const int width = rect_.width();
  const int height = rect_.height();
  const int count = std::max(1, CeilDiv(std::max(width, height), 2));
  std::vector<Rect> stages;
  for (int k = 1; k <= count; ++k) {
    const int w = CeilDiv(width * k, count);
    const int h = CeilDiv(height * k, count);
    const int left = rect_.left + (width - w) / 2;
    const int top = rect_.top + (height - h) / 2;
    stages.push_back(Rect{left, top, left + w - 1, top + h - 1});
  }
  return stages;
}

std::vector<Rect> Window::ShadowStrips() const {
  const Rect wanted[] = {
      {rect_.right + 1, rect_.top + 1, rect_.right + 2, rect_.bottom},
      {rect_.left + 2, rect_.bottom + 1, rect_.right + 2, rect_.bottom + 1},
  };
  std::vector<Rect> strips;
  for (Rect r : wanted) {
    r.right = std::min(r.right, screen_.columns());
    r.bottom = std::min(r.bottom, screen_.rows());
    if (r.left <= r.right && r.top <= r.bottom) strips.push_back(r);
  }
  return strips;
}

Window::SavedCells Window::Save(const Rect& rect) const {
  SavedCells saved{rect, {}};
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int column = rect.left; column <= rect.right; ++column) {
      saved.cells.push_back(screen_.at(row, column));
    }
  }
  return saved;
}

void Window::Restore(const SavedCells& saved) {
  auto cell = saved.cells.begin();
  for (int row = saved.rect.top; row <= saved.rect.bottom; ++row) {
    for (int column = saved.rect.left; column <= saved.rect.right; ++column) {
      screen_.Put(row, column, *cell++);
    }
  }
}

// A box blank in the text attribute and outlined with the frame characters;
// one too thin for a frame is only blanked.
void Window::DrawBox(const Rect& box) {
  const unsigned char text = Attribute(colours_.text);
  const unsigned char frame = Attribute(colours_.frame);
  const bool framed = box.width() >= 2 && box.height() >= 2;
  for (int row = box.top; row <= box.bottom; ++row) {
    for (int column = box.left; column <= box.right; ++column) {
      const bool top = row == box.top, bottom = row == box.bottom;
      const bool left = column == box.left, right = column == box.right;
      unsigned char ch = ' ';
      if (top && left) ch = frame_[0];
      else if (bottom && left) ch = frame_[1];
      else if (top && right) ch = frame_[2];
      else if (bottom && right) ch = frame_[3];
      else if (top) ch = frame_[4];
      else if (bottom) ch = frame_[5];
      else if (left) ch = frame_[6];
      else if (right) ch = frame_[7];
      const bool edge = top || bottom || left || right;
      screen_.Put(row, column, framed && edge ? Cell{ch, frame} : Cell{' ', text});
    }
  }
}

void Window::ShowStage() {
  screen_.Present();
  Delay(effect_ms_);
}

void Window::Draw() {
  if (displayed_ || status_ != kToolkitOk) return;
  saved_row_ = screen_.cursor_row();
  saved_column_ = screen_.cursor_column();
  saved_shape_ = screen_.cursor_shape();
  saved_visible_ = screen_.cursor_visible();
  saved_attribute_ = screen_.attribute();
  HideCursor(screen_);
  screen_.SetAttribute(Attribute(colours_.text));
  under_ = Save(rect_);
  if (effect_ms_ > 0) {
    for (const Rect& stage : Stages()) {
      DrawBox(stage);
      ShowStage();
    }
  }
  DrawBox(rect_);
  under_shadow_.clear();
  if (shadow_) {
    const unsigned char shade = Attribute(colours_.shadow);
    for (const Rect& strip : ShadowStrips()) {
      under_shadow_.push_back(Save(strip));
      for (int row = strip.top; row <= strip.bottom; ++row) {
        for (int column = strip.left; column <= strip.right; ++column) {
          screen_.Put(row, column, Cell{screen_.at(row, column).ch, shade});
        }
      }
    }
  }
  screen_.Present();
  displayed_ = true;
}

void Window::WriteAt(int row, int column, std::string_view cp437) {
  const int screen_row = rect_.top + row - 1;
  if (screen_row < rect_.top || screen_row > rect_.bottom) return;
  int screen_column = rect_.left + column - 1;
  for (const char c : cp437) {
    if (screen_column > rect_.right) break;
    if (screen_column >= rect_.left) {
      const unsigned char attr = screen_.at(screen_row, screen_column).attr;
      screen_.Put(screen_row, screen_column, Cell{static_cast<unsigned char>(c), attr});
    }
    ++screen_column;
  }
  screen_.Present();
}

void Window::Clear() {
  const Cell blank{' ', Attribute(colours_.text)};
  for (int row = rect_.top; row <= rect_.bottom; ++row) {
    for (int column = rect_.left; column <= rect_.right; ++column) {
      screen_.Put(row, column, blank);
    }
  }
  screen_.Present();
}

void Window::Erase() {
  if (!displayed_) return;
  for (auto saved = under_shadow_.rbegin(); saved != under_shadow_.rend(); ++saved) {
    Restore(*saved);
  }
  if (effect_ms_ > 0) {
    const std::vector<Rect> stages = Stages();
    for (auto stage = stages.rbegin() + 1; stage != stages.rend(); ++stage) {
      Restore(under_);
      DrawBox(*stage);
      ShowStage();
    }
  }
  Restore(under_);
  screen_.SetAttribute(saved_attribute_);
  screen_.MoveCursor(saved_row_, saved_column_);
  screen_.SetCursorShape(saved_shape_);
  screen_.SetCursorVisible(saved_visible_);
  screen_.Present();
  displayed_ = false;
}

}  // namespace prox
