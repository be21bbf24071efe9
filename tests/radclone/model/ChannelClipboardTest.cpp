/*
 * Tests cmcClipCh's channel commands and datCh's bank resizing on an LMR image. The commands are
 * insert, delete, clear, copy, paste and carry. Radio builds the image and tags each used channel
 * through its receive frequency, so moved channels can be traced. As the ClipUi, Radio records
 * confirmations, messages and status keys, and it carries out insert and delete events through
 * datCh. Run sets up a range request over one bank and passes that bank's channel span. Each test
 * then compares tags, bank counts and what the UI was asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/cmcClipCh.h"
#include "radclone/model/datCh.h"
#include "radclone/model/datItem.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellObj.h"

using namespace memmap;

namespace {

// The item kind of an LMR memory channel, used for every load, store and command below.
constexpr int kKind = kItemLmrChannel;

// An LMR image whose channels carry their number in the receive frequency (146 MHz + n x 12.5
// kHz; 0 = not in use), the controller's event handlers done by datCh, answers scripted.
class Radio : public ClipUi {
public:
    // counts are padded with zeros to all banks. Channels 0..used-1 get their own number as tag,
    // so by default all 128 channels are in use.
    explicit Radio(std::vector<uint16_t> counts, int32_t used = 128) {
        model::MakeBlankImage(blank, false);
        image.Assign(blank);
        counts.resize(kBanks);
        for (int b = 0; b < kBanks; ++b) imagebits::SetWord(image, kBankCounts + 2 * b, counts[static_cast<size_t>(b)]);
        for (int32_t n = 0; n < used; ++n) SetTag(n, n);
    }
    void SetTag(int32_t n, int32_t tag) {
        datItem ch(image);
        ch.LoadItem(kKind, n);
        ch.flags |= datItem::kInUse;
        // Tag n gives 146 MHz + n x 12.5 kHz, e.g. tag 3 is 146.0375 MHz, with transmit equal to
        // receive.
        ch.rxFreq = ch.txFreq = 146'000'000 + 12'500 * tag;
        ch.StoreItem(kKind, n);
    }
    // The tag of each channel from first on, -1 for one not in use.
    std::vector<int32_t> Tags(int32_t first, int32_t count) {
        std::vector<int32_t> tags;
        datItem ch(image);
        for (int32_t n = first; n < first + count; ++n) {
            ch.LoadItem(kKind, n);
            tags.push_back(ch.InUse() ? (ch.rxFreq - 146'000'000) / 12'500 : -1);
        }
        return tags;
    }
    std::vector<int32_t> Counts() {
        std::vector<int32_t> c;
        for (int b = 0; b < kBanks; ++b) c.push_back(banktable::Count(image, b));
        return c;
    }
    // The command on channels [low, high] with the cursor on current, within the bank's channels.
    void Run(int32_t command, int32_t current, int32_t low, int32_t high, int bank) {
        capsule.index = current;
        request = cmcCellObj();
        request.capsule = &capsule;
        request.rangeBits = cmcCellObj::kRangeActive;
        request.rangeLow = low;
        request.rangeHigh = high;
        const int32_t first = banktable::First(image, bank);
        // The span is [first, first + count - 1]. An empty bank gives an empty span such as [4,
        // 3].
        clip.Command(request, command, kKind, {first, first + banktable::Count(image, bank) - 1}, image, blank, *this);
    }

    // Records each confirmation key and returns the scripted answer; answerOk false plays Cancel.
    bool Confirm(const std::string& key) override {
        asked.push_back(key);
        return answerOk;
    }
    void Message(const std::string& key) override { messages.push_back(key); }
    void Status(const std::string& key) override { status = key; }
    // Insert and delete events are carried out by datCh on this image, and its result tells
    // whether the change was made.
    bool ChannelEvent(uint8_t event, int bank, int32_t channel) override {
        datCh ch(image, blank, kKind);
        return event == EvNo::InsertChannel ? ch.InsertChannel(bank, channel) : ch.DeleteChannel(bank, channel);
    }
    void Changed() override { ++changes; }

    cmcEeprom blank, image;
    cmcClipCh clip;
    cmcCellCapsule capsule;
    cmcCellObj request;
    bool answerOk = true;
    std::vector<std::string> asked, messages;
    std::string status;
    int changes = 0;
};

}  // namespace

TEST(ChannelClipboardTest, InsertAndDeleteShiftTheFollowingChannels) {
    Radio r({10}, 10);
    // A blank channel takes place 3, and channels 3..9 move to 4..10, so the count rises to 11.
    r.Run(cmcClipCh::kInsert, 3, 3, 3, 0);
    EXPECT_EQ(r.Tags(0, 12), (std::vector<int32_t>{0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, -1}));
    EXPECT_EQ(r.Counts()[0], 11);
    EXPECT_EQ(r.status, "GI_AppMess_S_Insert");

    // After confirmation, deleting places 1..3 removes tags 1 and 2 and the inserted blank. The
    // rest move up three places, and the cursor is sent to the range start, 1.
    r.Run(cmcClipCh::kDelete, 1, 1, 3, 0);
    EXPECT_EQ(r.asked, (std::vector<std::string>{"GI_AppMess_Conv_Delete"}));
    EXPECT_EQ(r.Tags(0, 9), (std::vector<int32_t>{0, 3, 4, 5, 6, 7, 8, 9, -1}));
    EXPECT_EQ(r.Counts()[0], 8);
    EXPECT_EQ(r.request.moveIndex, 1);

    r.answerOk = false;  // Cancel changes nothing
    cmcEeprom before;
    before.Assign(r.image);
    r.Run(cmcClipCh::kDelete, 0, 0, 0, 0);
    r.Run(cmcClipCh::kClear, 0, 0, 0, 0);
    EXPECT_TRUE(r.image.Equals(before));
}

TEST(ChannelClipboardTest, FullMemoryAndEmptyBanks) {
    // Banks of 100 and 28 fill all 128 channels, all in use, so inserting two has nowhere to go.
    Radio full({100, 28});
    cmcEeprom before;
    before.Assign(full.image);
    full.Run(cmcClipCh::kInsert, 5, 5, 6, 0);
    EXPECT_EQ(full.messages, (std::vector<std::string>{"GI_AppMess_ChErr_Overflow"}));
    EXPECT_TRUE(full.image.Equals(before));

    // Bank 1 is empty: its range is empty, so nothing happens to the channel the cursor names.
    Radio sparse({4, 0, 4}, 8);
    before.Assign(sparse.image);
    for (int32_t command : {cmcClipCh::kClear, cmcClipCh::kDelete, cmcClipCh::kCopy, cmcClipCh::kInsert})
        sparse.Run(command, 4, 4, 4, 1);
    EXPECT_TRUE(sparse.image.Equals(before));
    EXPECT_TRUE(sparse.asked.empty());
    EXPECT_EQ(sparse.clip.Count(), 0);
    // Deleting never takes a count below 0, whatever the event asks.
    datCh ch(sparse.image, sparse.blank, kKind);
    EXPECT_FALSE(ch.DeleteChannel(1, 4));
    EXPECT_EQ(sparse.Counts()[1], 0);
}

TEST(ChannelClipboardTest, PasteStopsAtTheBankEndAndKeepsThePlacesAttributes) {
    // Bank 0 is channels 0..7, bank 1 is 8..15 and bank 2 is 16..127, all in use.
    Radio r({8, 8, 112});
    banktable::SetTrunking(r.image, 1, true);
    r.Run(cmcClipCh::kCopy, 0, 0, 2, 0);
    EXPECT_EQ(r.clip.Count(), 3);
    r.SetTag(0, 99);  // the clipboard keeps what was copied
    // Channel 15 is the last of bank 1, so only the first clipboard channel fits. Channel 15 gets
    // tag 0, and channel 16 in bank 2 keeps its own.
    r.Run(cmcClipCh::kPaste, 15, 15, 15, 1);
    EXPECT_EQ(r.asked, (std::vector<std::string>{"GI_AppMess_Conv_Overwrite"}));
    EXPECT_EQ(r.Tags(14, 3), (std::vector<int32_t>{14, 0, 16}));
    // Bank 1's trunking flag and bank 0's lack of it come through a paste from bank 0 into bank 1
    // unchanged.
    EXPECT_TRUE(banktable::Trunking(r.image, 1));
    EXPECT_FALSE(banktable::Trunking(r.image, 0));
    // The range is narrowed to the one channel pasted.
    EXPECT_EQ(r.request.rangeLow, 15);
    EXPECT_EQ(r.request.rangeHigh, 15);

    // At channel 127, the last of the memory, one channel is pasted.
    r.Run(cmcClipCh::kPaste, 127, 127, 127, 2);
    EXPECT_EQ(r.Tags(126, 2), (std::vector<int32_t>{126, 0}));
}

TEST(ChannelClipboardTest, CarryMovesTheBlockWithinTheBank) {
    struct Case {
        int32_t command, current, low, high;
        std::vector<int32_t> bank1;
        int32_t cursor;
    };
    // Bank 1 is channels 4..7, tagged 4..7. The last field is the moveIndex expected afterwards, 0
    // where nothing moved.
    const Case cases[] = {
        {cmcClipCh::kCarryUp, 4, 4, 5, {4, 5, 6, 7}, 0},    // first of the bank: nothing
        {cmcClipCh::kCarryUp, 6, 6, 7, {4, 6, 7, 5}, 5},    // block up, neighbour below it
        {cmcClipCh::kCarryDown, 4, 4, 5, {6, 4, 5, 7}, 5},  // block down
        {cmcClipCh::kCarryDown, 6, 6, 7, {4, 5, 6, 7}, 0},  // last of the bank: nothing
        {cmcClipCh::kCarryDown, 7, 7, 8, {4, 5, 6, 7}, 0},  // the range is clipped to the bank
    };
    for (const Case& c : cases) {
        // A fresh radio for each case; channels 3 and 8, on either side of bank 1, must never
        // change.
        Radio r({4, 4, 120});
        r.Run(c.command, c.current, c.low, c.high, 1);
        EXPECT_EQ(r.Tags(4, 4), c.bank1) << c.command << " at " << c.current;
        EXPECT_EQ(r.Tags(3, 1), std::vector<int32_t>{3});
        EXPECT_EQ(r.Tags(8, 1), std::vector<int32_t>{8});
        EXPECT_EQ(r.request.moveIndex, c.cursor);
    }
}

TEST(ChannelClipboardTest, DeletingAReferencedChannelSwitchesTheReferenceOff) {
    Radio r({10, 10});
    datItem ch(r.image);
    ch.LoadItem(kKind, 12);
    // Storing a channel with the A reference attribute writes its number into the kRefA byte, as
    // the assert checks.
    ch.attr = datItem::kAttrRefA | datItem::kAttrOffB | datItem::kAttrOffC;
    ch.StoreItem(kKind, 12);
    ASSERT_EQ(r.image.GetByte(kRefA), 12);
    // Channel 13 moves into place 12. The record there then has the A reference bit cleared and
    // the A off bit set.
    r.Run(cmcClipCh::kDelete, 12, 12, 12, 1);
    ch.LoadItem(kKind, 12);
    EXPECT_EQ(ch.attr & (datItem::kAttrRefA | datItem::kAttrOffA), datItem::kAttrOffA);
    EXPECT_EQ(r.Tags(12, 1), std::vector<int32_t>{13});
    EXPECT_EQ(r.Counts()[1], 9);
}

TEST(ChannelClipboardTest, ClearTakesTheBlankChannel) {
    Radio r({128});
    // Cursor 127 with range 126..127: both channels take the blank image's channel and are no
    // longer in use.
    r.Run(cmcClipCh::kClear, 127, 126, 127, 0);
    EXPECT_EQ(r.Tags(125, 3), (std::vector<int32_t>{125, -1, -1}));
    EXPECT_EQ(r.status, "GI_AppMess_S_Clear");
}

TEST(ChannelClipboardTest, MovingTheBankBoundary) {
    // Only channel 3 is in use, tagged 3, within bank 0's channels 0..5.
    Radio r({6, 4, 0}, 0);
    r.SetTag(3, 3);
    datCh ch(r.image, r.blank, kKind);
    // Channel 3 is bank 0's last channel in use, so the bank cannot drop below 4 channels.
    EXPECT_EQ(ch.ShrinkLimit(0), 4);
    // Asking for 2 reports kNotBlank yet still shrinks the bank to the limit, 4.
    EXPECT_EQ(ch.ResizeBank(0, 2), datCh::Resize::kNotBlank);
    EXPECT_EQ(r.Counts()[0], 4);
    // 300 exceeds the memory, so bank 0 grows to the 124 channels left beside bank 1's 4 and
    // reports kOverflow.
    EXPECT_EQ(ch.ResizeBank(0, 300), datCh::Resize::kOverflow);
    EXPECT_EQ(r.Counts(), (std::vector<int32_t>{124, 4, 0, 0, 0, 0, 0, 0}));
    // Emptying bank 1 moves no channel data: channel 3 keeps its tag.
    EXPECT_EQ(ch.ResizeBank(1, 0), datCh::Resize::kDone);
    EXPECT_EQ(r.Tags(3, 1), std::vector<int32_t>{3});

    // Layout 1 leaves banks of 4 and 4 here and is read back from the image, while layout 0 gives
    // bank 0 all 128 channels.
    ch.SetLayout(1);
    EXPECT_EQ(r.Counts(), (std::vector<int32_t>{4, 4, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(datCh::Layout(r.image), 1);
    ch.SetLayout(0);
    EXPECT_EQ(r.Counts(), (std::vector<int32_t>{128, 0, 0, 0, 0, 0, 0, 0}));
}
