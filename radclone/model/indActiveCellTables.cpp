/*
 * Adds the handlers for the item tables and for the global settings at fixed image addresses. The
 * item tables cover banks, DTMF memories, scan lists, 5-tone and 2-tone codes, and user tones.
 * Item cells edit fields of the datItem that Serve loads and later commits. Global cells read and
 * write image bits directly through Global, GlobalSplit and the local field builders, and are
 * declared in tables of label, address and bit position. Bank size and layout changes go through
 * the host, which moves the channels itself, so those handlers return 0 and nothing is committed
 * for them.
 */
#include <string_view>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/CellHandlers.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/DigitCodec.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/ListCodec.h"
#include "radclone/model/NumberCodec.h"
#include "radclone/model/TextCodec.h"
#include "radclone/model/datCh.h"
#include "radclone/model/datItem.h"
#include "radclone/model/indActiveCell.h"

using namespace cellhandlers;
using namespace memmap;
using codectext::Format;

namespace {

constexpr char kOnOff[] = "GI_Sheet_Sel_Misc_OnOff";

// Names are display texts: shown as the radio's segment characters.
Handler NameCell() {
    // Every name cell shares the segment-text name codec, applied to the item loaded for the
    // cell's kind.
    return SegTextName();
}

Handler CodeCell(bool rx) {
    return [rx](Ctx& c) {
        // rx picks the receive form of the code for both the edit and the display. The code, its
        // plus mask and its group digit are edited together.
        int changed = DigitCodec::EditCode(c.call, c.item.code, c.item.plusMask, c.item.groupDigit, rx);
        if (!c.call.EditorOpened())
            c.call.r.outputText = DigitCodec::CodeDisplay(c.item.code, c.item.plusMask, c.item.groupDigit, rx);
        return changed;
    };
}

// Decode low above decode high marks both cells of the user tone.
void MarkUserTone(Ctx& c) {
    // Only sets the warning mark, never clears it; Codec clears both marks at the start of each
    // request.
    if (c.item.decodeLow > c.item.decodeHigh) c.call.r.Set(cmcCellObj::kWarningMark, true);
}

int32_t UsedInBankCell(const cmcEeprom& image, int32_t b) {
    // Bank indexes past the last bank give totals: kBanks shows the channels used in all banks,
    // and kBanks + 1 the channels still free.
    if (b == banktable::kBanks) return banktable::UsedAll(image);
    if (b == banktable::kBanks + 1) return banktable::kChannels - banktable::UsedAll(image);
    return banktable::UsedInBank(image, b);
}

int32_t UsedInRange(const cmcEeprom& image, int32_t first, int32_t count) {
    int32_t n = 0;
    // Stops at kChannels, so a range that runs past the end counts only the channels that exist.
    for (int32_t ch = first; ch < first + count && ch < banktable::kChannels; ++ch)
        n += banktable::ChannelInUse(image, ch);
    return n;
}

// The user set-mode enables: bit k is bit 7 - k % 8 of byte kUserSetEnables + k / 8.
IntField EnableBit(int k) {
    // For example, k = 10 maps to byte kUserSetEnables + 1, bit 5, and k = 16 to byte + 2, bit 7.
    return Global(kUserSetEnables + k / 8, 7 - k % 8, 1);
}

// The beep level: 100 x bit 6 + bits 3..0.
IntField BeepLevel() {
    return {[](Ctx& c) {
                return static_cast<int32_t>(100 * imagebits::Bits(c.image, kSetModeBeep, 6, 1) +
                                            imagebits::Bits(c.image, kSetModeBeep, 0, 4));
            },
            [](Ctx& c, int32_t v) {
                // A written value splits back into its parts: 115 stores bit 6 = 1 and bits 3..0 =
                // 15, while 7 stores bit 6 = 0 and bits 3..0 = 7.
                imagebits::SetBits(c.image, kSetModeBeep, 6, 1, static_cast<unsigned>(v / 100 % 2));
                imagebits::SetBits(c.image, kSetModeBeep, 0, 4, static_cast<unsigned>(v % 100 % 16));
            },
            115};
}

// A fixed count of decimal digits as nibbles from address on.
Handler FixedDigits(int32_t address, int count) {
    return [address, count](Ctx& c) {
        // Two digits per byte, so an odd count leaves one spare nibble: 5 digits read 3 bytes.
        std::vector<uint8_t> bytes(static_cast<size_t>((count + 1) / 2));
        c.image.GetBlock(address, bytes.data(), static_cast<int32_t>(bytes.size()));
        std::string digits;
        // Each nibble is shown as a hex character, so a nibble above 9 appears as a letter.
        for (int k = 0; k < count; ++k) digits += "0123456789ABCDEF"[GetNibble(bytes.data(), k)];
        std::string edited = digits;
        int changed = NumberCodec::EditDigits(c.call, edited);
        if (changed) {
            for (int k = 0; k < count; ++k)
                SetNibble(bytes.data(), k, static_cast<uint8_t>(edited[static_cast<size_t>(k)] - '0'));
            c.image.SetBlock(address, bytes.data(), static_cast<int32_t>(bytes.size()));
        }
        // On a change the edited text is shown directly, not read back from the image.
        if (!c.call.EditorOpened()) c.call.r.outputText = changed ? edited : digits;
        return changed;
    };
}

}  // namespace

