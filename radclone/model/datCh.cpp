/*
 * Rearranges the channel area of a working image and keeps the bank counts in step with it. Every
 * move goes through MoveChannel, which loads a datItem at one place and stores it at another, so
 * references and scan-list membership travel with the channel. PutBlank fills each vacated place
 * from the blank image. Insert, delete and resize shift channels and then rewrite the bank's count
 * word.
 */
#include "radclone/model/datCh.h"

#include <algorithm>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/datItem.h"

namespace {

constexpr int32_t kLast = memmap::kChannelCount - 1;
// The blank image's channel that fills vacated places.
constexpr int32_t kBlankChannel = kLast;
constexpr uint8_t kRefBits = datItem::kAttrRefA | datItem::kAttrRefB | datItem::kAttrRefC;

}  // namespace

// The moved channel takes the trunking bit of the place it lands on: the flag belongs to the bank.
void datCh::MoveChannel(int32_t from, int32_t to) {
    datItem place(image_), moved(image_);
    // The destination is read only for its trunking bit. Storing at to rewrites the trunking flag
    // of the bank there, so copying the bit keeps that bank's flag instead of imposing the source
    // bank's.
    place.LoadItem(kind_, to);
    moved.LoadItem(kind_, from);
    moved.attr = static_cast<uint8_t>((moved.attr & ~datItem::kAttrTrunking) | (place.attr & datItem::kAttrTrunking));
    moved.StoreItem(kind_, to);
}

// The blank takes the attribute bits of its place, but references already follow the channel
// that moved away.
void datCh::PutBlank(int32_t at) {
    datItem place(image_), blank(blank_);
    place.LoadItem(kind_, at);
    blank.LoadItem(kind_, kBlankChannel);
    // Reference bits are dropped so the blank does not draw A, B or C to itself. The place's off
    // bits and trunking bit stay.
    blank.attr = static_cast<uint8_t>(place.attr & ~kRefBits);
    // With the record not in use, StoreChannel writes zero frequencies.
    blank.flags &= static_cast<uint8_t>(~datItem::kInUse);
    // The record was loaded from the blank image; this sends the store into the working image.
    blank.SetImage(image_);
    blank.StoreItem(kind_, at);
}

void datCh::ShiftDown(int32_t first) {
    if (first < 0 || first > kLast) return;
    // Ascending order overwrites each place only after its channel has moved away: first 5 moves
    // 6→5, then 7→6, up to 127→126, and the blank lands at 127.
    for (int32_t n = first; n < kLast; ++n) MoveChannel(n + 1, n);
    PutBlank(kLast);
}

void datCh::ShiftUp(int32_t first) {
    if (first < 0 || first > kLast) return;
    // Descending order for the same reason; the channel at 127 is overwritten by 126.
    for (int32_t n = kLast; n > first; --n) MoveChannel(n - 1, n);
    PutBlank(first);
}

void datCh::SetBankCount(int bank, int32_t count) {
    if (bank < 0 || bank >= memmap::kBanks) return;
    // Each bank's count is a 16-bit word, clamped to 0..65535.
    imagebits::SetWord(image_, memmap::kBankCounts + 2 * bank, static_cast<uint16_t>(std::clamp(count, 0, 0xFFFF)));
}

bool datCh::InsertChannel(int bank, int32_t channel) {
    const int32_t first = banktable::First(image_, bank);
    const int32_t count = banktable::Count(image_, bank);
    if (bank < 0 || bank >= memmap::kBanks || FreeChannels() <= 0) return false;
    // channel may equal first + count, which appends a channel at the bank's end.
    if (channel < first || channel > first + count || channel > kLast) return false;
    ShiftUp(channel);
    SetBankCount(bank, count + 1);
    return true;
}

bool datCh::DeleteChannel(int bank, int32_t channel) {
    const int32_t first = banktable::First(image_, bank);
    const int32_t count = banktable::Count(image_, bank);
    if (count <= 0 || channel < first || channel >= first + count || channel > kLast) return false;
    ShiftDown(channel);
    SetBankCount(bank, count - 1);
    return true;
}

void datCh::SetLayout(int layout) {
    for (int b = 0; b < memmap::kBanks; ++b) SetBankCount(b, 0);
    if (layout == 0) {
        SetBankCount(0, memmap::kChannelCount);
    } else {
        SetBankCount(0, 4);
        SetBankCount(1, 4);
    }
}

int datCh::Layout(const cmcEeprom& image) {
    // Any channel in bank 1 means layout 1.
    return banktable::Count(image, 1) != 0 ? 1 : 0;
}

int32_t datCh::FreeChannels() const {
    return std::max(0, memmap::kChannelCount - banktable::Total(image_));
}

int32_t datCh::ShrinkLimit(int bank) const {
    const int32_t first = banktable::First(image_, bank);
    int32_t count = banktable::Count(image_, bank);
    datItem ch(image_);
    // Walks back from the bank's last channel and stops at the first that is in use or referenced
    // as C. For example, a 10-channel bank whose last two channels are free of both gives 8.
    while (count > 0) {
        ch.LoadItem(kind_, first + count - 1);
        if (ch.InUse() || (ch.attr & datItem::kAttrRefC) != 0) break;
        --count;
    }
    return count;
}

datCh::Resize datCh::ResizeBank(int bank, int32_t count) {
    if (bank < 0 || bank >= memmap::kBanks) return Resize::kDone;
    const int32_t first = banktable::First(image_, bank);
    const int32_t now = banktable::Count(image_, bank);
    if (count > now) {
        // Growth is capped by the free channels: with now 4, count 10 and 3 free, the bank becomes
        // 7 and the result is kOverflow.
        const int32_t add = std::min(count - now, FreeChannels());
        for (int32_t i = 0; i < add; ++i) ShiftUp(first + now + i);
        SetBankCount(bank, now + add);
        return add < count - now ? Resize::kOverflow : Resize::kDone;
    }
    const int32_t remove = now - count;
    const int32_t removable = now - ShrinkLimit(bank);
    const int32_t removed = std::min(remove, removable);
    datItem ch(image_);
    for (int32_t i = 0; i < removed; ++i) {
        // Channels go from the end backwards, and only the trailing ones that ShrinkLimit allows.
        const int32_t at = first + now - 1 - i;
        ch.LoadItem(kind_, at);
        // The off bit is stored before the shift, so the A or B reference is disabled in the image
        // and does not name the channel that slides into this place.
        if (ch.attr & (datItem::kAttrRefA | datItem::kAttrRefB)) {
            if (ch.attr & datItem::kAttrRefA) ch.attr |= datItem::kAttrOffA;
            if (ch.attr & datItem::kAttrRefB) ch.attr |= datItem::kAttrOffB;
            ch.StoreItem(kind_, at);
        }
        ShiftDown(at);
    }
    SetBankCount(bank, now - removed);
    if (removed == remove) return Resize::kDone;
    // kNoChannels when count was below zero, otherwise kNotBlank. For example, 10 channels with
    // limit 8 and count 6 removes 2 and returns kNotBlank.
    return now < remove ? Resize::kNoChannels : Resize::kNotBlank;
}
