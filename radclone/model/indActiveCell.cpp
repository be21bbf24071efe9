/*
 * Dispatches each sheet cell request to a handler chosen by the cell's label, and defines the
 * handlers for channel rows. BuildTable fills the handler table once, at construction. Codec
 * clears the output text and marks, and treats a double-click or the popup's edit entry as Enter.
 * It sends clipboard menu entries to the host, together with the item range they act on. Labels
 * that have a handler, while a current image is set, go to Serve; every other request goes to the
 * placeholder codec. Serve loads the cell's item, runs its handler, and on a change commits the
 * item, notifies the host and reads the cell back.
 */
#include "radclone/model/indActiveCell.h"

#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/CellHandlers.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/FreqCodec.h"
#include "radclone/model/ItemKind.h"
#include "radclone/model/ListCodec.h"
#include "radclone/model/ToneCodec.h"
#include "radclone/model/datItem.h"
#include "radclone/model/iuiSh_ChBank.h"
#include "radclone/sheet/cmcCellCapsule.h"

using namespace cellhandlers;
using codectext::Format;

namespace {

// Popup menu entries, as they arrive in a request's argument or as a cell label: 61 is treated as
// Enter, and 62..68 are the clipboard entries that RouteClipboard forwards to the host.
constexpr int32_t kPMenuEdit = 61;
constexpr int32_t kPMenuFirstClip = 62;
constexpr int32_t kPMenuLastClip = 68;

// Placeholder labels: served by their own dialogs or without a place in this radio's memory.
constexpr const char* kPlaceholders[] = {
    "Flex2", "FlexEeDebugWin", "CL_Menu_Debug_25kCheckComp", "CL_CloneInfo_PllRef", "CL_CloneInfo_Esn",
    "CL_EeDebugWin_Adr", "CL_EeDebugWin_0", "CL_EeDebugWin_1", "CL_EeDebugWin_2", "CL_EeDebugWin_3", "CL_EeDebugWin_4",
    "CL_EeDebugWin_5", "CL_EeDebugWin_6", "CL_EeDebugWin_7", "CL_EeDebugWin_8", "CL_EeDebugWin_9", "CL_EeDebugWin_A",
    "CL_EeDebugWin_B", "CL_EeDebugWin_C", "CL_EeDebugWin_D", "CL_EeDebugWin_E", "CL_EeDebugWin_F", "CL_PMenu_Edit",
    "CL_FBits", "CL_KDisp_Key_Conv_RightUp", "CL_KDisp_Key_Conv_RightDn", "CL_KDisp_Key_Conv_P4",
    "CL_KDisp_Key_Conv_Opf0", "CL_KDisp_Key_Conv_Opf1", "CL_KDisp_Key_Conv_Opf2", "CL_KDisp_Key_SmTr_RightUp",
    "CL_KDisp_Key_SmTr_RightDn", "CL_KDisp_Key_SmTr_P4", "CL_KDisp_Key_SmTr_Opf0", "CL_KDisp_Key_SmTr_Opf1",
    "CL_KDisp_Key_SmTr_Opf2", "CL_KDisp_LED_LP0", "CL_KDisp_LED_LP1", "CL_KDisp_LED_LP2", "CL_USetM_LcdContrast",
    "CL_USetM_BeepLev", "CL_USetM_AudioFilt", "CL_USetM_MicGain", "CL_USetM_VoxGain", "CL_USetM_VoxDelay",
    "CL_USetM_USER_RESERVED_1", "CL_USetM_USER_RESERVED_2", "CL_USetM_USER_RESERVED_3", "CL_USetM_USER_RESERVED_4",
    "CL_Comm_ManDown_ON", "CL_Comm_ManDown_Timer", "CL_Exp_PSaveStartTimer_1", "CL_Exp_PSaveStartTimer_2",
    "CL_Exp_Ignition", "CL_Select_TX_Text", "CL_5TTx_DispDigit1", "CL_5TTx_DispDigit2", "CL_5TTx_DispDigit3",
    "CL_5TTx_DispDigit4", "CL_5TTx_DispDigit5", "CL_5TTx_DispDigit6", "CL_5TTx_DispDigit7", "CL_5TTx_DispDigit8",
    "CL_5TTx_DispDigit9", "CL_5TTx_DispDigit0", "CL_UTone_Auto", "CL_Maker_PwrOffTimer", "CL_Maker_ON_Timer1",
    "CL_Maker_ON_Timer2", "CL_Maker_Pll_Type",
    // Cells whose codec parameters are known but whose bytes the memory map does not place, and
    // cells the bit-field dialog and the bank operations serve themselves.
    "CL_Exp_UserCtcss", "CL_Exp_BeepFreq_Low", "CL_Exp_BeepFreq_High", "CL_2T_NotoneTimer", "CL_2T_BeepRepeatTimer",
    "CL_5TRx_BeepRepeatTimer", "CL_UTone_TonePeriod", "CL_UTone_NotoneTimer", "CL_UTone_Length", "CL_Maker_SqlDelay_Op",
    "CL_Maker_SqlDelay_ResetTimer", "CL_Maker_Sql_SigDetTimer", "CL_Maker_Sql_NoiseDetTimer", "CL_Maker_Dtcs_TxPolar",
    "CL_Maker_Dtcs_RxPolar", "CL_Maker_Dtcs_Decode", "CL_Maker_MchPitch", "CL_Maker_IfFreq", "CL_Maker_Pll_Reference",
    "CL_Maker_Pll_TxFastTimer", "CL_Maker_Pll_RxFastTimer", "CL_Maker_MuteTimer_Tx", "CL_Maker_MuteTimer_Rx",
    "CL_Maker_SetModeAccess", "CL_Misc_QuarterPillar"};

// Command codes from 32 to 127 count as typed characters, which an empty channel row replays on
// its RX frequency cell.
bool IsPrintableKey(int32_t key) {
    return key >= 32 && key <= 127;
}

// The bank whose new-channel row the channel number is, or -1. Without a bank sheet only the
// row after the last channel of all banks counts.
int NewRowBank(const cmcEeprom& image, int32_t channel, const cuiSheet* sheet) {
    // On a bank sheet, the new row is the one just past that bank's last channel. With First 40
    // and Count 10 it is channel 50, and any other index gives -1.
    if (auto* bankSheet = dynamic_cast<const iuiSh_ChBank*>(sheet)) {
        int bank = bankSheet->Bank();
        return channel == banktable::First(image, bank) + banktable::Count(image, bank) ? bank : -1;
    }
    // Without a bank sheet, only channel Total is a new row. It belongs to the highest-numbered
    // bank that holds channels, or to bank 0 when every bank is empty.
    if (channel != banktable::Total(image)) return -1;
    for (int b = banktable::kBanks - 1; b >= 0; --b) {
        if (banktable::Count(image, b) > 0) return b;
    }
    return 0;
}

}  // namespace

