// radclone: the dealer's cloning and editing program for the VR-6600LX.

#include <QApplication>

#include "platform/ProgramInfo.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtTimerService.h"
#include "radclone/core/DataFiles.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtDialogs dialogs;
    platform::SetProcessDialogs(&dialogs);
    platform::QtTimerService timers;
    platform::SetProcessTimers(&timers);
    platform::QtScreen screen;

    int result = 0;
    {
        RadcloneProgram program({dialogs, timers, screen, RadcloneDataDirectory()},
                                std::vector<std::string>(argv, argv + argc));
        if (program.IsFirstInstance()) {
            dialogs.SetOwner(&program.Window());
            result = QApplication::exec();
            dialogs.SetOwner(nullptr);
        }
    }
    platform::SetProcessTimers(nullptr);
    platform::SetProcessDialogs(nullptr);
    return result;
}
