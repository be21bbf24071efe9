#pragma once

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <memory>
#include <string>

#include "platform/PrintDevice.h"
#include "platform/qt/QtCanvas.h"

class QPagedPaintDevice;

namespace platform {

// A document on a Qt paged device: a printer (QPrinter) or a PDF file (QPdfWriter). Font
// heights and every coordinate are the device's dots.
class QtPrintDevice final : public PrintDevice {
public:
    QtPrintDevice(std::unique_ptr<QPagedPaintDevice> device, std::string target);
    ~QtPrintDevice() override;
    QtPrintDevice(const QtPrintDevice&) = delete;
    QtPrintDevice& operator=(const QtPrintDevice&) = delete;

    int32_t Dpi() const override;
    int32_t PageWidth() const override;
    int32_t PageHeight() const override;
    const TextMeasurer& Measurer() const override { return measurer_; }
    void SetCopies(int32_t copies) override;
    bool BeginDocument() override;
    void NewPage() override;
    Canvas& PageCanvas() override { return *canvas_; }
    bool EndDocument() override;
    std::string Target() const override { return target_; }

    // A PDF file at path (UTF-8): A4 portrait at 600 dpi, the whole sheet of paper printable,
    // unless a layout and resolution are given (those a print dialog chose). The document is
    // made in memory and put at path only when it is whole: through a temporary file beside it,
    // flushed and renamed, so a failure leaves an older file at path as it was.
    static std::unique_ptr<QtPrintDevice> Pdf(const std::string& path, const std::string& title);
    static std::unique_ptr<QtPrintDevice> Pdf(const std::string& path, const std::string& title,
                                              const QPageLayout& layout, int dpi);
    static constexpr int kPdfDpi = 600;

private:
    // Declared before the device that writes into it, so it outlives the device.
    std::unique_ptr<QBuffer> pdf_;
    std::unique_ptr<QPagedPaintDevice> device_;
    std::string target_;
    QtDeviceTextMeasurer measurer_;
    QPainter painter_;
    std::unique_ptr<QtCanvas> canvas_;
};

}  // namespace platform