// The handler table is built here, once, so each label's behaviour is fixed for the object's life;
// images are attached afterwards through SetImages.
indActiveCell::indActiveCell(cmcGTex& overlay, cmcFCache& lists, CellHost& host)
    : overlay_(overlay), lists_(lists), host_(host) {
    BuildTable();
}

indActiveCell::~indActiveCell() = default;

// Only the pointers are stored, and each request reads the current image afresh, so a new image
// takes effect on the next request. While current is null, labels with a handler still go to the
// placeholder codec.
void indActiveCell::SetImages(cmcEeprom* current, cmcEeprom* initial) {
    current_ = current;
    initial_ = initial;
}

// ResolveLabel's result indexes the table with no range check. A second Add for the same label
// replaces the first handler.
void indActiveCell::Add(const char* label, Handler h) {
    handlers_[static_cast<size_t>(ResolveLabel(label))] = std::move(h);
}

// A segment model given through SetSegments takes precedence. Otherwise one is loaded from the
// overlay on the first call and reused afterwards.
const Segchar& indActiveCell::Segments() {
    if (segments_) return *segments_;
    if (!ownSegments_) {
        ownSegments_ = std::make_unique<Segchar>();
        ownSegments_->Load(overlay_);
    }
    return *ownSegments_;
}

// A label counts as served only when it lies within the table and has a handler, so negative or
// too-large labels fall to the placeholder.
bool indActiveCell::Serves(int32_t label) const {
    return label >= 0 && label < kLabelCount && handlers_[static_cast<size_t>(label)] != nullptr;
}

