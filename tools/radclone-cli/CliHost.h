#pragma once

#include <string>

#include "radclone/core/ModelRules.h"
#include "radclone/model/ChannelCellHost.h"
#include "radclone/model/ItemKind.h"

// The codecs' view of the command line: no windows, the status line and the message box kept
// for the message; bank cells move channels as the window does, blank channels from blank.
class CliHost final : public ChannelCellHost {
public:
    CliHost(cmcEeprom& image, cmcEeprom& blank) : image_(image), blank_(blank) {}
    uint8_t ModelType() const override { return static_cast<uint8_t>(model::ModelTypeOf(image_)); }
    void StatusMessage(const std::string& text) override { status = text; }
    void MessageBox(const std::string& key) override { boxKey = key; }
    std::string status;
    std::string boxKey;

protected:
    datCh Channels() override { return datCh(image_, blank_, ModelType() == 1 ? kItemPmrChannel : kItemLmrChannel); }

private:
    cmcEeprom& image_;
    cmcEeprom& blank_;
};
