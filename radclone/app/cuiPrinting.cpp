/*
 * Drives a print job from the menu commands to the platform print device. Print checks the shown
 * sheet, lets ChooseDevice pick a printer or a PDF file, creates a SheetPrinter job and the
 * printing window, then either prints the current sheet in one pass or, for all sheets, stores the
 * tree's sheet descriptors so that each Tick prints one of them. BeginDocument, PrintNode and
 * EndDocument must run in that order on the open device. EndDocument, Failed and Stop all end in
 * Finish, which clears the state and releases job and device, so Printing() turns false again.
 */
#include "radclone/app/cuiPrinting.h"

#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "radclone/app/MainView.h"
#include "radclone/app/cuiMain.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/sheet/cuiTree.h"

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

cuiPrinting::cuiPrinting(cuiMain& main) : main_(main) {}

cuiPrinting::~cuiPrinting() {
    // Stop returns at once when nothing prints; otherwise it cancels the job and closes an open
    // document before the device is released.
    Stop();
}

std::string cuiPrinting::Text(const char* key, int line) const {
    return main_.Overlay().GetText(key, line);
}

bool cuiPrinting::CanPrintCurrent() const {
    const cuiSheet* sheet = main_.CurrentSheet();
    // False while a job runs, so the Print Current menu item, whose state comes from here, is
    // disabled during printing.
    return sheet && sheet->IsPrintable() && !Printing();
}

void cuiPrinting::Print(bool all, bool toPdf) {
    // Popups are closed before the checks below, so even a command that prints nothing closes
    // them.
    main_.Events().SendEvent(EvNo::ClosePopups);
    MainView* view = main_.View();
    // Without a sheet, a view or a printer service, or while a job already runs, the command does
    // nothing.
    if (!main_.CurrentSheet() || Printing() || !view || !view->Printers()) return;
    // A sheet with nothing to print (an empty bank) asks for no printer. The sheet is printed as
    // it is now, whatever the dialogs' event loops do to the one shown.
    if (!all && !main_.CurrentSheet()->IsPrintable()) return;
    const std::string descriptor = main_.CurrentSheet()->GetDescriptor();
    // A null device means the PDF offer was declined, the file dialog cancelled or no printer was
    // chosen; nothing else has been set up yet, so returning is enough.
    printer_ = ChooseDevice(toPdf);
    if (!printer_) return;
    // The layout comes from the overlay; Finish releases job_ before printer_, the reverse of the
    // order they are created here.
    job_ = std::make_unique<SheetPrinter>(*printer_, datPrintLayout::FromOverlay(main_.Overlay()));
    // Three lines of the printing-dialog record fill the window; its Cancel button only flags the
    // job through Cancel.
    view->ShowPrintingWindow(Text("GI_Sys_Printer_PrintingDialog", 0), Text("GI_Sys_Printer_PrintingDialog", 1),
                             Text("GI_Sys_Printer_PrintingDialog", 2), [this] { Cancel(); });
    // The window is served after every page so Cancel can be pressed while pages print; that
    // re-entry is why Tick guards itself.
    job_->SetPageDone([view] { view->ServePrintingWindow(); });
    job_->StartJob();
    // For all sheets nothing prints here: the descriptors are taken as the tree holds them now,
    // and each later Tick prints one, the first Tick also opening the document. Without a tree the
    // list is empty, so the first Tick opens the document and ends it at once.
    if (all) {
        printAll_ = true;
        nextNode_ = 0;
        nodes_ = main_.Tree() ? main_.Tree()->SheetDescriptors() : std::vector<std::string>();
        return;
    }
    // On failure BeginDocument has already reported it and finished the job.
    if (!BeginDocument()) return;
    // A descriptor the overlay doesn't know is skipped, and the document is then ended empty.
    PrintNode(descriptor);
    EndDocument();
}

