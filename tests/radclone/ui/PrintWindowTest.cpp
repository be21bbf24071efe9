/*
 * Tests printing from the main window on a manual clock. RecordingPrinters stands in for the
 * desktop's printers and is handed to Program, so every page lands in one RecordingPrintDevice
 * through short-lived Forward devices. Each test triggers a print command or key, advances the
 * timers, and then checks the recorded pages, the scripted dialogs, and the printing window's
 * effect on the main window. FilePrinters swaps in a real QPrinter writing a PDF, whose page count
 * and first-page text are then read with pdfinfo and pdftotext.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "platform/qt/QtPrintDevice.h"
#include "radclone/app/cuiPrinting.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/sheet/cuiTree.h"
#include "radclone/ui/PrintingWindow.h"
#include "tests/radclone/sheet/GridDoubles.h"
#include "tests/radclone/ui/ProgramRig.h"

using namespace program_rig;

namespace {

// A device of the controller's job that draws into the rig's recording device, which outlives
// the job.
class Forward final : public platform::PrintDevice {
public:
    // Holds only a reference, so a new Forward can be made for each job while every page still
    // collects in the one recording device.
    explicit Forward(RecordingPrintDevice& to) : to_(to) {}
    int32_t Dpi() const override { return to_.Dpi(); }
    int32_t PageWidth() const override { return to_.PageWidth(); }
    int32_t PageHeight() const override { return to_.PageHeight(); }
    const platform::TextMeasurer& Measurer() const override { return to_.Measurer(); }
    void SetCopies(int32_t c) override { to_.SetCopies(c); }
    bool BeginDocument() override { return to_.BeginDocument(); }
    void NewPage() override { to_.NewPage(); }
    platform::Canvas& PageCanvas() override { return to_.PageCanvas(); }
    bool EndDocument() override { return to_.EndDocument(); }
    // Target is the one member not forwarded: it reports this object's own field, which PdfFile
    // sets to the file path so that messages about the job can name it.
    std::string Target() const override { return target; }
    std::string target = "Office printer";

private:
    RecordingPrintDevice& to_;
};

// The desktop's printers without paper: the print dialog answers as the test says.
class RecordingPrinters final : public platform::Printers {
public:
    bool Installed() const override { return installed; }
    // Each call counts as one print dialog shown; the count lets tests prove that some paths never
    // ask for a printer.
    std::unique_ptr<platform::PrintDevice> Choose() override {
        ++dialogsShown;
        // A null device is how a cancelled dialog is reported; the cancel test expects no document
        // to be ended afterwards.
        if (cancelDialog) return nullptr;
        return std::make_unique<Forward>(device);
    }
    // Writing to a PDF needs no dialog: the path is recorded and the same recording device is
    // returned, so printer and PDF runs can be compared page for page.
    std::unique_ptr<platform::PrintDevice> PdfFile(const std::string& path) override {
        pdfFiles.push_back(path);
        auto f = std::make_unique<Forward>(device);
        f->target = path;
        return f;
    }
    // Titles of the pages printed, one entry per run of pages with the same title.
    std::vector<std::string> Titles() const {
        // The first text drawn on a page is taken as its title. Pages with no text are skipped,
        // and only adjacent repeats are merged: pages titled A, A, B, A give {A, B, A}.
        std::vector<std::string> titles;
        for (size_t i = 0; i < device.pages.size(); ++i) {
            if (device.pages[i].texts.empty()) continue;
            const std::string& t = device.pages[i].texts.front().text;
            if (titles.empty() || titles.back() != t) titles.push_back(t);
        }
        return titles;
    }

    RecordingPrintDevice device{600, 4960, 7016};  // A4 at 600 dpi
    bool installed = true;
    bool cancelDialog = false;
    int dialogsShown = 0;
    std::vector<std::string> pdfFiles;
};

class PrintWindowTest : public MainWindowTest {
protected:
    // The titles the tree's printable sheets print under, in tree order.
    std::vector<std::string> PrintableTitles(Program& p) {
        // Builds a fresh copy of every sheet the tree lists, at the device's 600 dpi with a
        // fixed-width measurer, and keeps the titles of those that say they can print. This gives
        // the expected title order without printing anything.
        std::vector<std::string> titles;
        platform::FixedWidthTextMeasurer measurer;
        for (const std::string& d : p.controller_->Tree()->SheetDescriptors()) {
            datSheetEnv env = p.controller_->SheetEnv();
            // The copies get no event target, so building them stays apart from the running
            // program's events.
            env.events = nullptr;
            auto sheet = CreateSheet(d, p.overlay_, measurer, env);
            sheet->SetPrinterResolution(600);
            sheet->Build();
            if (sheet->IsPrintable()) titles.push_back(sheet->PrintTitle());
        }
        return titles;
    }
    RecordingPrinters printers_;
};

}  // namespace

// Runs the program's clock long enough for a print of all sheets: one sheet of the tree a tick,
// with a tick to start and one to end the document.
static void SettleWhileAllSheetsPrint(Program& p) {
    // With 5 sheets, for example, this settles for 50 * (5 + 2) = 350 ms, advanced in 10 ms steps.
    const size_t sheets = p.controller_->Tree()->SheetDescriptors().size();
    Settle(p, static_cast<uint32_t>(50 * (sheets + 2)));
}

// The file adds channels in two more banks, so several bank sheets are printable besides the
// common ones.
TEST_F(PrintWindowTest, AllSheetsPrintOnePerTickInTreeOrderWhileThePrintingWindowShows) {
    // Channels in banks 1 and 3 (counted from 0) besides the blank image's.
    const std::string file = CloneFile("two-banks.cln");
    Program p({}, {1280, 1024}, {}, &printers_);
    ASSERT_TRUE(p.controller_->OpenFile(file));
    Settle(p);
    Command(p, "CL_Menu_File_Print_All")->trigger();
    // The print dialog is asked once, when the command runs, and not once per sheet.
    EXPECT_EQ(printers_.dialogsShown, 1);
    PrintingWindow* window = p.form_->PrintingWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(p.form_->isEnabled()) << "the main window waits while the sheets print";
    EXPECT_EQ(window->windowTitle().toStdString(), p.overlay_.GetText("GI_Sys_Printer_PrintingDialog", 0));
    EXPECT_EQ(window->Label()->text().toStdString(), p.overlay_.GetText("GI_Sys_Printer_PrintingDialog", 1));
    EXPECT_EQ(window->CancelButton()->text().toStdString(), p.overlay_.GetText("GI_Sys_Printer_PrintingDialog", 2));
    // The command only opens the window and disables the main window; pages appear only when the
    // clock advances.
    EXPECT_TRUE(printers_.device.pages.empty()) << "the document starts at the first tick";

    const size_t sheets = p.controller_->Tree()->SheetDescriptors().size();
    // One 50 ms advance per tree sheet. Printing must still be running before the last advance and
    // finished after it.
    for (size_t tick = 1; tick <= sheets; ++tick) {
        p.timers_.Advance(50);
        if (tick < sheets) {
            EXPECT_TRUE(p.controller_->Printing().Printing()) << tick;
        }
    }
    EXPECT_FALSE(p.controller_->Printing().Printing());
    EXPECT_EQ(p.form_->PrintingWidget(), nullptr);
    EXPECT_TRUE(p.form_->isEnabled());
    EXPECT_EQ(printers_.device.ended, 1);
    EXPECT_EQ(printers_.device.copies, 1);
    // At least two titles are required so that the order comparison below can actually fail on a
    // wrong order.
    const std::vector<std::string> expected = PrintableTitles(p);
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(printers_.Titles(), expected);
    EXPECT_TRUE(p.dialogs_.Boxes().empty());
}

TEST_F(PrintWindowTest, CancelEndsTheRemainingSheetsAndStillEndsTheDocument) {
    Program p({}, {1280, 1024}, {}, &printers_);
    Settle(p);
    Command(p, "CL_Menu_File_Print_All")->trigger();
    // After one tick at least one page exists; the count taken here must not grow after the
    // cancel.
    p.timers_.Advance(50);  // the first sheet
    const size_t pages = printers_.device.pages.size();
    ASSERT_GE(pages, 1u);
    // Escape in the printing window cancels. One more tick lets the controller stop and still end
    // the document, as the ended count of 1 shows.
    QTest::keyClick(p.form_->PrintingWidget(), Qt::Key_Escape);
    p.timers_.Advance(50);
    EXPECT_FALSE(p.controller_->Printing().Printing());
    EXPECT_EQ(printers_.device.pages.size(), pages);
    EXPECT_EQ(printers_.device.ended, 1);
    EXPECT_TRUE(p.form_->isEnabled());
}

TEST_F(PrintWindowTest, TheCurrentSheetPrintsAtOnceAndOnlyWhenItCanPrint) {
    Program p({}, {1280, 1024}, {}, &printers_);
    Settle(p);
    ASSERT_NE(p.controller_->CurrentSheet(), nullptr);
    QAction* current = Command(p, "CL_Menu_File_Print_Current");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isEnabled());
    EXPECT_EQ(current->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Ctrl+P prints the current sheet without a printing window: right after the key, nothing is
    // printing and the single title is already recorded.
    QTest::keyClick(p.form_, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(p.controller_->Printing().Printing());
    EXPECT_EQ(printers_.Titles(), std::vector<std::string>{p.controller_->CurrentSheet()->PrintTitle()});
    EXPECT_EQ(printers_.device.ended, 1);
    EXPECT_EQ(p.form_->PrintingWidget(), nullptr);

    // A bank without channels has nothing to print.
    ASSERT_TRUE(p.controller_->OpenSheet("[St_ChBank]GI_Sheet_Mch_Lmr,Bank 7"));
    ASSERT_FALSE(p.controller_->CurrentSheet()->IsPrintable());
    EXPECT_FALSE(Command(p, "CL_Menu_File_Print_Current")->isEnabled());
    // Index 1 is the PDF variant of the same command; both are disabled on a sheet that cannot
    // print, while Print All stays available.
    EXPECT_FALSE(Command(p, "CL_Menu_File_Print_Current", 1)->isEnabled());
    EXPECT_TRUE(Command(p, "CL_Menu_File_Print_All")->isEnabled());
    const int dialogs = printers_.dialogsShown;
    // Calling the controller directly bypasses the disabled menu item; the dialog count shows it
    // still stops before asking for a printer.
    p.controller_->Print(false, false);
    EXPECT_EQ(printers_.dialogsShown, dialogs) << "nothing to print asks for no printer";
    EXPECT_EQ(printers_.device.ended, 1);

    // The print dialog cancelled: nothing happens.
    ASSERT_TRUE(p.controller_->OpenSheet("[St_Common]GI_Sheet_Common"));
    // From here Choose returns null, and the ended count must stay at the 1 from the Ctrl+P print.
    printers_.cancelDialog = true;
    Command(p, "CL_Menu_File_Print_Current")->trigger();
    EXPECT_EQ(printers_.device.ended, 1);
    EXPECT_EQ(p.form_->PrintingWidget(), nullptr);
    EXPECT_TRUE(p.form_->isEnabled());
}

TEST_F(PrintWindowTest, PdfFilesAreNamedInAFileDialogAndWithoutPrinterOffered) {
    Program p({}, {1280, 1024}, {}, &printers_);
    Settle(p);
    // File > Print to PDF > Current sheet.
    p.dialogs_.AnswerFile(files_.File("sheet.pdf"));
    Command(p, "CL_Menu_File_Print_Current", 1)->trigger();
    ASSERT_EQ(p.dialogs_.FileDialogs().size(), 1u);
    EXPECT_EQ(p.dialogs_.FileDialogs()[0].defaultExtension, "pdf");
    EXPECT_EQ(p.dialogs_.FileDialogs()[0].fileName, "Untitled.pdf");
    EXPECT_EQ(printers_.pdfFiles, std::vector<std::string>{files_.File("sheet.pdf")});
    EXPECT_EQ(printers_.dialogsShown, 0);
    EXPECT_EQ(printers_.device.ended, 1);

    // No printer installed: the print command offers a PDF file; No leaves it.
    printers_.installed = false;
    // With no printer installed, a Yes/No box offers a PDF. Answering No must open no second file
    // dialog and end no document.
    p.dialogs_.Answer(MsgAnswer::No);
    Command(p, "CL_Menu_File_Print_Current")->trigger();
    ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
    EXPECT_NE(p.dialogs_.Boxes()[0].text.find(p.overlay_.GetRecordText("GI_Sys_Printer_NoPrinter")), std::string::npos);
    EXPECT_EQ(p.dialogs_.Boxes()[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(p.dialogs_.FileDialogs().size(), 1u);
    EXPECT_EQ(printers_.device.ended, 1);
    // Yes asks for the file and prints all sheets into it.
    p.dialogs_.Answer(MsgAnswer::Yes);
    p.dialogs_.AnswerFile(files_.File("all.pdf"));
    Command(p, "CL_Menu_File_Print_All")->trigger();
    SettleWhileAllSheetsPrint(p);
    EXPECT_EQ(printers_.pdfFiles.back(), files_.File("all.pdf"));
    EXPECT_EQ(printers_.dialogsShown, 0);
    EXPECT_EQ(printers_.device.ended, 2);
}

TEST_F(PrintWindowTest, ADocumentThatCannotStartIsReportedAndLeavesTheWindowUsable) {
    Program p({}, {1280, 1024}, {}, &printers_);
    Settle(p);
    // The recording device is told to refuse, so the document cannot start. The test expects an
    // error box naming the chosen path and leaves no printing state or disabled window behind.
    printers_.device.refuse = true;
    p.dialogs_.AnswerFile(files_.File("missing-folder/x.pdf"));
    Command(p, "CL_Menu_File_Print_All", 1)->trigger();
    Settle(p);
    ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
    EXPECT_NE(p.dialogs_.Boxes()[0].text.find(files_.File("missing-folder/x.pdf")), std::string::npos);
    EXPECT_EQ(p.dialogs_.Boxes()[0].icon, platform::MsgIcon::Error);
    EXPECT_FALSE(p.controller_->Printing().Printing());
    EXPECT_EQ(p.form_->PrintingWidget(), nullptr);
    EXPECT_TRUE(p.form_->isEnabled());
}

TEST_F(PrintWindowTest, WithoutAnyPrinterTheRealDesktopWritesAPdf) {
    // This runs only on a machine with no printers, where the default Program uses the real
    // desktop printers and must offer a PDF file.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed here";
    Program p;
    Settle(p);
    const std::string pdf = files_.File("sheet.pdf");
    p.dialogs_.Answer(MsgAnswer::Yes);
    p.dialogs_.AnswerFile(pdf);
    Command(p, "CL_Menu_File_Print_Current")->trigger();
    ASSERT_EQ(p.dialogs_.Boxes().size(), 1u);
    std::ifstream in(pdf, std::ios::binary);
    // Only the first five bytes are read; a PDF file begins with "%PDF-".
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

// The printer the print dialog hands over is a QPrinter; here one that writes its pages to a file.
class FilePrinters final : public platform::Printers {
public:
    explicit FilePrinters(std::string path) : path_(std::move(path)) {}
    bool Installed() const override { return true; }
    // Each dialog yields a high-resolution QPrinter writing PDF to the fixed path, wrapped as the
    // program's Qt print device.
    std::unique_ptr<platform::PrintDevice> Choose() override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(path_));
        return std::make_unique<platform::QtPrintDevice>(std::move(printer), path_);
    }
    // Installed is always true here, so the PDF route is not expected to be taken.
    std::unique_ptr<platform::PrintDevice> PdfFile(const std::string&) override { return nullptr; }

private:
    std::string path_;
};

TEST_F(PrintWindowTest, APrinterChosenInThePrintDialogGetsEverySheet) {
    const std::string out = files_.File("printer.pdf");
    FilePrinters printers(out);
    Program p({}, {1280, 1024}, {}, &printers);
    Settle(p);
    Command(p, "CL_Menu_File_Print_All")->trigger();
    SettleWhileAllSheetsPrint(p);
    EXPECT_FALSE(p.controller_->Printing().Printing());
    EXPECT_TRUE(p.dialogs_.Boxes().empty());
    // pdfinfo prints a "Pages:" line. The number is read from just past those 6 characters, and
    // stoi skips the spaces before it.
    auto info = testing_support::RunProcess({"/usr/bin/pdfinfo", out});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const size_t at = info.out.find("Pages:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(std::stoi(info.out.substr(at + 6)), 2);
    // Page 1 only, written to standard output ("-"), must contain the program's title text.
    auto text = testing_support::RunProcess({"/usr/bin/pdftotext", "-f", "1", "-l", "1", out, "-"});
    EXPECT_NE(text.out.find(p.overlay_.GetText("GI_Sys_AppTitleRev")), std::string::npos) << text.out;
}
