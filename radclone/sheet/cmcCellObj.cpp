/*
 * Clears the output and, for a labelled cell, writes the label number followed by " *Yet*", for
 * example "42 *Yet*"; the answer is always kNothing.
 */
#include "radclone/sheet/cmcCellObj.h"

#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcCellCapsule.h"

int PlaceholderCodec(cmcCellObj& request, bool) {
    request.outputText.clear();
    if (request.capsule && request.capsule->label != kNoLabel)
        request.outputText = std::to_string(request.capsule->label) + " *Yet*";
    return cmcCellObj::kNothing;
}
