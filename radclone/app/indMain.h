#pragma once

#include <array>
#include <memory>
#include <string>

#include "radclone/app/cuiMain.h"
#include "radclone/core/MemoryMap.h"
#include "radclone/sheet/datSheetEnv.h"

class cmcClipCh;
class cmcFCache;
class datCh;
class indActiveCell;
class indCellHost;

// The main controller of the VR-6600LX: its constants, address ranges, image checks, the two
// model types with their initial images, and maker mode.
class indMain final : public cuiMain {
public:
    explicit indMain(const Services& services);
    ~indMain() override;

    void InitConstants() override;
    void BuildUi(MainView& view) override;
    bool IsNewerData(const cmcEeprom& image) override;
    void AfterImageLoaded(cmcEeprom& image) override;
    void PrepareImage(cmcEeprom& image) override;
    void PrepareImageForWrite(cmcEeprom& image) override;
    void CheckData(int& errors, int& warnings) override;
    AddressRanges RangeTable(int kind) override;
    bool HasChannelInUse(const cmcEeprom& image) override;
    void KeyTyped(char c) override;
    CellCodec ModelCodec() override;
    void RebuildTree() override;
    std::unique_ptr<cuiTree> CreateTree(const std::string& recordBase) override;
    std::string DescribeChange(const std::vector<uint8_t>& other, const cmcEeprom& image) override;

    indActiveCell& ActiveCell() { return *activeCell_; }
    cmcClipCh& Clipboard() { return *clipboard_; }
    // The current image's channels and banks, blanks from the initial image.
    datCh Channels();
    // After channels moved or bank counts changed: tracking, the data check and the sheets.
    void ChannelsChanged();
    cmcFCache& SelectionLists() { return *lists_; }

    static constexpr char kMakerSwitch[] = "/zeltrop";
    static bool IsMakerSwitch(const std::string& arg);
    // The clone file named on the command line (the first argument that is no option), or "".
    static std::string FileArgument(const std::vector<std::string>& arguments);
    static constexpr char kMakerKeyWord[] = "zeltrop";

protected:
    void HandleEvent(const cmcEvent& event) override;

private:
    void CompleteChannelTree();
    // Renames the tree's bank nodes after their banks: every one, or those whose name changed.
    void PostBankNames(bool all);
    void ChannelEvent(const cmcEvent& event);

    std::string typed_;
    std::array<std::string, memmap::kBanks> bankNames_;  // as the tree was last told
    std::unique_ptr<cmcFCache> lists_;
    std::unique_ptr<indCellHost> cellHost_;
    std::unique_ptr<indActiveCell> activeCell_;
    std::unique_ptr<cmcClipCh> clipboard_;  // the last characters typed in the about box, lower case
};
