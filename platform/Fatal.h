#pragma once

#include <string>

namespace platform {

// An internal fault: shows text in an error box captioned with the program's file name, then
// ends the process at once with exit status 3, without any clean-up.
[[noreturn]] void Fatal(const std::string& text);

}  // namespace platform
