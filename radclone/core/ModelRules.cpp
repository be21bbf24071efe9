/*
 * Checks, opens and builds images for this radio: identity and signature tests, a newer-data test,
 * loading a clone file into a scratch image under caller checks, reading blank-padded texts, and
 * filling a blank image. Texts are read byte by byte, with unprintable bytes turned into blanks,
 * and then right-trimmed.
 */
#include "radclone/core/ModelRules.h"

#include <cstring>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"

namespace model {

namespace {

// Only trailing blanks go; leading blanks stay.
std::string RightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The result always has length characters: a byte outside 32..126 becomes a blank, so bytes 'A',
// 0x00, 'B' give "A B".
std::string PrintableText(const cmcEeprom& image, int32_t address, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) {
        uint8_t b = image.GetByte(address + i);
        s.push_back(b >= 32 && b <= 126 ? static_cast<char>(b) : ' ');
    }
    return s;
}

}  // namespace

void PrepareCloneFile(cmcClnFile& file, cmcEeprom* image) {
    file.SetImage(image);
    file.SetModelWords(kModelWord1, kModelWord2);
    file.SetMapRevision(kMapRevision);
    // The map revision check accepts only kMapRevision.
    file.SetMapRevisionCheck([](int revision) { return revision == kMapRevision; });
}

bool IsImageOfThisRadio(const cmcEeprom& image, const cmcEeprom& current, bool withSignature) {
    using namespace memmap;
    // The image must reach kMapValid and current must hold that address. The valid flag is then
    // read from current, not from image, while the identity and signature come from image.
    if (image.GetSize() < kMapValid || !current.IsValidAddress(kMapValid)) return false;
    for (int i = 0; i < 3; ++i)
        if (image.GetByte(kIdentity + i) != kIdentityBytes[i]) return false;
    if (current.GetByte(kMapValid) != 1) return false;
    if (withSignature) {
        for (int i = 0; i < kSignatureLength; ++i)
            if (image.GetByte(kSignature + i) != static_cast<uint8_t>(kSignatureText[i])) return false;
    }
    return true;
}

bool IsNewerData(const cmcEeprom& image, bool lockoutOn) {
    // True only when lockout is on and the revision byte is present and above 1.
    return lockoutOn && image.IsValidAddress(memmap::kDataRevision) && image.GetByte(memmap::kDataRevision) > 1;
}

int OpenCloneFile(cmcClnFile& file, const std::string& path, cmcEeprom& scratch, const AddressRanges& coverage,
                  const OpenChecks& checks) {
    file.SetImage(&scratch);
    int code = file.Load(path, nullptr);
    // A failed load returns its code at once, with no ShowMessage.
    if (code != cmcClnFile::kOk) return code;
    // The order decides the code: a bad image gives kData before newer data can give kNewer, and
    // coverage is checked only when both pass. The resulting code, kOk included, goes to
    // ShowMessage.
    if (checks.isBadImage && checks.isBadImage(scratch))
        code = cmcClnFile::kData;
    else if (checks.isNewerData && checks.isNewerData(scratch))
        code = cmcClnFile::kNewer;
    else
        code = file.CheckCoverage(&coverage);
    file.ShowMessage(code);
    return code;
}

int ModelTypeOf(const cmcEeprom& image) {
    // Shift binds before &, so a byte of 0x10 gives 0x10 >> 4 & 1 = 1 (PMR) and 0x00 gives 0.
    return image.GetByte(memmap::kModelTypeByte) >> memmap::kModelTypeBitPosition & 1;
}

std::string CloneComment(const cmcEeprom& image) {
    using namespace memmap;
    // The first comment is trimmed before the join, so the two comments read as one text. "AB"
    // plus 14 blanks, followed by "CD" plus 14 blanks, gives "ABCD".
    return RightTrimmed(RightTrimmed(PrintableText(image, kComment1, kCommentLength)) +
                        PrintableText(image, kComment2, kCommentLength));
}

std::string BankName(const cmcEeprom& image, int bank) {
    using namespace memmap;
    // A bank outside 0..7 has an empty name.
    if (bank < 0 || bank >= kBanks) return {};
    return RightTrimmed(PrintableText(image, kBankNames + kBankNameLength * bank, kBankNameLength));
}

namespace {

void Blank(cmcEeprom& image, int32_t address, int length) {
    for (int i = 0; i < length; ++i) image.SetByte(address + i, memmap::kBlankText);
}

void ToneOff(cmcEeprom& image, int32_t address) {
    image.SetBlock(address, memmap::kToneOff, 2);
}

}  // namespace

void MakeBlankImage(cmcEeprom& image, bool pmr) {
    using namespace memmap;
    // The size is set before any byte is written, so every later address lies inside the image.
    image.SetSize(kImageSize);
    image.SetBlock(kIdentity, kIdentityBytes, 3);
    image.SetBlock(kSignature, reinterpret_cast<const uint8_t*>(kSignatureText), kSignatureLength);
    image.SetByte(kMapValid, 1);
    image.SetByte(kModelTypeByte, pmr ? kModelTypeBit : 0);
    Blank(image, kComment1, kCommentLength);
    Blank(image, kComment2, kCommentLength);
    image.SetByte(kDataRevision, 1);
    // The count is big-endian in the first bank's word: 128 becomes 0x00 and 0x80, which hands
    // every channel to bank 0.
    image.SetByte(kBankCounts, static_cast<uint8_t>(kChannelCount >> 8));
    image.SetByte(kBankCounts + 1, static_cast<uint8_t>(kChannelCount));
    for (int b = 0; b < kBanks; ++b) Blank(image, kBankNames + kBankNameLength * b, kBankNameLength);
    for (int n = 0; n < kChannelCount; ++n) {
        const int32_t ch = kChannels + kChannelSize * n;
        Blank(image, ch + kChannelName, 8);
        ToneOff(image, ch + kChannelTones);
        ToneOff(image, ch + kChannelTones + 2);
        image.SetByte(ch + kChannelScramblerCode, 1);  // codes run 1..255
        image.SetByte(ch + kChannelForm, 0x0F);        // no signalling form
    }
    for (int n = 0; n < kCToneCount; ++n) {
        ToneOff(image, kCTones + 4 * n);
        ToneOff(image, kCTones + 4 * n + 2);
    }
    for (int n = 0; n < kScanListCount; ++n) Blank(image, kScanLists + kScanListSize * n + kScanListName, 8);
    for (int n = 0; n < kDtmfCount; ++n) Blank(image, kDtmf + kDtmfSize * n + kDtmfName, 8);
    for (int n = 0; n < kTxCodeCount; ++n) Blank(image, kTxCodes + kTxCodeSize * n + kTxCodeName, 8);
    // Record 0 of the RX codes carries no name of its own.
    for (int n = 1; n < kRxCodeRecords; ++n) Blank(image, kRxCodes + kRxCodeSize * n + kRxCodeName, 8);
    Blank(image, kOpeningText, kOpeningTextLength);
}

}  // namespace model