std::unique_ptr<platform::PrintDevice> cuiPrinting::ChooseDevice(bool toPdf) {
    platform::Printers& printers = *main_.View()->Printers();
    platform::Dialogs& dialogs = main_.Dialogs();
    if (!toPdf && !printers.Installed()) {
        // Printing into a PDF file works everywhere; the user is offered that instead.
        const std::string text = main_.Overlay().GetRecordText("GI_Sys_Printer_NoPrinter") + "\n\n" +
                                 main_.Overlay().GetRecordText("GI_Sys_Printer_OfferPdf");
        // Any answer but Yes ends the command with no device.
        if (dialogs.MessageBox(text, Text("GI_Sys_AppTitle"), MsgIcon::Error, MsgButtons::YesNo) != MsgAnswer::Yes)
            return nullptr;
        toPdf = true;
    }
    if (!toPdf) return printers.Choose();
    auto path = dialogs.GetSaveFileName(
        {Text("GI_Sys_Dialog_FPdf", 0), Text("GI_Sys_Dialog_FPdf", 1), main_.LastDirectory(), PdfFileName()});
    // A cancelled save dialog gives no path and so no device.
    return path ? printers.PdfFile(*path) : nullptr;
}

// The clone file's name with the PDF extension.
std::string cuiPrinting::PdfFileName() const {
    std::string name = main_.IsUntitled() ? "Untitled" : platform::FileNameOf(main_.FileName());
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + "." + Text("GI_Sys_Dialog_FPdf", 0);
}

bool cuiPrinting::BeginDocument() {
    // documentOpen_ records whether an EndDocument is still owed; Stop and Tick read it.
    documentOpen_ = printer_->BeginDocument();
    if (!documentOpen_) Failed();
    return documentOpen_;
}

void cuiPrinting::PrintNode(const std::string& descriptor) {
    // A node that names no sheet of the overlay is left out rather than ending the program.
    if (!SheetDescriptorProblem(descriptor, main_.Overlay()).empty()) return;
    env_ = main_.SheetEnv();
    // Sheets laid out for the printer neither hear nor answer the shown sheet's events.
    env_.events = nullptr;
    const platform::PrintDevice& device = *printer_;
    // The job supplies the font height; each call builds a fresh sheet with the device's measurer
    // and resolution, so the layout uses printer metrics, not the screen's.
    job_->PrintSheet([&](int32_t fontHeight) {
        std::unique_ptr<cuiSheet> sheet = CreateSheet(descriptor, main_.Overlay(), device.Measurer(), env_);
        sheet->SetPrinterResolution(device.Dpi());
        sheet->SetFontHeight(fontHeight);
        sheet->Build();
        return sheet;
    });
}

void cuiPrinting::Tick() {
    // The printing window is served between pages, where a timer may call again.
    if (!printAll_ || !printer_ || ticking_) return;
    ticking_ = true;
    // The first tick opens the document. If that fails, Failed has finished the job, so printAll_
    // is false and later ticks return at once.
    if (documentOpen_ || BeginDocument()) {
        // One sheet per tick, and the document ends on the tick of the last sheet or the first
        // tick after Cancel: with three nodes, ticks 1 to 3 print and tick 3 also ends it.
        if (nextNode_ < nodes_.size() && !job_->Cancelled()) PrintNode(nodes_[nextNode_++]);
        if (nextNode_ >= nodes_.size() || job_->Cancelled()) EndDocument();
    }
    ticking_ = false;
}

void cuiPrinting::EndDocument() {
    // Cleared before the device call, so nothing calls the device's EndDocument twice.
    documentOpen_ = false;
    if (!printer_->EndDocument()) {
        Failed();
        return;
    }
    Finish();
}

void cuiPrinting::Failed() {
    // The target is read before Finish releases the device it comes from.
    const std::string target = printer_->Target();
    Finish();
    main_.Dialogs().MessageBox(FormatText(main_.Overlay().GetRecordText("GI_Sys_Printer_Failed"), {target}),
                               Text("GI_Sys_AppTitle"), MsgIcon::Error, MsgButtons::Ok);
}

void cuiPrinting::Cancel() {
    // Only flags the job; an all-sheets job then ends its document on the next Tick.
    if (job_) job_->Cancel();
}

void cuiPrinting::Stop() {
    if (!printer_) return;
    if (job_) job_->Cancel();
    // Unlike EndDocument, the result is ignored and no message is shown.
    if (documentOpen_) printer_->EndDocument();
    documentOpen_ = false;
    Finish();
}

void cuiPrinting::Finish() {
    printAll_ = false;
    nodes_.clear();
    nextNode_ = 0;
    // The window is closed only when a view exists; the rest of the reset needs none.
    if (MainView* view = main_.View()) view->ClosePrintingWindow();
    job_.reset();
    printer_.reset();
}
