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
    const QString name =
        printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : printer->printerName();
    return std::make_unique<QtPrintDevice>(std::move(printer), FromQString(name));
}

std::unique_ptr<PrintDevice> QtPrinters::PdfFile(const std::string& path) {
    return QtPrintDevice::Pdf(path, title_);
}

}  // namespace platform
