// radclone-cli: the command-line companion of radclone for scripts, fleets and tests.
// Same libraries, same checks and the same message texts as the windowed program; messages go
// to stderr and the result code is the exit status.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmcClnFile.h"
#include "cmcEeprom.h"
#include "cmcGTex.h"
#include "ModelConstants.h"
#include "platform/Dialogs.h"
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
    "                 7 incomplete data, 8 data outside the image, 9 newer data.\n"
    "  --help         Show this text.\n";

struct Globals {
    cmcGTex overlay;
    platform::StderrDialogs dialogs;
    Globals() { overlay.SetFileName(platform::ProgramDirectory() + "RADCLONE.OVL"); }
};

int Check(Globals& g, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fputs("radclone-cli check: expects exactly one FILE\n", stderr);
        return kUsageError;
    }
    cmcEeprom image;
    image.SetSize(model::kImageSize);
    cmcClnFile file(g.overlay, g.dialogs);
    file.SetImage(&image);
    file.SetModelWords(model::kModelWord1, model::kModelWord2);
    file.SetMapRevisionCheck([](int rev) { return rev == model::kMapRevision; });
    int code = file.Load(args[0], nullptr);
    if (code != cmcClnFile::kOk) return code;
    AddressRanges ranges = model::RangeTable(model::kRangeFileLoad);
    code = file.CheckCoverage(&ranges);
    file.ShowMessage(code);
    return code;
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
