// The main window's commands as a first user meets them: ports that say which device they are,
// the progress window and its Cancel, closing during a transfer, file names in any script, a
// second start, and the command line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "platform/SerialDevice.h"
#include "platform/qt/QtDialogs.h"
#include "radclone/clone/PortText.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/ui/CloneProgressWindow.h"
#include "radclone/ui/MainDialogs.h"
#include "tests/radclone/ui/ProgramRig.h"
#include "tests/support/PtyPair.h"

using namespace program_rig;

namespace {

std::vector<uint8_t> ImageOf(const cmcEeprom& image) {
    return std::vector<uint8_t>(image.Buffer(), image.Buffer() + image.GetSize());
}

// The radio holds the opened file's programming with channel 0 in use, so that it can be written.
std::vector<uint8_t> RadioImage(Program& p) {
    std::vector<uint8_t> radio = ImageOf(p.controller_->CurrentImage());
    const uint8_t channel0Rx[4] = {0x08, 0xBB, 0xB7, 0xC0};  // 146.520 MHz
    std::copy(channel0Rx, channel0Rx + 4, radio.begin() + 1210 + 8);
    return radio;
}

std::string Shown(const QString& text) {
    return text.toStdString();
}

}  // namespace

TEST_F(MainWindowTest, PortMenuAndDialogNameTheDeviceOfEachNumber) {
    testing_support::PtyPair pty;
    const std::string absent = files_.File("ttyUSB1");
    ::setenv("RADCLONE_COM1", pty.SlavePath().c_str(), 1);
    ::setenv("RADCLONE_COM2", absent.c_str(), 1);
    Program p;
    EXPECT_EQ(Shown(Command(p, "CL_Menu_Port_Com", 1)->text()), "Port &1: " + pty.SlavePath());
    EXPECT_EQ(Shown(Command(p, "CL_Menu_Port_Com", 2)->text()), "Port &2: " + absent + " (not connected)");
    EXPECT_EQ(Shown(Command(p, "CL_Menu_Port_Com", 3)->text()).rfind("Port &3: /dev/tty", 0), 0u);
    EXPECT_TRUE(Command(p, "CL_Menu_Port_Com", 1)->isChecked());

    Command(p, "CL_Menu_Port_Usb")->trigger();
    auto* dialog = p.form_->findChild<PortDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Shown(dialog->DeviceLabel()->toolTip()), "Port 1 is " + pty.SlavePath() + ".");
    dialog->Edit()->setText(QStringLiteral("2"));
    EXPECT_EQ(Shown(dialog->DeviceLabel()->toolTip()), "Port 2 would be " + absent + ", which is not connected now.");
    dialog->Edit()->setText(QStringLiteral("0"));
    EXPECT_EQ(Shown(dialog->DeviceLabel()->toolTip()), p.overlay_.GetText("GI_AppInd_Opt_ComSel_Device", 3));
    // The sentence fits the dialog.
    EXPECT_LE(dialog->DeviceLabel()->geometry().right(), dialog->width());
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    ::unsetenv("RADCLONE_COM1");
    ::unsetenv("RADCLONE_COM2");
}

// The message of a port that cannot be opened says why and what to do.
TEST_F(MainWindowTest, APortThatCannotBeOpenedSaysWhy) {
    testing_support::PtyPair pty;
    platform::SerialDevice holder;  // another program has the port
    ASSERT_FALSE(holder.Open(pty.SlavePath()));
    struct Case {
        std::string device;
        std::string reason;
    } cases[] = {
        {files_.File("ttyUSB0"), ""},
        {pty.SlavePath(), ""},
    };
    Program p;
    cases[0].reason = FormatText(p.overlay_.GetText("GI_Mess_PortProblem", 0), {cases[0].device});
    cases[1].reason = FormatText(p.overlay_.GetText("GI_Mess_PortProblem", 3), {cases[1].device});
    for (const Case& c : cases) {
        ::setenv("RADCLONE_COM1", c.device.c_str(), 1);
        p.dialogs_.Clear();
        p.controller_->CloneInfo();
        for (int i = 0; i < 2000 && p.controller_->CloneManager().IsBusy(); ++i) p.timers_.Advance(1);
        ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
        indCloneMan::FailureContext context;
        context.portReason = c.reason;
        EXPECT_EQ(p.dialogs_.Boxes()[0].text, indCloneMan::FailureText(p.overlay_, clonewire::kPortOpen, context));
    }
    ::unsetenv("RADCLONE_COM1");
}

