// radclone-cli: the command-line companion of radclone for scripts, fleets and tests.
// Same libraries, same checks and the same message texts as the windowed program; messages go
// to stderr and the result code is the exit status.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmcClnFile.h"
#include "cmcEeprom.h"
#include "cmcGTex.h"
#include "ModelConstants.h"
#include "ModelRules.h"
#include "platform/Dialogs.h"
#include "platform/Fatal.h"
#include "platform/ProgramInfo.h"

namespace {

constexpr int kUsageError = 64;

const char kUsage[] =
    "Usage: radclone-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  check FILE     Load FILE as radclone opens a clone file and report the result.\n"
    "                 Prints the message radclone would show on stderr and exits with the\n"
    "                 result code: 0 ok, 1 cannot open, 2 cannot write, 3 wrong model,\n"
    "                 4 wrong model extension, 5 wrong map revision, 6 bad line format,\n"
    "                 7 incomplete data, 8 data outside the image or not from this radio,\n"
    "                 9 data newer than this program can edit.\n"
    "  --help         Show this text.\n";

struct Globals {
    cmcGTex overlay;
    platform::StderrDialogs dialogs;
    Globals() { overlay.SetFileName(platform::ProgramDirectory() + "RADCLONE.OVL"); }
};

// radclone checks an opened image against the image it is editing; right after start that is
// the blank LMR image shipped beside the program.
void LoadStartImage(Globals& g, cmcEeprom& image) {
    cmcClnFile file(g.overlay, g.dialogs);
    model::PrepareCloneFile(file, &image);
    AddressRanges ranges = model::RangeTable(model::kRangeFileLoad);
    std::string path = platform::ProgramDirectory() + g.overlay.GetText("GI_App_InitialFile", 0);
    if (file.Load(path, &ranges) != cmcClnFile::kOk) platform::Fatal("Cannot open '" + path + "'.");
}

int Check(Globals& g, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fputs("radclone-cli check: expects exactly one FILE\n", stderr);
        return kUsageError;
    }
    cmcEeprom current, scratch;
    current.SetSize(model::kImageSize);
    scratch.SetSize(model::kImageSize);
    LoadStartImage(g, current);
    bool lockout = std::atoi(g.overlay.GetText("GI_Sys_LockoutNewerData").c_str()) != 0;
    cmcClnFile file(g.overlay, g.dialogs);
    model::PrepareCloneFile(file, &scratch);
    model::OpenChecks checks{
        [&](const cmcEeprom& image) { return !model::IsImageOfThisRadio(image, current, false); },
        [&](const cmcEeprom& image) { return model::IsNewerData(image, lockout); }};
    return model::OpenCloneFile(file, args[0], scratch, model::RangeTable(model::kRangeFileLoad), checks);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Globals g;
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "check") return Check(g, args);
    std::fprintf(stderr, "radclone-cli: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return kUsageError;
}
