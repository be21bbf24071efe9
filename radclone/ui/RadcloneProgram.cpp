#include "radclone/ui/RadcloneProgram.h"

#include "radclone/app/indMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/ui/TForm1.h"

RadcloneProgram::RadcloneProgram(const Desktop& desktop, std::vector<std::string> arguments) {
    environ_ = std::make_unique<indEnviron>(kMutexName, kRegistryBase, desktop.screen);
    if (!environ_->IsFirstInstance()) return;
    overlay_ = std::make_unique<cmcGTex>();
    events_ = std::make_unique<cmcEvMan>(desktop.timers);
    SetEvMan(events_.get());
    controller_ = std::make_unique<indMain>(
        cuiMain::Services{*environ_, *overlay_, *events_, desktop.dialogs, desktop.timers, desktop.programDirectory});
    controller_->SetArguments(std::move(arguments));
    window_ = std::make_unique<TForm1>(*controller_, *environ_, *overlay_, *events_, desktop.screen, desktop.printers);
}

RadcloneProgram::~RadcloneProgram() {
    window_.reset();
    controller_.reset();
    if (events_) SetEvMan(nullptr);
    events_.reset();
    overlay_.reset();
    environ_.reset();
}

bool RadcloneProgram::IsFirstInstance() const {
    return environ_->IsFirstInstance();
}
