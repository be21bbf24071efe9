// radclone: the dealer's cloning and editing program for the VR-6600LX.

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "platform/ProgramInfo.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtTimerService.h"
#include "radclone/core/DataFiles.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/TForm1.h"

namespace {

// Printed as is by --help; main passes the whole argument vector on to RadcloneProgram and does
// not parse these options itself.
constexpr char kUsage[] =
    "Usage: radclone [FILE] [--sheet DESCRIPTOR]\n"
    "The VR-6600LX clone programmer: reads the radio's programming over the cloning cable, edits it\n"
    "in sheets, writes it back, and opens and saves clone files (*.cln).\n"
    "\n"
    "  FILE                   open this clone file at start-up; when radclone is running already,\n"
    "                         the running window comes to the front and opens it\n"
    "  --sheet DESCRIPTOR     open this sheet, e.g. '[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0'\n"
    "                         (radclone-cli sheets lists them)\n"
    "  --help                 show this text and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Port N is the device in the environment variable RADCLONE_COM<N> when it is set, otherwise\n"
    "/dev/ttyUSB<N-1>, /dev/ttyACM<N-1> or /dev/ttyS<N-1>, the first that exists.\n";

// --help and --version answer on stdout without a window (or a display); true when one was given.
bool AnsweredWithoutWindow(int argc, char** argv) {
    // Any position counts, and the first of the two options met wins, so "radclone --version
    // --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("radclone %s\n", RADCLONE_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before QApplication is built, so both options answer without a display.
    if (AnsweredWithoutWindow(argc, argv)) return 0;
    QApplication app(argc, argv);
    platform::QtDialogs dialogs;
    // Dialogs and timers are registered for the whole process before the program object is made,
    // and removed only after it has been destroyed.
    platform::SetProcessDialogs(&dialogs);
    platform::QtTimerService timers;
    platform::SetProcessTimers(&timers);
    platform::QtScreen screen;

    int result = 0;
    {
        // The inner braces end program's lifetime, destructor included, before the process-wide
        // dialogs and timers are unregistered.
        RadcloneProgram program({dialogs, timers, screen, RadcloneDataDirectory()},
                                std::vector<std::string>(argv, argv + argc));
        // When this is not the first instance the event loop is skipped and the exit code stays 0.
        if (program.IsFirstInstance()) {
            // The dialogs' owner is set only while the event loop runs and is cleared before
            // program and its window are destroyed.
            dialogs.SetOwner(&program.Window());
            result = QApplication::exec();
            dialogs.SetOwner(nullptr);
        }
    }
    platform::SetProcessTimers(nullptr);
    platform::SetProcessDialogs(nullptr);
    return result;
}
