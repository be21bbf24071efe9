#include "Fatal.h"

#include <cstdlib>

#include "Dialogs.h"
#include "ProgramInfo.h"

namespace platform {

void Fatal(const std::string& text) {
    ProcessDialogs().MessageBox(text, ProgramFileName(), MsgIcon::Error, MsgButtons::Ok);
    std::_Exit(3);
}

}  // namespace platform