// Resolves every placeholder name on each call and compares it with the label, a linear scan of
// the whole list.
bool indActiveCell::IsPlaceholderLabel(int32_t label) {
    for (const char* name : kPlaceholders) {
        if (ResolveLabel(name) == label) return true;
    }
    return false;
}

// Where two groups add the same label, the group called later wins, because Add replaces the
// earlier handler.
void indActiveCell::BuildTable() {
    AddChannelHandlers();
    AddItemHandlers();
    AddGlobalHandlers();
    AddMenuAndInfoHandlers();
}

// Returns false unless the argument is a clipboard entry 62..68, so Codec goes on with other
// requests. Items get the fixed range of their kind, but a channel's range is narrowed to its
// bank. With First 40 and Count 10, the range becomes 40..49.
bool indActiveCell::RouteClipboard(cmcCellObj& r, int kind) {
    if (r.argument < kPMenuFirstClip || r.argument > kPMenuLastClip) return false;
    ItemRange range = ItemRangeOf(kind);
    if (IsChannelKind(kind) && current_) {
        int bank = -1;
        // The bank comes from the bank sheet when there is one, and otherwise from the channel's
        // own index in the current image.
        if (auto* bankSheet = dynamic_cast<const iuiSh_ChBank*>(r.sheet)) bank = bankSheet->Bank();
        if (bank < 0) bank = banktable::BankOf(*current_, r.capsule->index);
        range = {banktable::First(*current_, bank),
                 banktable::First(*current_, bank) + banktable::Count(*current_, bank) - 1};
    }
    host_.ClipboardCommand(r, r.argument, kind, range);
    return true;
}

int indActiveCell::Codec(cmcCellObj& r, bool allowRefresh) {
    // Text and both marks are cleared first, so no request can leave a stale text or mark from an
    // earlier one.
    r.outputText.clear();
    r.Set(cmcCellObj::kWarningMark, false);
    r.Set(cmcCellObj::kErrorMark, false);
    // A cell with no capsule, or with kNoLabel, gets no answer and no handler runs.
    if (!r.capsule || r.capsule->label == kNoLabel) return cmcCellObj::kNothing;
    const int kind = ItemKindOf(r.capsule->category, ModelType());
    // Double-click and the popup edit entry are both turned into Enter, so handlers only need to
    // test for Enter.
    if (r.command == cmcCellObj::kDoubleClick) r.command = cmcCellObj::kEnter;
    if (r.argument == kPMenuEdit) r.command = cmcCellObj::kEnter;
    if (RouteClipboard(r, kind)) return cmcCellObj::kNothing;
    // A clipboard entry of a popup menu acts on the cell the menu was opened for.
    if (r.capsule->label >= kPMenuFirstClip && r.capsule->label <= kPMenuLastClip && r.link && r.link->capsule) {
        // Only Enter on the menu entry acts. Its own label is copied into the linked cell's
        // argument, so that RouteClipboard treats it as a clipboard command for the linked cell's
        // kind.
        if (r.command == cmcCellObj::kEnter) {
            r.link->argument = r.capsule->label;
            RouteClipboard(*r.link, ItemKindOf(r.link->capsule->category, ModelType()));
        }
        return cmcCellObj::kNothing;
    }
    // Unserved labels go to the placeholder codec, and so does any label while no current image is
    // set.
    if (!Serves(r.capsule->label) || !current_) return PlaceholderCodec(r, allowRefresh);
    CodecCall call{r, overlay_, lists_};
    return Serve(call, allowRefresh);
}

