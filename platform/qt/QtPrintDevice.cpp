#include "platform/qt/QtPrintDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "platform/qt/QtDialogs.h"

namespace platform {

QtPrintDevice::QtPrintDevice(std::unique_ptr<QPagedPaintDevice> device, std::string target)
    : device_(std::move(device)), target_(std::move(target)), measurer_(device_.get()) {}

QtPrintDevice::~QtPrintDevice() {
    if (painter_.isActive()) painter_.end();
}

int32_t QtPrintDevice::Dpi() const {
    return device_->logicalDpiY();
}

int32_t QtPrintDevice::PageWidth() const {
    return device_->width();
}

int32_t QtPrintDevice::PageHeight() const {
    return device_->height();
}

void QtPrintDevice::SetCopies(int32_t) {
    // QPrinter keeps the copies the print dialog chose; this job prints them as one document.
}

bool QtPrintDevice::BeginDocument() {
    if (!painter_.begin(device_.get())) return false;
    canvas_ = std::make_unique<QtCanvas>(painter_, nullptr, Dpi(), FontUnits::DeviceDots);
    return true;
}

void QtPrintDevice::NewPage() {
    device_->newPage();
}

bool QtPrintDevice::EndDocument() {
    canvas_.reset();
    return !painter_.isActive() || painter_.end();
}

std::unique_ptr<QtPrintDevice> QtPrintDevice::Pdf(const std::string& path, const std::string& title) {
    auto writer = std::make_unique<QPdfWriter>(QString::fromUtf8(path.c_str()));
    writer->setResolution(kPdfDpi);
    writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer->setTitle(ToQString(title));
    writer->setCreator(ToQString(title));
    return std::make_unique<QtPrintDevice>(std::move(writer), path);
}

}  // namespace platform
