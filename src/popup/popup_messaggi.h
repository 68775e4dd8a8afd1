// The pop-up notice: a short text shown in a framed, shadowed box near the
// middle of the screen for two seconds, after which the screen is given back
// exactly as it was, cursor included. Without a drawn screen (output is not a
// terminal) the notice is written as one plain line and nothing waits.
//
// The box (PopUpWindow) spans rows 10 to 14 and the columns NoticeFor gives,
// double-framed, unbordered (the frame on the box's own outermost cells),
// with a recolouring shadow at the bottom right, opening from its centre and
// closing into it at 10 ms a stage. Colours (PopUpColors), as colour and
// monochrome attributes: text 1Eh / 07h, frame 13h / 07h, shadow 08h / 0Fh.
#ifndef PROX_POPUP_POPUP_MESSAGGI_H_
#define PROX_POPUP_POPUP_MESSAGGI_H_

#include <optional>
#include <string>
#include <string_view>

#include "console/window.h"

namespace prox {

class Console;

// The line a notice shows on the box's middle row, from the box's first
// interior column, and the box's first and last columns.
struct Notice {
  std::string Line;  // the text between blanks, at most 78 characters
  int Left;
  int Right;
};

// Up to 73 characters: the line is two blanks, the text and two blanks, and
// the box is three columns wider than the line and centred as (80 - line
// length) / 2, so one blank column stays between the line and the right
// frame line. 74 characters: the same line, in a box of columns 1 to 80,
// which it fills exactly. 75 or more: two blanks, the first 71 characters,
// "..." and two blanks, in a box of columns 1 to 80.
Notice NoticeFor(std::string_view cp437);

class PopUpMessaggi {
 public:
  // The module's start-up: creates the window on the console's screen.
  // status() tells whether that worked. The notice's waits are on clock;
  // console and clock must outlive the module.
  PopUpMessaggi(Console& console, Clock& clock);

  // ToolkitStatus of the window's creation: kToolkitOk, or kWindowOffScreen
  // when the screen has fewer than 80 columns or 15 rows.
  ToolkitStatus status() const { return status_; }

  // Shows text (code page 437) and returns once the box is gone.
  // REQUIRES: status() is kToolkitOk.
  void ShowMessage(std::string_view text);

 private:
  Console& console_;
  Clock& clock_;
  ToolkitStatus status_ = kToolkitOk;
  std::optional<Window> PopUpWindow_;  // only on a drawn screen
};

}  // namespace prox

#endif  // PROX_POPUP_POPUP_MESSAGGI_H_
