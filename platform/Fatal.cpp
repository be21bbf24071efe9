/*
 * A fault goes first to the installed handler, then to the process dialogs' error box, and then
 * the process ends.
 */
#include "platform/Fatal.h"

#include <cstdlib>

#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"

namespace platform {

namespace {
FatalHandler gHandler = nullptr;
}

FatalHandler SetFatalHandler(FatalHandler handler) {
    FatalHandler previous = gHandler;
    gHandler = handler;
    return previous;
}

void Fatal(const std::string& text) {
    if (gHandler) gHandler(text);
    ProcessDialogs().MessageBox(text, ProgramFileName(), MsgIcon::Error, MsgButtons::Ok);
    // std::_Exit skips atexit handlers and static destructors.
    std::_Exit(3);
}

}  // namespace platform
