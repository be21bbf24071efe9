/*
 * Splits a sheet descriptor of the form '[Class]RecordBase,Parameter' into its parts, checks a
 * typed descriptor against the overlay, and builds the matching sheet object.
 * SheetDescriptorProblem and CreateSheet both go through ParseSheetDescriptor, so they agree on
 * where the class, the record base and the parameter lie. CreateSheet checks nothing itself, so a
 * descriptor is meant to pass SheetDescriptorProblem before it is used.
 */
#include "radclone/model/SheetFactory.h"

#include "radclone/core/cmcGTex.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/iuiSh_ChBank.h"
#include "radclone/model/iuiSh_Common.h"

// Only the text before the first comma is searched for brackets. Example:
// '[St_ChBank]GI_Sheet_Ch,Bank 2' gives class St_ChBank, record base GI_Sheet_Ch and parameter
// 'Bank 2'. Without a ']' after the '[', the whole head, bracket included, becomes the record
// base.
datSheetDescriptor ParseSheetDescriptor(const std::string& descriptor) {
    datSheetDescriptor d;
    size_t comma = descriptor.find(',');
    std::string head = descriptor.substr(0, comma);
    if (comma != std::string::npos) d.parameter = descriptor.substr(comma + 1);
    size_t open = head.find('[');
    size_t close = open == std::string::npos ? std::string::npos : head.find(']', open);
    if (close == std::string::npos) {
        d.recordBase = head;
    } else {
        d.sheetClass = head.substr(open + 1, close - open - 1);
        d.recordBase = head.substr(close + 1);
    }
    return d;
}

std::string SheetDescriptorProblem(const std::string& descriptor, cmcGTex& overlay) {
    if (descriptor.empty()) return "the DESCRIPTOR is empty";
    const std::string head = descriptor.substr(0, descriptor.find(','));
    const size_t open = head.find('[');
    // A '[' anywhere but first, or one with no ']', is refused here; otherwise the parser would
    // keep it in the record base or drop the text before it.
    if (open != std::string::npos && (open != 0 || head.find(']') == std::string::npos))
        return "a sheet class is written first, in brackets: '[St_Common]GI_Sheet_Common'";
    const datSheetDescriptor d = ParseSheetDescriptor(descriptor);
    if (!d.sheetClass.empty() && d.sheetClass != "St_ChBank" && d.sheetClass != "St_Common")
        return "unknown sheet class '" + d.sheetClass + "' (known: St_ChBank, St_Common)";
    if (d.recordBase.empty()) return "the DESCRIPTOR names no sheet";
    int32_t bank = 0;
    if (d.sheetClass == "St_ChBank" && !iuiSh_ChBank::ParseBank(d.parameter, bank))
        return "a channel sheet names its bank: ',Bank N' with N from 0 to " + std::to_string(banktable::kBanks - 1);
    // A sheet counts as present only when all three of its records exist in the overlay.
    for (const char* part : {"_Style", "_BasicCell", "_Cells"}) {
        if (!overlay.Contains(d.recordBase + part)) return "the overlay has no sheet '" + d.recordBase + "'";
    }
    return {};
}

std::unique_ptr<cuiSheet> CreateSheet(const std::string& descriptor, cmcGTex& overlay,
                                      const platform::TextMeasurer& measurer, const datSheetEnv& env) {
    datSheetDescriptor d = ParseSheetDescriptor(descriptor);
    std::unique_ptr<cuiSheet> sheet;
    if (d.sheetClass == "St_ChBank") {
        sheet = std::make_unique<iuiSh_ChBank>(overlay, measurer, env);
    } else if (d.sheetClass == "St_Common") {
        sheet = std::make_unique<iuiSh_Common>(overlay, measurer, env);
    } else {
        sheet = std::make_unique<cuiSheet>(overlay, measurer, env);
    }
    sheet->SetDescriptor(descriptor);
    sheet->SetRecordBase(d.recordBase);
    sheet->SetParameter(d.parameter);
    return sheet;
}
