#pragma once

#include <functional>
#include <string>
#include <vector>

#include "protocol/AddressRange.h"

class cmcClnFile;
class cmcEeprom;
class cmcGTex;
namespace platform {
class Dialogs;
}

struct CliContext {
    cmcGTex& overlay;
    platform::Dialogs& dialogs;
    // Fills the image radclone would be editing right after start.
    std::function<void(cmcEeprom&)> loadStartImage;
    // Fills the blank programming of a model type (0 LMR, 1 PMR): the template of the model rules.
    std::function<void(cmcEeprom&, int type)> loadInitialImage;
};

inline constexpr int kUsageError = 64;

// Saves as cmcClnFile::Save does, "-" being standard output; returns the clone-file code.
int SaveCloneFile(cmcClnFile& file, const std::string& path, const AddressRanges& ranges);

// Prints "radclone-cli COMMAND: text" and where to find the usage; returns kUsageError.
int UsageError(const std::string& command, const std::string& text);

// info, read and write over the clone driver, on a Qt event loop. Returns the exit status: the
// clone result code, 1 when a clone file cannot be used or written, 64 for a usage error.
int RunCloneCommand(const std::string& command, const std::vector<std::string>& args, CliContext& ctx, int argc,
                    char** argv);
