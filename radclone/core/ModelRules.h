#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "protocol/AddressRange.h"

class cmcClnFile;
class cmcEeprom;

// The rules about whole images of this radio that both radclone and radclone-cli apply.
namespace model {

// Sets a clone file object up for this radio: image, model words, map revision (written and
// the only one accepted).
void PrepareCloneFile(cmcClnFile& file, cmcEeprom* image);

// The identity of an image of this radio. Byte 0x0108 is taken from current, the image the
// program is editing, not from image.
bool IsImageOfThisRadio(const cmcEeprom& image, const cmcEeprom& current, bool withSignature);
// Data newer than this program may edit (checked only when the lockout is on).
bool IsNewerData(const cmcEeprom& image, bool lockoutOn);

struct OpenChecks {
    std::function<bool(const cmcEeprom&)> isBadImage;
    std::function<bool(const cmcEeprom&)> isNewerData;
};
// Loads a clone file into scratch as File > Open does: the file checks, then the image identity
// (code 8), the newer-data lockout (code 9) and the coverage of the file ranges. Shows the
// message of a failure; returns the code.
int OpenCloneFile(cmcClnFile& file, const std::string& path, cmcEeprom& scratch, const AddressRanges& coverage,
                  const OpenChecks& checks);

// The model type an image was programmed for: 0 LMR, 1 PMR.
int ModelTypeOf(const cmcEeprom& image);

// The comment a saved clone file carries: the two clone comment texts, joined.
std::string CloneComment(const cmcEeprom& image);

// The bank's name as stored (8 characters, trailing spaces removed).
std::string BankName(const cmcEeprom& image, int bank);

// The blank programming of one model type, as the shipped initial images hold it: identity,
// signature and model type set, every text blank, every tone off, bank 0 holding all channels
// and none of them in use.
void MakeBlankImage(cmcEeprom& image, bool pmr);

}  // namespace model
