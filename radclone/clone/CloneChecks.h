#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radclone/clone/dst_CDrv_Result.h"

class cmcEeprom;
class cmcGTex;

// The checks the main controller applies to the outcome of a clone information and a clone
// read, shared with radclone-cli so that both refuse the same radios and images.
namespace clonecheck {

// The radio's identity as the last clone information left it.
struct RadioIdentity {
    uint16_t modelWord = 0;
    uint16_t subWord = 0;
    std::vector<uint8_t> block;  // the first 52 bytes of the information block
};

// Information hook: model code, block length and the compatibility byte. Stores the identity
// once the model code matched; returns the result code (0, 11 or 14).
uint8_t CheckRadioInfo(const dst_CDrv_Result& result, uint16_t modelCode, RadioIdentity& identity);

// Read hook: the image identity (15) and, with the lockout on, data newer than this program (16).
// current is the image the program holds; its byte 0x0108 takes part in the identity check.
uint8_t CheckReadImage(const cmcEeprom& image, const cmcEeprom& current, bool lockoutNewer);

// Line 0 of GI_Sys_LockoutNewerData read as a decimal number, not 0.
bool LockoutNewerData(cmcGTex& overlay);

// A plain-text description of the identity, one item a line, from GI_Mess_CloneInfo_Summary.
std::string IdentitySummary(cmcGTex& overlay, const RadioIdentity& identity);

}  // namespace clonecheck
