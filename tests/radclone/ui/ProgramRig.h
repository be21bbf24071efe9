#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPoint>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "platform/Screen.h"
#include "radclone/app/indMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/ui/CloneProgressWindow.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/TForm1.h"
#include "tests/support/TestSupport.h"
#include "tools/radiosim/RadioSim.h"

// The program as the window tests run it.
namespace program_rig {

using platform::MsgAnswer;
using testing_support::ReadFile;
using testing_support::ScriptedDialogs;
using testing_support::TempDir;

inline const char kMutex[] = "Vexa VC-6600LX #11 APP Exclusive Mutex";
inline const char kBase[] = "Software\\Vexa\\VC-6600LX #11";
inline const std::string kData = std::string(RADCLONE_DATA) + "/";

// The program as main() assembles it, on a manual clock, a scripted desktop and a
// throwaway settings folder.
class Program {
public:
    // printers: the desktop's printers (Qt's when none is given).
    explicit Program(std::vector<std::string> args = {}, platform::FixedScreen screen = {1280, 1024},
                     std::vector<MsgAnswer> answersAtStart = {}, platform::Printers* printers = nullptr)
        : screen_(screen), printers_(printers), program_(Start(answersAtStart), std::move(args)) {}
    std::string Title() { return overlay_.GetText("GI_Sys_AppTitle"); }

    platform::FixedScreen screen_;
    platform::ManualTimerService timers_;
    ScriptedDialogs dialogs_;
    platform::Printers* printers_;

private:
    RadcloneProgram::Desktop Start(const std::vector<MsgAnswer>& answers) {
        for (MsgAnswer a : answers) dialogs_.Answer(a);
        return {dialogs_, timers_, screen_, kData, printers_};
    }
    RadcloneProgram program_;

public:
    indEnviron* environ_ = &program_.Environ();
    cmcGTex& overlay_ = program_.Overlay();
    indMain* controller_ = &program_.Controller();
    cmcEvMan& program_events() { return program_.Events(); }
    TForm1* form_ = &program_.Window();
};

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    }
    // A good clone file of the given model type with one byte changed, or as shipped.
    std::string CloneFile(const std::string& name, const std::string& initial = "Initial_Lmr.cln") {
        return files_.Write(name, ReadFile(kData + initial));
    }
    // Replaces the byte at address in a clone file made by this test.
    static void Poke(const std::string& path, int address, const char* hex) {
        std::string text = ReadFile(path);
        std::string changed = testing_support::CloneTextWithByte(text, address, hex);
        ASSERT_NE(changed, text);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
    }
    TempDir config_, runtime_, files_;
};

// Runs the program's clone manager against a radiosim on the program's manual clock until the
// manager is idle again.
class RadioOnPort1 {
public:
    explicit RadioOnPort1(std::vector<uint8_t> image, radiosim::Fault fault = radiosim::Fault::None) {
        radiosim::Options o;
        o.image = std::move(image);
        o.fault = fault;
        sim = std::make_unique<radiosim::RadioSim>(std::move(o));
        if (sim->Open()) ::setenv("RADCLONE_COM1", sim->DevicePath().c_str(), 1);
    }
    ~RadioOnPort1() { ::unsetenv("RADCLONE_COM1"); }
    // Presses the keys, then runs program and radio until the manager is idle; true when the
    // progress window was seen with the main window disabled.
    bool Press(Program& p, Qt::Key key) {
        return Press(p, key, [] { return false; });
    }
    // The same, stopping early once stop() holds (the transfer still running).
    bool Press(Program& p, Qt::Key key, const std::function<bool()>& stop) {
        p.form_->activateWindow();
        QApplication::setActiveWindow(p.form_);
        if (!QTest::qWaitForWindowActive(p.form_)) return false;
        QTest::keyClick(p.form_, key, Qt::ControlModifier);
        bool progressSeen = false;
        const uint64_t limit = p.timers_.Now() + 600'000;
        while (p.controller_->CloneManager().IsBusy() && p.timers_.Now() < limit && !stop()) {
            QApplication::processEvents();
            sim->Step(p.timers_.Now());
            p.timers_.Advance(1);
            CloneProgressWindow* w = p.form_->CloneProgressWidget();
            if (w && w->isVisible() && !p.form_->isEnabled()) progressSeen = true;
        }
        return progressSeen;
    }
    std::unique_ptr<radiosim::RadioSim> sim;
};

// Every action of a menu and its submenus.
inline void Collect(QMenu* menu, std::vector<QAction*>& into) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            Collect(a->menu(), into);
        else if (!a->isSeparator())
            into.push_back(a);
    }
}

// The menu action of a cell (label name, index), as the user finds it after opening its menu.
inline QAction* Command(Program& p, const char* label, int32_t index = 0) {
    std::vector<QAction*> all;
    for (int i = 0; p.form_->TopMenu(i); ++i) emit p.form_->TopMenu(i)->aboutToShow();
    for (int i = 0; p.form_->TopMenu(i); ++i) Collect(p.form_->TopMenu(i), all);
    for (QAction* a : all)
        if (a->data().toPoint() == QPoint(ResolveLabel(label), index)) return a;
    return nullptr;
}

// The caption as the desktop shows it: Qt's "[*]" becomes "*" while there are unsaved changes.
inline std::string ShownCaption(Program& p) {
    QString title = p.form_->windowTitle();
    title.replace(QStringLiteral("[*]"), p.form_->isWindowModified() ? QStringLiteral("*") : QString());
    return title.toStdString();
}

// Lets posted events, the tree's change delay and the periodic task run.
inline void Settle(Program& p, uint32_t ms = 400) {
    for (uint32_t t = 0; t < ms; t += 10) {
        p.timers_.Advance(10);
        QApplication::processEvents();
    }
}

}  // namespace program_rig
