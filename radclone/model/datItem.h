#pragma once

#include <array>
#include <cstdint>

#include "radclone/model/ItemKind.h"
#include "radclone/model/ToneSetting.h"

class cmcEeprom;

// One numbered item of the image, unpacked: a channel, custom character, DTMF memory, scan
// list, CTone entry, 5-tone or 2-tone code, user tone or bank name. Only the fields of the
// loaded kind mean anything. Storing writes the item's own bytes and, for channels, the global
// bytes behind the derived fields (references A/B/C, bank trunking flag, scan-list membership);
// bits of those bytes that the record does not carry keep what the image held.
class datItem final {
public:
    // Channel bit groups, each field right-aligned.
    struct Opt1 {
        uint8_t dup = 0, dupEna = 0, nar = 0, compander = 0, tot = 0;
        uint8_t rfPower = 0;  // 2 bits
        uint8_t lockout = 0;  // 2 bits
        bool operator==(const Opt1&) const = default;
    };
    struct Opt2 {
        uint8_t autoReset = 0;  // LMR 1 bit, PMR 2 bits
        uint8_t log = 0;        // 4 bits
        uint8_t moni = 0;       // 4 bits, scattered over bytes 21..23 of the record
        bool operator==(const Opt2&) const = default;
    };
    struct Opt3 {
        uint8_t sel = 0;  // 2 bits
        uint8_t call = 0, ptt = 0, chMute = 0;
        uint8_t scramOn = 0;  // 2 bits
        bool operator==(const Opt3&) const = default;
    };
    struct LTone {
        uint8_t rptL = 0, stnL = 0, idL = 0;
        uint8_t pos = 0;  // 2 bits
        bool operator==(const LTone&) const = default;
    };
    // Options of the 17-byte code records (5-tone RX and 2-tone codes share the layout).
    struct CodeOptions {
        uint8_t aud = 0, scan = 0, beep = 0;
        uint8_t exo = 0, idDec = 0, autoTx = 0, stun = 0, bell = 0;
        uint8_t emerCancel = 0, beepRinger = 0, ringer = 0;
        bool operator==(const CodeOptions&) const = default;
    };

    // Channel attribute bits (attr).
    static constexpr uint8_t kAttrRefA = 0x01;  // reference A names this channel
    static constexpr uint8_t kAttrOffA = 0x02;  // reference A is disabled
    static constexpr uint8_t kAttrRefB = 0x04;
    static constexpr uint8_t kAttrOffB = 0x08;
    static constexpr uint8_t kAttrRefC = 0x10;
    static constexpr uint8_t kAttrOffC = 0x20;
    static constexpr uint8_t kAttrTrunking = 0x40;  // the channel's bank is a trunking bank
    static constexpr uint8_t kInUse = 0x01;         // flags bit 0

    explicit datItem(cmcEeprom& image) : image_(&image) {}

    cmcEeprom& Image() const { return *image_; }
    // Points the record at another image (a paste from the clipboard, a blank item).
    void SetImage(cmcEeprom& image) { image_ = &image; }
    int Kind() const { return kind_; }
    int32_t Number() const { return number_; }
    bool InUse() const { return (flags & kInUse) != 0; }

    // Clears the record, remembers kind and number and unpacks the item. A number outside
    // RecordRangeOf(kind) (channel 128, the new-channel row, among them) reads nothing and
    // leaves the record not in use.
    void LoadItem(int kind, int32_t number);
    // Packs the record back at kind (0 = the remembered kind) and number; nothing for a number
    // outside RecordRangeOf(kind).
    void StoreItem(int kind, int32_t number);
    // Store at the remembered place, then load again so that derived fields follow.
    void CommitItem();
    void ReloadItem();

    // Common.
    uint8_t flags = 0;
    uint8_t attr = 0;
    uint8_t inhibit = 0;  // bit 0 channel inhibit, bit 1 TX inhibit
    int32_t rxFreq = 0;   // Hz
    int32_t txFreq = 0;
    ToneSetting rxTone, txTone;
    std::array<uint8_t, 8> name{};
    uint8_t groupDigit = 0;  // the 5-tone group digit (global)

    // Channels.
    Opt1 opt1;
    uint8_t scan = 0;  // membership of scan lists 1, 2, 3 in bits 7, 6, 5
    uint8_t scanInc = 0;
    Opt2 opt2;
    Opt3 opt3;
    uint8_t scramCode = 0;
    uint8_t form = 0;  // PMR; LMR channels read 15
    uint8_t rptCode = 0, stnCode = 0, idCode = 0;
    LTone ltone;
    uint8_t twoToneCode = 0;  // LMR
    uint16_t rxCodeBits = 0;  // code 1 in the highest bit: PMR bit 7 (8 codes), LMR bit 9 (10 codes)

    // Custom characters.
    uint16_t pattern = 0;

    // DTMF memories. The count is as stored and may exceed 24 in a damaged image.
    std::array<uint8_t, 24> dtmfDigits{};
    uint8_t dtmfCount = 0;

    // Scan lists.
    std::array<uint8_t, 16> scanBitmap{};  // bit 7 of byte 0 = channel 0
    uint8_t scanMode = 0;
    uint8_t dispText = 0;

    // 5-tone codes (RX and TX) and 2-tone codes.
    std::array<uint8_t, 4> code{};  // 8 digits as nibbles
    uint8_t plusMask = 0;           // RX: bit 7 - j marks digit j as "+"
    uint8_t abc = 0;                // RX: 0..32
    CodeOptions codeOpt;
    uint8_t inputDigits = 0;  // TX: digits 1..7 in bits 7..1
    uint8_t update = 0, abcDec = 0, abcAud = 0;
    uint8_t sel = 0;  // TX: 1 = on

    // User tones, 0.1 Hz.
    uint16_t encodeFreq = 0, decodeLow = 0, decodeHigh = 0;

    // 2-tone codes.
    uint8_t groupCall = 0;
    uint8_t ans = 0;  // not 0 = on
    std::array<uint16_t, 2> rxFreq1st{}, rxFreq2nd{};
    uint8_t period1st = 0, period2nd = 0;
    uint16_t txFreq1st = 0, txFreq2nd = 0;  // 0.1 Hz
    uint8_t codeType = 15;                  // 15 = no code type

private:
    void LoadChannel(bool pmr, int32_t n);
    void StoreChannel(bool pmr, int32_t n);
    void LoadAttributes(int32_t n);
    void StoreAttributes(int32_t n);
    void Load5ToneRx(int32_t n);
    void Store5ToneRx(int32_t n);
    void Load5ToneTx(int32_t n);
    void Store5ToneTx(int32_t n);
    void Load2Tone(int32_t n);
    void Store2Tone(int32_t n);

    cmcEeprom* image_;
    int kind_ = kItemNone;
    int32_t number_ = 0;
};
