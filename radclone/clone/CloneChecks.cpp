/*
 * Checks what a clone read returned and formats the radio's identity. CheckRadioInfo validates the
 * info block and fills a RadioIdentity, CheckReadImage tests a read image against the current one,
 * and IdentitySummary builds the clone info text from the block's bytes through overlay templates.
 */
#include "radclone/clone/CloneChecks.h"

#include <cstdlib>

#include "protocol/CloneProtocol.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"

namespace clonecheck {

namespace {

// Printable ASCII from 32 to 126 is kept, other bytes become spaces, trailing spaces are dropped,
// and a range past the block's end stops there: the bytes 'A', 'B', 0, 0 give "AB".
std::string BlockText(const std::vector<uint8_t>& block, size_t from, size_t length) {
    std::string s;
    for (size_t i = from; i < from + length && i < block.size(); ++i) {
        uint8_t b = block[i];
        s.push_back(b >= 32 && b <= 126 ? static_cast<char>(b) : ' ');
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

uint8_t CheckRadioInfo(const dst_CDrv_Result& result, uint16_t modelCode, RadioIdentity& identity) {
    // The checks run in order, model word, block shape and compatibility flag, each failure
    // returning its wire status code.
    if (result.modelWord != modelCode) return clonewire::kWrongRadio;
    // The words are stored before the block is checked, so a result rejected below still leaves
    // them set.
    identity.modelWord = result.modelWord;
    identity.subWord = result.subWord;
    const std::vector<uint8_t>& block = result.info;
    // The first byte must equal the block's length and the block must hold at least
    // kInfoBlockLength bytes; only that many are kept.
    if (block.size() < clonewire::kInfoBlockLength || block[0] != block.size()) return clonewire::kWrongRadio;
    identity.block.assign(block.begin(), block.begin() + clonewire::kInfoBlockLength);
    // The identity is kept even when the radio is incompatible.
    if (block[clonewire::kInfoCompatibleByte] != 1) return clonewire::kIncompatible;
    return clonewire::kOk;
}

uint8_t CheckReadImage(const cmcEeprom& image, const cmcEeprom& current, bool lockoutNewer) {
    if (!model::IsImageOfThisRadio(image, current, true)) return clonewire::kBadImage;
    if (model::IsNewerData(image, lockoutNewer)) return clonewire::kNewerData;
    return clonewire::kOk;
}

bool LockoutNewerData(cmcGTex& overlay) {
    return std::strtol(overlay.GetText("GI_Sys_LockoutNewerData").c_str(), nullptr, 10) != 0;
}

std::string IdentitySummary(cmcGTex& overlay, const RadioIdentity& identity) {
    const std::vector<uint8_t>& b = identity.block;
    // Bytes past the block read as 0, so a short identity still formats.
    auto byteAt = [&b](size_t i) -> int64_t { return i < b.size() ? b[i] : 0; };
    const char* key = "GI_Mess_CloneInfo_Summary";
    // Bit 0 of byte 48 picks the line of the model text, whose leading spaces are then trimmed.
    std::string modelText = overlay.GetText("GI_AppInd_Model", static_cast<int>(byteAt(48) & 1));
    while (!modelText.empty() && modelText.front() == ' ') modelText.erase(0, 1);
    std::string text = FormatText(overlay.GetText(key, 0), {modelText});
    text += "\n" + FormatText(overlay.GetText(key, 1), {int64_t{identity.modelWord}, int64_t{identity.subWord}});
    // The revision byte is shown as two numbers, high nibble then low: 0x23 gives 2 and 3.
    text += "\n" + FormatText(overlay.GetText(key, 2),
                              {byteAt(clonewire::kInfoRevisionByte) >> 4, byteAt(clonewire::kInfoRevisionByte) & 0x0F});
    // Two 16-byte text fields follow, from offsets 2 and 18.
    text += "\n" + FormatText(overlay.GetText(key, 3), {BlockText(b, 2, 16)});
    text += "\n" + FormatText(overlay.GetText(key, 4), {BlockText(b, 18, 16)});
    return text;
}

}  // namespace clonecheck
