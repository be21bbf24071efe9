#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/ManualTimerService.h"
#include "platform/Screen.h"
#include "platform/SingleInstance.h"
#include "platform/UserRegistry.h"
#include "platform/qt/QtFont.h"
#include "radclone/app/indMain.h"
#include "radclone/clone/indCloneMan.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/sheet/FormFont.h"
#include "radclone/sheet/SheetText.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/ui/CloneProgressWindow.h"
#include "radclone/ui/MainDialogs.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/TForm1.h"
#include "tests/support/TestSupport.h"
#include "tools/radiosim/RadioSim.h"

using platform::MsgAnswer;
using testing_support::ReadFile;
using testing_support::ScriptedDialogs;
using testing_support::TempDir;

namespace {

const char kMutex[] = "Vexa VC-6600LX #11 APP Exclusive Mutex";
const char kBase[] = "Software\\Vexa\\VC-6600LX #11";
const std::string kData = std::string(RADCLONE_DATA) + "/";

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

}  // namespace

TEST_F(MainWindowTest, StartsUntitledWithTheInitialImageOfTheStoredModelType) {
    Program p;
    EXPECT_TRUE(p.form_->isVisible());
    EXPECT_EQ(p.form_->windowTitle().toStdString(), "Untitled - " + p.Title());
    EXPECT_EQ(p.form_->minimumSize(), QSize(400, 200));
    EXPECT_EQ(p.form_->Splitter()->handleWidth(), 3);
    EXPECT_EQ(p.form_->font(), platform::ToQFont(FormFont(p.overlay_)));
    EXPECT_EQ(p.controller_->ModelType(), 1);  // PMR on a first start
    EXPECT_TRUE(p.controller_->CurrentImage().Equals(p.controller_->InitialImage()));
    EXPECT_EQ((p.controller_->CurrentImage().GetByte(0x0151) >> 4) & 1, 1);
    EXPECT_FALSE(p.controller_->Modified());
    EXPECT_TRUE(p.controller_->IsUntitled());
    EXPECT_TRUE(p.dialogs_.Boxes().empty());
}

TEST_F(MainWindowTest, StoredBoundsArePulledOntoTheWorkArea) {
    struct Case {
        int left, top, width, height;
        int eLeft, eTop;
    } cases[] = {
        {5000, 100, 600, 400, 1280 - 16, 100},     // right of the work area
        {100, 3000, 600, 400, 100, 1000 - 16},     // below it
        {-900, 100, 600, 400, 0 - 600 + 16, 100},  // far left
        {100, -50, 600, 400, 100, 24},             // above the top edge (work area starts at 24)
        {100, 100, 600, 400, 100, 100},
    };
    for (const auto& c : cases) {
        TempDir config;
        ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        {
            platform::FixedScreen screen(1280, 1024, platform::Rect{0, 24, 1280, 976});
            indEnviron env(kMutex, kBase, screen);
            env.SetBounds(c.left, c.top, c.width, c.height);
        }
        Program p({}, platform::FixedScreen(1280, 1024, platform::Rect{0, 24, 1280, 976}));
        EXPECT_EQ(p.form_->geometry().left(), c.eLeft) << c.left;
        EXPECT_EQ(p.form_->geometry().top(), c.eTop) << c.top;
    }
}

TEST_F(MainWindowTest, AFileThatFailsACheckChangesNothing) {
    struct Case {
        const char* name;
        int address;  // -1: no byte changed
        const char* hex;
        int code;
    } cases[] = {
        {"other radio", 0x0002, "02", cmcClnFile::kData},
        {"newer data", 0x1735, "05", cmcClnFile::kNewer},
        {"missing", -2, "", cmcClnFile::kFileOpen},
    };
    Program p;
    std::string good = CloneFile("good.cln");
    ASSERT_TRUE(p.controller_->OpenFile(good));
    p.controller_->CurrentImage().SetByte(0x0300, 0x5A);  // an edit not yet saved
    ASSERT_TRUE(p.controller_->IsModified());
    cmcEeprom before;
    before.Assign(p.controller_->CurrentImage());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.address == -2 ? files_.File("nope.cln") : CloneFile("bad.cln");
        if (c.address >= 0) Poke(path, c.address, c.hex);
        p.dialogs_.Clear();
        p.dialogs_.Answer(MsgAnswer::No);  // do not save the edit first
        EXPECT_FALSE(p.controller_->OpenFile(path));
        ASSERT_EQ(p.dialogs_.Boxes().size(), 2u);
        EXPECT_EQ(p.dialogs_.Boxes()[1].text, cmcClnFile::MessageText(p.overlay_, c.code));
        EXPECT_TRUE(p.controller_->CurrentImage().Equals(before));
        EXPECT_EQ(p.controller_->FileName(), good);
        EXPECT_TRUE(p.controller_->Modified());
    }
}

