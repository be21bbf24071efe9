/*
 * Unpacks one numbered item of the image into datItem's fields and packs it back. LoadItem resets
 * the record and then switches on kind to read that kind's bytes. Channel, 5-tone and 2-tone work
 * goes to helper methods. StoreItem mirrors the same switch for writing. Only the image pointer
 * survives a load, so a record pointed at another image by SetImage stores into that image.
 */
#include "radclone/model/datItem.h"

#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/ImageBits.h"

using namespace imagebits;
using namespace memmap;

void datItem::LoadItem(int kind, int32_t number) {
    // The pointer is saved because the reset below puts every member, kind and number included,
    // back to its default.
    cmcEeprom* image = image_;
    *this = datItem(*image);
    kind_ = kind;
    number_ = number;
    // Out of range, the record stays default with flags 0, that is, not in use.
    if (!RecordRangeOf(kind).Contains(number)) return;
    // Non-channel items count as in use; LoadChannel replaces this with its own test on the
    // receive frequency.
    flags = kInUse;
    // The global group digit is copied into every item that loads.
    groupDigit = image_->GetByte(kGroupDigit);
    const cmcEeprom& im = *image_;
    const int32_t n = number;
    switch (kind) {
        case kItemLmrChannel:
        case kItemPmrChannel:
            LoadChannel(kind == kItemPmrChannel, n);
            break;
        case kItemCustomChar:
            pattern = Word(im, kCustomChars + 2 * n);
            break;
        case kItemDtmf: {
            int32_t a = kDtmf + kDtmfSize * n;
            std::array<uint8_t, 12> packed{};
            Read(im, a + kDtmfName, name);
            Read(im, a + kDtmfDigits, packed);
            // The 12 stored bytes hold 24 digits, one per nibble.
            for (int32_t k = 0; k < 24; ++k) dtmfDigits[static_cast<size_t>(k)] = GetNibble(packed.data(), k);
            dtmfCount = im.GetByte(a + kDtmfDigitCount);
            break;
        }
        case kItemScanList: {
            int32_t a = kScanLists + kScanListSize * n;
            Read(im, a + kScanListName, name);
            Read(im, a + kScanBitmap, scanBitmap);
            scanMode = Bits(im, a + kScanMode, 0, 4);
            dispText = Bits(im, a + kScanMode, 7, 1);
            break;
        }
        case kItemCTone: {
            uint8_t word[4];
            // Four bytes: the receive tone in the first two, the transmit tone in the next two.
            im.GetBlock(kCTones + 4 * n, word, 4);
            rxTone = ToneSetting::Unpack(word);
            txTone = ToneSetting::Unpack(word + 2);
            break;
        }
        case kItem5ToneRx:
            Load5ToneRx(n);
            break;
        case kItem5ToneTx:
            Load5ToneTx(n);
            break;
        case kItemUserTone:
            // Encode frequencies take 2 bytes per tone; decode ranges take 4, the low word then
            // the high word.
            encodeFreq = Word(im, kUserToneEncode + 2 * n);
            decodeLow = Word(im, kUserToneDecode + 4 * n);
            decodeHigh = Word(im, kUserToneDecode + 4 * n + 2);
            break;
        case kItem2ToneCode:
            Load2Tone(n);
            break;
        case kItemBankOp:
            Read(im, kBankNames + kBankNameLength * n, name);
            break;
        default:
            break;
    }
}

void datItem::StoreItem(int kind, int32_t number) {
    // Only the kind falls back to the remembered one; the number is always the one passed.
    if (kind == kItemNone) kind = kind_;
    if (!RecordRangeOf(kind).Contains(number)) return;
    cmcEeprom& im = *image_;
    const int32_t n = number;
    switch (kind) {
        case kItemLmrChannel:
        case kItemPmrChannel:
            StoreChannel(kind == kItemPmrChannel, n);
            break;
        case kItemCustomChar:
            SetWord(im, kCustomChars + 2 * n, pattern);
            break;
        case kItemDtmf: {
            int32_t a = kDtmf + kDtmfSize * n;
            std::array<uint8_t, 12> packed{};
            // The packed array starts at zero and gets all 24 nibbles, so the 12 digit bytes are
            // rewritten whole.
            for (int32_t k = 0; k < 24; ++k) SetNibble(packed.data(), k, dtmfDigits[static_cast<size_t>(k)]);
            Write(im, a + kDtmfName, name);
            Write(im, a + kDtmfDigits, packed);
            im.SetByte(a + kDtmfDigitCount, dtmfCount);
            break;
        }
        case kItemScanList: {
            int32_t a = kScanLists + kScanListSize * n;
            Write(im, a + kScanListName, name);
            Write(im, a + kScanBitmap, scanBitmap);
            SetBits(im, a + kScanMode, 0, 4, scanMode);
            SetBits(im, a + kScanMode, 7, 1, dispText);
            break;
        }
        case kItemCTone: {
            uint8_t word[4];
            // The stored bytes are read first so that Pack starts from them and not from zeros.
            im.GetBlock(kCTones + 4 * n, word, 4);
            rxTone.Pack(word);
            txTone.Pack(word + 2);
            im.SetBlock(kCTones + 4 * n, word, 4);
            break;
        }
        case kItem5ToneRx:
            Store5ToneRx(n);
            break;
        case kItem5ToneTx:
            Store5ToneTx(n);
            break;
        case kItemUserTone:
            SetWord(im, kUserToneEncode + 2 * n, encodeFreq);
            SetWord(im, kUserToneDecode + 4 * n, decodeLow);
            SetWord(im, kUserToneDecode + 4 * n + 2, decodeHigh);
            break;
        case kItem2ToneCode:
            Store2Tone(n);
            break;
        case kItemBankOp:
            Write(im, kBankNames + kBankNameLength * n, name);
            break;
        default:
            break;
    }
}

void datItem::CommitItem() {
    // Reloading recomputes derived fields, such as in-use and the reference and trunking bits,
    // from what was actually written.
    StoreItem(kind_, number_);
    ReloadItem();
}

void datItem::ReloadItem() {
    LoadItem(kind_, number_);
}
