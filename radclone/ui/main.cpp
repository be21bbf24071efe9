// radclone: the dealer's cloning and editing program for the VR-6600LX.

#include <QApplication>

#include "platform/ProgramInfo.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtScreen.h"
#include "platform/qt/QtTimerService.h"
#include "radclone/app/indMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/ui/TForm1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtDialogs dialogs;
    platform::SetProcessDialogs(&dialogs);
    platform::QtTimerService timers;
    platform::SetProcessTimers(&timers);
    platform::QtScreen screen;

    // The program's four lasting objects, made in this order and destroyed in reverse.
    indEnviron environ("Vexa VC-6600LX #11 APP Exclusive Mutex", "Software\\Vexa\\VC-6600LX #11", screen);
    if (!environ.IsFirstInstance()) return 0;
    cmcGTex overlay;
    cmcEvMan events(timers);
    SetEvMan(&events);
    indMain controller({environ, overlay, events, dialogs, timers, platform::ProgramDirectory()});
    controller.SetArguments(std::vector<std::string>(argv, argv + argc));

    int result;
    {
        TForm1 form(controller, environ, overlay, events, screen);
        dialogs.SetOwner(&form);
        result = QApplication::exec();
        dialogs.SetOwner(nullptr);
    }
    SetEvMan(nullptr);
    platform::SetProcessTimers(nullptr);
    platform::SetProcessDialogs(nullptr);
    return result;
}
