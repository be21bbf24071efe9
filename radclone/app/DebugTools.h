#pragma once

#include <string>
#include <vector>

#include "radclone/sheet/cmcCellObj.h"

class cmcEeprom;

// The logic of the debug windows, without the windows: the lines of the image compare and the
// cells of the EEPROM sheet.
namespace debugtools {

// "%04X : %02X -> %02X" for every address whose byte differs, in address order; the single line
// "Not match size !" when the images differ in size.
std::vector<std::string> CompareLines(const cmcEeprom& base, const cmcEeprom& current);

// The codec of the EEPROM sheet (GI_Sheet_EeDebugWin): CL_EeDebugWin_Adr shows the address of its
// row (index x 16), CL_EeDebugWin_0.._F the bytes of that row as "%02X"; rows past the image show
// nothing. Keys change nothing.
CellCodec EepromCodec(const cmcEeprom& image);
std::string EepromCellText(const cmcEeprom& image, int32_t label, int32_t row);

// One debug line about a change of the image: the first and last address that changed and how
// many bytes did; empty when nothing changed.
std::string ChangeLine(const std::vector<uint8_t>& before, const cmcEeprom& after);

}  // namespace debugtools
