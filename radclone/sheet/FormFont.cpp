/*
 * Parses the overlay text stored under key as a single cell with no parent or counters, and
 * returns that cell's own font or the default font.
 */
#include "radclone/sheet/FormFont.h"

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/cmcCellParser.h"

platform::Font FormFont(cmcGTex& overlay, const std::string& key) {
    cmcCellParser parser(overlay);
    cmcCellCapsule cell;
    parser.ParseCell(cell, overlay.GetText(key), nullptr, nullptr);
    return EffectiveFont(cell, nullptr);
}
