#include "radclone/model/SheetFactory.h"

#include "radclone/model/iuiSh_ChBank.h"
#include "radclone/model/iuiSh_Common.h"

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
