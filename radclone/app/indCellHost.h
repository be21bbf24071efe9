#pragma once

#include <string>
#include <vector>

#include "radclone/model/ChannelCellHost.h"
#include "radclone/model/cmcClipCh.h"

class indMain;

// The main controller as the field codecs see it: changes reach its change tracking and the
// deferred data check, menu and toolbar cells reach its commands.
class indCellHost final : public ChannelCellHost, public ClipUi {
public:
    explicit indCellHost(indMain& main) : main_(main) {}

    uint8_t ModelType() const override;
    void CellChanged() override;
    void StatusMessage(const std::string& text) override;
    void MessageBox(const std::string& key) override;
    void MenuCommand(int32_t label, int32_t index, const std::string& sheetName) override;
    int32_t MenuState(int32_t label, int32_t index, std::string& caption) override;
    std::vector<uint8_t> CloneIdentity() const override;
    void ClipboardCommand(cmcCellObj& request, int32_t command, int kind, ItemRange range) override;
    bool InsertChannel(int32_t bank, int32_t channel) override;

    // The clipboard commands' questions, messages and channel events.
    bool Confirm(const std::string& key) override;
    void Message(const std::string& key) override;
    void Status(const std::string& key) override;
    bool ChannelEvent(uint8_t event, int bank, int32_t channel) override;
    void Changed() override;

protected:
    datCh Channels() override;
    void ChannelsMoved(int rows) override;

private:
    indMain& main_;
};