// The progress window tells what it does and how far it is; Escape, Cancel and the close box end
// the transfer cleanly: port closed, image, file name and flags as they were.
TEST_F(MainWindowTest, TheProgressWindowShowsTheTransferAndCancelsIt) {
    Program p;
    const std::string file = CloneFile("kept.cln");
    // Channel 0 in use at 146.520 MHz, so that the programming can be written.
    const char* channel0[] = {"08", "BB", "B7", "C0"};
    for (int i = 0; i < 4; ++i) Poke(file, 1210 + 8 + i, channel0[i]);
    ASSERT_TRUE(p.controller_->OpenFile(file));
    const std::vector<uint8_t> before = ImageOf(p.controller_->CurrentImage());
    RadioOnPort1 rig(RadioImage(p));
    const std::string title = p.overlay_.GetText("GI_Progress_Texts", 0);
    enum How { kEscape, kButton, kCloseBox };
    struct Case {
        Qt::Key key;
        How how;
        int activityLine;
    } cases[] = {{Qt::Key_R, kEscape, 2}, {Qt::Key_W, kButton, 3}, {Qt::Key_R, kCloseBox, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        p.dialogs_.Clear();
        const bool write = c.key == Qt::Key_W;
        EXPECT_TRUE(rig.Press(p, c.key, [&] {
            CloneProgressWindow* shown = p.form_->CloneProgressWidget();
            return p.controller_->CloneManager().DoneBytes() > 2000 && shown && shown->LitBlocks() > 0;
        }));
        CloneProgressWindow* w = p.form_->CloneProgressWidget();
        ASSERT_TRUE(p.controller_->CloneManager().IsBusy());
        ASSERT_TRUE(w->isVisible());
        EXPECT_FALSE(p.form_->isEnabled());
        EXPECT_EQ(Shown(w->windowTitle()), title);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_GT(w->width(), QFontMetrics(w->font()).horizontalAdvance(w->windowTitle()) * 3);
        EXPECT_EQ(Shown(w->Activity()->text()), FormatText(p.overlay_.GetText("GI_Progress_Texts", c.activityLine),
                                                           {int64_t{1}, rig.sim->DevicePath()}));
        EXPECT_TRUE(w->Status()->text().contains(QStringLiteral(" %"))) << Shown(w->Status()->text());
        EXPECT_GT(w->LitBlocks(), 0);
        switch (c.how) {
            case kEscape:
                QTest::keyClick(w, Qt::Key_Escape);
                break;
            case kButton:
                QTest::mouseClick(w->CancelButton(), Qt::LeftButton);
                break;
            case kCloseBox:
                w->close();
                break;
        }
        EXPECT_FALSE(p.controller_->CloneManager().IsBusy());
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(p.form_->isEnabled());
        EXPECT_EQ(ImageOf(p.controller_->CurrentImage()), before);
        EXPECT_EQ(p.controller_->FileName(), file);
        EXPECT_FALSE(p.controller_->Modified());
        platform::SerialDevice port;  // closed
        EXPECT_FALSE(port.Open(rig.sim->DevicePath()));
        if (write) {
            // The question, then the warning that the radio may hold part of the data.
            ASSERT_EQ(p.dialogs_.Boxes().size(), 2u);
            EXPECT_EQ(p.dialogs_.Boxes()[1].text, p.overlay_.GetText("GI_Mess_CloneCancelled", 1) + "\n\n" +
                                                      p.overlay_.GetText("GI_Mess_CloneErr_PartialWrite"));
        } else {
            EXPECT_TRUE(p.dialogs_.Boxes().empty());
            EXPECT_EQ(Shown(p.form_->MessagePanel()->text()), p.overlay_.GetText("GI_Mess_CloneCancelled", 0));
        }
    }
}

// A finished read says so in the status bar, with the bytes and the radio they came from; the
// caption shows the data is untitled.
TEST_F(MainWindowTest, AFinishedReadSaysSoInTheStatusBar) {
    Program p;
    ASSERT_TRUE(p.controller_->OpenFile(CloneFile("radio.cln")));
    RadioOnPort1 rig(RadioImage(p));
    EXPECT_TRUE(rig.Press(p, Qt::Key_R));
    ASSERT_TRUE(p.dialogs_.Boxes().empty());
    std::string model = p.overlay_.GetText("GI_AppInd_Model", radiosim::DefaultIdentity()[48] & 1);
    model.erase(0, model.find_first_not_of(' '));
    EXPECT_EQ(Shown(p.form_->MessagePanel()->text()),
              FormatText(p.overlay_.GetText("GI_Status_CloneRead"),
                         {int64_t{0x1E00}, model, int64_t{1}, rig.sim->DevicePath()}));
    EXPECT_EQ(ShownCaption(p), "*Untitled - " + p.Title()) << "read and not saved yet";
    EXPECT_TRUE(p.controller_->Modified());
}

// Closing the window while a transfer runs asks first; Yes ends the transfer cleanly and closes.
TEST_F(MainWindowTest, ClosingDuringATransferAsksAndEndsItCleanly) {
    Program p;
    const std::string file = CloneFile("kept.cln");
    ASSERT_TRUE(p.controller_->OpenFile(file));
    const std::vector<uint8_t> before = ImageOf(p.controller_->CurrentImage());
    RadioOnPort1 rig(RadioImage(p));
    rig.Press(p, Qt::Key_R, [&] { return p.controller_->CloneManager().DoneBytes() > 1000; });
    ASSERT_TRUE(p.controller_->CloneManager().IsBusy());
    p.dialogs_.Answer(MsgAnswer::No);
    p.form_->close();
    ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
    EXPECT_EQ(p.dialogs_.Boxes()[0].text, p.overlay_.GetRecordText("GI_Mess_Confirm_CloseWhileCloning"));
    EXPECT_EQ(p.dialogs_.Boxes()[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_TRUE(p.controller_->CloneManager().IsBusy());
    EXPECT_TRUE(p.form_->isVisible());

    p.dialogs_.Answer(MsgAnswer::Yes);
    p.form_->close();
    EXPECT_FALSE(p.controller_->CloneManager().IsBusy());
    EXPECT_FALSE(p.form_->isVisible());
    EXPECT_EQ(ImageOf(p.controller_->CurrentImage()), before);
    EXPECT_EQ(p.controller_->FileName(), file);
    platform::SerialDevice port;
    EXPECT_FALSE(port.Open(rig.sim->DevicePath()));
}

// Folder and file names with accents, umlauts and CJK characters: open, save, caption, recent
// list, and Save As proposes the same name.
TEST_F(MainWindowTest, FileNamesInAnyScriptWorkEndToEnd) {
    const std::string dir = files_.Path() + "/Fünkgeräte Ünïcödé 無線機";
    std::filesystem::create_directories(dir);
    const std::string name = "Größe 東京 ñ.cln";
    const std::string path = dir + "/" + name;
    std::filesystem::copy_file(CloneFile("plain.cln"), path);
    Program p;
    ASSERT_TRUE(p.controller_->OpenFile(path));
    EXPECT_EQ(ShownCaption(p), name + " - " + p.Title());
    EXPECT_EQ(Command(p, "CL_Menu_File_Recent", 0)->text(), QString::fromUtf8("&1 " + name));

    const std::string copy = dir + "/Kopie 複製.cln";
    p.dialogs_.AnswerFile(copy);
    ASSERT_TRUE(p.controller_->SaveAs());
    ASSERT_FALSE(p.dialogs_.FileDialogs().empty());
    EXPECT_EQ(p.dialogs_.FileDialogs().back().fileName, name);
    EXPECT_EQ(p.dialogs_.FileDialogs().back().initialDirectory.rfind(dir, 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(ShownCaption(p), "Kopie 複製.cln - " + p.Title());
    ASSERT_TRUE(p.controller_->OpenFile(path));
    EXPECT_EQ(p.environ_->Recent().DisplayText(1, ""), copy);

    // The Qt edge: names pass unchanged, messages that carry them read as UTF-8, and overlay
    // bytes that are no UTF-8 stay single-byte text.
    EXPECT_EQ(platform::PathFromQString(platform::PathToQString(path)), path);
    EXPECT_EQ(platform::MessageToQString("Save " + name + "?"), QString::fromUtf8("Save " + name + "?"));
    EXPECT_EQ(platform::MessageToQString("caf\xe9 \xa9"), QString::fromLatin1("caf\xe9 \xa9"));
}

// "radclone FILE" opens FILE; a second start hands its FILE to the running window and ends.
TEST_F(MainWindowTest, TheCommandLineFileOpensInThisOrTheRunningWindow) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
    } cases[] = {
        {{"radclone"}, ""},
        {{"radclone", "a.cln"}, "a.cln"},
        {{"radclone", "--sheet", "[St_Common]GI_Sheet_Common", "/ZELTROP", "b.cln", "c.cln"}, "b.cln"},
        {{"radclone", "/zeltrop"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(indMain::FileArgument(c.args), c.file);

    const std::string first = CloneFile("first.cln");
    Program p({"radclone", first});
    EXPECT_EQ(p.controller_->FileName(), first);

    // The second copy runs in the file's folder and names it relatively.
    const std::string second = CloneFile("second.cln");
    char* here = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(files_.Path().c_str()), 0);
    auto r = testing_support::RunProcess({std::string(RADCLONE_BIN) + "/radclone", "second.cln"},
                                         {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(chdir(here), 0);
    free(here);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.controller_->FileName() == second; }, 30000));
    EXPECT_EQ(p.environ_->Recent().DisplayText(0, ""), second);
}

TEST_F(MainWindowTest, HelpAndVersionPrintWithoutAWindow) {
    // A platform that does not exist: any window would end the program with an error.
    const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=none-such", "DISPLAY=", "WAYLAND_DISPLAY="};
    auto help = testing_support::RunProcess({std::string(RADCLONE_BIN) + "/radclone", "--help"}, noDisplay);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: radclone [FILE]", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    auto version = testing_support::RunProcess({std::string(RADCLONE_BIN) + "/radclone", "--version"}, noDisplay);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("radclone [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
}

// Every message that names a menu names one the window has, and an item it names is in it.
TEST_F(MainWindowTest, MessagesNameMenusAndItemsThatExist) {
    Program p;
    std::map<std::string, std::vector<std::string>> menus;  // title -> item captions, without '&'
    auto plain = [](QString s) { return s.remove(QLatin1Char('&')).toStdString(); };
    for (int i = 0; p.form_->TopMenu(i); ++i) {
        emit p.form_->TopMenu(i)->aboutToShow();
        std::vector<QAction*> actions;
        Collect(p.form_->TopMenu(i), actions);
        auto& items = menus[plain(p.form_->TopMenu(i)->title())];
        for (QAction* a : actions) items.push_back(plain(a->text()));
    }
    ASSERT_TRUE(menus.count("Port"));
    const std::regex menuName("(?:the|The) ([A-Z][A-Za-z]*) menu");
    const std::regex choose("[Cc]hoose ([A-Z][A-Za-z -]+?) in the ([A-Z][A-Za-z]*) menu");
    std::ifstream in(kData + "RADCLONE.OVL");
    int named = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line[0] == ';' || line.find('{') != std::string::npos) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), menuName), end; m != end; ++m, ++named)
            EXPECT_TRUE(menus.count((*m)[1].str())) << line;
        for (std::sregex_iterator m(line.begin(), line.end(), choose), end; m != end; ++m) {
            const auto& items = menus[(*m)[2].str()];
            const std::string wanted = (*m)[1].str();
            EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const std::string& item) {
                return item.rfind(wanted, 0) == 0;
            })) << line;
        }
    }
    EXPECT_GT(named, 0);
    // The command-line tool's lines name its options instead.
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(p.overlay_.GetText("GI_Cli_CloneErr_Check", n).find(" menu"), std::string::npos);
}