TEST_F(MainWindowTest, OpenEditAndCloseAsksToSave) {
    Program p;
    std::string path = CloneFile("radio.cln");
    ASSERT_TRUE(p.controller_->OpenFile(path));
    EXPECT_EQ(p.form_->windowTitle().toStdString(), "radio.cln - " + p.Title());
    EXPECT_EQ(p.environ_->Recent().DisplayText(0, ""), path);
    EXPECT_EQ(p.controller_->ModelType(), 0);  // follows the file: an LMR image
    EXPECT_FALSE(p.controller_->Modified());

    p.controller_->CurrentImage().SetByte(0x0400, 0x11);
    EXPECT_TRUE(p.controller_->IsModified());
    p.dialogs_.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(p.form_->close());
    EXPECT_TRUE(p.form_->isVisible());
    ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
    EXPECT_NE(p.dialogs_.Boxes()[0].text.find("radio.cln"), std::string::npos);

    p.dialogs_.Answer(MsgAnswer::Yes);  // saves under the same name, then closes
    EXPECT_TRUE(p.form_->close());
    EXPECT_NE(ReadFile(path).find("\n040010"
                                  "11"),
              std::string::npos);
}

TEST_F(MainWindowTest, ReopeningTheModifiedFileOffersSaveAs) {
    Program p;
    std::string path = CloneFile("radio.cln");
    ASSERT_TRUE(p.controller_->OpenFile(path));
    const uint8_t original = p.controller_->CurrentImage().GetByte(0x0400);
    p.controller_->CurrentImage().SetByte(0x0400, 0x22);
    std::string other = files_.File("copy.cln");
    p.dialogs_.Answer(MsgAnswer::Yes);
    p.dialogs_.AnswerFile(other);
    EXPECT_TRUE(p.controller_->OpenFile(path));
    EXPECT_EQ(p.dialogs_.Boxes()[0].text, p.overlay_.GetText("GI_Mess_Confirm_WriteAnother"));
    ASSERT_EQ(p.dialogs_.FileDialogs().size(), 1u);
    EXPECT_EQ(p.dialogs_.FileDialogs()[0].fileName, "radio.cln");
    EXPECT_NE(ReadFile(other).find("\n040010"
                                   "22"),
              std::string::npos);
    EXPECT_EQ(p.controller_->FileName(), path);  // the original, reopened
    EXPECT_EQ(p.controller_->CurrentImage().GetByte(0x0400), original);
}

