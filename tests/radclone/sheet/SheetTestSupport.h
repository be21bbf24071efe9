#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/TextMeasurer.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/datSheetEnv.h"

// Small in-memory overlays for sheet tests: records by key, with a basic cell of height -17
// (9 pixels per character and 17 per line with the fixed-width measurer).
struct SheetBench {
    using Records = std::map<std::string, std::vector<std::string>>;

    explicit SheetBench(const Records& records) {
        std::vector<std::string> lines;
        for (const auto& [key, body] : records) {
            lines.push_back("#" + key);
            lines.insert(lines.end(), body.begin(), body.end());
        }
        lines.push_back("#End_Of_Ovl");
        overlay.SetLines(std::move(lines));
        image.SetSize(0x2000);
        env.image = &image;
    }
    // A sheet with the record base "S" made from a cells record, a style line and a basic cell.
    static Records Sheet(std::vector<std::string> cells, std::string style = "(FixedCols=1)(FixedRows=1)",
                         std::string basic = "{(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)}") {
        return {{"S_Style", {std::move(style)}}, {"S_BasicCell", {std::move(basic)}}, {"S_Cells", std::move(cells)}};
    }
    std::unique_ptr<cuiSheet> Build(const std::string& descriptor = "S", int32_t printerDpi = 0) {
        auto sheet = CreateSheet(descriptor, overlay, measurer, env);
        sheet->SetPrinterResolution(printerDpi);
        sheet->Build();
        return sheet;
    }

    cmcGTex overlay;
    cmcEeprom image;
    datSheetEnv env;
    platform::FixedWidthTextMeasurer measurer;
};