// Each call builds a fresh datItem from the current image. A handler edits this copy, and only
// CommitItem writes it back.
int indActiveCell::Serve(CodecCall& call, bool allowRefresh) {
    cmcCellObj& r = call.r;
    const int32_t label = r.capsule->label;
    const int kind = ItemKindOf(r.capsule->category, ModelType());
    datItem item(*current_);
    // Cells of no item kind load no item; their handlers read and write the image directly, and
    // nothing is committed for them.
    if (kind != kItemNone) item.LoadItem(kind, r.capsule->index);
    Ctx ctx{call, item, *current_, kind, r.capsule->category, label, r.capsule->index, *this};
    // What the status bar said about an earlier entry no longer holds.
    if (call.Committing() || call.Choosing()) host_.StatusMessage("");
    // The handler returns nonzero when the stored value changed, which triggers the commit,
    // notification and read-back below.
    const int changed = handlers_[static_cast<size_t>(label)](ctx);
    if (changed) {
        // The item is committed before CellChanged and the refresh, so both see the stored value.
        if (kind != kItemNone) item.CommitItem();
        host_.CellChanged();
        // A refresh is asked for only when the caller allows it and the request carries a refresh
        // callback. The read-back below passes false, so it never refreshes.
        if (allowRefresh && r.refresh) r.refresh(r.sheet, r, cmcCellObj::kSameIndex | cmcCellObj::kSameLabel);
        if (!call.EditorOpened()) {
            // Show what was stored, read back as any later request would.
            cmcCellObj shown = r;
            shown.inputKind = cmcCellObj::kCommandInput;
            shown.command = cmcCellObj::kRead;
            shown.link = nullptr;
            CodecCall again{shown, overlay_, lists_};
            Serve(again, false);
            r.outputText = shown.outputText;
            r.status = shown.status;
        }
    }
    // The handler's message is posted after the earlier clear, so it is what stays on the status
    // bar.
    if (!call.message.empty()) host_.StatusMessage(call.message);
    // The sheet gets the call's answer (nothing, popup or editor), not the changed flag.
    return call.answer;
}

// ---------------------------------------------------------------------------------------------
// Channels

