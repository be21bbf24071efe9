#include "platform/qt/QtPrinters.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtPrintDevice.h"

namespace platform {

bool QtPrinters::Installed() const {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::unique_ptr<PrintDevice> QtPrinters::Choose() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(ToQString(title_));
    QPrintDialog dialog(printer.get(), owner_.data());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // Into a PDF file the document is made as PdfFile makes it (whole or not at all), on the
    // paper the dialog chose.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        return QtPrintDevice::Pdf(FromQString(printer->outputFileName()), title_, printer->pageLayout(),
                                  printer->resolution());
    return std::make_unique<QtPrintDevice>(std::move(printer), FromQString(printer->printerName()));
}

std::unique_ptr<PrintDevice> QtPrinters::PdfFile(const std::string& path) {
    return QtPrintDevice::Pdf(path, title_);
}

}  // namespace platform
