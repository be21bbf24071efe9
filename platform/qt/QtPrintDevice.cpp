/*
 * Runs a print job on a Qt paged device. BeginDocument opens the painter and a dot-based canvas,
 * NewPage starts each further page, and EndDocument closes the painter. For a PDF, the writer
 * draws into an in-memory buffer, and EndDocument then writes that buffer to the target file in
 * one atomic step.
 */
#include "platform/qt/QtPrintDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "platform/AtomicFile.h"
#include "platform/qt/QtDialogs.h"

namespace platform {

QtPrintDevice::QtPrintDevice(std::unique_ptr<QPagedPaintDevice> device, std::string target)
    : device_(std::move(device)), target_(std::move(target)), measurer_(device_.get()) {}

QtPrintDevice::~QtPrintDevice() {
    // Ends a painter that is still open before the members go. For an abandoned PDF job the buffer
    // is then never written out.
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
    // A file that cannot take the document is known before any page is drawn.
    if (pdf_ && !OutputFileProblem(target_).empty()) return false;
    if (!painter_.begin(device_.get())) return false;
    // The canvas gets no image list, so Image calls on printed pages draw nothing.
    canvas_ = std::make_unique<QtCanvas>(painter_, nullptr, Dpi(), FontUnits::DeviceDots);
    return true;
}

void QtPrintDevice::NewPage() {
    device_->newPage();
}

bool QtPrintDevice::EndDocument() {
    // The canvas is dropped first, since it refers to the painter.
    canvas_.reset();
    const bool wasOpen = painter_.isActive();
    if (wasOpen && !painter_.end()) return false;
    // A printer job, or a document never begun, has nothing left to write.
    if (!pdf_ || !wasOpen) return true;
    const QByteArray& bytes = pdf_->data();
    return WriteFileAtomically(target_, std::string(bytes.constData(), static_cast<size_t>(bytes.size()))) ==
           WriteResult::Ok;
}

std::unique_ptr<QtPrintDevice> QtPrintDevice::Pdf(const std::string& path, const std::string& title) {
    return Pdf(
        path, title,
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter),
        kPdfDpi);
}

std::unique_ptr<QtPrintDevice> QtPrintDevice::Pdf(const std::string& path, const std::string& title,
                                                  const QPageLayout& layout, int dpi) {
    // The writer becomes the device's paged device, while the buffer is kept in pdf_, and a set
    // pdf_ is what marks this device as a PDF job.
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(buffer.get());
    writer->setResolution(dpi);
    writer->setPageLayout(layout);
    writer->setTitle(ToQString(title));
    // The title also fills the creator field.
    writer->setCreator(ToQString(title));
    auto device = std::make_unique<QtPrintDevice>(std::move(writer), path);
    device->pdf_ = std::move(buffer);
    return device;
}

}  // namespace platform
