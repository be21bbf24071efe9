#pragma once

#include <string>

namespace platform {

// An internal fault: shows text in an error box captioned with the program's file name, then
// ends the process at once with exit status 3, without any clean-up.
[[noreturn]] void Fatal(const std::string& text);

// Takes the place of the box and the exit, for the fuzz targets, which turn a fault into an
// exception and go on with the next input. The handler must not return. nullptr restores the
// default; returns the previous handler.
using FatalHandler = void (*)(const std::string& text);
FatalHandler SetFatalHandler(FatalHandler handler);

}  // namespace platform