namespace {

// Channel rows that hold no channel show nothing but their number and RX frequency; a key
// typed elsewhere in such a row goes to the RX frequency, which brings the channel into use.
bool ServeEmptyChannelRow(Ctx& c) {
    // The labels are resolved once, on first use, and kept in function statics.
    static const int32_t kFreqR = ResolveLabel("CL_Mch_FreqR");
    static const int32_t kAtr = ResolveLabel("CL_Mch_Atr");
    static const int32_t kNo = ResolveLabel("CL_Mch_No");
    // The number and RX frequency cells are always served normally: one names the row, and the
    // other is how a channel comes into use.
    if (c.label == kNo || c.label == kFreqR) return false;
    const bool newRow = NewRowBank(c.image, c.index, c.call.r.sheet) >= 0;
    // On an ordinary row, an in-use channel and the attribute cell are served normally. On the
    // new-channel row, every other cell is blanked even if the item is in use.
    if (!newRow && (c.item.InUse() || c.label == kAtr)) return false;
    cmcCellObj& r = c.call.r;
    r.outputText.clear();
    // A commit to a blanked cell is rejected.
    if (c.call.Committing()) c.call.Reject(reject::kKey, reject::kChannelUnused);
    // A typed key is not lost. The sheet is asked to move to this row's RX frequency cell and
    // replay the key there.
    if (r.inputKind == cmcCellObj::kCommandInput && IsPrintableKey(r.command)) {
        r.moveRequest = 1;
        r.moveCategory = c.category;
        r.moveLabel = kFreqR;
        r.moveIndex = c.index;
        r.repeatCommand = r.command;
    }
    // Returning true makes the wrapper skip the real handler and report no change.
    return true;
}

// The new-channel row: the first key that starts a frequency adds the channel.
bool AddChannelOnNewRow(Ctx& c) {
    // On a row that is not a new-channel row it returns true, so ServeRxFrequency carries on as
    // for any channel.
    const int bank = NewRowBank(c.image, c.index, c.call.r.sheet);
    if (bank < 0) return true;
    const int32_t key = c.call.r.command;
    // Only a commit, Enter, Space, Backspace, '.' or a digit adds a channel. Any other key leaves
    // the row alone, and the RX handler reports no change.
    const bool starts = c.call.Committing() || key == cmcCellObj::kSpace || key == cmcCellObj::kBackspace ||
                        key == '.' || codectext::IsDigit(key) || key == cmcCellObj::kEnter;
    if (!starts) return false;
    CellHost& host = c.self.Host();
    // Nothing is inserted once the image holds kChannels channels in all, or into a trunking bank;
    // the host shows a message box instead.
    if (banktable::Total(c.image) >= banktable::kChannels) {
        host.MessageBox("GI_AppMess_ChErr_Overflow");
        return false;
    }
    if (banktable::Trunking(c.image, bank)) {
        host.MessageBox("GI_AppMess_ChErr_CbBank");
        return false;
    }
    const int32_t before = banktable::Count(c.image, bank);
    // Only a channel the program really added may take the frequency: the row's number is the
    // next bank's first channel until then.
    if (!host.InsertChannel(bank, c.index) || banktable::Count(c.image, bank) != before + 1) {
        c.call.Reject(reject::kKey, reject::kNoChannelRoom);
        return false;
    }
    // Reloads the item at the row's index, so the edit that follows goes to the newly inserted
    // channel rather than to the copy loaded before the insert.
    c.item.LoadItem(c.kind, c.index);
    return true;
}

int ServeRxFrequency(Ctx& c) {
    datItem& d = c.item;
    if (NewRowBank(c.image, c.index, c.call.r.sheet) >= 0) {
        if (!AddChannelOnNewRow(c)) return 0;
    }
    const int32_t oldRx = d.rxFreq;
    int32_t rx = d.rxFreq;
    // Only items whose channel number is below kNoChannel are edited. Others are just displayed.
    int changed = d.Number() < memmap::kNoChannel ? FreqCodec::Edit(c.call, rx) : 0;
    if (changed) {
        // A first frequency puts the channel in use, with TX equal to RX. Later, TX follows RX
        // only while the two were equal: RX and TX at 145.000 edited to 146.000 moves both, while
        // a TX of 145.600 stays put.
        if (!d.InUse()) {
            d.flags |= datItem::kInUse;
            d.txFreq = rx;
        } else if (d.txFreq == oldRx) {
            d.txFreq = rx;
        }
        d.rxFreq = rx;
    }
    if (!c.call.EditorOpened()) {
        // An unused channel shows an empty RX frequency, in olive.
        c.call.r.outputText = d.InUse() ? FreqCodec::Display(d.rxFreq) : std::string();
        if (c.call.r.canvas && !d.InUse()) c.call.r.canvas->SetFontColor(0x00008080);  // olive
    }
    return changed;
}

int ServeTxFrequency(Ctx& c) {
    datItem& d = c.item;
    // '=' typed as a command opens the editor holding the RX frequency text, so TX can be set
    // equal to RX.
    if (c.call.r.command == '=' && c.call.r.inputKind == cmcCellObj::kCommandInput) {
        std::string rx = FreqCodec::Display(d.rxFreq);
        c.call.OpenEditor(rx, 0, static_cast<int32_t>(rx.size()));
        return 0;
    }
    int32_t tx = d.txFreq;
    int changed = FreqCodec::Edit(c.call, tx);
    if (changed) d.txFreq = tx;
    if (!c.call.EditorOpened()) {
        // A TX equal to RX is shown as "<-" rather than as a frequency.
        c.call.r.outputText = d.txFreq == d.rxFreq ? "<-" : FreqCodec::Display(d.txFreq);
        // Bit 1 of inhibit is the bit that CL_Mch_TxInh edits; a set bit draws the TX frequency in
        // silver.
        if (c.call.r.canvas && (d.inhibit & 2)) c.call.r.canvas->SetFontColor(0x00C0C0C0);  // silver
    }
    return changed;
}

// RX and TX tones are linked while they are equal; used by channels and CTone entries.
Handler ToneCell(bool rx) {
    // Editing RX also moves TX when TX equalled the old RX, but editing TX never moves RX. The TX
    // cell shows "<-" while the two tones are equal.
    return [rx](Ctx& c) {
        datItem& d = c.item;
        ToneSetting& tone = rx ? d.rxTone : d.txTone;
        const ToneSetting old = tone;
        int changed = ToneCodec::Edit(c.call, tone, true);
        if (changed && rx && d.txTone == old) d.txTone = tone;
        if (!c.call.EditorOpened())
            c.call.r.outputText = !rx && d.txTone == d.rxTone ? "<-" : ToneCodec::Display(c.call, tone, true);
        return changed;
    };
}

}  // namespace

