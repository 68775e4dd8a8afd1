#include "popup/popup_messaggi.h"

#include "toolkit/console.h"

namespace prox {

PopUpMessaggi::PopUpMessaggi(Console& console) : console_(console) {}

void PopUpMessaggi::ShowMessage(std::string_view text) { console_.WriteLine(text); }

}  // namespace prox
