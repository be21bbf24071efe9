/*
 * Specializes the general main controller for one radio family with two model types. The
 * constructor builds the selection lists, the cell host, the active cell and the clipboard, then
 * hands the active cell the image and segment buffers. The overrides feed model constants, image
 * rules and range tables into cuiMain's flow. Channel inserts and deletes arrive as events, change
 * the image through datCh and then refresh change tracking, the data check and the sheets. Bank
 * names reach the tree through events, in partial passes only where they differ from what it was
 * last told. Maker mode starts from a command-line switch or a typed key word.
 */
#include "radclone/app/indMain.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "radclone/app/indCellHost.h"
#include "radclone/core/MemoryMap.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/ImageRules.h"
#include "radclone/model/cmcClipCh.h"
#include "radclone/model/datCh.h"
#include "radclone/model/indActiveCell.h"
#include "radclone/model/iuiTree.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cmcFCache.h"

// Members are initialized in their header order, lists_, cellHost_, activeCell_, clipboard_, so
// the active cell is built after the lists and the host it is given.
indMain::indMain(const Services& services)
    : cuiMain(services),
      lists_(std::make_unique<cmcFCache>(services.overlay)),
      cellHost_(std::make_unique<indCellHost>(*this)),
      activeCell_(std::make_unique<indActiveCell>(services.overlay, *lists_, *cellHost_)),
      clipboard_(std::make_unique<cmcClipCh>()) {
    // Constants are set before CreateImages, and the active cell gets pointers to the images only
    // after that.
    InitConstants();
    CreateImages();
    activeCell_->SetImages(&current_, &initial_);
    activeCell_->SetSegments(&segments_);
}

CellCodec indMain::ModelCodec() {
    return activeCell_->AsCodec();
}

indMain::~indMain() = default;

void indMain::InitConstants() {
    eepromSize_ = model::kEepromSize;
    mapSize_ = model::kMapSize;
    // One image buffer holds either layout, so it takes the larger of the two sizes.
    imageSize_ = std::max(eepromSize_, mapSize_);
    lastClonedAddress_ = model::kLastClonedAddress;
    blockLength_ = model::kBlockLength;
    modelWord1_ = model::kModelWord1;
    modelWord2_ = model::kModelWord2;
}

void indMain::BuildUi(MainView& view) {
    cuiMain::BuildUi(view);
    // Every argument, the program's own path included, is compared with the switch without regard
    // to case.
    for (const std::string& arg : arguments_)
        if (IsMakerSwitch(arg)) EnterMakerMode();
    // "radclone FILE", as a file manager starts it: the clone file opens.
    if (std::string file = FileArgument(arguments_); !file.empty()) OpenFile(file);
}

bool indMain::IsMakerSwitch(const std::string& arg) {
    std::string lower = arg;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == kMakerSwitch;
}

std::string indMain::FileArgument(const std::vector<std::string>& arguments) {
    // arguments[0], the program path, is skipped; "--sheet" also consumes the argument after it,
    // and options starting with '-' and the maker switch are never files. For "radclone --sheet x
    // -v a.dat" the result is "a.dat".
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--sheet") {
            ++i;
            continue;
        }
        if (!arg.empty() && arg[0] != '-' && !IsMakerSwitch(arg)) return arg;
    }
    return {};
}

void indMain::RebuildTree() {
    cuiMain::RebuildTree();
    // An empty tree gets neither pruning nor a caption.
    if (!tree_ || tree_->Roots().empty()) return;
    // Maker sheets only in maker mode; nodes of the other model type never.
    static_cast<iuiTree&>(*tree_).Prune(ModelType() == 1, MakerMode());
    // The first root's caption gets line ModelType() of the model text appended, so it changes
    // with the model.
    tree_->Roots().front()->caption += Text("GI_AppInd_Model", ModelType());
    tree_->NodesChanged();
}

std::unique_ptr<cuiTree> indMain::CreateTree(const std::string& recordBase) {
    return std::make_unique<iuiTree>(s_.overlay, recordBase, s_.events, current_);
}

// The channels whose records differ, as the sheets number them ("1-3", "1-3 to 2-5"); settings
// when no channel does.
std::string indMain::DescribeChange(const std::vector<uint8_t>& other, const cmcEeprom& image) {
    int32_t first = -1, last = -1;
    // Each channel is compared only as far as other reaches; its first differing byte marks it and
    // the scan moves on. first and last are the lowest and highest changed channels, so changes in
    // channels 2 and 9 read as one range even when 3 to 8 match.
    for (int32_t ch = 0; ch < memmap::kChannelCount; ++ch) {
        const int32_t a = memmap::kChannels + memmap::kChannelSize * ch;
        for (int32_t i = a; i < a + memmap::kChannelSize && static_cast<size_t>(i) < other.size(); ++i) {
            if (other[static_cast<size_t>(i)] == image.GetByte(i)) continue;
            if (first < 0) first = ch;
            last = ch;
            break;
        }
    }
    // No channel differs, so the base class describes the change.
    if (first < 0) return cuiMain::DescribeChange(other, image);
    // A channel in a bank is named bank and position, both from 1: channel 12 in bank 1 starting
    // at channel 10 gives "2-3". A channel outside every bank gives its own number from 1.
    auto name = [&](int32_t ch) {
        const int bank = banktable::BankOf(image, ch);
        if (bank < 0) return std::to_string(ch + 1);
        return std::to_string(bank + 1) + "-" + std::to_string(ch - banktable::First(image, bank) + 1);
    };
    return first == last ? name(first) : FormatText(Text("GI_Status_History", 3), {name(first), name(last)});
}

