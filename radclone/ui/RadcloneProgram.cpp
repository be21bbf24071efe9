#include "radclone/ui/RadcloneProgram.h"

#include <QApplication>
#include <QSocketNotifier>
#include <filesystem>

#include "platform/SingleInstance.h"

#include "radclone/app/indMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/ui/TForm1.h"

RadcloneProgram::RadcloneProgram(const Desktop& desktop, std::vector<std::string> arguments) {
    environ_ = std::make_unique<indEnviron>(kMutexName, kRegistryBase, desktop.screen);
    if (!environ_->IsFirstInstance()) {
        std::string file = indMain::FileArgument(arguments);
        std::error_code ec;
        if (!file.empty()) file = std::filesystem::absolute(file, ec).string();
        platform::InstanceMailbox::Send(kMutexName, file);
        return;
    }
    overlay_ = std::make_unique<cmcGTex>();
    events_ = std::make_unique<cmcEvMan>(desktop.timers);
    SetEvMan(events_.get());
    controller_ = std::make_unique<indMain>(
        cuiMain::Services{*environ_, *overlay_, *events_, desktop.dialogs, desktop.timers, desktop.programDirectory});
    controller_->SetArguments(std::move(arguments));
    window_ = std::make_unique<TForm1>(*controller_, *environ_, *overlay_, *events_, desktop.screen, desktop.printers);
    mailbox_ = std::make_unique<platform::InstanceMailbox>(kMutexName);
    if (mailbox_->Descriptor() >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(mailbox_->Descriptor(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, window_.get(), [this] { TakeMessages(); });
    }
}

void RadcloneProgram::TakeMessages() {
    while (std::optional<std::string> file = mailbox_->Take()) {
        TForm1& window = *window_;
        if (window.isMinimized()) window.showNormal();
        window.raise();
        window.activateWindow();
        // Not while a transfer or a dialog holds the window: the file would open behind it.
        if (!file->empty() && window.isEnabled() && !QApplication::activeModalWidget()) controller_->OpenFile(*file);
    }
}

RadcloneProgram::~RadcloneProgram() {
    // Windows retired with deleteLater (a closed popup, a replaced sheet view) still hold on to
    // their sheets and the event manager: they go first, while everything they reach is there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    notifier_.reset();
    mailbox_.reset();
    window_.reset();
    // Popups the window closed as it went are retired the same way.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controller_.reset();
    if (events_) SetEvMan(nullptr);
    events_.reset();
    overlay_.reset();
    environ_.reset();
}

bool RadcloneProgram::IsFirstInstance() const {
    return environ_->IsFirstInstance();
}
