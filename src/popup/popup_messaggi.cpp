#include "popup/popup_messaggi.h"

#include <algorithm>

#include "console/console.h"
#include "console/screen.h"

namespace prox {
namespace {

constexpr int kScreenColumns = 80;
constexpr int kTopRow = 10;
constexpr int kBottomRow = 14;
constexpr std::size_t kShortText = 74;  // characters that fit between the blanks
constexpr std::size_t kCutText = 71;    // characters kept of a longer text
constexpr unsigned kStageMs = 10;
constexpr unsigned kShowMs = 2000;

constexpr WindowColours kPopUpColors = {
    {0x1E, 0x07},  // text: yellow on blue
    {0x13, 0x07},  // frame: cyan on blue
    {0x08, 0x0F},  // shadow: dark grey on black
};

constexpr FrameChars kDoubleFrame = {0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA};

// The window as created, before any notice gives it its own columns.
constexpr Rect kStartRect = {1, 10, 80, 15};

}  // namespace

Notice NoticeFor(std::string_view cp437) {
  if (cp437.size() > kShortText) {
    return Notice{"  " + std::string(cp437.substr(0, kCutText)) + "...  ", 1, kScreenColumns};
  }
  Notice notice{"  " + std::string(cp437) + "  ", 0, 0};
  const int length = static_cast<int>(notice.Line.size());
  notice.Left = (kScreenColumns - length) / 2;
  // 78 characters would put the right frame line one column off the screen;
  // the line then fills the interior exactly.
  notice.Right = std::min(notice.Left + length + 2, kScreenColumns);
  return notice;
}

PopUpMessaggi::PopUpMessaggi(Console& console, Clock& clock) : console_(console), clock_(clock) {
  Screen* screen = console.screen();
  if (screen == nullptr) return;
  PopUpWindow_ = Window::WindowInit(*screen, clock, kStartRect, kPopUpColors, status_);
  if (!PopUpWindow_) return;
  PopUpWindow_->WindowSetOpenEffect(kStageMs);
  PopUpWindow_->FrameSetChars(kDoubleFrame);
  PopUpWindow_->FrameAddShadow();
}

void PopUpMessaggi::ShowMessage(std::string_view text) {
  if (!PopUpWindow_) {
    console_.WriteLine(text);
    return;
  }
  Screen& screen = *console_.screen();
  const Notice notice = NoticeFor(text);
  const CursorShape kind = screen.GetCursorShape();
  PopUpWindow_->WindowResize(Rect{notice.Left, kTopRow, notice.Right, kBottomRow});
  PopUpWindow_->WindowDraw();
  PopUpWindow_->WindowWriteAt(3, 2, notice.Line);
  screen.HideCursor();
  clock_.Sleep(kShowMs);
  PopUpWindow_->WindowClear();
  PopUpWindow_->WindowErase();
  screen.SetCursorShape(kind);
  screen.Present();
}

}  // namespace prox