TEST_F(MainWindowTest, NewAndSaveAsByKeyboard) {
    Program p;
    ASSERT_TRUE(p.controller_->OpenFile(CloneFile("radio.cln")));
    p.form_->activateWindow();
    QApplication::setActiveWindow(p.form_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.form_));
    QTest::keyClick(p.form_, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(p.form_->windowTitle().toStdString(), "Untitled - " + p.Title());
    EXPECT_TRUE(p.controller_->IsUntitled());

    std::string target = files_.File("new.cln");
    p.dialogs_.AnswerFile(target);
    QTest::keyClick(p.form_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(p.controller_->FileName(), target);
    EXPECT_EQ(p.form_->windowTitle().toStdString(), "new.cln - " + p.Title());
    ASSERT_EQ(p.dialogs_.FileDialogs().size(), 1u);
    EXPECT_EQ(p.dialogs_.FileDialogs()[0].defaultExtension, "cln");

    p.dialogs_.AnswerFile(std::nullopt);  // cancelled Save As changes nothing
    QTest::keyClick(p.form_, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(p.controller_->FileName(), target);
}

TEST_F(MainWindowTest, ChangeModelAskedAndAnswered) {
    Program p;
    ASSERT_TRUE(p.controller_->OpenFile(CloneFile("lmr.cln")));
    ASSERT_EQ(p.controller_->ModelType(), 0);
    p.dialogs_.Answer(MsgAnswer::Cancel);
    p.controller_->ChangeModel(1, true);
    EXPECT_EQ(p.controller_->ModelType(), 0);
    EXPECT_FALSE(p.controller_->IsUntitled());

    p.dialogs_.Answer(MsgAnswer::Ok);
    p.controller_->ChangeModel(1, true);
    EXPECT_EQ(p.controller_->ModelType(), 1);
    EXPECT_TRUE(p.controller_->IsUntitled());
    EXPECT_TRUE(p.controller_->CurrentImage().Equals(p.controller_->InitialImage()));
    EXPECT_EQ((p.controller_->InitialImage().GetByte(0x0151) >> 4) & 1, 1);
}

TEST_F(MainWindowTest, MakerSwitchAsksTheCautionAndShowsThePanel) {
    {
        Program p({"radclone", "/ZELTROP"});
        ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
        EXPECT_EQ(p.dialogs_.Boxes()[0].text, p.overlay_.GetRecordText("GI_Mess_Maker_Caution"));
        EXPECT_TRUE(p.controller_->MakerMode());
        ASSERT_NE(p.form_->MakerPanel(), nullptr);
        EXPECT_EQ(p.form_->MakerPanel()->text().toStdString(), p.overlay_.GetText("GI_StatusPanel_Maker"));
    }
    {
        Program p({"radclone", "/zeltrop"}, {1280, 1024}, {MsgAnswer::Cancel});
        EXPECT_EQ(p.dialogs_.Boxes().size(), 1u);
        EXPECT_FALSE(p.controller_->MakerMode());
        EXPECT_EQ(p.form_->MakerPanel(), nullptr);
        // The key word typed in the about box, in capitals, asks again.
        p.dialogs_.Answer(MsgAnswer::Ok);
        for (char c : std::string("xZELTROP")) p.controller_->KeyTyped(c);
        EXPECT_TRUE(p.controller_->MakerMode());
        for (char c : std::string("zeltrop")) p.controller_->KeyTyped(c);  // already on: no question
        EXPECT_EQ(p.dialogs_.Boxes().size(), 2u);
    }
}

TEST_F(MainWindowTest, DeferredDataCheckRunsAfterTheCountdown) {
    Program p;
    p.controller_->RestartDataCheck();
    p.timers_.Advance(200);
    EXPECT_TRUE(p.controller_->DataCheckPending());
    p.controller_->RestartDataCheck();  // a new change starts the countdown again
    p.timers_.Advance(200);
    EXPECT_TRUE(p.controller_->DataCheckPending());
    p.timers_.Advance(100);
    EXPECT_FALSE(p.controller_->DataCheckPending());
}

// The test holds the lock as a running first copy would.
TEST_F(MainWindowTest, ASecondCopyEndsAtOnceAndSilently) {
    platform::SingleInstance first(kMutex);
    ASSERT_TRUE(first.IsFirst());
    auto r = testing_support::RunProcess({std::string(RADCLONE_BIN) + "/radclone"}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_FALSE(std::filesystem::exists(config_.Path() + "/Vexa"));
}

namespace {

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
        p.form_->activateWindow();
        QApplication::setActiveWindow(p.form_);
        if (!QTest::qWaitForWindowActive(p.form_)) return false;
        QTest::keyClick(p.form_, key, Qt::ControlModifier);
        bool progressSeen = false;
        const uint64_t limit = p.timers_.Now() + 600'000;
        while (p.controller_->CloneManager().IsBusy() && p.timers_.Now() < limit) {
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

std::vector<uint8_t> Bytes(const cmcEeprom& image) {
    return std::vector<uint8_t>(image.Buffer(), image.Buffer() + image.GetSize());
}

}  // namespace

TEST_F(MainWindowTest, CloneReadWriteAndInformationByKeyboard) {
    Program p;
    // The radio holds the LMR programming with a few bytes of its own.
    ASSERT_TRUE(p.controller_->OpenFile(CloneFile("lmr.cln")));
    std::vector<uint8_t> radio = Bytes(p.controller_->CurrentImage());
    for (int32_t a = 0x0400; a < 0x0480; ++a) radio[static_cast<size_t>(a)] = static_cast<uint8_t>(a);
    const uint8_t channel0Rx[4] = {0x08, 0xBB, 0xC4, 0xC0};  // 146.520 MHz: channel 0 in use
    std::copy(channel0Rx, channel0Rx + 4, radio.begin() + 1210 + 8);
    RadioOnPort1 rig(radio);

    EXPECT_TRUE(rig.Press(p, Qt::Key_R));
    ASSERT_TRUE(p.dialogs_.Boxes().empty()) << p.dialogs_.Boxes()[0].text;
    std::vector<uint8_t> read = Bytes(p.controller_->CurrentImage());
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 0x1E00, radio.begin()));
    EXPECT_TRUE(p.controller_->Modified());
    EXPECT_TRUE(p.controller_->IsUntitled());
    EXPECT_EQ(p.form_->windowTitle().toStdString(), "Untitled - " + p.Title());
    EXPECT_TRUE(p.form_->isEnabled());
    EXPECT_FALSE(p.form_->CloneProgressWidget()->isVisible());
    EXPECT_EQ(p.form_->CloneProgressWidget()->LitBlocks(), indCloneMan::kProgressBlocks);

    p.controller_->CurrentImage().SetByte(0x0500, 0xA5);
    EXPECT_TRUE(rig.Press(p, Qt::Key_W));  // the question is answered OK
    ASSERT_EQ(p.dialogs_.Boxes().size(), 2u);
    EXPECT_EQ(p.dialogs_.Boxes()[0].text, p.overlay_.GetRecordText("GI_Mess_Confirm_CloneWrite"));
    EXPECT_EQ(p.dialogs_.Boxes()[1].text, p.overlay_.GetRecordText("GI_Mess_CloneWrite_Succeeded"));
    EXPECT_EQ(rig.sim->Snapshot().image[0x0500], 0xA5);
    EXPECT_EQ(rig.sim->Snapshot().writeFrames, 466);
    EXPECT_TRUE(p.controller_->IsUntitled());

    p.dialogs_.Clear();
    EXPECT_FALSE(rig.Press(p, Qt::Key_I));  // no progress window for the information
    EXPECT_TRUE(p.dialogs_.Boxes().empty());
    EXPECT_EQ(p.controller_->RadioIdentity().block, radiosim::DefaultIdentity());
    // The identity is shown in the information sheet, modal over the main window.
    auto* info = p.form_->findChild<cuiInformation*>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->isModal());
    EXPECT_EQ(info->windowTitle().toStdString(), p.Title());
    const uint8_t revision = radiosim::DefaultIdentity()[memmap::identity::kRevision];
    EXPECT_EQ(CellValueText(info->Sheet(), 1, 1), std::to_string(revision >> 4) + "." + std::to_string(revision & 15));
    EXPECT_EQ(CellValueText(info->Sheet(), 1, 0),
              p.overlay_.GetText("GI_AppInd_Model", radiosim::DefaultIdentity()[memmap::identity::kModel] & 1));
    QTest::keyClick(info, Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.form_->findChild<cuiInformation*>(), nullptr);

    // Blank programming: nothing to write, the radio is not touched.
    p.dialogs_.Answer(MsgAnswer::No);
    p.controller_->New();
    p.dialogs_.Clear();
    EXPECT_FALSE(rig.Press(p, Qt::Key_W));
    ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
    EXPECT_EQ(p.dialogs_.Boxes()[0].text, p.overlay_.GetRecordText("GI_AppMess_CloneErr_NoActualCh"));
    EXPECT_EQ(rig.sim->Snapshot().writeFrames, 466);
}

TEST_F(MainWindowTest, AFailedCloneReadChangesNothing) {
    Program p;
    std::string file = CloneFile("kept.cln");
    ASSERT_TRUE(p.controller_->OpenFile(file));
    cmcEeprom before;
    before.Assign(p.controller_->CurrentImage());
    RadioOnPort1 rig(Bytes(before), radiosim::Fault::WrongCount);
    rig.Press(p, Qt::Key_R);
    ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
    EXPECT_EQ(p.dialogs_.Boxes()[0].text, indCloneMan::FailureText(p.overlay_, 7, 1));
    EXPECT_TRUE(p.controller_->CurrentImage().Equals(before));
    EXPECT_EQ(p.controller_->FileName(), file);
    EXPECT_FALSE(p.controller_->Modified());
    EXPECT_TRUE(p.form_->isEnabled());
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
