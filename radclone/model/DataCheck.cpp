/*
 * Runs the data check over the overlay's check list. Each line is parsed as a cell and run through
 * the codec with a new request. The cell is counted as an error or a warning under its sheet name.
 */
#include "radclone/model/DataCheck.h"

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellParser.h"

DataCheckResult RunDataCheck(cmcGTex& overlay, const CellCodec& codec) {
    DataCheckResult result;
    cmcCellParser parser(overlay);
    for (int n = 0; n < kMaxCheckCells; ++n) {
        std::string line = overlay.GetText("GI_WarningCheckList", n);
        // A line starting with '#' ends the list early. An empty line still goes to the parser.
        if (!line.empty() && line[0] == '#') break;
        cmcCellCapsule capsule;
        parser.ParseCellText(capsule, line, nullptr, nullptr);
        // A line that parses to no label is skipped and counts nothing.
        if (capsule.label == kNoLabel) continue;
        cmcCellObj request;
        request.capsule = &capsule;
        codec(request, false);
        // The sheet is the capsule's subText when it has one, else its cell text.
        const std::string sheet = capsule.subText.value_or(capsule.CellText());
        // An error mark takes precedence, so a cell with both marks counts only as an error.
        if (request.Has(cmcCellObj::kErrorMark)) {
            ++result.errors;
            result.errorSheets.push_back(sheet);
        } else if (request.Has(cmcCellObj::kWarningMark)) {
            ++result.warnings;
            result.warningSheets.push_back(sheet);
        }
    }
    return result;
}
