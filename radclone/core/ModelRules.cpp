#include "radclone/core/ModelRules.h"

#include <cstring>

#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"

namespace model {

namespace {

std::string RightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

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
    file.SetMapRevisionCheck([](int revision) { return revision == kMapRevision; });
}

bool IsImageOfThisRadio(const cmcEeprom& image, const cmcEeprom& current, bool withSignature) {
    if (image.GetSize() < 0x0108 || !current.IsValidAddress(0x0108)) return false;
    if ((image.GetByte(0) << 8 | image.GetByte(1)) != 0x2622) return false;
    if (image.GetByte(2) != 1) return false;
    if (current.GetByte(0x0108) != 1) return false;
    if (withSignature) {
        static const char kSignature[] = "VEXA Inc";
        for (int i = 0; i < 8; ++i)
            if (image.GetByte(0x0100 + i) != static_cast<uint8_t>(kSignature[i])) return false;
    }
    return true;
}

bool IsNewerData(const cmcEeprom& image, bool lockoutOn) {
    return lockoutOn && image.IsValidAddress(0x1735) && image.GetByte(0x1735) > 1;
}

int OpenCloneFile(cmcClnFile& file, const std::string& path, cmcEeprom& scratch, const AddressRanges& coverage,
                  const OpenChecks& checks) {
    file.SetImage(&scratch);
    int code = file.Load(path, nullptr);
    if (code != cmcClnFile::kOk) return code;
    if (checks.isBadImage && checks.isBadImage(scratch))
        code = cmcClnFile::kData;
    else if (checks.isNewerData && checks.isNewerData(scratch))
        code = cmcClnFile::kNewer;
    else
        code = file.CheckCoverage(&coverage);
    file.ShowMessage(code);
    return code;
}

std::string CloneComment(const cmcEeprom& image) {
    return RightTrimmed(RightTrimmed(PrintableText(image, 0x01C0, 16)) + PrintableText(image, 0x01D0, 16));
}

std::string BankName(const cmcEeprom& image, int bank) {
    if (bank < 0 || bank >= kBanks) return {};
    return RightTrimmed(PrintableText(image, kBankNames + kBankNameLength * bank, kBankNameLength));
}

}  // namespace model
