#include "FormFont.h"

#include "cmcCellParser.h"
#include "cmcGTex.h"

platform::Font FormFont(cmcGTex& overlay, const std::string& key) {
    cmcCellParser parser(overlay);
    cmcCellCapsule cell;
    parser.ParseCell(cell, overlay.GetText(key), nullptr, nullptr);
    return EffectiveFont(cell, nullptr);
}