void indActiveCell::AddItemHandlers() {
    // Bank summary and bank names.
    Add("CL_Mch_UsedCHs", Show([](Ctx& c) { return Format("%d", UsedInBankCell(c.image, c.index)); }));
    Add("CL_Mch_Bank", [](Ctx& c) {
        // A real bank index edits that bank's size. The indexes kBanks and kBanks + 1 only show
        // the total used and free channel counts.
        if (c.index >= 0 && c.index < banktable::kBanks) {
            int32_t count = banktable::Count(c.image, c.index);
            // The program moves the boundary itself: channels shift, so no item is committed here.
            if (NumberCodec::EditNumber(c.call, count, {0, banktable::kChannels, 0, 1, nullptr, true}))
                c.self.Host().ResizeBank(c.index, count);
            // The size is read back after ResizeBank, so the cell shows what the host actually
            // left in the image.
            if (!c.call.EditorOpened()) c.call.r.outputText = Format("%d", banktable::Count(c.image, c.index));
            return 0;
        }
        int32_t total = banktable::Total(c.image);
        c.call.r.outputText = Format("%d", c.index == banktable::kBanks ? total : banktable::kChannels - total);
        return 0;
    });
    Add("CL_Bank_SelBankFree", [](Ctx& c) {
        // The layout rewrites the bank table through the program; no item is committed here.
        IntField f{[](Ctx& x) { return static_cast<int32_t>(datCh::Layout(x.image)); },
                   [](Ctx& x, int32_t v) { x.self.Host().SetBankLayout(v); }, 1};
        // The list's changed flag is dropped and 0 is returned, so Serve neither commits nor
        // refreshes.
        List(f, "GI_Sheet_Sel_Bank_SelBankFree")(c);
        return 0;
    });
    Add("CL_Bank_UsedQty", Show([](Ctx& c) {
            // While bank 1 holds no channels, every cell shows "---". Otherwise index i counts the
            // used channels 4i..4i+3, so index 2 counts channels 8..11.
            if (banktable::Count(c.image, 1) == 0) return std::string("---");
            return Format("%d", UsedInRange(c.image, 4 * c.index, 4));
        }));
    Add("CL_Bank_UsedTotal", Show([](Ctx& c) { return Format("%d", banktable::UsedAll(c.image)); }));
    Add("CL_Bank_UsedLeft",
        Show([](Ctx& c) { return Format("%d", banktable::kChannels - banktable::UsedAll(c.image)); }));
    Add("CL_Bank_SmarTrunk", Show([](Ctx&) { return std::string("Non"); }));
    Add("CL_Mch_SmarTrunk", [](Ctx& c) {
        if (c.index < 0 || c.index >= banktable::kBanks) {
            c.call.r.outputText = "----";
            return 0;
        }
        // Bank b's trunking flag is bit 7 - b of kBankTrunking: bank 0 is bit 7 and bank 3 is bit
        // 4.
        return List(Global(kBankTrunking, 7 - c.index, 1), "GI_Sheet_Sel_Misc_OnOff2")(c);
    });
    Add("CL_Mch_BankText", [](Ctx& c) {
        if (c.index < 0 || c.index >= banktable::kBanks) return 0;
        // In the bank category the name is the item, which the dispatcher commits after the edit.
        if (c.kind == kItemBankOp) return NameCell()(c);
        // Outside the bank category, the name is edited in place in the image's bank name area,
        // kBankNameLength bytes per bank.
        return SegText(kBankNames + kBankNameLength * c.index, kBankNameLength)(c);
    });
    Add("CL_Misc_ChNo_0Base", Show([](Ctx& c) { return Format("%d", c.index); }));
    Add("CL_Misc_ChNo_1Base", Show([](Ctx& c) { return Format("%d", c.index + 1); }));
    Add("CL_Dtmf_ChNo", Show([](Ctx& c) { return Format("%d", c.index + 1); }));

    // User-defined characters 0x10..0x1F: drawn from their pattern, edited in the pattern editor.
    Add("CL_CEdit", UserPattern());

    // DTMF memories and scan lists.
    Add("CL_Dtmf_Text", NameCell());
    Add("CL_Dtmf_Code", [](Ctx& c) {
        // The digits and their count are edited together, so the display always matches the stored
        // length.
        int changed = DigitCodec::EditDtmf(c.call, c.item.dtmfDigits, c.item.dtmfCount);
        if (!c.call.EditorOpened()) c.call.r.outputText = DigitCodec::DtmfDisplay(c.item.dtmfDigits, c.item.dtmfCount);
        return changed;
    });
    Add("CL_ScanList_Text", NameCell());
    Add("CL_ScanList_ScanMode",
        List(Item([](datItem& d) -> uint8_t& { return d.scanMode; }, 4), "GI_Sheet_Sel_ScanList_ScanMode"));
    Add("CL_ScanList_DispText", List(Item([](datItem& d) -> uint8_t& { return d.dispText; }, 1), kOnOff));

    // 5-tone RX codes.
    Add("CL_5TRx_RxCode", CodeCell(true));
    Add("CL_5TRx_Text", NameCell());
    Add("CL_5TRx_Abc", [](Ctx& c) {
        // The code letter is edited in a wider integer and narrowed back to the byte only on a
        // change.
        int32_t v = c.item.abc;
        int changed = ListCodec::Abc(c.call, v);
        if (changed) c.item.abc = static_cast<uint8_t>(v);
        if (!c.call.EditorOpened()) c.call.r.outputText = ListCodec::AbcDisplay(c.call, c.item.abc);
        return changed;
    });
    struct Option {
        const char* label;
        uint8_t& (*field)(datItem&);
        int width;
        const char* list;
    };
    // Same-named fields under 5TRx and 2T edit one datItem field. The item that Serve loaded for
    // the cell's kind decides where the value is stored.
    static const Option kOptions[] = {
        {"CL_5TRx_Aud", [](datItem& d) -> uint8_t& { return d.codeOpt.aud; }, 2, "GI_Sheet_Sel_RxC_Aud"},
        {"CL_5TRx_Scan", [](datItem& d) -> uint8_t& { return d.codeOpt.scan; }, 2, "GI_Sheet_Sel_RxC_Scan"},
        {"CL_5TRx_Beep", [](datItem& d) -> uint8_t& { return d.codeOpt.beep; }, 3, "GI_Sheet_Sel_RxC_Beep"},
        {"CL_5TRx_Exo", [](datItem& d) -> uint8_t& { return d.codeOpt.exo; }, 1, kOnOff},
        {"CL_5TRx_IdDec", [](datItem& d) -> uint8_t& { return d.codeOpt.idDec; }, 1, kOnOff},
        {"CL_5TRx_AutoTx", [](datItem& d) -> uint8_t& { return d.codeOpt.autoTx; }, 1, kOnOff},
        {"CL_5TRx_Stun", [](datItem& d) -> uint8_t& { return d.codeOpt.stun; }, 2, "GI_Sheet_Sel_RxC_Stun"},
        {"CL_5TRx_Bell", [](datItem& d) -> uint8_t& { return d.codeOpt.bell; }, 2, "GI_Sheet_Sel_RxC_Bell"},
        {"CL_5TRx_EmerCancel", [](datItem& d) -> uint8_t& { return d.codeOpt.emerCancel; }, 1, kOnOff},
        {"CL_5TRx_BeepRinger", [](datItem& d) -> uint8_t& { return d.codeOpt.beepRinger; }, 1, kOnOff},
        {"CL_5TRx_Ringer", [](datItem& d) -> uint8_t& { return d.codeOpt.ringer; }, 4, "GI_Sheet_Sel_RxC_Ringer"},
        {"CL_2T_Scan", [](datItem& d) -> uint8_t& { return d.codeOpt.scan; }, 2, "GI_Sheet_Sel_RxC_Scan"},
        {"CL_2T_Beep", [](datItem& d) -> uint8_t& { return d.codeOpt.beep; }, 3, "GI_Sheet_Sel_RxC_Beep"},
        {"CL_2T_EXO", [](datItem& d) -> uint8_t& { return d.codeOpt.exo; }, 1, kOnOff},
        {"CL_2T_AutoTx", [](datItem& d) -> uint8_t& { return d.codeOpt.autoTx; }, 1, kOnOff},
        {"CL_2T_Stun", [](datItem& d) -> uint8_t& { return d.codeOpt.stun; }, 2, "GI_Sheet_Sel_RxC_Stun"},
        {"CL_2T_Bell", [](datItem& d) -> uint8_t& { return d.codeOpt.bell; }, 2, "GI_Sheet_Sel_RxC_Bell"},
        {"CL_2T_ANS", [](datItem& d) -> uint8_t& { return d.ans; }, 1, kOnOff},
        {"CL_2T_GroupCall", [](datItem& d) -> uint8_t& { return d.groupCall; }, 1, kOnOff},
        {"CL_5TTx_Update", [](datItem& d) -> uint8_t& { return d.update; }, 1, kOnOff},
        {"CL_5TTx_AbcDec", [](datItem& d) -> uint8_t& { return d.abcDec; }, 1, kOnOff},
        {"CL_5TTx_AbcAud", [](datItem& d) -> uint8_t& { return d.abcAud; }, 1, kOnOff},
        {"CL_5TTx_Sel", [](datItem& d) -> uint8_t& { return d.sel; }, 1, kOnOff},
    };
    for (const Option& o : kOptions) Add(o.label, List(Item(o.field, o.width), o.list));

    // 5-tone TX codes.
    Add("CL_5TTx_TxCode", CodeCell(false));
    Add("CL_Select_TX_Code", CodeCell(false));
    Add("CL_5TTx_Text", NameCell());
    Add("CL_5TTx_InputDigit", DigitSet(Item([](datItem& d) -> uint8_t& { return d.inputDigits; }, 8), 8, 1, 7, false));

    // User tones, 0.1 Hz.
    const NumberCodec::Fixed audio{1, 1, 4000, 30000, 1, true};
    Add("CL_UTone_Encode", Fixed(Item16([](datItem& d) -> uint16_t& { return d.encodeFreq; }), audio));
    for (const char* label : {"CL_UTone_Dec_Low", "CL_UTone_Dec_High"}) {
        // The label's own text decides which decode field the cell edits.
        const bool low = std::string_view(label) == "CL_UTone_Dec_Low";
        Handler edit = Fixed(low ? Item16([](datItem& d) -> uint16_t& { return d.decodeLow; })
                                 : Item16([](datItem& d) -> uint16_t& { return d.decodeHigh; }),
                             audio);
        Add(label, [edit](Ctx& c) {
            // The mark is set after the edit, so it reflects the new pair. With decodeLow 15000
            // and decodeHigh 12000, the cell is marked.
            int changed = edit(c);
            MarkUserTone(c);
            return changed;
        });
    }

    // 2-tone codes.
    Add("CL_2T_Text", NameCell());
    const NumberCodec::Fixed twoTone{1, 1, 2500, 33000, 1, true};
    // Both 2-tone RX frequency cells edit the word at k2ToneTxFreqWord of their arrays.
    Add("CL_2T_RxFreq_1st",
        Fixed(Item16([](datItem& d) -> uint16_t& { return d.rxFreq1st[k2ToneTxFreqWord]; }), twoTone));
    Add("CL_2T_RxFreq_2nd",
        Fixed(Item16([](datItem& d) -> uint16_t& { return d.rxFreq2nd[k2ToneTxFreqWord]; }), twoTone));
    Add("CL_2TTx_Freq_1st", Fixed(Item16([](datItem& d) -> uint16_t& { return d.txFreq1st; }), twoTone));
    Add("CL_2TTx_Freq_2nd", Fixed(Item16([](datItem& d) -> uint16_t& { return d.txFreq2nd; }), twoTone));
    Add("CL_2T_1st_Period", Number(Item([](datItem& d) -> uint8_t& { return d.period1st; }, 8), {0, 255}));
    Add("CL_2T_2nd_Period", Number(Item([](datItem& d) -> uint8_t& { return d.period2nd; }, 8), {0, 255}));
    Add("CL_2T_Code_Type",
        List(Item([](datItem& d) -> uint8_t& { return d.codeType; }, 4), "GI_Sheet_Sel_2T_CodeType"));

    // The data check of the user tones: any entry whose decode range is upside down.
    Add("CL_Check_User_Tone_Encode", [](Ctx& c) {
        // Loads user tone entries 0..13 in turn into a separate datItem, and sets the warning mark
        // if any one is upside down. Nothing is committed.
        datItem tone(c.image);
        for (int32_t i = 0; i <= 13; ++i) {
            tone.LoadItem(kItemUserTone, i);
            if (tone.decodeLow > tone.decodeHigh) c.call.r.Set(cmcCellObj::kWarningMark, true);
        }
        return 0;
    });
}

