#pragma once

#include <string>

#include "platform/ProgramInfo.h"

// The folder of the files radclone's programs ship with (RADCLONE.OVL, the initial images):
// beside the program in a build tree, <prefix>/share/radclone/ once installed.
inline std::string RadcloneDataDirectory() {
    return platform::DataDirectory("RADCLONE.OVL", "radclone");
}
