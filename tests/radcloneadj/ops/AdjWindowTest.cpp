/*
 * Tests the adjustment main window with real Qt widgets against a radiosim radio on a
 * pseudo-terminal, all on the manual clock. WindowRig points COM1 at the simulator through
 * RADCLONE_COM1 and routes dialogs into ScriptedDialogs, so message boxes and help requests are
 * recorded rather than shown. It also keeps the settings profile in a temporary folder and changes
 * into the data folder, whose constants Form_Load needs. RunUntil steps the radio and advances the
 * clock by one virtual millisecond at a time, so every wait below is measured in virtual time.
 * Shot saves a picture only when RADCLONEADJ_SCREENSHOTS is set.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include "platform/Dialogs.h"
#include "platform/ManualTimerService.h"
#include "radcloneadj/link/Common.h"
#include "radcloneadj/ops/frmMain.h"
#include "tests/radcloneadj/support/OpsRig.h"
#include "tests/support/TestSupport.h"
#include "tools/radiosim/RadioSim.h"

using Op = clsIndOp_RigL660;

namespace {

// The real window on the manual clock, against radiosim stepped beside it.
struct WindowRig {
    // Every member, the form included, is built before this body runs, so the port variable and
    // the dialog hook only affect what the form does afterwards, from Form_Load onward; if the
    // simulator fails to open, COM1 is left unset.
    explicit WindowRig(radiosim::Options options = testing_support::OpsRig::Options()) : sim(std::move(options)) {
        if (sim.Open()) setenv("RADCLONE_COM1", sim.DevicePath().c_str(), 1);
        platform::SetProcessDialogs(&dialogs);
        radio.radioNameM("2637");
        radio.radionameS("0100");
        com.profMain().Path(settings.Path());
        // A missing data folder is recorded as a test failure, but construction carries on.
        if (chdir(RADCLONEADJ_DATA) != 0) ADD_FAILURE() << "no data folder";
    }
    // This body runs before the members are destroyed, so the process-wide hook stops pointing at
    // dialogs while that object is still alive.
    ~WindowRig() {
        platform::SetProcessDialogs(nullptr);
        unsetenv("RADCLONE_COM1");
    }
    template <typename F>
    bool RunUntil(F done, uint64_t limitMs = 120'000) {
        // Returns false once limitMs of virtual time passes without done() becoming true; the
        // default allows two virtual minutes.
        return testing_support::StepUntil(timers, sim, done, limitMs);
    }
    // Does nothing unless the screenshot folder variable is set, so ordinary runs write no files.
    void Shot(const char* name) {
        if (const char* dir = std::getenv("RADCLONEADJ_SCREENSHOTS")) {
            QApplication::processEvents();  // layout and paint as the event loop would
            form.grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + QString::fromUtf8(name));
        }
    }

    // Declaration order is construction order: com needs timers, seq needs com and radio, and form
    // needs all of them plus screen, so each is declared after what it takes.
    testing_support::TempDir settings;
    testing_support::ScriptedDialogs dialogs;
    platform::ManualTimerService timers;
    radiosim::RadioSim sim;
    platform::FixedScreen screen{1280, 1024};
    frmCom com{timers};
    clsCmcRadio radio;
    clsCmcCln3Sequence seq{com, radio};
    frmMain form{com, radio, seq, screen};
};

}  // namespace

TEST(AdjWindow, FirstSizeFollowsTheScreen) {
    // Only the asserted results are pinned here; for example, a 9000 by 6000 screen gives a height
    // of 6600, and 18000 by 12000 gives 8500.
    EXPECT_EQ(AdjWindowBounds(9000, 6000).height, 6600);
    EXPECT_EQ(AdjWindowBounds(18000, 12000).height, 8500);
    EXPECT_EQ(AdjWindowBounds(18000, 9000).height, 8100);
    const platform::Rect b = AdjWindowBounds(19200, 12000);
    EXPECT_EQ(b.width, 9525);
    // The window is centred across: (19200 - 9525) / 2 = 4837.
    EXPECT_EQ(b.left, (19200 - 9525) / 2);
    // Three tenths of the spare height go above the window: (12000 - 8500) * 3 / 10 = 1050.
    EXPECT_EQ(b.top, (12000 - 8500) * 3 / 10);
}

TEST(AdjWindow, ConnectAdjustFromTheKeyboardAndSweep) {
    radiosim::Options o = testing_support::OpsRig::Options();
    o.pace = true;  // the read takes its wire time, so its progress can be seen
    WindowRig rig(o);
    ASSERT_TRUE(rig.form.Form_Load());
    rig.com.EnableTimer(true);
    rig.form.show();
    EXPECT_EQ(rig.form.ComBusy()->text(), QStringLiteral("COM1: CLOSE"));
    rig.Shot("start.png");

    // Button 0 starts the connection and the clone read.
    QTest::mouseClick(rig.form.Button(0), Qt::LeftButton);
    // Half way through the read: the indicator, the percentage and the time left.
    ASSERT_TRUE(
        rig.RunUntil([&] { return rig.form.Progress()->text().startsWith(QStringLiteral("oooooooooooooooo")); }));
    // Sixteen 'o' and sixteen '.' make a half-full bar; the percentage must lie between 40 and 59
    // and the time left between 1 and 9 seconds.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^o{16}\\.{16} +[45]\\d %  [1-9] s left$"))
                    .match(rig.form.Progress()->text())
                    .hasMatch())
        << rig.form.Progress()->text().toStdString();
    rig.Shot("connecting.png");
    // Row 8 of the second reading list leaves "----" only once the readings have arrived, which
    // marks a finished connection.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.form.ReadingList(1)->item(8)->text() != QStringLiteral("----"); }));
    EXPECT_TRUE(rig.form.ConsoleList()->isVisible());
    EXPECT_EQ(rig.form.ComBusy()->text(), QStringLiteral("COM1: OPEN"));
    EXPECT_EQ(rig.form.ConsoleList()->currentRow(), 0);

    // Down to Power(Hi), Shift+Right twice: 200 -> 210, sent to the radio.
    QListWidget* console = rig.form.ConsoleList();
    QTest::keyClick(console, Qt::Key_Down);
    QTest::keyClick(console, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(console, Qt::Key_Right, Qt::ShiftModifier);
    // AdjustImage stores 200 at byte 79, so each Shift+Right adds 5 here; the wait ends only when
    // the simulated radio's memory holds 210.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.sim.Snapshot().image[79] == 210; }));
    EXPECT_EQ(console->item(Op::kPowHi)->text(), QStringLiteral(" Power(Hi): 210 [################----]"));
    rig.Shot("connected.png");
    const std::string entry = "radio 2637/0100  Power(Hi) [79]: 200 -> 210";
    // The service log may be written after the radio changes, so it gets its own wait of ten
    // virtual seconds.
    ASSERT_TRUE(rig.RunUntil(
        [&] { return testing_support::ReadFile(rig.form.ServiceLogPath()).find(entry) != std::string::npos; }, 10'000))
        << testing_support::ReadFile(rig.form.ServiceLogPath());

    // Enter on BPF ALL starts the sweep.
    console->setCurrentRow(Op::kBpfAll);
    QTest::keyClick(console, Qt::Key_Return);
    ASSERT_TRUE(rig.RunUntil([&] { return console->item(Op::kBpfAll)->text().endsWith(QStringLiteral("Sweeping")); }));
    // The predicate is never true, so this only lets three virtual seconds pass before the
    // screenshot; the false result is ignored.
    rig.RunUntil([] { return false; }, 3000);
    rig.Shot("sweep.png");
    // A full sweep can take long, so the limit is ten virtual minutes.
    ASSERT_TRUE(rig.RunUntil([&] { return !console->item(Op::kBpfAll)->text().endsWith(QStringLiteral("Sweeping")); },
                             600'000));
    rig.RunUntil([] { return false; }, 3000);
    rig.Shot("swept.png");

    // The S-meter from the keyboard: S3, then S1; the console and the status bar say what was stored.
    console->setCurrentRow(Op::kSMeter);
    // The first Enter starts the S3 measurement, the second stores it, and the third moves on; one
    // virtual second passes between presses.
    QTest::keyClick(console, Qt::Key_Return);
    ASSERT_TRUE(rig.RunUntil([&] { return console->item(Op::kSMeter)->text().contains(QStringLiteral("S3 Level")); }));
    rig.RunUntil([] { return false; }, 1000);
    QTest::keyClick(console, Qt::Key_Return);
    ASSERT_TRUE(rig.RunUntil([&] { return console->item(Op::kSMeter)->text().contains(QStringLiteral("S3 stored")); }));
    rig.RunUntil([] { return false; }, 1000);
    QTest::keyClick(console, Qt::Key_Return);
    ASSERT_TRUE(
        rig.RunUntil([&] { return console->item(Op::kSMeter)->text().contains(QStringLiteral("(stored: S3")); }));
    rig.RunUntil([] { return false; }, 3000);
    EXPECT_TRUE(rig.form.statusBar()->currentMessage().startsWith(QStringLiteral("S-meter stored: RSSI S3 Level ")));
    rig.Shot("smeter.png");

    // Disp para shows the parameter text; the button brings the console back.
    QTest::mouseClick(rig.form.Button(2), Qt::LeftButton);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.form.ParaText()->isVisible(); }));
    // The parameter text shows the Power(Hi) value of 210 that was set earlier.
    EXPECT_TRUE(rig.form.ParaText()->toPlainText().contains(QStringLiteral("POW HI Level:  210")));
    rig.Shot("para.png");
    QTest::mouseClick(rig.form.Button(2), Qt::LeftButton);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.form.ConsoleList()->isVisible(); }));
    // No message box was recorded during the whole session.
    EXPECT_TRUE(rig.dialogs.Boxes().empty());

    // The port already chosen changes nothing; another one starts afresh.
    rig.form.ComPortNo(1);
    // Choosing the current port again keeps the operations editable.
    EXPECT_TRUE(rig.form.Operations().RigL660Prop_EditEnabled());
    // A different port resets the operations to state 0 and closes the link.
    rig.form.ComPortNo(2);
    EXPECT_EQ(rig.form.Operations().State(), 0);
    EXPECT_FALSE(rig.com.comOpen());
}

TEST(AdjWindow, ThePortMenuNamesTheDeviceBehindEachPort) {
    WindowRig rig;
    // The variable only needs to exist while aboutToShow relabels the menu, so it is removed
    // straight afterwards.
    setenv("RADCLONE_COM3", "/dev/no-such-adapter", 1);
    QAction* item = rig.form.PortItem(3);
    auto* menu = qobject_cast<QMenu*>(item->parent());
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    unsetenv("RADCLONE_COM3");
    // A reachable device is named with its path alone; the missing COM3 device also carries "not
    // connected".
    EXPECT_EQ(rig.form.PortItem(1)->text(),
              QStringLiteral("COM &1 (%1)").arg(QString::fromStdString(rig.sim.DevicePath())));
    EXPECT_EQ(item->text(), QStringLiteral("COM &3 (/dev/no-such-adapter, not connected)"));
    if (const char* dir = std::getenv("RADCLONEADJ_SCREENSHOTS")) {
        rig.form.show();
        menu->popup(QPoint(0, 0));
        menu->grab().save(QString::fromUtf8(dir) + QStringLiteral("/portmenu.png"));
        menu->hide();
    }
}

TEST(AdjWindow, HelpContentsOpensTheManual) {
    WindowRig rig;
    QAction* contents = nullptr;
    // The action is found by its menu text, so a change to that text breaks this search.
    for (QAction* a : rig.form.findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Contents")) contents = a;
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    ASSERT_EQ(rig.dialogs.HelpShown().size(), 1u);
    // The request is recorded by ScriptedDialogs and not shown.
    EXPECT_EQ(rig.dialogs.HelpShown()[0], frmMain::ManualPath());
    EXPECT_TRUE(QString::fromStdString(frmMain::ManualPath()).endsWith(QStringLiteral("/adjhelp/index.html")));
}

TEST(AdjWindow, ALinkFailureShowsTheCriticalBoxAndAFreshConsole) {
    radiosim::Options o = testing_support::OpsRig::Options();
    o.adjustFault = radiosim::AdjustFault::NoAnswer;
    // The fault starts part-way through, so the first connection completes and the F5 reload runs
    // into it.
    o.adjustFaultAfter = 14;
    WindowRig rig(o);
    ASSERT_TRUE(rig.form.Form_Load());
    rig.com.EnableTimer(true);
    rig.form.show();
    QTest::mouseClick(rig.form.Button(0), Qt::LeftButton);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.form.ReadingList(1)->item(8)->text() != QStringLiteral("----"); }));
    QTest::keyClick(rig.form.ConsoleList(), Qt::Key_F5);  // reload: all twelve readings again
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.dialogs.Boxes().empty(); }));
    const auto& box = rig.dialogs.Boxes()[0];
    EXPECT_EQ(box.caption, "VC-6600LX ADJ Rev.1.0");
    EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    // Only the text up to the first carriage return, the first line, is compared.
    EXPECT_EQ(box.text.substr(0, box.text.find('\r')), "No answer from transceiver.");
    EXPECT_EQ(rig.form.Operations().State(), 0);
    EXPECT_FALSE(rig.form.ConsoleList()->isVisible());
    EXPECT_EQ(rig.form.ComBusy()->text(), QStringLiteral("COM1: CLOSE"));
    if (const char* dir = std::getenv("RADCLONEADJ_SCREENSHOTS")) {
        // ScriptedDialogs shows nothing, so a real box is built from the recorded caption and text
        // just for the screenshot.
        QMessageBox shown(QMessageBox::Critical, QString::fromLatin1(box.caption.c_str()),
                          QString::fromLatin1(box.text.c_str()), QMessageBox::Ok, &rig.form);
        shown.show();
        shown.grab().save(QString::fromUtf8(dir) + QStringLiteral("/error.png"));
    }
}

TEST(AdjWindow, SettingsChooseThePortAndReleaseAndOutOfRangeValuesFallBack) {
    // Valid values are kept (3 and 2); a port of 12, a release of 9, non-numeric text and -1 fall
    // back to port 1 and release 0.
    for (auto [port, release, wantPort, wantRelease] :
         {std::tuple{"3", "2", 3, 2}, {"12", "9", 1, 0}, {"abc", "-1", 1, 0}}) {
        WindowRig rig;
        rig.settings.Write("RADCLONEADJ.rs",
                           std::string("[OPTION]\r\nComPort=") + port + "\r\nComAutoRelease=" + release + "\r\n");
        // The file is read into the profile before Form_Load takes its values from it.
        rig.com.loadData(rig.com.profMain());
        ASSERT_TRUE(rig.form.Form_Load());
        EXPECT_EQ(rig.form.ComPortNo(), wantPort) << port;
        EXPECT_EQ(rig.form.ComAutoRelease(), wantRelease) << release;
        // The hold reload is the release in seconds times 1000, for example 2 gives 2000.
        EXPECT_EQ(rig.seq.comHoldReload(), static_cast<uint32_t>(wantRelease) * 1000);
        rig.form.ComPortNo(4);
        rig.form.ComAutoRelease(5);
        // The saved file must hold the values set here (4 and 5), not the ones read from it.
        rig.form.close();  // saves at exit
        const std::string saved = testing_support::ReadFile(rig.settings.File("RADCLONEADJ.rs"));
        EXPECT_NE(saved.find("ComPort=4\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("ComAutoRelease=5\r\n"), std::string::npos) << saved;
    }
}

TEST(AdjWindow, WithoutItsConstantsTheWindowDoesNotLoad) {
    WindowRig rig;
    testing_support::TempDir empty;
    ASSERT_EQ(chdir(empty.Path().c_str()), 0);
    EXPECT_FALSE(rig.form.Form_Load());
    // A Const.ini holding only these three lines is still refused.
    empty.Write("Const.ini", "VC-6600LX ADJ Rev.1.0\n1\n2\n");
    EXPECT_FALSE(rig.form.Form_Load());
    ASSERT_EQ(chdir(RADCLONEADJ_DATA), 0);
    // The same form loads once the working folder is back in the data folder, even after two
    // failed attempts.
    EXPECT_TRUE(rig.form.Form_Load());
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests needs no QApplication, so it works without a display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // The offscreen platform is used only when neither a platform nor a display is given.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