void indActiveCell::AddGlobalHandlers() {
    // Each timer is one whole image byte, handed to Timer with that entry's u and off values. Some
    // addresses are shared by two labels.
    struct TimerByte {
        const char* label;
        int32_t address;
        int32_t u;
        bool off;
    };
    static const TimerByte kTimers[] = {
        {"CL_Exp_ScanTimer_Fast", kTimerScanFast, 1000, false},
        {"CL_Exp_ScanTimer_Slow", kTimerScanSlow, 100, false},
        {"CL_Comm_Ctcss_ReverseBurst", kTimerReverseBurst, 100, true},
        {"CL_5TTx_LinkRTimer", kTimerLinkR, 100, false},
        {"CL_5TTx_Link1Timer", kTimerLink1, 100, false},
        {"CL_5TTx_Link2Timer", kTimerLink2, 100, false},
        {"CL_5TRx_LinkATimer", kTimerLinkA, 100, false},
        {"CL_5TTx_LongToneTimer", kTimerLongTone, 100, false},
        {"CL_5TTx_LeadOutDelayTimer", kTimerLeadOutDelay, 100, false},
        {"CL_Dtmf_DtmfTimer", kTimerDtmf, 100, false},
        {"CL_Dtmf_FirstTimer", kTimerDtmfFirst, 100, false},
        {"CL_Dtmf_MarkTimer", kTimerDtmfMark, 100, false},
        {"CL_2T_GroupTimer", kTimerGroup, 10, false},
        {"CL_ScanComm_StopTimer", kTimerScanStop, 10, false},
        {"CL_ScanComm_ResumeTimer", kTimerScanResume, 10, false},
        {"CL_5TRx_IdDecodeTimer", kTimerIdDecode, 10, false},
        {"CL_5TTx_AbcDecTimer", kTimerAbcDec, 10, false},
        {"CL_Exp_Emer_SwOnTimer", kTimerEmerSwOn, 10, false},
        {"CL_Exp_Emer_SwOffTimer", kTimerEmerSwOff, 10, false},
        {"CL_Exp_Emer_StartRepeat", kTimerEmerStartRepeat, 1, false},
        {"CL_Comm_Tot_Timer", kTimerTot, 1, false},
        {"CL_Comm_Tot_PenaltyTimer", kTimerTotPenalty, 1, true},
        {"CL_Comm_LockoutPenaltyTimer", kTimerLockoutPenalty, 1, true},
        {"CL_Comm_AtResetTimer_A", kTimerAutoResetA, 1, true},
        {"CL_Comm_AtResetTimer_B", kTimerAutoResetB, 1, true},
        {"CL_Comm_InactiveTimer", kTimerInactive, 1, false},
        {"CL_2T_AutoTxTimer", kTimerAutoTx, 1, false},
        {"CL_5TRx_AutoTxTimer", kTimerAutoTx, 1, false},
        {"CL_2T_ExoTimer", kTimerExo, 1, false},
        {"CL_5TRx_ExoTimer", kTimerExo, 1, false},
        {"CL_Exp_RxExo_Delay", kTimerRxExoDelay, 10, true},
        {"CL_Exp_ExPttDelay", kTimerExPttDelay, 10, true},
        {"CL_5TTx_LongToneTimerTP", kTimerLongToneTP, 100, false},
        {"CL_5TTx_LinkRTimerTP", kTimerLinkRTP, 100, false},
        {"CL_5TTx_Link2TimerTP", kTimerLink2TP, 100, false},
    };
    for (const TimerByte& t : kTimers) Add(t.label, Timer(Global(t.address, 0, 8), t.u, t.off));

    // Each entry is a bit-field of one option byte, where shift is its lowest bit and width its
    // bit count. Shift 6 with width 2 is bits 7..6.
    struct BitsCell {
        const char* label;
        int32_t address;
        int shift;
        int width;
        const char* list;
    };
    static const BitsCell kBits[] = {
        {"CL_KDisp_HangAct_Moni", kOptions343, 7, 1, kOnOff},
        {"CL_KDisp_HangAct_PrioA", kOptions343, 6, 1, kOnOff},
        {"CL_KDisp_HangAct_Scan", kOptions343, 5, 1, kOnOff},
        {"CL_Exp_RxExo_On", kOptions343, 3, 1, kOnOff},
        {"CL_Exp_ToneMuteExPtt", kOptions343, 2, 1, kOnOff},
        {"CL_Exp_Select_ExPttFtsw", kOptions343, 1, 1, "GI_Sheet_Sel_Exp_ExPttFtsw_Select"},
        {"CL_Comm_PwrOnPassword", kOptions341, 5, 1, kOnOff},
        {"CL_KDisp_RfPoSel", kOptions341, 2, 1, "GI_Sheet_Sel_KDisp_RfPwr"},
        {"CL_Exp_ATS_r_PRI", kOptions340, 3, 1, kOnOff},
        {"CL_Exp_ATS_r_CB", kOptions340, 2, 1, kOnOff},
        {"CL_Exp_ClShift", kOptions340, 0, 2, "GI_Sheet_Sel_Exp_ClShift"},
        {"CL_ScanComm_PwrOnScan", kOptions339, 7, 1, kOnOff},
        {"CL_5TTx_PTTCallIna", kOptions339, 6, 1, kOnOff},
        {"CL_Comm_Tot_ID_Out", kOptions339, 5, 1, kOnOff},
        {"CL_Comm_Tot_Beep", kOptions339, 4, 1, kOnOff},
        {"CL_Comm_SetModeAccess", kOptions339, 3, 1, "GI_Sheet_Sel_Comm_SetModeAccess"},
        {"CL_Comm_TRDataOut", kOptions339, 2, 1, "GI_Sheet_Sel_Comm_SetModeAccess"},
        {"CL_KDisp_SmaKey", kOptions338, 6, 1, "GI_Sheet_Sel_KDisp_SmaKey"},
        {"CL_Comm_Ctcss_ToneBurst", kOptions338, 3, 1, "GI_Sheet_Sel_Comm_Ctcss_BurstType"},
        {"CL_Comm_Ctcss_RxAfFilt", kOptions338, 2, 1, "GI_Sheet_Sel_Comm_RxAfSw"},
        {"CL_ScanComm_AutoChCall_PmrOnly", kOptions338, 1, 1, kOnOff},
        {"CL_Exp_DtcsInv_Tx", kOptions337, 7, 1, "GI_Sheet_Sel_Exp_DtcsInv"},
        {"CL_Exp_DtcsInv_Rx", kOptions337, 6, 1, "GI_Sheet_Sel_Exp_DtcsInv"},
        {"CL_Exp_RepeaterScan", kOptions337, 3, 1, "GI_Sheet_Sel_Comm_SetModeAccess"},
        {"CL_5TTx_LongToneTP", kOptions337, 2, 1, "GI_Sheet_Sel_TX_Setting_ToneType"},
        {"CL_KDisp_MrCode", kOptions337, 0, 2, "GI_Sheet_Sel_MrCode"},
        {"CL_Comm_Scrm_SyncCapture", kScrambler, 6, 2, "GI_Sheet_Sel_Comm_Scrm_SyncCapture"},
        {"CL_Comm_Scrm_TStartTiming", kScrambler, 4, 2, "GI_Sheet_Sel_Comm_Scrm_ToneStartTiming"},
        {"CL_Comm_Scrm_Type", kScrambler, 3, 1, "GI_Sheet_Sel_Comm_Scrm_Type"},
        {"CL_Comm_Scrm_GroupCode", kScrambler, 0, 2, "GI_Sheet_Sel_Comm_Scrm_GroupCode"},
        {"CL_SetM_AutoPowerOff", kSetModePower, 6, 1, kOnOff},
        {"CL_SetM_ScanStopTimer", kSetModePower, 0, 2, "GI_Sheet_Sel_SetM_ScanStopTimer"},
        {"CL_SetM_Backlight", kSetModeDisplay, 0, 2, "GI_Sheet_Sel_SetM_Backlight"},
        {"CL_SetM_SelCallSeq", kSetModeSelCall, 6, 1, "GI_Sheet_Sel_SetM_Pos"},
        {"CL_SetM_LongTone", kSetModeSelCall, 5, 1, kOnOff},
        {"CL_SetM_SelCall", kSetModeSelCall, 0, 4, "GI_Sheet_Sel_Mch_Form_SelCall"},
        {"CL_SetM_BeepOn", kSetModeBeep, 7, 1, kOnOff},
        {"CL_SetM_MicGain", kSetModeMicGain, 0, 8, "GI_Sheet_Sel_SetM_MicGain"},
    };
    for (const BitsCell& b : kBits) Add(b.label, List(Global(b.address, b.shift, b.width), b.list));
    Add("CL_Exp_DimIgsw", List(GlobalSplit(kOptions340, 4, 7), "GI_Sheet_Sel_Exp_DimIgsw"));
    Add("CL_SetM_AudioFilt", List(GlobalSplit(kSetModeDisplay, 3, 2), "GI_Sheet_Sel_SetM_AudioFilt"));
    Add("CL_SetM_LockOutCB", List(GlobalSplit(kSetModePower, 3, 2), "GI_Sheet_Sel_SetM_Lockout_CB"));
    Add("CL_SetM_BeepLev", List(BeepLevel(), "GI_Sheet_Sel_SetM_BeepLev"));
    Add("CL_SetM_StnCode", CodeSelect(Global(kSetModeStnCode, 0, 8), "GI_Sheet_Sel_SetM_TxCode", 1, 0));
    Add("CL_SetM_IdCode", CodeSelect(Global(kSetModeIdCode, 0, 8), "GI_Sheet_Sel_SetM_TxCode_Id", 1, 0));

    struct Byte {
        const char* label;
        int32_t address;
    };
    // Plain byte settings, each edited as a number from 0 to 255.
    static const Byte kBytes[] = {{"CL_SetM_SqlLev", kSetModeSqlLevel},
                                  {"CL_SetM_AFMinLev", kSetModeAfMinLevel},
                                  {"CL_Maker_CtcssDec_Attack", kMakerCtcssAttack},
                                  {"CL_Maker_CtcssDec_Release", kMakerCtcssRelease},
                                  {"CL_Maker_CtcssDec_PS", kMakerCtcssPs}};
    for (const Byte& b : kBytes) Add(b.label, Number(Global(b.address, 0, 8), {0, 255}));

    // Enable bit numbers 12 to 15 are not given to any label here.
    static const std::pair<const char*, int> kEnables[] = {
        {"CL_USetM_Backlight", 0},     {"CL_USetM_BeepOn", 1},       {"CL_USetM_SqlLev", 2},
        {"CL_USetM_AfMinLev", 3},      {"CL_USetM_AutpPowerOff", 4}, {"CL_USetM_LockOutCB", 5},
        {"CL_USetM_ScanStopTimer", 6}, {"CL_USetM_SelCall", 7},      {"CL_USetM_LongTone", 8},
        {"CL_USetM_SelCallSeq", 9},    {"CL_USetM_StnCode", 10},     {"CL_USetM_IdCode", 11},
        {"CL_USetM_CtcssCB", 16},      {"CL_USetM_CtcssPRI", 17},    {"CL_USetM_Power", 18},
        {"CL_USetM_LockOutPRI", 19},   {"CL_USetM_TotCB", 20},       {"CL_USetM_TotPRI", 21},
        {"CL_USetM_Scrambler", 22},    {"CL_USetM_RxFreq", 23}};
    for (const auto& [label, bit] : kEnables) Add(label, List(EnableBit(bit), "GI_Sheet_Sel_UserSetEnable"));

    // The password and passcode are stored as one digit per nibble and edited through FixedDigits.
    Add("CL_Comm_UserPassword", FixedDigits(kUserPassword, kUserPasswordDigits));
    Add("CL_Comm_DealerPasscode", FixedDigits(kDealerPasscode, kDealerPasscodeDigits));
    Add("CL_Comm_CloneComment1", Text(kComment1, kCommentLength));
    Add("CL_Comm_CloneComment2", Text(kComment2, kCommentLength));
    Add("CL_KDisp_OpeningText", SegText(kOpeningText, kOpeningTextLength));
    Add("CL_5TTx_DispDigit", DigitSet(Global(kDispDigits, 0, 8), 8, 1, 7, false));
    Add("CL_5TRx_CompareDigit", DigitSet(Global(kCompareDigits, 0, 8), 8, 1, 7, false));
    Add("CL_5TRx_CompareDigitTP", DigitSet(Global(kCompareDigitsTP, 0, 8), 8, 1, 7, false));
    Add("CL_5TTx_SpTone_Group", SingleDigit(kGroupDigit, 14));
    Add("CL_5TTx_SpTone_Repeat", SingleDigit(kRepeatDigit, 14));
    Add("CL_5TTx_SpTone_Link2", SingleDigit(kLink2Digit, 15));
}
