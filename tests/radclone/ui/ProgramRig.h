#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "platform/Screen.h"
#include "radclone/app/indMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/TForm1.h"
#include "tests/support/TestSupport.h"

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
    explicit Program(std::vector<std::string> args = {}, platform::FixedScreen screen = {1280, 1024},
                     std::vector<MsgAnswer> answersAtStart = {})
        : screen_(screen), program_(Start(answersAtStart), std::move(args)) {}
    std::string Title() { return overlay_.GetText("GI_Sys_AppTitle"); }

    platform::FixedScreen screen_;
    platform::ManualTimerService timers_;
    ScriptedDialogs dialogs_;

private:
    RadcloneProgram::Desktop Start(const std::vector<MsgAnswer>& answers) {
        for (MsgAnswer a : answers) dialogs_.Answer(a);
        return {dialogs_, timers_, screen_, kData};
    }
    RadcloneProgram program_;

public:
    indEnviron* environ_ = &program_.Environ();
    cmcGTex& overlay_ = program_.Overlay();
    indMain* controller_ = &program_.Controller();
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

}  // namespace program_rig
