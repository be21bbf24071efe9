// Any overlay, in memory and as a file, through the record store, the cell parser and the sheet
// layout. The first line is a sheet descriptor; the rest is the overlay, followed by a small sheet
// "S" and a cell model that the input may override (the first of two equal keys wins). An
// internal fault (a missing record, a layout past its bounds) is a refused input.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextMeasurer.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/SheetText.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellParser.h"
#include "radclone/sheet/datSheetEnv.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        lines.emplace_back(text.substr(0, lf));
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

const std::vector<std::string> kTail = {
    "#S_Style",       "(FixedCols=1)(FixedRows=1)(TitleString=T)",
    "#S_BasicCell",   "{(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)}",
    "#S_Cells",       "^-WH{CellModel_Head}Head|Two",
    "x{Flex0}|y",     "#CellModel_Head",
    "(Color=clGray)", "#End_Of_Ovl",
};

void ParseEveryLine(cmcGTex& overlay, const std::vector<std::string>& lines) {
    cmcCellParser parser(overlay);
    cmcCellCapsule basic;
    parser.ParseCell(basic, "{(Font=,,,-17,,,)}Basic", nullptr, nullptr);
    int32_t counters[kCounterCount] = {};
    for (const std::string& line : lines) {
        cmcCellCapsule cell;
        int cells = 0;
        for (std::string_view rest = line; !rest.empty(); ++cells) {
            const std::string_view next = parser.ParseCellText(cell, rest, &basic, counters);
            if (next.size() >= rest.size()) fuzzing::Finding("the cell parser does not move on");
            rest = next;
        }
        if (cells != cmcCellParser::CountCells(line)) fuzzing::Finding("cells counted and parsed differ");
    }
}

void LayOut(cmcGTex& overlay, const std::string& descriptor) {
    cmcEeprom image;
    image.SetSize(0x2000);
    datSheetEnv env;
    env.image = &image;
    platform::FixedWidthTextMeasurer measurer;
    for (const std::string& d : {descriptor, std::string("S"), std::string("[St_Common]S")}) {
        if (!SheetDescriptorProblem(d, overlay).empty()) continue;
        auto sheet = CreateSheet(d, overlay, measurer, env);
        sheet->Build();
        (void)SheetGridText(*sheet);
    }
}

template <typename F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const fuzzing::FatalFault&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    std::vector<std::string> lines = SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string descriptor = lines.empty() ? std::string() : lines.front();
    if (!lines.empty()) lines.erase(lines.begin());
    std::vector<std::string> overlayLines = lines;
    overlayLines.insert(overlayLines.end(), kTail.begin(), kTail.end());

    {
        cmcGTex overlay;
        overlay.SetLines(overlayLines);
        Guarded([&] { ParseEveryLine(overlay, lines); });
        Guarded([&] { LayOut(overlay, descriptor); });
    }
    // The same records from a file: the store's own line reader (CR LF, long lines, no last LF).
    static const std::string path = fuzzing::ScratchFile("fuzz.OVL");
    fuzzing::WriteScratch(path, data, size);
    cmcGTex file;
    file.SetFileName(path);
    if (!file.OpenProblem().empty()) return 0;
    for (const std::string& line : lines) {
        if (line.size() < 2 || line[0] != '#') continue;
        const std::string key =
            line.substr(1, line.find('\r') == std::string::npos ? std::string::npos : line.size() - 2);
        Guarded([&] {
            if (file.Contains(key)) (void)file.GetRecordText(key);
        });
    }
    return 0;
}
