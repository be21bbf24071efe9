#pragma once

#include <cstdint>

// Where everything lives in the VR-6600LX's EEPROM image: every address, record layout and bit
// position the programs use is named here, once. Multi-byte numbers are big-endian.
namespace memmap {

// --- the image -----------------------------------------------------------------------------
inline constexpr int32_t kEepromSize = 0x2000;
inline constexpr int32_t kMapSize = 0x17C6;
inline constexpr int32_t kLastClonedAddress = 0x1DFF;

// --- identity and factory data ---------------------------------------------------------------
// Bytes 0..2 identify the radio's memory layout.
inline constexpr int32_t kIdentity = 0x0000;
inline constexpr uint8_t kIdentityBytes[3] = {0x26, 0x22, 0x01};
// The factory signature, "VEXA Inc" (8 characters, no terminator).
inline constexpr int32_t kSignature = 0x0100;
inline constexpr char kSignatureText[] = "VEXA Inc";
inline constexpr int kSignatureLength = 8;
// Must hold 1 in the image a program edits.
inline constexpr int32_t kMapValid = 0x0108;
// Firmware-dependent blocks a clone write may replace.
inline constexpr int32_t kFirmwareBlockFirst = 0x006C;
inline constexpr int32_t kFirmwareBlockLast = 0x0074;
inline constexpr int32_t kFirmwareTableFirst = 0x1745;
inline constexpr int32_t kFirmwareTableLast = 0x17C4;
// The data revision: above 1 means data newer than this program.
inline constexpr int32_t kDataRevision = 0x1735;
// Clone comments: two texts of 16 characters.
inline constexpr int32_t kComment1 = 0x01C0;
inline constexpr int32_t kComment2 = 0x01D0;
inline constexpr int kCommentLength = 16;

// Factory data the programs never edit: taken from the initial image on every save and write.
inline constexpr int32_t kFactoryIdentityLast = 0x0003;
inline constexpr int32_t kFactoryData = 0x0008;
inline constexpr int32_t kFactoryDataLast = 0x000A;
// Bit 0: the write preparation is off for this radio in maker mode.
inline constexpr int32_t kFactoryFlags = 0x000B;
inline constexpr int32_t kFactory0115 = 0x0115;
inline constexpr int32_t kFactory0118 = 0x0118;
inline constexpr int32_t kFactory0254 = 0x0254;  // and 0x0255
inline constexpr int32_t kReserved0490 = 0x0490;
inline constexpr int kReserved0490Length = 42;
inline constexpr int32_t kDataRevisionMinor = 0x1736;
// The power-on selections the radio derives from the data: first usable channel, scan list and
// DTMF memory, and per bank the position of its first usable channel.
inline constexpr int32_t kPowerOnChannel = 0x0116;
inline constexpr int32_t kPowerOnScanList = 0x0119;
inline constexpr int32_t kPowerOnDtmf = 0x011A;
inline constexpr int32_t kBankStartPositions = 0x0120;
// Flags the radio reads instead of scanning the key and text settings itself.
inline constexpr int32_t kDerivedFlags0152 = 0x0152;
inline constexpr int32_t kDerivedFlags0154 = 0x0154;

// --- global settings -----------------------------------------------------------------------
// The model type the image was programmed for: this bit set means PMR.
inline constexpr int32_t kModelTypeByte = 0x0151;
inline constexpr int kModelTypeBitPosition = 4;
inline constexpr uint8_t kModelTypeBit = 1 << kModelTypeBitPosition;
inline constexpr int32_t kGroupDigit = 333;
// Channel references A, B and C, each with an enable bit.
inline constexpr int32_t kRefC = 328;
inline constexpr int32_t kRefA = 329;
inline constexpr int32_t kRefB = 330;
inline constexpr int32_t kRefCEnable = 338;
inline constexpr int kRefCEnableBit = 5;
inline constexpr int kRefABEnableBit = 4;  // in kRefAEnable and kRefBEnable
inline constexpr int32_t kOpeningText = 5949;
inline constexpr int kOpeningTextLength = 8;

// --- global setting bytes ----------------------------------------------------------------------
inline constexpr int32_t kMakerCtcssAttack = 32;
inline constexpr int32_t kMakerCtcssRelease = 33;
inline constexpr int32_t kMakerCtcssPs = 34;
inline constexpr int32_t kSetModeBeep = 273;  // bit 7 beep on, bit 6 and bits 3..0 beep level
inline constexpr int32_t kSetModeSqlLevel = 274;
inline constexpr int32_t kSetModeAfMinLevel = 275;
inline constexpr int32_t kSetModeMicGain = 276;
inline constexpr int32_t kSetModeStnCode = 283;
inline constexpr int32_t kSetModeIdCode = 284;
inline constexpr int32_t kSetModeSelCall = 285;
inline constexpr int32_t kSetModeDisplay = 286;
inline constexpr int32_t kSetModePower = 287;
inline constexpr int32_t kUserPassword = 304;    // 4 digits as nibbles
inline constexpr int32_t kDealerPasscode = 306;  // 6 digits as nibbles
inline constexpr int kUserPasswordDigits = 4;
inline constexpr int kDealerPasscodeDigits = 6;
inline constexpr int32_t kScrambler = 309;
inline constexpr int32_t kUserSetEnables = 320;  // 32 enable bits, bit k = bit 7 - k % 8 of byte k / 8
inline constexpr int32_t kOptions337 = 337;
inline constexpr int32_t kOptions338 = 338;
inline constexpr int32_t kOptions339 = 339;
inline constexpr int32_t kOptions340 = 340;
inline constexpr int32_t kOptions341 = 341;
// Bits 5, 6, 7: /H (set) or /L of the key functions 0 and 3, 1 and 4, 2 and 5; bits 1, 2, 3 tell the
// radio that a key uses that pair.
inline constexpr int32_t kKeyOptions = 342;
inline constexpr int32_t kOptions343 = 343;
inline constexpr int32_t kDispDigits = 331;
inline constexpr int32_t kCompareDigits = 332;
inline constexpr int32_t kCompareDigitsTP = 390;
inline constexpr int32_t kRepeatDigit = 334;
inline constexpr int32_t kLink2Digit = 335;
// Key assignments: conventional keys LeftUp, LeftDn, P0..P3, then the external PTT / foot switch.
inline constexpr int32_t kConvKeys = 376;
inline constexpr int32_t kConvExtPtt = 382;
inline constexpr int32_t kTrunkKeys = 383;
inline constexpr int32_t kTrunkExtPtt = 389;
// A key byte holds its function 0..15; functions 0..5 have the /H or /L option, 15 is "none".
inline constexpr uint8_t kKeyLastWithOption = 5;
inline constexpr uint8_t kKeyNone = 15;
inline constexpr int KeyOptionBit(int function) {
    return 5 + function % 3;
}

// Timer bytes, one byte each.
inline constexpr int32_t kTimerScanFast = 344;
inline constexpr int32_t kTimerScanSlow = 345;
inline constexpr int32_t kTimerReverseBurst = 346;
inline constexpr int32_t kTimerLinkR = 347;
inline constexpr int32_t kTimerLink1 = 348;
inline constexpr int32_t kTimerLink2 = 349;
inline constexpr int32_t kTimerLinkA = 350;
inline constexpr int32_t kTimerLongTone = 351;
inline constexpr int32_t kTimerLeadOutDelay = 352;
inline constexpr int32_t kTimerDtmf = 353;
inline constexpr int32_t kTimerDtmfFirst = 354;
inline constexpr int32_t kTimerDtmfMark = 355;
inline constexpr int32_t kTimerGroup = 356;
inline constexpr int32_t kTimerScanStop = 357;
inline constexpr int32_t kTimerScanResume = 358;
inline constexpr int32_t kTimerIdDecode = 359;
inline constexpr int32_t kTimerAbcDec = 360;
inline constexpr int32_t kTimerEmerSwOn = 361;
inline constexpr int32_t kTimerEmerSwOff = 362;
inline constexpr int32_t kTimerEmerStartRepeat = 363;
inline constexpr int32_t kTimerTot = 364;
inline constexpr int32_t kTimerTotPenalty = 365;
inline constexpr int32_t kTimerLockoutPenalty = 366;
inline constexpr int32_t kTimerAutoResetA = 368;
inline constexpr int32_t kTimerAutoResetB = 369;
inline constexpr int32_t kTimerInactive = 370;
inline constexpr int32_t kTimerAutoTx = 371;
inline constexpr int32_t kTimerExo = 372;
inline constexpr int32_t kTimerRxExoDelay = 373;
inline constexpr int32_t kTimerExPttDelay = 374;
inline constexpr int32_t kTimerLongToneTP = 391;
inline constexpr int32_t kTimerLinkRTP = 392;
inline constexpr int32_t kTimerLink2TP = 393;

// The radio's identity block as the last clone connection reported it (not image addresses).
namespace identity {
inline constexpr int kSize = 52;
inline constexpr int kComment1 = 2;
inline constexpr int kComment2 = 18;
inline constexpr int kCommentLength = 16;
inline constexpr int kRevision = 34;
inline constexpr int kOptionType = 45;
inline constexpr int kOptions = 46;
inline constexpr int kModel = 48;
inline constexpr uint8_t kModelNoWritePreparation = 0x02;  // in kModel
inline constexpr int kStatus = 49;
}  // namespace identity

// --- banks ---------------------------------------------------------------------------------
// 8 banks share the 128 channels in order; each bank's channel count is a 16-bit number.
inline constexpr int kBanks = 8;
inline constexpr int32_t kBankCounts = 400;
// Bit (7 - bank): the bank is a trunking bank.
inline constexpr int32_t kBankTrunking = 326;
inline constexpr int32_t kBankNames = 640;
inline constexpr int kBankNameLength = 8;

// --- numbered records ------------------------------------------------------------------------
// Memory channels: 32-byte records.
inline constexpr int kChannelCount = 128;
inline constexpr int32_t kChannels = 1210;
inline constexpr int32_t kChannelSize = 32;
inline constexpr int32_t kNoChannel = 128;  // the new-channel row: never loaded or stored
inline constexpr int32_t kChannelName = 0;  // 8 characters
// The radio shows only the last five characters of a channel's name.
inline constexpr int32_t kChannelShownName = 3;
inline constexpr int kChannelShownNameLength = 5;
inline constexpr int32_t kChannelRx = 8;      // RX frequency in Hz; bit 31 inhibits
inline constexpr int32_t kChannelTx = 12;     // TX frequency in Hz; bit 31 inhibits
inline constexpr int32_t kChannelTones = 16;  // RX tone word, TX tone word
inline constexpr int32_t kChannelOptions = 20;
inline constexpr int kChannelNamedBit = 5;  // in kChannelOptions: the channel has a name
inline constexpr int32_t kChannelScramblerCode = 25;
inline constexpr int32_t kChannelForm = 26;          // PMR: signalling form in the low nibble
inline constexpr int32_t kChannelRepeaterCode = 27;  // PMR: bit 7 its L flag
inline constexpr int32_t kChannelIdCode = 29;        // PMR: bit 7 its L flag
inline constexpr int32_t kChannelRxCodes = 30;
inline constexpr int32_t kMaxFrequency = 799999950;

inline constexpr int32_t kCustomChars = 480;  // 16-bit patterns
inline constexpr int32_t k2ToneRxFreq = 504;  // 8 bytes a code
inline constexpr int32_t kUserToneEncode = 512;
inline constexpr int32_t kUserToneDecode = 540;
inline constexpr int32_t k2TonePeriods = 610;   // 2 bytes a code
inline constexpr int32_t kCTones = 704;         // RX and TX tone words
inline constexpr int32_t k2ToneTxFreqWord = 0;  // of the two words of a 2-tone RX tone: the frequency in 0.1 Hz
inline constexpr int kCToneCount = 9;

inline constexpr int32_t kScanLists = 740;
inline constexpr int32_t kScanListSize = 26;
inline constexpr int kScanListCount = 10;
inline constexpr int32_t kScanListName = 0;
inline constexpr int32_t kScanBitmap = 8;  // one bit a channel
inline constexpr int32_t kScanMode = 24;
// The enables of channel references A and B live in the mode bytes of scan lists 1 and 2.
inline constexpr int32_t kRefAEnable = kScanLists + 1 * kScanListSize + kScanMode;
inline constexpr int32_t kRefBEnable = kScanLists + 2 * kScanListSize + kScanMode;

inline constexpr int32_t kDtmf = 1000;
inline constexpr int32_t kDtmfSize = 21;
inline constexpr int kDtmfCount = 8;
inline constexpr int32_t kDtmfName = 0;
inline constexpr int32_t kDtmfDigits = 8;  // 24 digits as nibbles, first in the high nibble
inline constexpr int32_t kDtmfDigitCount = 20;

// 5-tone TX codes (and the 2-tone TX words in the same stride).
inline constexpr int32_t k2ToneTx = 5292;
inline constexpr int32_t kTxCodes = 5306;
inline constexpr int32_t kTxCodeSize = 14;
inline constexpr int kTxCodeCount = 32;
inline constexpr int32_t kTxCodeName = 0;
inline constexpr int32_t kTxCodeDigits = 8;
inline constexpr int32_t k2ToneTxFreq1 = 8;
inline constexpr int32_t k2ToneTxFreq2 = 10;
inline constexpr int32_t k2ToneTxType = 12;

// 5-tone RX and 2-tone codes: 17-byte records 0..10.
inline constexpr int32_t kRxCodes = 5754;
inline constexpr int32_t kRxCodeSize = 17;
inline constexpr int32_t kRxCodeRecords = 11;
inline constexpr int32_t kRxCodeDigits = 0;
inline constexpr int32_t kRxCodeName = 4;
inline constexpr int32_t kRxCodeBeep = 14;    // bits 2..0
inline constexpr int32_t kRxCodeRinger = 16;  // bit 6: beep ringer

// Every text field of the image is space-padded, never zero-padded.
inline constexpr uint8_t kBlankText = ' ';
// A tone word that means "no tone".
inline constexpr uint8_t kToneOff[2] = {0x80, 0x00};

}  // namespace memmap
