/*
 * Packs and unpacks 5-tone RX, 5-tone TX and 2-tone code records for datItem. 5-tone RX and 2-tone
 * codes both address records through RxRecord, so the same number reaches the same 17 bytes. Both
 * read the shared option table kCodeFields plus a table of their own. 2-tone codes from 1 up also
 * have frequencies, periods and a transmit part in separate global tables.
 */
#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/datItem.h"

using namespace imagebits;
using namespace memmap;

namespace {

// Record n starts n record sizes past the table base; TX records step by kTxCodeSize in the same
// way.
int32_t RxRecord(int32_t n) {
    return kRxCodes + kRxCodeSize * n;
}
int32_t TxRecord(int32_t n) {
    return kTxCodes + kTxCodeSize * n;
}

using Field = BitField<datItem>;

// Options of the 17-byte records that 5-tone RX and 2-tone codes share.
const Field kCodeFields[] = {
    {[](datItem& d) -> uint8_t& { return d.codeOpt.scan; }, 14, 4, 2},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.beep; }, 14, 0, 3},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.exo; }, 15, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.autoTx; }, 15, 5, 1},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.stun; }, 15, 3, 2},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.bell; }, 15, 0, 2},
};

// Fields that only 5-tone RX adds to the shared ones; plusMask and abc fill bytes 12 and 13 whole.
const Field k5ToneRxFields[] = {
    {[](datItem& d) -> uint8_t& { return d.plusMask; }, 12, 0, 8},
    {[](datItem& d) -> uint8_t& { return d.abc; }, 13, 0, 8},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.aud; }, 14, 6, 2},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.idDec; }, 15, 6, 1},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.emerCancel; }, 16, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.beepRinger; }, 16, 6, 1},
    {[](datItem& d) -> uint8_t& { return d.codeOpt.ringer; }, 16, 0, 4},
};

// For 2-tone codes, byte 0 holds the group call and byte 13 the answer setting, both as whole
// bytes.
const Field k2ToneFields[] = {
    {[](datItem& d) -> uint8_t& { return d.groupCall; }, 0, 0, 8},
    {[](datItem& d) -> uint8_t& { return d.ans; }, 13, 0, 8},
};

// Sel is stored inverted and has no entry here.
const Field k5ToneTxFields[] = {
    {[](datItem& d) -> uint8_t& { return d.inputDigits; }, 12, 1, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.update; }, 12, 0, 1},
    {[](datItem& d) -> uint8_t& { return d.abcDec; }, 13, 7, 1},
    {[](datItem& d) -> uint8_t& { return d.abcAud; }, 13, 6, 1},
};

}  // namespace

void datItem::Load5ToneRx(int32_t n) {
    const cmcEeprom& im = *image_;
    const int32_t r = RxRecord(n);
    // Digits and name are copied as whole byte arrays; the four code bytes hold 8 nibble digits.
    Read(im, r + kRxCodeDigits, code);
    Read(im, r + kRxCodeName, name);
    LoadFields(im, r, kCodeFields, *this);
    LoadFields(im, r, k5ToneRxFields, *this);
}

void datItem::Store5ToneRx(int32_t n) {
    cmcEeprom& im = *image_;
    const int32_t r = RxRecord(n);
    Write(im, r + kRxCodeDigits, code);
    Write(im, r + kRxCodeName, name);
    StoreFields(im, r, kCodeFields, *this);
    StoreFields(im, r, k5ToneRxFields, *this);
}

void datItem::Load5ToneTx(int32_t n) {
    const cmcEeprom& im = *image_;
    const int32_t r = TxRecord(n);
    Read(im, r + kTxCodeName, name);
    Read(im, r + kTxCodeDigits, code);
    LoadFields(im, r, k5ToneTxFields, *this);
    // Bit 4 of byte 13 is stored inverted: a stored 0 loads as sel 1.
    sel = Bits(im, r + 13, 4, 1) ^ 1;
}

void datItem::Store5ToneTx(int32_t n) {
    cmcEeprom& im = *image_;
    const int32_t r = TxRecord(n);
    Write(im, r + kTxCodeName, name);
    Write(im, r + kTxCodeDigits, code);
    StoreFields(im, r, k5ToneTxFields, *this);
    // sel 1 stores 0; any other value stores 1.
    SetBits(im, r + 13, 4, 1, sel == 0);
}

// Record 0 has no words outside its 17 bytes: where they would be lie the custom characters
// and channel 127.
void datItem::Load2Tone(int32_t n) {
    const cmcEeprom& im = *image_;
    const int32_t r = RxRecord(n);
    Read(im, r + kRxCodeName, name);
    LoadFields(im, r, kCodeFields, *this);
    LoadFields(im, r, k2ToneFields, *this);
    // For record 0 the early return leaves the extra fields at their defaults: frequencies and
    // periods 0, codeType 15.
    if (n < 1) return;
    // Eight bytes per code: two words for the first receive tone, then two for the second.
    rxFreq1st = {Word(im, k2ToneRxFreq + 8 * n), Word(im, k2ToneRxFreq + 8 * n + 2)};
    rxFreq2nd = {Word(im, k2ToneRxFreq + 8 * n + 4), Word(im, k2ToneRxFreq + 8 * n + 6)};
    // Two period bytes per code, the first tone's then the second's.
    period1st = im.GetByte(k2TonePeriods + 2 * n);
    period2nd = im.GetByte(k2TonePeriods + 2 * n + 1);
    // The transmit part of code n uses the TX-record stride from k2ToneTx.
    const int32_t t = k2ToneTx + kTxCodeSize * n;
    txFreq1st = Word(im, t + k2ToneTxFreq1);
    txFreq2nd = Word(im, t + k2ToneTxFreq2);
    codeType = Bits(im, t + k2ToneTxType, 0, 4);
}

void datItem::Store2Tone(int32_t n) {
    cmcEeprom& im = *image_;
    const int32_t r = RxRecord(n);
    Write(im, r + kRxCodeName, name);
    StoreFields(im, r, kCodeFields, *this);
    StoreFields(im, r, k2ToneFields, *this);
    // Record 0 writes nothing outside its 17 bytes, so the custom characters and channel 127 stay
    // untouched.
    if (n < 1) return;
    SetWord(im, k2ToneRxFreq + 8 * n, rxFreq1st[0]);
    SetWord(im, k2ToneRxFreq + 8 * n + 2, rxFreq1st[1]);
    SetWord(im, k2ToneRxFreq + 8 * n + 4, rxFreq2nd[0]);
    SetWord(im, k2ToneRxFreq + 8 * n + 6, rxFreq2nd[1]);
    im.SetByte(k2TonePeriods + 2 * n, period1st);
    im.SetByte(k2TonePeriods + 2 * n + 1, period2nd);
    const int32_t t = k2ToneTx + kTxCodeSize * n;
    SetWord(im, t + k2ToneTxFreq1, txFreq1st);
    SetWord(im, t + k2ToneTxFreq2, txFreq2nd);
    // Only the low 4 bits of the byte are written for the code type.
    SetBits(im, t + k2ToneTxType, 0, 4, codeType);
}
