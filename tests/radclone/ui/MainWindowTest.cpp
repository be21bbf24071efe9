/*
 * Drives a whole main window through the Program rig and checks what a user would see and what
 * reaches disk or the simulated radio. Each test builds a Program, which holds the window form_,
 * the controller_, the scripted dialogs_, the manual timers_, the overlay_ texts and the environ_
 * settings. Replies are queued on dialogs_ before the command that asks. The test then reads back
 * the message boxes and file dialogs that were recorded. Deferred work such as the data check runs
 * only when the manual timers are advanced or when Settle is called. Clone tests put a simulated
 * radio on port 1 through RadioOnPort1 and compare its snapshot byte by byte with the image being
 * edited.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
#include "radclone/model/BankTable.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/FormFont.h"
#include "radclone/sheet/SheetText.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/sheet/cuiTree.h"
#include "radclone/ui/CloneProgressWindow.h"
#include "radclone/ui/MainDialogs.h"
#include "radclone/ui/ProgramIcons.h"
#include "radclone/ui/RadcloneProgram.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/TForm1.h"
#include "radclone/ui/TreeView.h"
#include "radclone/ui/cuiGrid.h"
#include "tests/radclone/ui/ProgramRig.h"
#include "tests/support/TestSupport.h"
#include "tools/radiosim/RadioSim.h"

using platform::MsgAnswer;
using testing_support::ReadFile;
using testing_support::ScriptedDialogs;
using testing_support::TempDir;

using namespace program_rig;

// On a first start there is no file and no stored model, so the window must open untitled on the
// initial image of model type 1, with no message box shown.
TEST_F(MainWindowTest, StartsUntitledWithTheInitialImageOfTheStoredModelType) {
    Program p;
    EXPECT_TRUE(p.form_->isVisible());
    EXPECT_EQ(ShownCaption(p), "Untitled - " + p.Title());
    EXPECT_EQ(p.form_->minimumSize(), QSize(400, 200));
    EXPECT_EQ(p.form_->Splitter()->handleWidth(), 3);
    EXPECT_EQ(p.form_->font(), platform::ToQFont(FormFont(p.overlay_)));
    EXPECT_EQ(p.controller_->ModelType(), 1);  // PMR on a first start
    EXPECT_TRUE(p.controller_->CurrentImage().Equals(p.controller_->InitialImage()));
    // Shifting right by 4 and masking with 1 isolates bit 4. For example, a byte of 0x10 or 0x3F
    // gives 1, and a byte of 0x0F gives 0.
    EXPECT_EQ((p.controller_->CurrentImage().GetByte(0x0151) >> 4) & 1, 1);
    EXPECT_FALSE(p.controller_->Modified());
    EXPECT_TRUE(p.controller_->IsUntitled());
    EXPECT_TRUE(p.dialogs_.Boxes().empty());
}

// The stored window position is moved so that at least 16 pixels of the window stay inside the
// work area. That work area is 1280 wide and runs from y 24 to y 1000, because its top is 24 and
// its height is 976.
TEST_F(MainWindowTest, StoredBoundsArePulledOntoTheWorkArea) {
    struct Case {
        int left, top, width, height;
        // eLeft and eTop are the position the window must take. For example, a left of 5000
        // becomes 1280 - 16 = 1264, and a left of -900 becomes -584, which leaves 16 of its 600
        // pixels on screen.
        int eLeft, eTop;
    } cases[] = {
        {5000, 100, 600, 400, 1280 - 16, 100},     // right of the work area
        {100, 3000, 600, 400, 100, 1000 - 16},     // below it
        {-900, 100, 600, 400, 0 - 600 + 16, 100},  // far left
        {100, -50, 600, 400, 100, 24},             // above the top edge (work area starts at 24)
        {100, 100, 600, 400, 100, 100},
    };
    // Each case gets a fresh configuration folder through XDG_CONFIG_HOME, so bounds stored by one
    // case cannot reach the next.
    for (const auto& c : cases) {
        TempDir config;
        ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        {
            // The inner block destroys env before Program is built, so the bounds are written
            // through one settings object and then read by a separate one.
            platform::FixedScreen screen(1280, 1024, platform::Rect{0, 24, 1280, 976});
            indEnviron env(kMutex, kBase, screen);
            env.SetBounds(c.left, c.top, c.width, c.height);
        }
        Program p({}, platform::FixedScreen(1280, 1024, platform::Rect{0, 24, 1280, 976}));
        EXPECT_EQ(p.form_->geometry().left(), c.eLeft) << c.left;
        EXPECT_EQ(p.form_->geometry().top(), c.eTop) << c.top;
    }
}

// Three kinds of failed opening (a file from another radio, newer data, and a missing file) must
// each leave the unsaved edit, the file name and the modified flag as they were.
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
    // This edit makes the image modified, so every later OpenFile first asks whether to save it.
    p.controller_->CurrentImage().SetByte(0x0300, 0x5A);  // an edit not yet saved
    ASSERT_TRUE(p.controller_->IsModified());
    cmcEeprom before;
    before.Assign(p.controller_->CurrentImage());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address -2 selects a name that was never created. Any other case pokes its hex byte
        // into a fresh copy of a good file.
        std::string path = c.address == -2 ? files_.File("nope.cln") : CloneFile("bad.cln");
        if (c.address >= 0) Poke(path, c.address, c.hex);
        p.dialogs_.Clear();
        p.dialogs_.Answer(MsgAnswer::No);  // do not save the edit first
        EXPECT_FALSE(p.controller_->OpenFile(path));
        // Two boxes appear: first the save question, answered No, then the message for the failure
        // code.
        ASSERT_EQ(p.dialogs_.Boxes().size(), 2u);
        EXPECT_EQ(p.dialogs_.Boxes()[1].text, cmcClnFile::MessageText(p.overlay_, c.code));
        EXPECT_TRUE(p.controller_->CurrentImage().Equals(before));
        EXPECT_EQ(p.controller_->FileName(), good);
        EXPECT_TRUE(p.controller_->Modified());
    }
}

// Closing a modified file asks to save. Cancel keeps the window open, while Yes writes the file
// under its own name and lets the close go ahead.
TEST_F(MainWindowTest, OpenEditAndCloseAsksToSave) {
    Program p;
    std::string path = CloneFile("radio.cln");
    ASSERT_TRUE(p.controller_->OpenFile(path));
    EXPECT_EQ(ShownCaption(p), "radio.cln - " + p.Title());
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
    // The two literals join into "\n04001011". The saved text must hold a line that begins with
    // 040010 and carries 11, the byte just set at 0x0400.
    EXPECT_NE(ReadFile(path).find("\n040010"
                                  "11"),
              std::string::npos);
}

// Opening the very file that is modified asks whether to write the edit to another file. Yes and
// the queued file name send the edit to copy.cln, and the unchanged original is then loaded.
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
    // The Save As dialog proposes the name of the open file.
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
    // Window-wide shortcuts fire only in the active window, so the form is activated and the test
    // waits for that before it sends any key.
    p.form_->activateWindow();
    QApplication::setActiveWindow(p.form_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.form_));
    // The opened file is unmodified, so Ctrl+N switches to untitled without any question.
    QTest::keyClick(p.form_, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(ShownCaption(p), "Untitled - " + p.Title());
    EXPECT_TRUE(p.controller_->IsUntitled());

    std::string target = files_.File("new.cln");
    p.dialogs_.AnswerFile(target);
    // On an untitled image Ctrl+S behaves as Save As and takes the queued file name.
    QTest::keyClick(p.form_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(p.controller_->FileName(), target);
    EXPECT_EQ(ShownCaption(p), "new.cln - " + p.Title());
    ASSERT_EQ(p.dialogs_.FileDialogs().size(), 1u);
    EXPECT_EQ(p.dialogs_.FileDialogs()[0].defaultExtension, "cln");

    // A nullopt answer stands for a cancelled file dialog.
    p.dialogs_.AnswerFile(std::nullopt);  // cancelled Save As changes nothing
    QTest::keyClick(p.form_, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(p.controller_->FileName(), target);
}

// Changing the model asks first. Cancel keeps the LMR file as it is, while Ok switches to type 1
// and starts again, untitled, from that model's initial image.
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

// The command-line switch asks for the caution first and enters maker mode only if the caution is
// accepted. Both spellings, /ZELTROP and /zeltrop, reach the question.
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
        // Here Cancel is queued when the program is built, so the question at start-up is refused
        // and no maker panel is created.
        Program p({"radclone", "/zeltrop"}, {1280, 1024}, {MsgAnswer::Cancel});
        EXPECT_EQ(p.dialogs_.Boxes().size(), 1u);
        EXPECT_FALSE(p.controller_->MakerMode());
        EXPECT_EQ(p.form_->MakerPanel(), nullptr);
        // The key word typed in the about box, in capitals, asks again.
        p.dialogs_.Answer(MsgAnswer::Ok);
        // The leading x is not part of the word, and the word that follows it still matches. This
        // second caution is answered by the queued Ok.
        for (char c : std::string("xZELTROP")) p.controller_->KeyTyped(c);
        EXPECT_TRUE(p.controller_->MakerMode());
        for (char c : std::string("zeltrop")) p.controller_->KeyTyped(c);  // already on: no question
        // The two boxes are the one refused at start-up and the one asked on typing. The lowercase
        // word typed while maker mode is already on adds no box.
        EXPECT_EQ(p.dialogs_.Boxes().size(), 2u);
    }
}

// The countdown of the data check starts again at each restart. After 200 ms the check is still
// pending. After a restart and a further 200 ms it is still pending. At 300 ms since the last
// restart it has run, so the delay lies between 200 and 300 ms.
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

// A cell change marks the image modified and, 250 ms later, the data check evaluates the check
// cells through the codecs and announces the result to the tree (events 34 and 31).
TEST_F(MainWindowTest, EditingACellRunsTheDeferredDataCheckThroughTheCodecs) {
    Program p;
    std::vector<uint8_t> seen;
    // The lambda captures nothing, so it converts to a plain function pointer, and the vector
    // arrives through the void* context.
    auto record = [](void* context, const cmcEvent& event) {
        static_cast<std::vector<uint8_t>*>(context)->push_back(event.type);
    };
    p.program_events().Subscribe(record, &seen);
    cmcCellCapsule capsule;
    capsule.category = ResolveCategory("CT_UserTone");
    capsule.label = ResolveLabel("CL_UTone_Dec_Low");
    capsule.index = 2;
    cmcCellObj request;
    request.capsule = &capsule;
    request.inputKind = cmcCellObj::kEditorText;
    // A decode-low value of 3000 lies above the decode-high value of the same entry. That is why
    // the check later raises a warning on the user tone sheet.
    request.inputText = "3000";  // above the entry's decode-high frequency
    datSheetEnv env = p.controller_->SheetEnv();
    // The second argument, true, stores the text into the image. The command-line test below
    // passes false and reads the value back through outputText.
    env.codec(request, true);
    EXPECT_TRUE(p.controller_->Modified());
    EXPECT_TRUE(p.controller_->DataCheckPending());
    // At 200 ms the check has not yet run, so no sheet is marked. The events recorded so far are
    // cleared, so that only those raised by the check itself are looked for.
    p.timers_.Advance(200);
    EXPECT_TRUE(p.controller_->WarningSheets().empty());
    seen.clear();
    p.timers_.Advance(100);
    EXPECT_FALSE(p.controller_->DataCheckPending());
    EXPECT_EQ(p.controller_->WarningSheets(), std::vector<std::string>{"[St_Common]GI_Sheet_UserTone"});
    EXPECT_TRUE(p.controller_->ErrorSheets().empty());
    EXPECT_NE(std::find(seen.begin(), seen.end(), EvNo::TreeBankImages), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), EvNo::ChannelSheetTitle), seen.end());
    // The subscription holds a pointer to the local vector, so it is removed before that vector
    // goes out of scope.
    p.program_events().Unsubscribe(record, &seen);
}

// A channel set from the command line is what the program shows once it opens the file.
TEST_F(MainWindowTest, AChannelSetByTheCommandLineShowsInTheProgram) {
    // The command-line tool and the window must agree. A receive frequency of 146.52 that the tool
    // writes into channel cell CT_Mch.CL_Mch_FreqR[0] reads back in the program with six decimals.
    const std::string path = CloneFile("fleet.cln", "Initial_Pmr.cln");
    auto set = testing_support::RunProcess({std::string(RADCLONE_BIN) + "/radclone-cli", "set", path,
                                            "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", "--cell", "CT_Mch.CL_Mch_FreqR[0]",
                                            "146.52"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    Program p;
    ASSERT_TRUE(p.controller_->OpenFile(path));
    cmcCellCapsule capsule;
    capsule.category = ResolveCategory("CT_Mch");
    capsule.label = ResolveLabel("CL_Mch_FreqR");
    cmcCellObj request;
    request.capsule = &capsule;
    p.controller_->SheetEnv().codec(request, false);
    EXPECT_EQ(request.outputText, "146.520000");
}

// The test holds the lock as a running first copy would.
TEST_F(MainWindowTest, ASecondCopyEndsAtOnceAndSilently) {
    // Holding the single-instance lock makes the started binary a second copy. That copy must exit
    // with code 0, print nothing and create no settings folder under the configuration directory.
    platform::SingleInstance first(kMutex);
    ASSERT_TRUE(first.IsFirst());
    auto r = testing_support::RunProcess({std::string(RADCLONE_BIN) + "/radclone"}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_FALSE(std::filesystem::exists(config_.Path() + "/Vexa"));
}

namespace {

// Copies all GetSize bytes of an image into a vector, so that two images can be compared or edited
// by index.
std::vector<uint8_t> Bytes(const cmcEeprom& image) {
    return std::vector<uint8_t>(image.Buffer(), image.Buffer() + image.GetSize());
}

}  // namespace

// Read, write and information through Ctrl+R, Ctrl+W and Ctrl+I, against a simulated radio holding
// the LMR file with bytes of its own.
TEST_F(MainWindowTest, CloneReadWriteAndInformationByKeyboard) {
    Program p;
    // The radio holds the LMR programming with a few bytes of its own.
    ASSERT_TRUE(p.controller_->OpenFile(CloneFile("lmr.cln")));
    std::vector<uint8_t> radio = Bytes(p.controller_->CurrentImage());
    // Each byte from 0x0400 to 0x047F takes the low byte of its own address. For example, 0x0412
    // holds 0x12, so any shifted or lost byte shows up in the comparison.
    for (int32_t a = 0x0400; a < 0x0480; ++a) radio[static_cast<size_t>(a)] = static_cast<uint8_t>(a);
    // Channel records are 32 bytes long and start at 1210, with the receive frequency at offset 8
    // as four bytes in big-endian Hz: 0x08BBB7C0 = 146,520,000.
    const uint8_t channel0Rx[4] = {0x08, 0xBB, 0xB7, 0xC0};  // 146.520 MHz: channel 0 in use
    std::copy(channel0Rx, channel0Rx + 4, radio.begin() + 1210 + 8);
    RadioOnPort1 rig(radio);

    EXPECT_TRUE(rig.Press(p, Qt::Key_R));
    ASSERT_TRUE(p.dialogs_.Boxes().empty()) << p.dialogs_.Boxes()[0].text;
    std::vector<uint8_t> read = Bytes(p.controller_->CurrentImage());
    // The rules derive the first DTMF memory with digits (memory 1 here) from the radio's data.
    std::vector<uint8_t> expected = radio;
    expected[0x011A] = 1;
    // Only the first 0x1E00 (7680) bytes are compared, which is the range the radio sends.
    EXPECT_TRUE(std::equal(read.begin(), read.begin() + 0x1E00, expected.begin()));
    EXPECT_TRUE(p.controller_->Modified());
    EXPECT_TRUE(p.controller_->IsUntitled());
    EXPECT_EQ(ShownCaption(p), "*Untitled - " + p.Title());
    EXPECT_TRUE(p.form_->isEnabled());
    EXPECT_FALSE(p.form_->CloneProgressWidget()->isVisible());
    // Once the read has finished, every progress block is lit, even though the window is hidden.
    EXPECT_EQ(p.form_->CloneProgressWidget()->LitBlocks(), indCloneMan::kProgressBlocks);

    p.controller_->CurrentImage().SetByte(0x0500, 0xA5);
    EXPECT_TRUE(rig.Press(p, Qt::Key_W));  // the question is answered OK
    ASSERT_EQ(p.dialogs_.Boxes().size(), 2u);
    EXPECT_EQ(p.dialogs_.Boxes()[0].text, p.overlay_.GetRecordText("GI_Mess_Confirm_CloneWrite"));
    EXPECT_EQ(p.dialogs_.Boxes()[1].text, p.overlay_.GetRecordText("GI_Mess_CloneWrite_Succeeded"));
    EXPECT_EQ(rig.sim->Snapshot().image[0x0500], 0xA5);
    // A full write takes 466 frames. The same count at the end of the test shows that the refused
    // write sent nothing.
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
    // The revision byte is shown as high nibble, a dot, then low nibble. For example, 0x23 reads
    // "2.3".
    EXPECT_EQ(CellValueText(info->Sheet(), 1, 2), std::to_string(revision >> 4) + "." + std::to_string(revision & 15));
    EXPECT_EQ(CellValueText(info->Sheet(), 1, 1),
              p.overlay_.GetText("GI_AppInd_Model", radiosim::DefaultIdentity()[memmap::identity::kModel] & 1));
    QTest::keyClick(info, Qt::Key_Escape);
    // Escape schedules the information sheet for deletion. Processing the posted DeferredDelete
    // events removes it before findChild looks for it.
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

// A radio sending the wrong byte count makes the read fail with one message. The file, image and
// flags are kept, and the window is enabled again.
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

// A file whose signature is damaged opens (the signature is not checked on opening), but what
// reaches the radio carries the factory signature again, so the radio can still be read; a
// channel off the channel raster goes out blank while the image being edited keeps it.
TEST_F(MainWindowTest, TheWrittenCopyIsPreparedAndTheRadioStaysReadable) {
    Program p;
    std::string file = CloneFile("damaged.cln");
    // The byte 0x78 is 'x', which damages the signature that starts at 0x0100.
    Poke(file, 0x0103, "78");
    // 0x08B3F8B9 = 146,012,345 Hz, which lies off the channel raster. 0x08B3C880 = 146,000,000 Hz,
    // which lies on it.
    Poke(file, 1210 + 8, "08");  // channel 0: 146.012345 MHz
    Poke(file, 1210 + 9, "B3");
    Poke(file, 1210 + 10, "F8");
    Poke(file, 1210 + 11, "B9");
    Poke(file, 1210 + 32 + 8, "08");  // channel 1: 146.000000 MHz
    Poke(file, 1210 + 32 + 9, "B3");
    Poke(file, 1210 + 32 + 10, "C8");
    Poke(file, 1210 + 32 + 11, "80");
    ASSERT_TRUE(p.controller_->OpenFile(file));
    // After opening, the byte reads 'A' again. Setting it back to 'x' damages the image being
    // edited, and the written copy must still carry the intact text.
    EXPECT_EQ(p.controller_->CurrentImage().GetByte(0x0103), 'A');
    p.controller_->CurrentImage().SetByte(0x0103, 'x');  // damaged again after opening

    RadioOnPort1 rig(Bytes(p.controller_->InitialImage()));
    rig.Press(p, Qt::Key_W);
    ASSERT_EQ(p.dialogs_.Boxes().size(), 2u) << p.dialogs_.Boxes()[0].text;
    EXPECT_EQ(p.dialogs_.Boxes()[1].text, p.overlay_.GetRecordText("GI_Mess_CloneWrite_Succeeded"));
    const std::vector<uint8_t> radio = rig.sim->Snapshot().image;
    // Bytes 0x0100 to 0x0107 of the radio hold the eight signature characters.
    EXPECT_EQ(std::string(radio.begin() + 0x0100, radio.begin() + 0x0108), "VEXA Inc");
    EXPECT_EQ(std::vector<uint8_t>(radio.begin() + 1210 + 8, radio.begin() + 1210 + 12),
              (std::vector<uint8_t>{0, 0, 0, 0}));
    // The off-raster channel 0 reaches the radio as four zero bytes, while channel 1 arrives
    // intact. The image being edited keeps 0xB9, so only the outgoing copy is changed.
    EXPECT_EQ(radio[1210 + 32 + 10], 0xC8);
    EXPECT_EQ(p.controller_->CurrentImage().GetByte(1210 + 11), 0xB9);

    p.dialogs_.Clear();
    // No answers the save question that a read asks about the modified image. At most that one box
    // may appear, and the read must leave the image untitled.
    p.dialogs_.Answer(MsgAnswer::No);  // keep the edits unsaved
    rig.Press(p, Qt::Key_R);
    ASSERT_TRUE(p.dialogs_.Boxes().size() <= 1u);
    EXPECT_EQ(p.controller_->CurrentImage().GetByte(1210 + 32 + 10), 0xC8);
    EXPECT_TRUE(p.controller_->IsUntitled());
}

// CheckImage reads byte 0x0108 from the image being edited: a file without it must not lock
// every later Open out, and a save writes the rules' values.
TEST_F(MainWindowTest, AFileWithoutTheMapFlagLeavesLaterOpensWorking) {
    Program p;
    std::string odd = CloneFile("odd.cln");
    // Address 0x0108 is cleared here, and bytes 401 and 403 (0x0191 and 0x0193) take the bank
    // counts 100 (0x64) and 50 (0x32).
    Poke(odd, 0x0108, "00");
    Poke(odd, 0x1735, "00");
    Poke(odd, 401, "64");  // bank counts 100, 50
    Poke(odd, 403, "32");
    ASSERT_TRUE(p.controller_->OpenFile(odd));
    // The open sets 0x0108 to 1. Reopening the good file and then the odd file proves that later
    // opens still succeed.
    EXPECT_EQ(p.controller_->CurrentImage().GetByte(0x0108), 1);
    ASSERT_TRUE(p.controller_->OpenFile(CloneFile("good.cln")));

    ASSERT_TRUE(p.controller_->OpenFile(odd));
    p.controller_->CurrentImage().SetByte(0x1735, 0);
    const std::string saved = files_.Path() + "/saved.cln";
    ASSERT_TRUE(p.controller_->SaveFile(saved));
    ASSERT_TRUE(p.controller_->OpenFile(saved));
    const cmcEeprom& image = p.controller_->CurrentImage();
    // After the save, 0x1735 holds 1, 401 keeps 100 and 403 is cleared to 0. These are the values
    // the rules write.
    EXPECT_EQ(image.GetByte(0x1735), 1);
    EXPECT_EQ(image.GetByte(401), 100);
    EXPECT_EQ(image.GetByte(403), 0);
}

// A radio read, saved, opened and written back changes only in what the rules derive (the
// README's list of what a save or a write changes); the user's data goes back as it came.
TEST_F(MainWindowTest, ARoundTripChangesOnlyWhatTheRulesDerive) {
    // The radio is read, the result is saved and reopened, and it is written back. Then every
    // address 0 to 0x1DFF that differs from the radio is collected, and the collection must equal
    // the derived list exactly.
    Program p;
    ASSERT_TRUE(p.controller_->OpenFile(CloneFile("lmr.cln")));
    std::vector<uint8_t> radio = Bytes(p.controller_->CurrentImage());
    const uint8_t inUse[4] = {0x08, 0xBB, 0xB7, 0xC0};  // 146.520 MHz
    for (int32_t ch : {0, 5, 120}) {
        // Channels 0, 5 and 120 get 146.520 MHz at offset 8 and at offset 12, so each of them is a
        // simplex channel in use.
        std::copy(inUse, inUse + 4, radio.begin() + 1210 + 32 * ch + 8);
        std::copy(inUse, inUse + 4, radio.begin() + 1210 + 32 * ch + 12);
    }
    // Each byte from 0x03E8 to 0x048F takes the low byte of five times its address. For example,
    // 0x03E8 = 1000 gives 5000 = 0x1388, which stores 0x88.
    for (int32_t a = 0x03E8; a < 0x0490; ++a) radio[static_cast<size_t>(a)] = static_cast<uint8_t>(a * 5);
    radio[1210 + 32 * 5 + 23] |= 0x10;  // compander on channel 5
    // What the radio holds out of date with its data.
    const std::map<int32_t, uint8_t> stale = {{0x006C, 0x11}, {0x0116, 9},   {0x0121, 3},  {0x0154, 0x20},
                                              {0x01C3, 0x07}, {0x0191, 100}, {0x0193, 50}, {0x1735, 0}};
    // Address 0x0191 is set stale to 100 but is absent from the derived list, so it must come back
    // unchanged. Address 0x0193 is cleared, as in the previous test.
    for (const auto& [a, v] : stale) radio[static_cast<size_t>(a)] = v;

    RadioOnPort1 rig(radio);
    rig.Press(p, Qt::Key_R);
    ASSERT_TRUE(p.dialogs_.Boxes().empty()) << p.dialogs_.Boxes()[0].text;
    const std::string path = files_.Path() + "/read.cln";
    ASSERT_TRUE(p.controller_->SaveFile(path));
    ASSERT_TRUE(p.controller_->OpenFile(path));
    rig.Press(p, Qt::Key_W);
    ASSERT_EQ(p.dialogs_.Boxes().size(), 2u) << p.dialogs_.Boxes()[0].text;

    const std::vector<uint8_t> written = rig.sim->Snapshot().image;
    std::map<int32_t, uint8_t> changed;
    for (int32_t a = 0; a <= 0x1DFF; ++a)
        if (written[static_cast<size_t>(a)] != radio[static_cast<size_t>(a)])
            changed[a] = written[static_cast<size_t>(a)];
    // 0x0154 bit 6: the external PTT key has a function (Monitor); byte 20 of the three simplex
    // channels in use: Dup and DupEna.
    const std::map<int32_t, uint8_t> derived = {{0x006C, 0},
                                                {0x0116, 0},
                                                {0x0121, 0},
                                                {0x0154, 0x40},
                                                {0x01C3, ' '},
                                                {0x0193, 0},
                                                {0x1735, 1},
                                                {1210 + 20, 0xC0},
                                                {1210 + 32 * 5 + 20, 0xC0},
                                                {1210 + 32 * 120 + 20, 0xC0}};
    // Any byte that differs without appearing in this list fails the comparison, and so does any
    // derived byte left unchanged.
    EXPECT_EQ(changed, derived);
}

// The channel sheet's popup commands reach the clipboard and the controller's channel events.
TEST_F(MainWindowTest, ChannelSheetPopupCommands) {
    // The channel popup commands Copy, Paste, Insert and Delete must change the channel records
    // and the bank count, and the sheet must grow with them.
    Program p;
    ASSERT_TRUE(p.controller_->OpenFile(CloneFile("lmr.cln")));
    cmcEeprom& image = p.controller_->CurrentImage();
    // Bank 0 takes 4 channels, and the receive byte at offset 10 of channels 0 to 3 is set to 0x10
    // to 0x13, so each channel can be traced after a shift.
    image.SetByte(401, 4);  // bank 0: channels 0..3, bank 1: the rest
    image.SetByte(403, 100);
    for (int32_t ch = 0; ch < 4; ++ch) image.SetByte(1210 + 32 * ch + 8 + 2, static_cast<uint8_t>(0x10 + ch));
    ASSERT_TRUE(p.controller_->OpenSheet("[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0"));
    cuiSheet& sheet = *p.controller_->CurrentSheet();
    // Returns the sheet row whose first column holds the channel-number cell for that channel, or
    // -1 if there is none.
    auto rowOf = [&](int32_t channel) {
        for (int32_t r = 0; r < sheet.RowCount(); ++r)
            if (sheet.CapsuleAt(0, r).label == ResolveLabel("CL_Mch_No") && sheet.CapsuleAt(0, r).index == channel)
                return r;
        return -1;
    };
    // Selects column 2 of the channel's row and checks that its popup menu is the channel menu.
    // Then it runs the command label against that cell.
    auto run = [&](int32_t channel, const char* command) {
        const int32_t row = rowOf(channel);
        ASSERT_GE(row, 0) << channel;
        ASSERT_TRUE(sheet.SelectCell(2, row));
        const std::string* menu = EffectivePopupMenu(sheet.CapsuleAt(2, row));
        ASSERT_TRUE(menu && *menu == "GI_PMenu_Channel");
        sheet.ExecuteCell(2, row, cmcCellObj::kRead, ResolveLabel(command));
    };
    auto rxByte = [&](int32_t ch) { return image.GetByte(1210 + 32 * ch + 8 + 2); };

    run(1, "CL_PMenu_Copy");
    run(3, "CL_PMenu_Paste");  // in use: the overwrite question is answered OK
    // Channel 1's 0x11 now sits in channel 3.
    EXPECT_EQ(rxByte(3), 0x11);
    run(0, "CL_PMenu_Insert");
    EXPECT_EQ(banktable::Count(image, 0), 5);
    // Insert at channel 0 adds a blank channel and raises the count from 4 to 5. The old channel
    // 0, with 0x10, moves to channel 1.
    EXPECT_EQ(rxByte(0), 0x00);
    EXPECT_EQ(rxByte(1), 0x10);
    EXPECT_EQ(rowOf(4), rowOf(3) + 1);  // the sheet grew by one channel row
    run(0, "CL_PMenu_Delete");          // a blank channel: no question
    EXPECT_EQ(banktable::Count(image, 0), 4);
    // Delete at channel 0 removes the blank channel and shifts 0x10 back down, so the count
    // returns to 4.
    EXPECT_EQ(rxByte(0), 0x10);
    EXPECT_TRUE(p.controller_->Modified());
}

// The QApplication must exist before any test builds a widget.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests returns before any QApplication is created, so a listing needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // The offscreen platform is used only when none is set, so an explicitly chosen platform is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// ---------------------------------------------------------------------------------------------
// Menus, toolbar, tree and dialogs

namespace {

// Gives the descriptor of the open sheet, or an empty string while no sheet is open.
std::string Descriptor(Program& p) {
    cuiSheet* sheet = p.controller_->CurrentSheet();
    return sheet ? sheet->GetDescriptor() : std::string();
}

}  // namespace

// Each case names a command by label and index. The command must exist, be visible and enabled,
// and carry the given check state.
TEST_F(MainWindowTest, EveryMenuCommandIsReachableWithItsState) {
    Program p;
    struct Case {
        const char* label;
        int32_t index;
        bool checked;
    } cases[] = {
        {"CL_Menu_File_New", 0, false},        {"CL_Menu_File_Open", 0, false},   {"CL_Menu_File_Save", 0, false},
        {"CL_Menu_File_SaveAs", 0, false},     {"CL_Menu_File_Exit", 0, false},   {"CL_Menu_View_FontSize", 100, true},
        {"CL_Menu_View_FontSize", 150, false}, {"CL_Menu_View_ToolBar", 0, true}, {"CL_Menu_Port_Com", 1, true},
        {"CL_Menu_Port_Com", 4, false},        {"CL_Menu_Port_Usb", 0, false},    {"CL_Menu_Port_SpeedHigh", 1, false},
        {"CL_Menu_Port_SpeedHigh", 0, true},   {"CL_Menu_Clone_Read", 0, false},  {"CL_Menu_Clone_Write", 0, false},
        {"CL_Menu_Clone_Info", 0, false},      {"CL_Model_Lmr", 0, false},        {"CL_Model_Pmr", 0, true},
        {"CL_Help_Contents", 0, false},        {"CL_Help_About", 0, false},
    };
    for (const Case& c : cases) {
        QAction* a = Command(p, c.label, c.index);
        ASSERT_NE(a, nullptr) << c.label << "[" << c.index << "]";
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << c.label;
        EXPECT_EQ(a->isChecked(), c.checked) << c.label << "[" << c.index << "]";
    }
    // Commands with keys keep them.
    EXPECT_EQ(Command(p, "CL_Menu_Clone_Read")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(Command(p, "CL_Menu_File_SaveAs")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    // Port 3 from the menu: the menu and the toolbar follow.
    Command(p, "CL_Menu_Port_Com", 3)->trigger();
    EXPECT_EQ(p.environ_->ComPort(), 3);
    EXPECT_TRUE(Command(p, "CL_Menu_Port_Com", 3)->isChecked());
    EXPECT_FALSE(Command(p, "CL_Menu_Port_Com", 1)->isChecked());
    std::vector<QAction*> pressed;
    // Exactly one toolbar button is checked, and it follows the port chosen from the menu.
    for (QAction* a : p.form_->ToolBar()->actions())
        if (a->isChecked()) pressed.push_back(a);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0]->toolTip().toStdString(), "Clone through port 3");
    // A toolbar button does what its menu item does.
    for (QAction* a : p.form_->ToolBar()->actions())
        if (a->toolTip() == QStringLiteral("Clone through port 2")) a->trigger();
    EXPECT_EQ(p.environ_->ComPort(), 2);

    // Index 1 of the speed command selects high speed, and index 0 was checked before.
    Command(p, "CL_Menu_Port_SpeedHigh", 1)->trigger();
    EXPECT_TRUE(p.environ_->ComSpeedHigh());
    Command(p, "CL_Menu_View_ToolBar")->trigger();
    EXPECT_FALSE(p.environ_->ToolbarVisible());
    EXPECT_FALSE(p.form_->ToolBar()->isVisible());
    EXPECT_FALSE(Command(p, "CL_Menu_View_ToolBar")->isChecked());

    // The manual is a file shipped with the program.
    Command(p, "CL_Help_Contents")->trigger();
    ASSERT_EQ(p.dialogs_.HelpShown().size(), 1u);
    EXPECT_EQ(p.dialogs_.HelpShown()[0], kData + "help/index.html");
    EXPECT_TRUE(p.dialogs_.Boxes().empty());
}

// The recent-file commands are probed at indexes 0 to 9, and only the visible ones are kept.
TEST_F(MainWindowTest, RecentFilesShowAsTheListHoldsThem) {
    Program p;
    auto visibleRecent = [&] {
        std::vector<QAction*> shown;
        for (int i = 0; i < 10; ++i)
            if (QAction* a = Command(p, "CL_Menu_File_Recent", i); a && a->isVisible()) shown.push_back(a);
        return shown;
    };
    std::vector<QAction*> none = visibleRecent();
    // An empty list shows a single disabled item labelled "Recent files".
    ASSERT_EQ(none.size(), 1u);
    EXPECT_FALSE(none[0]->isEnabled());
    EXPECT_EQ(none[0]->text().toStdString(), "Recent files");

    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) files.push_back(CloneFile("r" + std::to_string(i) + ".cln"));
    // Each AddToFront puts a file first, so the list runs r4, r3, r2, r1, r0, and index 2 is
    // files[2].
    for (const std::string& f : files) p.environ_->Recent().AddToFront(f);
    std::vector<QAction*> five = visibleRecent();
    ASSERT_EQ(five.size(), 5u);
    EXPECT_TRUE(five[0]->isEnabled());
    EXPECT_EQ(five[0]->text().toStdString(),
              "&1 " + p.environ_->Recent().DisplayText(0, p.controller_->LastDirectory()));
    EXPECT_EQ(five[4]->text().left(3), QStringLiteral("&5 "));

    Command(p, "CL_Menu_File_Recent", 2)->trigger();  // the third newest file
    EXPECT_EQ(p.controller_->FileName(), files[2]);
    // Opening a recent file moves it to the front of the list.
    EXPECT_EQ(p.environ_->Recent().DisplayText(0, ""), files[2]);
}

// Text typed in the port dialog is accepted only as a number from 1 to 256, with surrounding
// spaces allowed. Any other entry shows an error box, keeps the dialog open and keeps port 1.
TEST_F(MainWindowTest, PortDialogTakesOnlyPortsOneTo256) {
    Program p;
    struct Case {
        const char* typed;
        int port;  // 0: refused
    } cases[] = {{"0", 0}, {"257", 0}, {"", 0}, {"abc", 0}, {"-3", 0}, {"  7 ", 7}, {"256", 256}};
    for (const Case& c : cases) {
        p.dialogs_.Clear();
        // The port is reset to 1 on every pass, so the dialog opens showing "1" and a refused
        // entry can be checked against it.
        p.environ_->SetComPort(1);
        Command(p, "CL_Menu_Port_Usb")->trigger();
        auto* dialog = p.form_->findChild<PortDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Edit()->text(), QStringLiteral("1"));
        dialog->Edit()->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        if (c.port == 0) {
            ASSERT_EQ(p.dialogs_.Boxes().size(), 1u) << c.typed;
            EXPECT_EQ(p.dialogs_.Boxes()[0].text, p.overlay_.GetRecordText("GI_AppInd_Opt_ComSel_OutofRange"));
            EXPECT_EQ(p.dialogs_.Boxes()[0].icon, platform::MsgIcon::Error);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(p.environ_->ComPort(), 1);
            QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        } else {
            EXPECT_TRUE(p.dialogs_.Boxes().empty()) << c.typed;
            EXPECT_EQ(p.environ_->ComPort(), c.port);
        }
        // Closed dialogs are deleted through deferred deletion, so posted DeferredDelete events
        // are processed before the test checks that no dialog remains.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.form_->findChild<PortDialog*>(), nullptr);
    }
    // The Com items cover only low port numbers, so port 256 leaves the Usb item checked and no
    // Com item checked.
    EXPECT_TRUE(Command(p, "CL_Menu_Port_Usb")->isChecked());  // 256 is above 4
    EXPECT_FALSE(Command(p, "CL_Menu_Port_Com", 1)->isChecked());
}

TEST_F(MainWindowTest, TypingTheKeyWordInTheAboutBoxEntersMakerMode) {
    Program p;
    Command(p, "CL_Help_About")->trigger();
    // Settle lets the about box be shown before any key is sent to it.
    Settle(p, 20);
    auto* about = p.form_->findChild<AboutBox*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isModal());
    EXPECT_EQ(about->windowTitle().toStdString(), p.overlay_.GetText("GI_App_About_Caption"));
    QTest::keyClicks(about, QStringLiteral("xyzeltro"));  // not yet
    EXPECT_FALSE(p.controller_->MakerMode());
    // The final letter completes the word and triggers the caution at once, so the Ok is queued
    // before it is typed.
    p.dialogs_.Answer(MsgAnswer::Ok);
    QTest::keyClicks(about, QStringLiteral("P"));
    EXPECT_TRUE(p.controller_->MakerMode());
    ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
    EXPECT_EQ(p.dialogs_.Boxes()[0].text, p.overlay_.GetRecordText("GI_Mess_Maker_Caution"));
    ASSERT_NE(p.form_->MakerPanel(), nullptr);
    QTest::mouseClick(about->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

// Tree selection opens sheets only after a delay, and each sheet keeps its cursor row when the
// user leaves it and comes back.
TEST_F(MainWindowTest, TheTreeOpensSheetsAndEachSheetKeepsItsPlace) {
    Program p;
    Settle(p);
    TreeView* tree = p.form_->Tree();
    ASSERT_NE(tree, nullptr);
    // The first node is selected and its sheet shown.
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "VR-6600LX" + p.overlay_.GetText("GI_AppInd_Model", 1));
    EXPECT_EQ(Descriptor(p), "[St_Common]GI_Sheet_Common");

    const std::string bank2 = "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 1";
    cuiTree::Node* node = p.controller_->Tree()->FindByDescriptor(bank2);
    ASSERT_NE(node, nullptr);
    tree->setCurrentItem(tree->ItemOf(node));
    // Right after the selection changes, the old sheet is still shown. Settle lets the delay pass.
    EXPECT_EQ(Descriptor(p), "[St_Common]GI_Sheet_Common");  // not before the change delay
    Settle(p);
    EXPECT_EQ(Descriptor(p), bank2);

    // Back to the common sheet, three rows down, away and back again: the cursor is where it was.
    tree->setCurrentItem(tree->ItemOf(p.controller_->Tree()->Roots().front().get()));
    Settle(p);
    cuiSheet* common = p.controller_->CurrentSheet();
    ASSERT_NE(common, nullptr);
    const int32_t startRow = common->Row();
    // Three Down keys move the cursor, and the row reached is the one that must be restored.
    for (int i = 0; i < 3; ++i) QTest::keyClick(p.form_->CurrentSheetView()->Grid(), Qt::Key_Down);
    const int32_t row = common->Row();
    ASSERT_GT(row, startRow);
    tree->setCurrentItem(tree->ItemOf(node));
    Settle(p);
    tree->setCurrentItem(tree->ItemOf(p.controller_->Tree()->Roots().front().get()));
    Settle(p);
    ASSERT_NE(p.controller_->CurrentSheet(), nullptr);
    EXPECT_EQ(p.controller_->CurrentSheet()->Row(), row);
    ASSERT_FALSE(p.controller_->Positions().empty());

    // A font size, even the one in use, closes the sheet and the periodic task opens it again.
    Command(p, "CL_Menu_View_FontSize", 100)->trigger();
    // Any font size command, even the size already in use, closes the sheet at once. The sheet
    // reopens only after Settle(p, 60), at the same row.
    EXPECT_EQ(p.controller_->CurrentSheet(), nullptr);
    Settle(p, 60);
    EXPECT_EQ(Descriptor(p), "[St_Common]GI_Sheet_Common");
    EXPECT_EQ(p.controller_->CurrentSheet()->Row(), row);
    Command(p, "CL_Menu_View_FontSize", 150)->trigger();
    Settle(p, 60);
    EXPECT_EQ(p.controller_->CurrentSheet()->Env().fontPercentage, 150);
}

// A sheet named on the command line stays open with its tree node selected, and its cells draw
// their warning marks.
TEST_F(MainWindowTest, ASheetNamedOnTheCommandLineStaysOpenAndDrawsItsMarks) {
    // The sheet named by --sheet stays open after Settle, its tree node is selected, and its cells
    // draw their warning marks.
    const std::string userTones = "[St_Common]GI_Sheet_UserTone";
    Program p({"radclone", "--sheet", userTones});
    Settle(p);
    ASSERT_EQ(Descriptor(p), userTones);
    const cmcCellCapsule* selected = p.controller_->Tree()->SelectedCapsule();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->subText.value_or(""), userTones);

    // Tone 0 decodes from 2000.0 Hz up to 0.0 Hz: its decode-high cell, still showing 0.0, gains the mark.
    cuiSheet& sheet = *p.controller_->CurrentSheet();
    int32_t col = -1, row = -1;
    // Searches the sheet for the decode-high cell of tone 0 and remembers its column and row.
    for (int32_t r = 0; r < sheet.RowCount() && row < 0; ++r) {
        for (int32_t c = 0; c < sheet.ColCount(); ++c) {
            const cmcCellCapsule& cell = sheet.CapsuleAt(c, r);
            if (cell.label == ResolveLabel("CL_UTone_Dec_High") && cell.index == 0) {
                col = c;
                row = r;
            }
        }
    }
    ASSERT_GE(row, 0);
    cuiGrid* grid = p.form_->CurrentSheetView()->Grid();
    const platform::Box b = grid->CellRect(col, row);
    auto cellPixels = [&] { return grid->viewport()->grab(QRect(b.left, b.top, b.Width(), b.Height())).toImage(); };
    // The pixels of the cell are grabbed before and after the change, and only a repaint can make
    // them differ.
    const QImage plain = cellPixels();
    // Bytes 540 and 541 hold 0x4E20 = 20000, which is 2000.0 Hz in steps of 0.1 Hz. The range then
    // runs upward from 2000.0 Hz to the 0.0 still shown in the decode-high cell.
    p.controller_->CurrentImage().SetByte(540, 0x4E);  // decode low 20000 x 0.1 Hz
    p.controller_->CurrentImage().SetByte(541, 0x20);
    grid->viewport()->repaint();
    EXPECT_NE(cellPixels(), plain);
}

// A warning on one bank node also marks its parent group while that group is closed. Once the
// group is opened, the next ShowMarks clears the group's mark, and the node keeps its own.
TEST_F(MainWindowTest, TreeMarksShowOnTheNodeAndOnItsClosedGroup) {
    Program p;
    Settle(p);
    cuiTree& tree = *p.controller_->Tree();
    const std::string bank = "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 3";
    cuiTree::Node* node = tree.FindByDescriptor(bank);
    ASSERT_NE(node, nullptr);
    QTreeWidgetItem* item = p.form_->Tree()->ItemOf(node);
    QTreeWidgetItem* group = p.form_->Tree()->ItemOf(node->parent);
    auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage plainGroup = pixels(group->icon(0));
    ASSERT_FALSE(group->isExpanded());
    tree.ShowMarks({bank}, {});
    EXPECT_EQ(node->mark, cuiTree::kWarningMark);
    EXPECT_EQ(node->parent->mark, cuiTree::kWarningMark);
    // The closed group's icon is rebuilt from image 1 with the warning overlay, so it differs from
    // the plain icon.
    EXPECT_EQ(pixels(group->icon(0)), pixels(programicons::MarkedTreeIcon(1, cuiTree::kWarningImage)));
    EXPECT_NE(pixels(group->icon(0)), plainGroup);
    // Opened by the user, the group loses the mark at the next check; the bank keeps it.
    group->setExpanded(true);
    tree.ShowMarks({bank}, {});
    EXPECT_EQ(node->parent->mark, cuiTree::kNoMark);
    EXPECT_EQ(pixels(group->icon(0)), plainGroup);
    EXPECT_EQ(pixels(item->icon(0)), pixels(programicons::MarkedTreeIcon(node->image, cuiTree::kWarningImage)));
    // When the bank appears in the second list as well, its icon switches to the error image.
    tree.ShowMarks({bank}, {bank});
    EXPECT_EQ(pixels(item->icon(0)), pixels(programicons::MarkedTreeIcon(node->image, cuiTree::kErrorImage)));
}
