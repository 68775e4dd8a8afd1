// The pop-up notice: a short text shown in a framed, shadowed box near the
// middle of the screen for two seconds, after which the screen is given back
// exactly as it was. Without a drawn screen (output is not a terminal) the
// notice is written as one plain line and nothing waits.
#ifndef PROX_POPUP_POPUP_MESSAGGI_H_
#define PROX_POPUP_POPUP_MESSAGGI_H_

#include <string_view>

namespace prox {

class Console;

class PopUpMessaggi {
 public:
  // The module's start-up: creates the window on the console's screen.
  explicit PopUpMessaggi(Console& console);

  // Shows text (code page 437) and returns once the box is gone.
  void ShowMessage(std::string_view text);

 private:
  Console& console_;
};

}  // namespace prox

#endif  // PROX_POPUP_POPUP_MESSAGGI_H_
