// libFuzzer target: random keys, typed text and popup choices on random cells of the shipped
// sheets over a shipped image. Whatever arrives, only the bytes of the item the cell addresses
// may change (for global settings: one small run of bytes outside every item record).
//
// A cell that refuses what it was given says why and leaves the image byte for byte as it was.
// Text typed as Unicode goes through the one conversion to the radio's code page, which must
// give every byte back unchanged from its own Unicode text.
//
// Input: byte 0 picks the model type; then records of
//   cell (2 bytes) | operation (1 byte: 0 key, 1 typed text, 2 popup choice, 3 read,
//   4 Unicode text) | payload
// where a key is 1 byte (255 = double click), typed text is a length byte and that many bytes
// (taken as UTF-8 by operation 4), a choice is a list-label byte and a value byte.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/TextMeasurer.h"
#include "radclone/core/Cp1252.h"
#include "radclone/model/SheetFactory.h"
#include "tests/radclone/model/CodecRig.h"
#include "tests/radclone/model/ItemFootprint.h"

namespace {

struct Cell {
    int32_t category, label, index;
};

// Every bound cell of the shipped sheets of one model type.
std::vector<Cell> ShippedCells(testing_support::CodecRig& rig, bool pmr) {
    datSheetEnv env;
    env.image = &rig.image;
    env.pmrSelected = pmr;
    env.codec = rig.cells.AsCodec();
    platform::FixedWidthTextMeasurer measurer;
    std::vector<std::string> sheets = {"[St_Common]GI_Sheet_Common"};
    for (int bank = 0; bank < 8; ++bank)
        sheets.push_back(std::string("[St_ChBank]") + (pmr ? "GI_Sheet_Mch_Pmr" : "GI_Sheet_Mch_Lmr") + ",Bank " +
                         std::to_string(bank));
    std::vector<Cell> cells;
    for (const std::string& d : sheets) {
        auto sheet = CreateSheet(d, rig.overlay, measurer, env);
        sheet->Build();
        for (int32_t r = 0; r < sheet->RowCount(); ++r) {
            for (int32_t c = 0; c < sheet->ColCount(); ++c) {
                const cmcCellCapsule& k = sheet->CapsuleAt(c, r);
                if (k.label != kNoLabel && k.category != kNoCategory) cells.push_back({k.category, k.label, k.index});
            }
        }
    }
    // Cells of every item kind and the global codecs the shipped sheets do not show yet.
    const struct {
        const char* category;
        const char* label;
    } more[] = {{"CT_DTMF", "CL_Dtmf_Code"},
                {"CT_DTMF", "CL_Dtmf_Text"},
                {"CT_Scan", "CL_ScanList_Text"},
                {"CT_CTone", "CL_CTone_RX"},
                {"CT_CTone", "CL_CTone_TX"},
                {"CT_RX_Code", "CL_5TRx_RxCode"},
                {"CT_RX_Code", "CL_5TRx_Abc"},
                {"CT_TX_Code", "CL_5TTx_TxCode"},
                {"CT_TX_Code", "CL_5TTx_InputDigit"},
                {"CT_UserTone", "CL_UTone_Dec_Low"},
                {"CT_2Tone_Code", "CL_2TTx_Freq_1st"},
                {"CT_2Tone_Code", "CL_2T_RxFreq_2nd"},
                {"CT_BankOp", "CL_Mch_BankText"},
                {"CT_Null", "CL_5TRx_CompareDigit"},
                {"CT_Null", "CL_KDisp_Key_Conv_P1"},
                {"CT_Null", "CL_SetM_BeepLev"},
                {"CT_Null", "CL_Exp_DimIgsw"},
                {"CT_Null", "CL_KDisp_OpeningText"},
                {"CT_Null", "CL_USetM_RxFreq"},
                {"CT_Null", "CL_5TTx_SpTone_Group"},
                {"CT_Null", "CL_KDisp_Key_Conv_LeftUp"},
                {"CT_Null", "CL_KDisp_Key_SmTr_P2"},
                {"CT_Null", "CL_Exp_EpttFtsw_C"},
                {"CT_Null", "CL_Exp_EpttFtsw_S"},
                {"CT_CEdit", "CL_CEdit"},
                {"CT_Mch", "CL_Mch_Text"}};
    for (const auto& m : more) {
        for (int32_t index : {0, 1, 7}) cells.push_back({ResolveCategory(m.category), ResolveLabel(m.label), index});
    }
    return cells;
}

bool InItemRecord(int32_t a) {
    for (int kind = kItemCustomChar; kind <= kItemBankOp; ++kind) {
        ItemRange range = RecordRangeOf(kind);
        for (int32_t n = range.first; n <= range.last; ++n) {
            if (testing_support::Footprint(kind, n).count(a)) return true;
        }
    }
    return a >= 1210 && a < 1210 + 32 * 128;
}

struct Rig {
    testing_support::CodecRig rig;
    std::vector<Cell> cells;
    std::vector<uint8_t> start;
    explicit Rig(uint8_t model) : rig(model) {
        cells = ShippedCells(rig, model == 1);
        start = rig.Bytes();
    }
};

[[noreturn]] void Fail(const Cell& cell, int32_t address) {
    std::fprintf(stderr, "codec_fuzz: %s.%s[%d] changed byte %d outside its item\n", CategoryName(cell.category),
                 LabelName(cell.label), cell.index, address);
    std::abort();
}

void CheckChanges(const Cell& cell, uint8_t model, const std::vector<uint8_t>& before,
                  const std::vector<uint8_t>& after) {
    const int kind = ItemKindOf(cell.category, model);
    testing_support::BitMask allowed = testing_support::Footprint(kind, cell.index);
    if (kind == kItemBankOp) allowed[326] = 0xFF;  // the bank's trunking flag
    int32_t first = -1;
    for (size_t i = 0; i < after.size(); ++i) {
        const int32_t a = static_cast<int32_t>(i);
        uint8_t diff = before[i] ^ after[i];
        if (!diff) continue;
        if (kind != kItemNone && kind != kItem2ToneTxCommon) {
            auto it = allowed.find(a);
            if (it == allowed.end() || (diff & ~it->second)) Fail(cell, a);
            continue;
        }
        if (first < 0) first = a;
        if (a - first >= 16 || InItemRecord(a)) Fail(cell, a);
    }
}

// One byte per character; bytes read back from their own Unicode text unchanged.
void CheckConversion(const std::string& utf8) {
    int missing = -1;
    const std::string bytes = cp1252::FromUnicode(utf8, &missing);
    int back = -1;
    if (cp1252::FromUnicode(cp1252::ToUnicode(bytes), &back) != bytes || back != 0 || missing < 0 ||
        bytes.size() > utf8.size()) {
        std::fprintf(stderr, "codec_fuzz: the code page conversion does not read back\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig lmr(0), pmr(1);
    if (size < 1) return 0;
    Rig& r = data[0] & 1 ? pmr : lmr;
    const uint8_t model = data[0] & 1;
    r.rig.image.SetBlock(0, r.start.data(), static_cast<int32_t>(r.start.size()));
    size_t at = 1;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    for (int step = 0; at + 3 <= size && step < 64; ++step) {
        const uint16_t selector = static_cast<uint16_t>(next() << 8 | next());
        const Cell& cell = r.cells[selector % r.cells.size()];
        const char* category = CategoryName(cell.category);
        const char* label = LabelName(cell.label);
        const std::vector<uint8_t> before = r.rig.Bytes();
        const size_t said = r.rig.status.size();
        switch (next() % 5) {
            case 0: {
                uint8_t key = next();
                r.rig.Key(category, label, cell.index, key == 255 ? 256 : key);
                break;
            }
            case 1: {
                size_t length = next();
                std::string text;
                while (length-- > 0 && at < size) text.push_back(static_cast<char>(next()));
                r.rig.Type(category, label, cell.index, text);
                break;
            }
            case 2: {
                const char* lists[] = {"Flex0", "Flex1", "FlexDtcs", "FlexKeyOpt"};
                const char* list = lists[next() % 4];
                r.rig.Choose(category, label, cell.index, list, static_cast<int8_t>(next()));
                break;
            }
            case 3:
                r.rig.Show(category, label, cell.index);
                break;
            default: {
                size_t length = next();
                std::string utf8;
                while (length-- > 0 && at < size) utf8.push_back(static_cast<char>(next()));
                CheckConversion(utf8);
                r.rig.Type(category, label, cell.index, cp1252::FromUnicode(utf8));
                break;
            }
        }
        CheckChanges(cell, model, before, r.rig.Bytes());
        if (r.rig.status.size() > said && r.rig.Bytes() != before) {
            std::fprintf(stderr, "codec_fuzz: %s.%s[%d] refused (%s) but changed the image\n", category, label,
                         cell.index, r.rig.status.back().c_str());
            std::abort();
        }
    }
    return 0;
}
