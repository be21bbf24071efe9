// The field codecs over the shipped PMR image: drawing a full bank sheet, and one commit with
// the data check that follows it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Dialogs.h"
#include "platform/TextMeasurer.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/model/indActiveCell.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellParser.h"
#include "radclone/sheet/cmcFCache.h"

namespace {

// Cell host for the benchmark rig; its only answer is the fixed model type below, given on every
// call.
class PmrHost final : public CellHost {
public:
    uint8_t ModelType() const override { return 1; }
};

// The shipped PMR image with all 128 channels in bank 0 and in use.
struct Rig {
    cmcGTex overlay;
    platform::StderrDialogs dialogs;
    cmcEeprom image;
    cmcFCache lists{overlay};
    PmrHost host;
    indActiveCell cells{overlay, lists, host};
    datSheetEnv env;
    platform::FixedWidthTextMeasurer measurer;
    std::unique_ptr<cuiSheet> sheet;

    Rig() {
        // The overlay file name is set before the clone file and the sheet are built from it.
        overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
        image.SetSize(model::kImageSize);
        cmcClnFile file(overlay, dialogs);
        // The image is prepared for the clone file before the load, so the load has an image of
        // kImageSize bytes to fill.
        model::PrepareCloneFile(file, &image);
        file.Load(std::string(RADCLONE_DATA) + "/Initial_Pmr.cln", nullptr);
        // Must come before Type(), because each typed value goes through cells.Codec into the
        // image set here.
        cells.SetImages(&image, nullptr);
        // These two bytes are written after the load, so they replace whatever the loaded file
        // held at those addresses.
        image.SetByte(400, 0);
        image.SetByte(401, 128);
        // Each frequency is typed as a user would type it. std::to_string of a double gives six
        // decimals: channel 0 gets "440.000000", channel 1 "440.012500", and channel 127
        // "441.587500".
        for (int ch = 0; ch < 128; ++ch) Type("CT_Mch", "CL_Mch_FreqR", ch, std::to_string(440 + ch * 0.0125));
        env.image = &image;
        env.pmrSelected = true;
        env.codec = cells.AsCodec();
        // Build lays out the rows and columns; RowCount and ColCount are read from that layout in
        // the draw benchmark.
        sheet = CreateSheet("[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", overlay, measurer, env);
        sheet->Build();
    }
    // Commits one value through the same text-entry path as the cell editor: a capsule naming
    // category, label and index, and a request of kind kEditorText.
    void Type(const char* category, const char* label, int32_t index, const std::string& text) {
        cmcCellCapsule capsule;
        capsule.category = ResolveCategory(category);
        capsule.label = ResolveLabel(label);
        capsule.index = index;
        cmcCellObj r;
        r.capsule = &capsule;
        r.inputKind = cmcCellObj::kEditorText;
        r.inputText = text;
        cells.Codec(r, false);
    }
};

void BM_DrawFullBankSheet(benchmark::State& state) {
    Rig rig;
    int64_t cells = 0;
    for (auto _ : state) {
        // Walks every cell of the built sheet once per iteration, by row and then by column.
        for (int32_t r = 0; r < rig.sheet->RowCount(); ++r) {
            for (int32_t c = 0; c < rig.sheet->ColCount(); ++c) {
                cmcCellObj request;
                request.capsule = &rig.sheet->CapsuleAt(c, r);
                // Cells without a label draw nothing through a codec, so they are skipped and left
                // out of the count.
                if (request.capsule->label == kNoLabel) continue;
                request.sheet = rig.sheet.get();
                rig.sheet->Codec(request, false);
                // Keeps the formatted text alive, so the codec call cannot be dropped as unused.
                benchmark::DoNotOptimize(request.outputText.data());
                ++cells;
            }
        }
    }
    // The count covers all iterations, so dividing by the iteration count gives the cells drawn in
    // one pass.
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawFullBankSheet)->Unit(benchmark::kMillisecond);

// A typed frequency, then what the deferred data check does: every check cell of the overlay's
// list parsed and evaluated.
void BM_CommitAndDataCheck(benchmark::State& state) {
    Rig rig;
    cmcCellParser parser(rig.overlay);
    int n = 0;
    for (auto _ : state) {
        // Alternates the two values, so every commit changes the stored frequency: n = 0 types
        // "146.52", n = 1 types "145.5", and so on.
        rig.Type("CT_Mch", "CL_Mch_FreqR", 5, n++ % 2 ? "145.5" : "146.52");
        // Reads the check list line by line until a line that begins with '#', which starts the
        // next overlay record.
        for (int line = 0;; ++line) {
            std::string text = rig.overlay.GetText("GI_WarningCheckList", line);
            if (!text.empty() && text[0] == '#') break;
            cmcCellCapsule capsule;
            // Each check line is parsed into a fresh capsule with no base cell and no counters,
            // then evaluated through the cell codec.
            parser.ParseCellText(capsule, text, nullptr, nullptr);
            cmcCellObj request;
            request.capsule = &capsule;
            rig.cells.Codec(request, false);
            benchmark::DoNotOptimize(request.status);
        }
    }
}
BENCHMARK(BM_CommitAndDataCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
