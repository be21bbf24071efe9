#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/TextMeasurer.h"

namespace platform {

// One printed document, on a printer or into a PDF file. Everything is in the device's dots:
// font heights, text extents and the page. The page is the part the device can print on.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // Dots per inch (the vertical resolution, used for both directions).
    virtual int32_t Dpi() const = 0;
    virtual int32_t PageWidth() const = 0;
    virtual int32_t PageHeight() const = 0;
    // Measures text as the page canvas will draw it; usable before the document starts.
    virtual const TextMeasurer& Measurer() const = 0;
    virtual void SetCopies(int32_t copies) = 0;

    // Starts the document on its first page; false when the device cannot take it (a file that
    // cannot be written, a printer that went away).
    virtual bool BeginDocument() = 0;
    virtual void NewPage() = 0;
    // The canvas of the current page, while the document is open.
    virtual Canvas& PageCanvas() = 0;
    // Ends the document; false when it could not be completed.
    virtual bool EndDocument() = 0;
    // Where the document goes, for messages: the printer's name or the file's path.
    virtual std::string Target() const = 0;
};

// The printers the desktop offers.
class Printers {
public:
    virtual ~Printers() = default;
    // Whether any printer is installed.
    virtual bool Installed() const = 0;
    // The print dialog: the printer chosen, with its settings; nothing when it was cancelled.
    virtual std::unique_ptr<PrintDevice> Choose() = 0;
    // A document written into the PDF file at path (UTF-8).
    virtual std::unique_ptr<PrintDevice> PdfFile(const std::string& path) = 0;
};

}  // namespace platform
