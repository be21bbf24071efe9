#include "ImageBits.h"
#include "cmcEeprom.h"
#include "datItem.h"

using namespace imagebits;
using namespace itemmap;

namespace {

int32_t RxRecord(int32_t n) {
    return kRxCodes + kRxCodeSize * n;
}
int32_t TxRecord(int32_t n) {
    return kTxCodes + kTxCodeSize * n;
}

}  // namespace

// Bytes 14..16 of a 17-byte code record. 2-tone codes carry only the bits both kinds share.
void datItem::LoadCodeOptions(int32_t r, bool withRxOnlyBits) {
    const cmcEeprom& im = *image_;
    codeOpt.scan = Bits(im, r + 14, 4, 2);
    codeOpt.beep = Bits(im, r + 14, 0, 3);
    codeOpt.exo = Bits(im, r + 15, 7, 1);
    codeOpt.autoTx = Bits(im, r + 15, 5, 1);
    codeOpt.stun = Bits(im, r + 15, 3, 2);
    codeOpt.bell = Bits(im, r + 15, 0, 2);
    if (!withRxOnlyBits) return;
    codeOpt.aud = Bits(im, r + 14, 6, 2);
    codeOpt.idDec = Bits(im, r + 15, 6, 1);
    codeOpt.emerCancel = Bits(im, r + 16, 7, 1);
    codeOpt.beepRinger = Bits(im, r + 16, 6, 1);
    codeOpt.ringer = Bits(im, r + 16, 0, 4);
}

void datItem::StoreCodeOptions(int32_t r, bool withRxOnlyBits) const {
    cmcEeprom& im = *image_;
    SetBits(im, r + 14, 4, 2, codeOpt.scan);
    SetBits(im, r + 14, 0, 3, codeOpt.beep);
    SetBits(im, r + 15, 7, 1, codeOpt.exo);
    SetBits(im, r + 15, 5, 1, codeOpt.autoTx);
    SetBits(im, r + 15, 3, 2, codeOpt.stun);
    SetBits(im, r + 15, 0, 2, codeOpt.bell);
    if (!withRxOnlyBits) return;
    SetBits(im, r + 14, 6, 2, codeOpt.aud);
    SetBits(im, r + 15, 6, 1, codeOpt.idDec);
    SetBits(im, r + 16, 7, 1, codeOpt.emerCancel);
    SetBits(im, r + 16, 6, 1, codeOpt.beepRinger);
    SetBits(im, r + 16, 0, 4, codeOpt.ringer);
}

void datItem::Load5ToneRx(int32_t n) {
    const cmcEeprom& im = *image_;
    const int32_t r = RxRecord(n);
    Read(im, r, code);
    Read(im, r + 4, name);
    plusMask = im.GetByte(r + 12);
    abc = im.GetByte(r + 13);
    LoadCodeOptions(r, true);
}

void datItem::Store5ToneRx(int32_t n) const {
    cmcEeprom& im = *image_;
    const int32_t r = RxRecord(n);
    Write(im, r, code);
    Write(im, r + 4, name);
    im.SetByte(r + 12, plusMask);
    im.SetByte(r + 13, abc);
    StoreCodeOptions(r, true);
}

void datItem::Load5ToneTx(int32_t n) {
    const cmcEeprom& im = *image_;
    const int32_t r = TxRecord(n);
    Read(im, r, name);
    Read(im, r + 8, code);
    inputDigits = static_cast<uint8_t>(im.GetByte(r + 12) & 0xFE);
    update = Bits(im, r + 12, 0, 1);
    abcDec = Bits(im, r + 13, 7, 1);
    abcAud = Bits(im, r + 13, 6, 1);
    sel = Bits(im, r + 13, 4, 1) ^ 1;
}

void datItem::Store5ToneTx(int32_t n) const {
    cmcEeprom& im = *image_;
    const int32_t r = TxRecord(n);
    Write(im, r, name);
    Write(im, r + 8, code);
    im.SetByte(r + 12, static_cast<uint8_t>((inputDigits & 0xFE) | (update & 1)));
    SetBits(im, r + 13, 7, 1, abcDec);
    SetBits(im, r + 13, 6, 1, abcAud);
    SetBits(im, r + 13, 4, 1, sel == 0);
}

// Record 0 has no words outside its 17 bytes: where they would be lie the custom characters
// and channel 127.
void datItem::Load2Tone(int32_t n) {
    const cmcEeprom& im = *image_;
    const int32_t r = RxRecord(n);
    groupCall = im.GetByte(r);
    Read(im, r + 4, name);
    ans = im.GetByte(r + 13);
    LoadCodeOptions(r, false);
    if (n < 1) return;
    rxFreq1st = {Word(im, k2ToneRxFreq + 8 * n), Word(im, k2ToneRxFreq + 8 * n + 2)};
    rxFreq2nd = {Word(im, k2ToneRxFreq + 8 * n + 4), Word(im, k2ToneRxFreq + 8 * n + 6)};
    period1st = im.GetByte(k2TonePeriods + 2 * n);
    period2nd = im.GetByte(k2TonePeriods + 2 * n + 1);
    const int32_t t = k2ToneTx + kTxCodeSize * n;
    txFreq1st = Word(im, t + 8);
    txFreq2nd = Word(im, t + 10);
    codeType = Bits(im, t + 12, 0, 4);
}

void datItem::Store2Tone(int32_t n) const {
    cmcEeprom& im = *image_;
    const int32_t r = RxRecord(n);
    im.SetByte(r, groupCall);
    Write(im, r + 4, name);
    im.SetByte(r + 13, ans);
    StoreCodeOptions(r, false);
    if (n < 1) return;
    SetWord(im, k2ToneRxFreq + 8 * n, rxFreq1st[0]);
    SetWord(im, k2ToneRxFreq + 8 * n + 2, rxFreq1st[1]);
    SetWord(im, k2ToneRxFreq + 8 * n + 4, rxFreq2nd[0]);
    SetWord(im, k2ToneRxFreq + 8 * n + 6, rxFreq2nd[1]);
    im.SetByte(k2TonePeriods + 2 * n, period1st);
    im.SetByte(k2TonePeriods + 2 * n + 1, period2nd);
    const int32_t t = k2ToneTx + kTxCodeSize * n;
    SetWord(im, t + 8, txFreq1st);
    SetWord(im, t + 10, txFreq2nd);
    SetBits(im, t + 12, 0, 4, codeType);
}
