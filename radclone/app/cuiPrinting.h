#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/PrintDevice.h"
#include "radclone/sheet/SheetPrinter.h"
#include "radclone/sheet/datSheetEnv.h"

class cuiMain;

// The controller's printing: the shown sheet, or every sheet of the navigation tree one per tick
// of the periodic task, on a printer chosen in the print dialog or into a PDF file, while the
// printing window offers Cancel.
class cuiPrinting final {
public:
    explicit cuiPrinting(cuiMain& main);
    ~cuiPrinting();
    cuiPrinting(const cuiPrinting&) = delete;
    cuiPrinting& operator=(const cuiPrinting&) = delete;

    // The print commands. toPdf asks for a file and prints into it; without any printer the
    // printer commands offer that too.
    void Print(bool all, bool toPdf);
    // Prints the next sheet while all sheets print.
    void Tick();
    // The printing window's button.
    void Cancel();
    // Ends a job in progress at once (the window is going away).
    void Stop();
    bool Printing() const { return printer_ != nullptr; }
    // Whether a sheet is shown that can be printed.
    bool CanPrintCurrent() const;

private:
    std::unique_ptr<platform::PrintDevice> ChooseDevice(bool toPdf);
    std::string PdfFileName() const;
    // Starts the document; on failure says so and ends the job.
    bool BeginDocument();
    void PrintNode(const std::string& descriptor);
    void EndDocument();
    void Finish();
    void Failed();
    std::string Text(const char* key, int line = 0) const;

    cuiMain& main_;
    // The printing state: the page-printed and cancel flags and the content rectangle live in
    // the sheet printer of the job.
    bool printAll_ = false;
    size_t nextNode_ = 0;
    std::vector<std::string> nodes_;  // the tree's sheets when the job started, in tree order
    bool documentOpen_ = false;
    bool ticking_ = false;
    std::unique_ptr<platform::PrintDevice> printer_;
    std::unique_ptr<SheetPrinter> job_;
    datSheetEnv env_;
};
