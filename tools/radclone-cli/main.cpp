// radclone-cli: the command-line companion of radclone for scripts, fleets and tests.
// Same libraries, same checks and the same message texts as the windowed program; messages go
// to stderr and the result code is the exit status.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Fatal.h"
#include "platform/ProgramInfo.h"
#include "platform/TextMeasurer.h"
#include "radclone/core/DataFiles.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/ImageRules.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/SheetText.h"
#include "tools/radclone-cli/CellCommands.h"
#include "tools/radclone-cli/CloneCommands.h"
#include "tools/radclone-cli/PrintCommand.h"

namespace {

// Printed on standard error with status 64 when no argument is given, and on standard output with
// status 0 when help is asked for. The check codes it lists are the codes OpenFile returns.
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
    "  sheet DESCRIPTOR [FILE]\n"
    "                 Lay out the sheet DESCRIPTOR ('[St_Common]GI_Sheet_Common',\n"
    "                 '[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0', ...) as radclone would over the\n"
    "                 clone file FILE, opened as check opens it, or over the blank LMR image\n"
    "                 without one, and print its grid: one line per row, cells separated by\n"
    "                 tabs. A cell bound to a radio field shows {Category.Label[index]}\n"
    "                 before its value. A FILE that does not open exits with the codes of check.\n"
    "  sheets [FILE]  List the sheet descriptors of the tree (for the model type of FILE).\n"
    "  get FILE DESCRIPTOR ROW COL | get FILE DESCRIPTOR --cell BINDING\n"
    "                 Print the value of one cell. ROW and COL count from 0 as the lines and\n"
    "                 tab-separated fields of 'sheet' do; BINDING is a cell's binding as 'sheet'\n"
    "                 prints it without the braces, e.g. 'CT_Mch.CL_Mch_FreqR[0]'.\n"
    "  set FILE DESCRIPTOR ROW COL TEXT [--fit] [-o OUT]   (or --cell BINDING for ROW COL)\n"
    "                 Enter TEXT into the cell as typed into radclone, save FILE (or OUT;\n"
    "                 - for standard output) as radclone saves, and print the cell's new value\n"
    "                 (not with -o -). A value the cell does\n"
    "                 not take (no number, out of range, off the channel raster, unchanged)\n"
    "                 exits with 1 and the reason, and leaves the file as it was.\n"
    "                 Display texts (names, the opening text) are read and written in the\n"
    "                 escape notation: '%%' for '%', '%10' to '%1F' for the custom characters,\n"
    "                 '%XX' for any other byte outside 32..126. TEXT is converted to the\n"
    "                 radio's code page (Windows-1252) as radclone's text editor converts it;\n"
    "                 a display text that would not read back as typed (longer than the\n"
    "                 field, or a character the code page lacks, stored as a blank) exits\n"
    "                 with 1 and names what would be stored, unless --fit is given.\n"
    "  info --port N | --device PATH\n"
    "                 Ask the radio for its identity and print it.\n"
    "  read --port N | --device PATH [--high-speed] [--raw] -o FILE\n"
    "                 Read the radio's memory and save it as the clone file FILE (- for standard\n"
    "                 output) as radclone holds it after a clone read; with --raw exactly the\n"
    "                 bytes the radio sent. Only a regular file is replaced; a link is followed.\n"
    "  write --port N | --device PATH [--high-speed] [--maker] [--yes] FILE\n"
    "                 Write the clone file FILE into the radio (0x0100-0x1DFF and 0x006C-0x0074;\n"
    "                 with --maker the whole 0x0000-0x1DFF, after the maker caution) with\n"
    "                 radclone's checks (data check, a channel in use) and the copy prepared as\n"
    "                 radclone prepares it. Prints what it will send; when stdin is a terminal\n"
    "                 it writes only with --yes.\n"
    "                 info, read and write print radclone's message for a failure on stderr and\n"
    "                 exit with the clone result code: 0 ok, 2 port cannot be opened, 5 no answer\n"
    "                 in time, 6 bad frame, 7 wrong frame count, 8 read incomplete, 9 data outside\n"
    "                 the memory, 10 write refused, 11 not this radio, 14 incompatible radio,\n"
    "                 15 not this radio's data, 16 newer data, 17 port write failed; 1 when a clone\n"
    "                 file cannot be used or written. --device PATH stands for a port (e.g. radiosim).\n"
    "                 Port N (1-256) is /dev/ttyUSB<N-1>, ttyACM<N-1> or ttyS<N-1>, whichever\n"
    "                 exists, or the path in the environment variable RADCLONE_COM<N>.\n"
    "  print FILE -o OUT.pdf [--sheet DESCRIPTOR]\n"
    "                 Print the sheet DESCRIPTOR of the clone file FILE, or every sheet of the\n"
    "                 tree in tree order, as radclone prints them, into the PDF file OUT.pdf\n"
    "                 (A4). Prints each sheet with its page count. Needs no display. A FILE that\n"
    "                 does not open exits with the codes of check; OUT.pdf that cannot be\n"
    "                 written exits with 2; nothing to print (a bank without channels) with 1.\n"
    "  blank lmr|pmr -o FILE|-\n"
    "                 Write the blank programming of the LMR or PMR model type as the clone file\n"
    "                 FILE: the initial images radclone starts from are made this way.\n"
    "  --help         Show this text (also after a COMMAND).\n"
    "\n"
    "A command line that cannot be understood exits with status 64.\n";

// Holds the state every command shares: the overlay of texts and the stderr dialogs. Run builds it
// only after the help check, so help works even without the overlay file.
struct Globals {
    cmcGTex overlay;
    platform::StderrDialogs dialogs;
    // Declared after overlay, so it is initialised later. The constructor body still sees it,
    // because the body runs only after every member has been initialised.
    std::string overlayPath = RadcloneDataDirectory() + "RADCLONE.OVL";
    // Only names the file. Whether the overlay really opened is asked later, in OverlayProblem.
    Globals() { overlay.SetFileName(overlayPath); }
};

// The blank programming of a model type (0 LMR, 1 PMR) shipped beside the program.
void LoadInitialImage(Globals& g, cmcEeprom& image, int type) {
    // Sizes the image to the full model image before the clone file is bound to it.
    image.SetSize(model::kImageSize);
    cmcClnFile file(g.overlay, g.dialogs);
    // Binds the file to image, so the Load below fills image through the load ranges.
    model::PrepareCloneFile(file, &image);
    AddressRanges ranges = model::RangeTable(model::kRangeFileLoad);
    // The file name is the overlay text GI_App_InitialFile picked by type, so 0 and 1 give the LMR
    // and PMR templates.
    std::string path = RadcloneDataDirectory() + g.overlay.GetText("GI_App_InitialFile", type);
    // A template that does not load is handed to platform::Fatal instead of being returned as a
    // code, so callers get no result to check.
    if (file.Load(path, &ranges) != cmcClnFile::kOk) platform::Fatal("Cannot open '" + path + "'.");
}

// radclone checks an opened image against the image it is editing; right after start that is
// the blank LMR image.
void LoadStartImage(Globals& g, cmcEeprom& image) {
    // Type 0 is the LMR blank, which is what radclone edits right after start.
    LoadInitialImage(g, image, 0);
}

// What radclone does to an image it has opened or read, and before it saves one.
void PrepareImage(Globals& g, cmcEeprom& image) {
    cmcEeprom tmpl;
    // The template is the blank of the image's own model type. A PMR image (type 1) is therefore
    // prepared against the PMR blank, with the PMR flag set.
    const int type = model::ModelTypeOf(image);
    LoadInitialImage(g, tmpl, type);
    imagerules::PrepareImage(image, tmpl, type == 1);
}

// Opens a clone file into scratch as File > Open does, checked against the start image loaded
// into current; returns the result code.
int OpenFile(Globals& g, const std::string& path, cmcEeprom& current, cmcEeprom& scratch) {
    // Both images get the full model size before anything is loaded into them.
    current.SetSize(model::kImageSize);
    scratch.SetSize(model::kImageSize);
    // current holds only the start image. The "not this radio" check compares the opened image
    // against it.
    LoadStartImage(g, current);
    // The overlay text is read as an integer. A missing or non-numeric text gives atoi's 0, which
    // leaves the lockout off.
    bool lockout = std::atoi(g.overlay.GetText("GI_Sys_LockoutNewerData").c_str()) != 0;
    cmcClnFile file(g.overlay, g.dialogs);
    model::PrepareCloneFile(file, &scratch);
    // The first check is true when the image is not of this radio, the second when its data is
    // newer. Both capture current and lockout by reference, so they are only valid during this
    // call.
    model::OpenChecks checks{[&](const cmcEeprom& image) { return !model::IsImageOfThisRadio(image, current, false); },
                             [&](const cmcEeprom& image) { return model::IsNewerData(image, lockout); }};
    // The load ranges are the same ones LoadInitialImage uses.
    int code = model::OpenCloneFile(file, path, scratch, model::RangeTable(model::kRangeFileLoad), checks);
    // Only an image that opened with kOk is prepared. On any other code, scratch stays as far as
    // the load got.
    if (code == cmcClnFile::kOk) PrepareImage(g, scratch);
    return code;
}

// Every command needs radclone's texts; without them the first message would be an internal fault.
std::string OverlayProblem(Globals& g) {
    // An empty text from the overlay means it opened and every command can go ahead.
    const std::string problem = g.overlay.OpenProblem();
    if (problem.empty()) return {};
    struct stat st {};
    // If stat succeeds, the file exists but could not be read, so the overlay's own problem text
    // is passed on.
    if (::stat(g.overlayPath.c_str(), &st) == 0) return "cannot read the overlay " + g.overlayPath + ": " + problem;
    std::string where;
    // The file was not found. The data directories are joined with " or ", e.g. "A or B", to say
    // where it was looked for.
    for (const std::string& dir : platform::DataDirectories("radclone")) where += (where.empty() ? "" : " or ") + dir;
    return "the overlay RADCLONE.OVL is in neither " + where + "; reinstall radclone or put it beside radclone-cli";
}

int Check(Globals& g, const std::vector<std::string>& args) {
    // Exactly one argument, the file, is accepted.
    if (args.size() != 1) {
        return UsageError("check", "expects exactly one FILE");
    }
    cmcEeprom current, scratch;
    // The open result code becomes the exit status unchanged: 0 to 9, as the usage text lists. The
    // images are discarded afterwards.
    return OpenFile(g, args[0], current, scratch);
}

int Blank(Globals& g, const std::vector<std::string>& args) {
    // The words must be exactly lmr or pmr, then -o, then the target. For example, "blank pmr -o
    // x.cln" makes the PMR blank and writes x.cln.
    if (args.size() != 3 || (args[0] != "lmr" && args[0] != "pmr") || args[1] != "-o")
        return UsageError("blank", "expects lmr or pmr, then -o FILE");
    cmcEeprom image;
    model::MakeBlankImage(image, args[0] == "pmr");
    cmcClnFile file(g.overlay, g.dialogs);
    model::PrepareCloneFile(file, &image);
    // Saved through the save range table, not the load table used when opening. A target of "-"
    // goes to standard output.
    return SaveCloneFile(file, args[2], model::RangeTable(model::kRangeFileSave));
}

int Run(int argc, char** argv) {
    // Drops the program name. args[0] is then the command word.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    auto isHelp = [](const std::string& a) { return a == "--help" || a == "-h"; };
    // "radclone-cli read --help" asks for help too, rather than being taken for a FILE or option.
    if (args[0] == "help" || std::any_of(args.begin(), args.end(), isHelp)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Built only here, after the help check, so printing help never needs the overlay.
    Globals g;
    // A missing or unreadable overlay is reported with no command name and exits with kUsageError,
    // 64.
    if (std::string problem = OverlayProblem(g); !problem.empty()) return UsageError("", problem);
    std::string command = args[0];
    args.erase(args.begin());
    // check needs only the shared state, so it runs before the sheet context is built.
    if (command == "check") return Check(g, args);
    // The lambdas capture g by reference. g lives until Run returns, which is after every command
    // has finished.
    SheetCliContext sheets{g.overlay,
                           g.dialogs,
                           [&g](const std::string& path, cmcEeprom& image) {
                               cmcEeprom current;
                               // The image that opened is checked against a local start image,
                               // which is thrown away once the code is known.
                               int code = OpenFile(g, path, current, image);
                               return code;
                           },
                           [&g](cmcEeprom& image) { LoadStartImage(g, image); },
                           [&g](cmcEeprom& image) { PrepareImage(g, image); },
                           [&g](cmcEeprom& image, int type) { LoadInitialImage(g, image, type); }};
    if (command == "sheets") return SheetsCommand(sheets, args);
    if (command == "sheet") return SheetCommand(sheets, args);
    if (command == "get") return GetCommand(sheets, args);
    if (command == "set") return SetCommand(sheets, args);
    // print receives argc and argv as well, because it builds a QApplication from them.
    if (command == "print") return PrintCommand(sheets, args, argc, argv);
    if (command == "blank") return Blank(g, args);
    if (command == "info" || command == "read" || command == "write") {
        // The clone commands get a smaller context: the shared state plus loaders for the start
        // image and the model blanks.
        CliContext ctx{g.overlay, g.dialogs, [&g](cmcEeprom& image) { LoadStartImage(g, image); },
                       [&g](cmcEeprom& image, int type) { LoadInitialImage(g, image, type); }};
        return RunCloneCommand(command, args, ctx, argc, argv);
    }
    // Any other first word is a usage error, exit 64.
    return UsageError("", "unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
    // Output still sitting in stdout's buffer is flushed below, so a failed write can change the
    // status.
    const int code = Run(argc, argv);
    // What a command printed counts only when it reached its reader: a full disk or a closed pipe
    // behind standard output is a failure, not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "radclone-cli: cannot write to standard output: %s\n", std::strerror(errno));
        // A failed write turns a success into 2 but keeps a failure's own code. For example, 0
        // with a closed pipe gives 2, while 5 stays 5.
        return code == 0 ? 2 : code;
    }
    return code;
}
