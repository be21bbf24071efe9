#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/PrintDevice.h"

namespace platform {

// The desktop's printers through Qt: the print dialog over the owner window, and PDF files.
class QtPrinters final : public Printers {
public:
    // title names PDF documents (their title and creator).
    explicit QtPrinters(std::string title) : title_(std::move(title)) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }
    bool Installed() const override;
    std::unique_ptr<PrintDevice> Choose() override;
    std::unique_ptr<PrintDevice> PdfFile(const std::string& path) override;

private:
    QPointer<QWidget> owner_;
    std::string title_;
};

}  // namespace platform
