#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "radclone/core/cmcEeprom.h"
#include "radclone/sheet/datSheetEnv.h"

class cmcGTex;
class cmcFCache;
class indActiveCell;
class CliHost;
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
    // What radclone does to the image before it saves it.
    std::function<void(cmcEeprom& image)> prepare;
    // The blank programming of a model type (0 LMR, 1 PMR): where new channels come from.
    std::function<void(cmcEeprom& image, int type)> loadInitial;
};

// A clone file's image (or the blank LMR image) with the codecs sheets over it use.
struct CliSheetData {
    CliSheetData();
    ~CliSheetData();
    bool Pmr() const;
    cmcEeprom image;
    cmcEeprom blank;
    std::unique_ptr<CliHost> host;
    std::unique_ptr<cmcFCache> lists;
    std::unique_ptr<indActiveCell> cells;
    datSheetEnv env;
};

// 0 when the descriptor names a sheet, else the usage error (printed).
int CheckDescriptor(SheetCliContext& ctx, const std::string& command, const std::string& descriptor);
// Loads FILE as File > Open does (or the blank LMR image without one); the clone-file code.
int LoadSheetData(SheetCliContext& ctx, const std::string* file, CliSheetData& data);
// The sheets of the navigation tree of a model type, in tree order.
std::vector<std::string> TreeSheets(SheetCliContext& ctx, bool pmr);

int SheetsCommand(SheetCliContext& ctx, const std::vector<std::string>& args);
int SheetCommand(SheetCliContext& ctx, const std::vector<std::string>& args);
int GetCommand(SheetCliContext& ctx, const std::vector<std::string>& args);
int SetCommand(SheetCliContext& ctx, const std::vector<std::string>& args);
