// radclone-cli: the command-line companion of radclone for scripts, fleets and tests.
// Same libraries, same checks and the same message texts as the windowed program; messages go
// to stderr and the result code is the exit status.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ModelConstants.h"
#include "SheetFactory.h"
#include "SheetText.h"
#include "cmcClnFile.h"
#include "cmcEeprom.h"
#include "cmcGTex.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "platform/TextMeasurer.h"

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
    "  sheet DESCRIPTOR [FILE]\n"
    "                 Lay out the sheet DESCRIPTOR ('[St_Common]GI_Sheet_Common',\n"
    "                 '[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0', ...) as radclone would over the\n"
    "                 clone file FILE, or over the initial PMR image without one, and print\n"
    "                 its grid: one line per row, cells separated by tabs. A cell bound to a\n"
    "                 radio field shows {Category.Label[index]}. A FILE that does not load\n"
    "                 exits with the codes of check.\n"
    "  --help         Show this text.\n";

struct Globals {
    cmcGTex overlay;
    platform::StderrDialogs dialogs;
    Globals() { overlay.SetFileName(platform::ProgramDirectory() + "RADCLONE.OVL"); }
};

// Loads a clone file into image as radclone opens one; returns the result code.
int LoadImage(Globals& g, const std::string& path, cmcEeprom& image) {
    image.SetSize(model::kImageSize);
    cmcClnFile file(g.overlay, g.dialogs);
    file.SetImage(&image);
    file.SetModelWords(model::kModelWord1, model::kModelWord2);
    file.SetMapRevisionCheck([](int rev) { return rev == model::kMapRevision; });
    int code = file.Load(path, nullptr);
    if (code != cmcClnFile::kOk) return code;
    AddressRanges ranges = model::RangeTable(model::kRangeFileLoad);
    code = file.CheckCoverage(&ranges);
    file.ShowMessage(code);
    return code;
}

int Check(Globals& g, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fputs("radclone-cli check: expects exactly one FILE\n", stderr);
        return kUsageError;
    }
    cmcEeprom image;
    return LoadImage(g, args[0], image);
}

int Sheet(Globals& g, const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fputs("radclone-cli sheet: expects a DESCRIPTOR and at most one FILE\n", stderr);
        return kUsageError;
    }
    constexpr int kPmr = 1;
    std::string path =
        args.size() == 2 ? args[1] : platform::ProgramDirectory() + g.overlay.GetText("GI_App_InitialFile", kPmr);
    cmcEeprom image;
    int code = LoadImage(g, path, image);
    if (code != cmcClnFile::kOk) return code;
    datSheetEnv env;
    env.image = &image;
    env.pmrSelected = (image.GetByte(model::kModelTypeByte) & model::kModelTypeBit) != 0;
    platform::FixedWidthTextMeasurer measurer;
    auto sheet = CreateSheet(args[0], g.overlay, measurer, env);
    sheet->Build();
    std::fputs(SheetGridText(*sheet).c_str(), stdout);
    return 0;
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
    if (command == "sheet") return Sheet(g, args);
    std::fprintf(stderr, "radclone-cli: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return kUsageError;
}
