// radcloneadj: the service technician's adjust utility for the VR-6600LX.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/SingleInstance.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtTimerService.h"
#include "radcloneadj/link/Common.h"
#include "radcloneadj/ops/AdjCheck.h"
#include "radcloneadj/ops/frmMain.h"

namespace {

// The exit code for a command line that cannot be used; Usage returns it, and main passes it on as
// the process's result.
constexpr int kUsageError = 64;

const char kUsage[] =
    "Usage: radcloneadj                 the adjust utility's window\n"
    "       radcloneadj --check [--port N] [--device PATH]\n"
    "\n"
    "  --check        connect, read the radio's whole image, switch it to adjustment and take\n"
    "                 the supply reading; prints each step, or the link error, and exits\n"
    "  --port N       serial port number 1..10 (default 1); the device is RADCLONE_COM<N> when\n"
    "                 set, else /dev/ttyUSB<N-1>, /dev/ttyACM<N-1> or /dev/ttyS<N-1>\n"
    "  --device PATH  use this device as the port (for example the path radiosim prints)\n"
    "\n"
    "The window needs Const.ini in the current directory. --check exits with 0 when the check\n"
    "passed, 1 when the link failed, 64 for a bad command line.\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "radcloneadj: %s\n\n%s", problem.c_str(), kUsage);
    return kUsageError;
}

// Runs the check with a core application only, so no window is built. OnDone ends the event loop
// and makes the result the exit code. If Start has already finished, the result is returned
// without entering the loop: QCoreApplication::exit does nothing before exec runs, so exec would
// then never return.
int RunCheck(int argc, char** argv, int port) {
    QCoreApplication app(argc, argv);
    platform::QtTimerService timers;
    AdjCheck adjCheck(timers, port, stdout, stderr);
    adjCheck.OnDone([](AdjCheck::Result r) { QCoreApplication::exit(r); });
    adjCheck.Start();
    return adjCheck.result() == AdjCheck::kRunning ? QCoreApplication::exec() : adjCheck.result();
}

// Installs the Qt dialogs for the whole process before anything can fail, so the error messages
// below have a dialog to show in. A second copy shows its message and exits with 0.
int RunWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtDialogs dialogs;
    platform::SetProcessDialogs(&dialogs);
    const std::string title = Common::kAppTitle;
    platform::SingleInstance instance("radcloneadj");
    if (!instance.IsFirst()) {
        Common::ShowError("Cannot execute " + title + " repeatedly.\r\n" + title + " is already executing.");
        return 0;
    }
    platform::QtTimerService timers;
    platform::QtScreen screen;
    frmCom com(timers);
    clsCmcRadio radio;
    radio.radioNameM("2637");
    radio.radionameS("0100");
    com.comPortNum(1);
    com.cln3D().Reset();
    com.Reset();
    clsCmcCln3Sequence seq(com, radio);
    frmMain form(com, radio, seq, screen);
    dialogs.SetOwner(&form);
    // The saved link settings are loaded before Form_Load lays out the window.
    com.loadData(com.profMain());
    // If the constants cannot be read, AllOver is called on the link before giving up with exit
    // code 1, and its timer is never started.
    if (!form.Form_Load()) {
        Common::ShowError("Cannot read 'Const.ini'.");
        com.AllOver();
        return 1;
    }
    // The link's timer starts only after the window has loaded.
    com.EnableTimer(true);
    form.show();
    const int result = QApplication::exec();
    // Detaches the window and the dialogs before these locals are destroyed when the function
    // returns.
    dialogs.SetOwner(nullptr);
    platform::SetProcessDialogs(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    int port = 1;
    std::string device;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--check") {
            check = true;
        } else if (a == "--port" && i + 1 < argc) {
            char* end = nullptr;
            // strtol parses the value; `end` must land on the terminating zero. For example, "3x"
            // stops at 'x' and is refused, an empty word gives 0 and fails the range check, and
            // "10" is taken.
            long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 10) return Usage("--port expects a number from 1 to 10");
            port = static_cast<int>(n);
        } else if (a == "--device" && i + 1 < argc) {
            device = argv[++i];
        } else {
            return Usage("unknown or incomplete option '" + a + "'");
        }
    }
    // The variable is set only after every argument has been read, so "--device X --port 3" still
    // sets RADCLONE_COM3. It overwrites any value already set for that port.
    if (!device.empty()) setenv(("RADCLONE_COM" + std::to_string(port)).c_str(), device.c_str(), 1);
    return check ? RunCheck(argc, argv, port) : RunWindow(argc, argv);
}