bool indMain::IsNewerData(const cmcEeprom& image) {
    // atoi gives 0 for text that isn't a number, which turns the lockout off.
    return model::IsNewerData(image, std::atoi(Text("GI_Sys_LockoutNewerData").c_str()) != 0);
}

void indMain::AfterImageLoaded(cmcEeprom& image) {
    // The model type comes from one bit of the model-type byte and is set before PrepareImage,
    // which reads ModelType().
    ChangeModel(static_cast<uint8_t>((image.GetByte(memmap::kModelTypeByte) >> memmap::kModelTypeBitPosition) & 1),
                false);
    PrepareImage(image);
    // This event's handler here renames every bank node after the prepared image.
    s_.events.SendEvent(EvNo::RebuildChannelTree);
}

void indMain::PrepareImage(cmcEeprom& image) {
    imagerules::PrepareImage(image, initial_, ModelType() == 1);
}

void indMain::PrepareImageForWrite(cmcEeprom& image) {
    // Preparing for a write also takes maker mode and the radio's identity block.
    imagerules::PrepareImageForWrite(image, initial_, ModelType() == 1, maker_, RadioIdentity().block);
}

void indMain::CheckData(int& errors, int& warnings) {
    cuiMain::CheckData(errors, warnings);
    // After the base check only bank names that changed are posted; tree images and the channel
    // sheet title follow.
    PostBankNames(false);
    s_.events.PostEvent(EvNo::TreeBankImages);
    s_.events.SendEvent(EvNo::ChannelSheetTitle);
}

AddressRanges indMain::RangeTable(int kind) {
    return model::RangeTable(kind);
}

bool indMain::HasChannelInUse(const cmcEeprom& image) {
    // A channel in use anywhere counts.
    return banktable::UsedAll(image) > 0;
}

void indMain::KeyTyped(char c) {
    // Keeps only the last n typed characters in lower case, n being the key word's length without
    // its terminating null; when they equal the key word, maker mode starts, even when the word
    // comes in the middle of other typing.
    typed_.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const size_t n = sizeof(kMakerKeyWord) - 1;
    if (typed_.size() > n) typed_.erase(0, typed_.size() - n);
    if (typed_ == kMakerKeyWord) EnterMakerMode();
}

void indMain::HandleEvent(const cmcEvent& event) {
    // The base handling runs first; the channel events then act on the image.
    cuiMain::HandleEvent(event);
    if (event.type == EvNo::RebuildChannelTree) CompleteChannelTree();
    if (event.type == EvNo::InsertChannel || event.type == EvNo::DeleteChannel) ChannelEvent(event);
}

datCh indMain::Channels() {
    // The channel item type follows the model type, so the channel layout changes with the model.
    return datCh(current_, initial_, ModelType() == 1 ? kItemPmrChannel : kItemLmrChannel);
}

void indMain::ChannelsChanged() {
    IsModified();
    RestartDataCheck();
    s_.events.SendEvent(EvNo::ChannelSheetTitle);
    // The title is updated at once, while the labelled cells are redrawn later through a posted
    // event.
    s_.events.PostEvent(EvNo::RedrawAllLabelled);
}

// Insert (28) and delete (29) of the channel value2 in bank value1: the channels after it shift
// and the bank's count follows; the bank sheet gains or loses its row.
void indMain::ChannelEvent(const cmcEvent& event) {
    const int bank = static_cast<int>(event.value1);
    const int32_t channel = static_cast<int32_t>(event.value2);
    datCh channels = Channels();
    const bool insert = event.type == EvNo::InsertChannel;
    // A refused insert or delete changes nothing: no row, no modified flag, no data check; the
    // cell host sees that as an unchanged total.
    if (!(insert ? channels.InsertChannel(bank, channel) : channels.DeleteChannel(bank, channel))) return;
    s_.events.SendEvent(insert ? EvNo::ChannelSheetAppendRow : EvNo::ChannelSheetRemoveRow);
    ChannelsChanged();
}

// The bank nodes of the tree follow the image: each is named after its bank.
void indMain::CompleteChannelTree() {
    // Every bank is renamed here, whether or not the stored name already matches.
    PostBankNames(true);
    s_.events.SendEvent(EvNo::ChannelSheetTitle);
}

void indMain::PostBankNames(bool all) {
    for (int bank = 0; bank < memmap::kBanks; ++bank) {
        std::string name = model::BankName(current_, bank);
        // bankNames_ starts empty, so the first partial pass posts every bank whose name isn't
        // empty.
        if (!all && name == bankNames_[static_cast<size_t>(bank)]) continue;
        s_.events.PostEventText(EvNo::TreeRenameBank, 0, bank, name);
        // Stored after posting, so the next pass compares with what the tree was told.
        bankNames_[static_cast<size_t>(bank)] = std::move(name);
    }
}