void indActiveCell::AddChannelHandlers() {
    // The clipboard entry labels get do-nothing handlers, so they count as served and never reach
    // the placeholder codec.
    for (int32_t label = kPMenuFirstClip; label <= kPMenuLastClip; ++label)
        handlers_[static_cast<size_t>(label)] = [](Ctx&) { return 0; };
    // Wraps a handler so that, for items of a channel kind, empty channel rows are blanked before
    // the real handler can run.
    auto channel = [this](const char* label, Handler h) {
        Add(label, [h](Ctx& c) {
            if (IsChannelKind(c.kind) && ServeEmptyChannelRow(c)) return 0;
            return h(c);
        });
    };
    channel("CL_Mch_No", Show([](Ctx& c) {
                // The new-channel row shows its title text. Otherwise the bank and position are
                // shown: bank index 1 with First 40 and index 45 gives "2-  6", the position
                // padded to three characters.
                int bank = NewRowBank(c.image, c.index, c.call.r.sheet);
                if (bank >= 0) return c.self.Overlay().GetText("GI_NewChTitle");
                bank = banktable::BankOf(c.image, c.index);
                if (bank < 0) return std::string();
                return Format("%d-%3d", bank + 1, c.index - banktable::First(c.image, bank) + 1);
            }));
    channel("CL_Mch_FreqR", ServeRxFrequency);
    channel("CL_Mch_FreqT", ServeTxFrequency);
    channel("CL_Mch_CTone_R", ToneCell(true));
    channel("CL_Mch_CTone_T", ToneCell(false));
    Add("CL_CTone_RX", ToneCell(true));
    Add("CL_CTone_TX", ToneCell(false));
    // The radio shows bytes 3..7 of the name; bytes 0..2 stay as the image has them.
    channel("CL_Mch_Text", SegTextName(memmap::kChannelShownName, memmap::kChannelShownNameLength));
    channel("CL_Mch_Atr", [](Ctx& c) {
        // Attributes can be edited only on an in-use channel, but they are displayed in every
        // case.
        int changed = c.item.InUse() ? ListCodec::Attributes(c.call, c.item.attr) : 0;
        if (!c.call.EditorOpened()) c.call.r.outputText = ListCodec::AttrDisplay(c.item.attr);
        return changed;
    });

    // One row per simple channel flag: the datItem byte it edits, the width given to Item, and the
    // list its choices come from.
    struct Flag {
        const char* label;
        uint8_t& (*field)(datItem&);
        int width;
        const char* list;
    };
    static const Flag kFlags[] = {
        {"CL_Mch_Dup", [](datItem& d) -> uint8_t& { return d.opt1.dup; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_DupEna", [](datItem& d) -> uint8_t& { return d.opt1.dupEna; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_Nar", [](datItem& d) -> uint8_t& { return d.opt1.nar; }, 1, "GI_Sheet_Sel_Mch_Nar"},
        {"CL_Mch_Compander", [](datItem& d) -> uint8_t& { return d.opt1.compander; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_Tot", [](datItem& d) -> uint8_t& { return d.opt1.tot; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_RfPo", [](datItem& d) -> uint8_t& { return d.opt1.rfPower; }, 2, "GI_Sheet_Sel_Mch_RfPo"},
        {"CL_Mch_Lockout", [](datItem& d) -> uint8_t& { return d.opt1.lockout; }, 2, "GI_Sheet_Sel_Mch_Lockout"},
        {"CL_Mch_Scan_Inc", [](datItem& d) -> uint8_t& { return d.scanInc; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_Log", [](datItem& d) -> uint8_t& { return d.opt2.log; }, 4, "GI_Sheet_Sel_Mch_Log"},
        {"CL_Mch_Moni", [](datItem& d) -> uint8_t& { return d.opt2.moni; }, 4, "GI_Sheet_Sel_Mch_Moni"},
        {"CL_Mch_Sel", [](datItem& d) -> uint8_t& { return d.opt3.sel; }, 2, "GI_Sheet_Sel_Mch_Sel"},
        {"CL_Mch_Call", [](datItem& d) -> uint8_t& { return d.opt3.call; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_PTT", [](datItem& d) -> uint8_t& { return d.opt3.ptt; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_CH_Mute", [](datItem& d) -> uint8_t& { return d.opt3.chMute; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_Scrm_On", [](datItem& d) -> uint8_t& { return d.opt3.scramOn; }, 2, "GI_Sheet_Sel_Mch_Scrm_On"},
        {"CL_Mch_AutoReset", [](datItem& d) -> uint8_t& { return d.opt2.autoReset; }, 2, "GI_Sheet_Sel_Mch_AutoReset"},
        {"CL_Mch_Form", [](datItem& d) -> uint8_t& { return d.form; }, 4, "GI_Sheet_Sel_Mch_Form_SelCall"},
        {"CL_Mch_Pos", [](datItem& d) -> uint8_t& { return d.ltone.pos; }, 2, "GI_Sheet_Sel_SetM_Pos"},
        {"CL_Mch_Rpt_L", [](datItem& d) -> uint8_t& { return d.ltone.rptL; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_Stn_L", [](datItem& d) -> uint8_t& { return d.ltone.stnL; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
        {"CL_Mch_Id_L", [](datItem& d) -> uint8_t& { return d.ltone.idL; }, 1, "GI_Sheet_Sel_Misc_OnOff"},
    };
    // Every flag becomes a list cell, wrapped so that empty channel rows are blanked.
    for (const Flag& f : kFlags) channel(f.label, List(Item(f.field, f.width), f.list));

    // Inhibit bits share one field.
    auto inhibitBit = [](int bit) {
        // Both inhibit cells use one bit each of the same byte, and a write keeps the other bits.
        // For example, inhibit 0b10 with bit 0 set to 1 becomes 0b11.
        return IntField{[bit](Ctx& c) { return static_cast<int32_t>(c.item.inhibit >> bit & 1); },
                        [bit](Ctx& c, int32_t v) {
                            c.item.inhibit = static_cast<uint8_t>((c.item.inhibit & ~(1 << bit)) | (v & 1) << bit);
                        },
                        1};
    };
    channel("CL_Mch_Inh", List(inhibitBit(0), "GI_Sheet_Sel_Misc_OnOff"));
    channel("CL_Mch_TxInh", List(inhibitBit(1), "GI_Sheet_Sel_Misc_OnOff"));

    // The scrambler code accepts numbers from 1 to 255.
    channel("CL_Mch_Scrm_Code", Number(Item([](datItem& d) -> uint8_t& { return d.scramCode; }, 8), {1, 255}));
    channel("CL_Mch_2Tone",
            CodeSelect(Item([](datItem& d) -> uint8_t& { return d.twoToneCode; }, 7), "GI_Sheet_Sel_Mch_2Tone", 1, 0));
    channel("CL_Mch_Rpt_C", CodeSelect(Item([](datItem& d) -> uint8_t& { return d.rptCode; }, 7), ListCodec::kAbcCodes,
                                       ListCodec::kFlex1, 0));
    channel("CL_Mch_Stn_C", CodeSelect(Item([](datItem& d) -> uint8_t& { return d.stnCode; }, 7), ListCodec::kAbcCodes,
                                       ListCodec::kFlex1, 0));
    channel("CL_Mch_Id_C", CodeSelect(Item([](datItem& d) -> uint8_t& { return d.idCode; }, 7), ListCodec::kAbcCodes,
                                      ListCodec::kFlex1, 0));
    channel("CL_Mch_Scan", DigitSet(Item([](datItem& d) -> uint8_t& { return d.scan; }, 8), 8, 1, 3, true));
    // RxCNo and RxCNo2 both edit rxCodeBits, one with 8 digits and the other with 10.
    channel("CL_Mch_RxCNo", DigitSet(Item16([](datItem& d) -> uint16_t& { return d.rxCodeBits; }, 8), 8, 1, 8, false));
    channel("CL_Mch_RxCNo2",
            DigitSet(Item16([](datItem& d) -> uint16_t& { return d.rxCodeBits; }, 10), 10, 1, 10, false));
}
