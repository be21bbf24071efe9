#pragma once

#include <functional>
#include <string>
#include <vector>

class cmcGTex;
class cmcEeprom;
namespace platform {
class Dialogs;
}

// The sheet commands of radclone-cli: sheets, sheet, get and set.
struct SheetCliContext {
    cmcGTex& overlay;
    platform::Dialogs& dialogs;
    // Opens a clone file as File > Open does into image; returns the result code.
    std::function<int(const std::string& path, cmcEeprom& image)> open;
    // The blank LMR image radclone starts with.
    std::function<void(cmcEeprom& image)> loadStart;
};

int SheetsCommand(SheetCliContext& ctx, const std::vector<std::string>& args);
int SheetCommand(SheetCliContext& ctx, const std::vector<std::string>& args);
int GetCommand(SheetCliContext& ctx, const std::vector<std::string>& args);
int SetCommand(SheetCliContext& ctx, const std::vector<std::string>& args);
