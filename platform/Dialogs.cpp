/*
 * Gives the process a fallback message box that writes the text to stderr, and a process-wide
 * dialogs pointer that falls back to it while none is installed.
 */
#include "platform/Dialogs.h"

#include <cstdio>

namespace platform {

MsgAnswer StderrDialogs::MessageBox(const std::string& text, const std::string& /*caption*/, MsgIcon /*icon*/,
                                    MsgButtons buttons) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // Ok and OkCancel boxes both answer Ok; YesNo and YesNoCancel boxes answer Yes.
    switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        default:
            return MsgAnswer::Ok;
    }
}

namespace {
StderrDialogs gStderrDialogs;
Dialogs* gProcessDialogs = nullptr;
}  // namespace

Dialogs& ProcessDialogs() {
    return gProcessDialogs ? *gProcessDialogs : gStderrDialogs;
}

Dialogs* SetProcessDialogs(Dialogs* d) {
    Dialogs* old = gProcessDialogs;
    gProcessDialogs = d;
    return old;
}

}  // namespace platform
