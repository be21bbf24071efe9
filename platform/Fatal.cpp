#include "platform/Fatal.h"

#include <cstdlib>

#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"

namespace platform {

void Fatal(const std::string& text) {
    ProcessDialogs().MessageBox(text, ProgramFileName(), MsgIcon::Error, MsgButtons::Ok);
    std::_Exit(3);
}

}  // namespace platform
