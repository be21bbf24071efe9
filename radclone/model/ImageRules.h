#pragma once

#include <cstdint>
#include <vector>

class cmcEeprom;

// What the radio derives from its data, recomputed before an image is saved, after it is opened
// or read, and on the copy a clone write sends. The template is the blank programming of the
// image's model type: factory fields come from it, while every value a cell lets the user edit
// stays as the image holds it.
namespace imagerules {

void PrepareImage(cmcEeprom& image, const cmcEeprom& tmpl, bool pmr);

// Whether the write preparation runs for this radio: in maker mode the image's own factory flag
// decides, otherwise the identity the radio reported (empty before a connection: it runs).
bool WritePreparationApplies(const cmcEeprom& image, bool maker, const std::vector<uint8_t>& identity);

// A channel whose receive or transmit frequency lies on neither the 5 kHz nor the 6.25 kHz raster
// would be refused by the radio: in the copy sent it becomes the template's blank channel, not
// in use, keeping its attribute bits. Runs only when WritePreparationApplies.
void PrepareImageForWrite(cmcEeprom& image, const cmcEeprom& tmpl, bool pmr, bool maker,
                          const std::vector<uint8_t>& identity);

}  // namespace imagerules
