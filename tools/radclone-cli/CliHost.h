#pragma once

#include <string>

#include "radclone/core/ModelRules.h"
#include "radclone/model/CellHost.h"

// The codecs' view of the command line: no windows, the status line kept for the message.
class CliHost final : public CellHost {
public:
    explicit CliHost(const cmcEeprom& image) : image_(image) {}
    uint8_t ModelType() const override { return static_cast<uint8_t>(model::ModelTypeOf(image_)); }
    void StatusMessage(const std::string& text) override { status = text; }
    void MessageBox(const std::string& key) override { boxKey = key; }
    std::string status;
    std::string boxKey;

private:
    const cmcEeprom& image_;
};
