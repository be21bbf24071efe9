/*
 * Adds the handlers for key assignments, clone information, and menu, toolbar and tree cells,
 * along with a few cells that only show text. Key cells edit a function byte and a shared option
 * byte directly in the image, so no item is committed for them. Clone information cells decode the
 * identity block the host kept from the last clone connection, and never edit. Menu cells pass
 * Enter to the host as a command and ask the host for their state on every request.
 */
#include "radclone/core/MemoryMap.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/CellHandlers.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/ListCodec.h"
#include "radclone/model/TextCodec.h"
#include "radclone/model/indActiveCell.h"
#include "radclone/sheet/cmcCellCapsule.h"

using namespace cellhandlers;
using namespace memmap;
using codectext::Format;

namespace {

// A key's function, and for functions 0..5 whether it acts high or low (bits 5..7 of the key
// option byte).
Handler KeyCell(int32_t address) {
    return [address](Ctx& c) {
        // The model type chooses the list of key functions: type 1 uses one list, and every other
        // type the other.
        const char* list = c.self.ModelType() == 1 ? "GI_Sheet_Sel_Keys_Conv_Pmr" : "GI_Sheet_Sel_Keys_Conv_Lmr";
        const int32_t function = c.image.GetByte(address);
        // Only functions up to kKeyLastWithOption have an option bit. KeyOptionBit picks which bit
        // of kKeyOptions belongs to the function.
        const bool hasOption = function <= kKeyLastWithOption;
        const int optionBit = KeyOptionBit(function);
        int changed = 0;
        const cmcCellObj& r = c.call.r;
        // A choice from the key-option popup sets the bit for entry 0 (high) and clears it for any
        // other entry. The old value is compared first, so choosing the current setting reports no
        // change.
        if (hasOption && c.call.Choosing() && r.link->capsule->label == ListCodec::kFlexKeyOpt) {
            const unsigned high = r.link->capsule->index == 0;
            changed = imagebits::Bits(c.image, kKeyOptions, optionBit, 1) != high;
            imagebits::SetBits(c.image, kKeyOptions, optionBit, 1, high);
        } else if (hasOption && (r.command == 'h' || r.command == 'H' || r.command == 'l' || r.command == 'L')) {
            const unsigned high = r.command == 'h' || r.command == 'H';
            changed = imagebits::Bits(c.image, kKeyOptions, optionBit, 1) != high;
            imagebits::SetBits(c.image, kKeyOptions, optionBit, 1, high);
        } else {
            changed = List(Global(address, 0, 8), list)(c);
        }
        // The text is rebuilt from the byte as now stored, so after a function change the /H or /L
        // suffix shows the new function's bit. Functions above kKeyLastWithOption get no suffix.
        const int32_t now = c.image.GetByte(address);
        std::string text = ListCodec::Display(c.call, now, list);
        if (now <= kKeyLastWithOption)
            text += imagebits::Bits(c.image, kKeyOptions, KeyOptionBit(now), 1) ? " /H" : " /L";
        if (!c.call.EditorOpened()) c.call.r.outputText = text;
        return changed;
    };
}

// The clone information cells read the identity block of the last clone connection.
std::string IdentityText(Ctx& c, int32_t label) {
    const std::vector<uint8_t> id = c.self.Host().CloneIdentity();
    // An identity block shorter than identity::kSize, including an empty one, leaves every clone
    // information cell blank.
    if (static_cast<int>(id.size()) < identity::kSize) return {};
    auto byte = [&](int n) { return id[static_cast<size_t>(n)]; };
    cmcGTex& overlay = c.self.Overlay();
    static const int32_t kModel = ResolveLabel("CL_CloneInfo_Model");
    static const int32_t kRevision = ResolveLabel("CL_CloneInfo_Revision");
    static const int32_t kComment1 = ResolveLabel("CL_CloneInfo_Comment1");
    static const int32_t kComment2 = ResolveLabel("CL_CloneInfo_Comment2");
    static const int32_t kOption = ResolveLabel("CL_CloneInfo_Option");
    // Only the low bit of the model byte selects the model text.
    if (label == kModel) return overlay.GetText("GI_AppInd_Model", byte(identity::kModel) & 1);
    // The revision byte is shown as its two nibbles, so 0x23 reads "2.3".
    if (label == kRevision) return Format("%d.%d", byte(identity::kRevision) >> 4, byte(identity::kRevision) & 15);
    if (label == kComment1) return TextCodec::Display(id.data() + identity::kComment1, identity::kCommentLength);
    if (label == kComment2) return TextCodec::Display(id.data() + identity::kComment2, identity::kCommentLength);
    if (label == kOption) {
        const uint8_t options = byte(identity::kOptions);
        // Only the low three bits of the option type count; types 1 and 2 each add a line of their
        // own.
        const uint8_t type = byte(identity::kOptionType) & 7;
        std::string text;
        // Each option present adds one record text followed by a newline, in the order checked
        // below.
        auto append = [&](const char* key) { text += overlay.GetRecordText(key) + "\n"; };
        if (options & 0x20) append(options & 0x10 ? "GI_Mess_CloneInfo_Opt_Ut110" : "GI_Mess_CloneInfo_Opt_Ut109");
        if (type == 2) append(options & 0x04 ? "GI_Mess_CloneInfo_Opt_Ut111" : "GI_Mess_CloneInfo_Opt_Ut105");
        if (options & 0x02) append("GI_Mess_CloneInfo_Opt_Ut103");
        if (type == 1) append("GI_Mess_CloneInfo_Opt_Ut108");
        if (options & 0x01) append("GI_Mess_CloneInfo_Opt_Ut96");
        return text;
    }
    // Any other label, here the over-voltage cell, shows its text only while bit 5 of the status
    // byte is set.
    return byte(identity::kStatus) & 0x20 ? overlay.GetText("GI_Mess_CloneInfo_OverVolt") : std::string();
}

}  // namespace

void indActiveCell::AddMenuAndInfoHandlers() {
    static const std::pair<const char*, int32_t> kKeys[] = {
        {"CL_KDisp_Key_Conv_LeftUp", kConvKeys},      {"CL_KDisp_Key_Conv_LeftDn", kConvKeys + 1},
        {"CL_KDisp_Key_Conv_P0", kConvKeys + 2},      {"CL_KDisp_Key_Conv_P1", kConvKeys + 3},
        {"CL_KDisp_Key_Conv_P2", kConvKeys + 4},      {"CL_KDisp_Key_Conv_P3", kConvKeys + 5},
        {"CL_Exp_EpttFtsw_C", kConvExtPtt},           {"CL_KDisp_Key_SmTr_LeftUp", kTrunkKeys},
        {"CL_KDisp_Key_SmTr_LeftDn", kTrunkKeys + 1}, {"CL_KDisp_Key_SmTr_P0", kTrunkKeys + 2},
        {"CL_KDisp_Key_SmTr_P1", kTrunkKeys + 3},     {"CL_KDisp_Key_SmTr_P2", kTrunkKeys + 4},
        {"CL_KDisp_Key_SmTr_P3", kTrunkKeys + 5},     {"CL_Exp_EpttFtsw_S", kTrunkExtPtt}};
    for (const auto& [label, address] : kKeys) Add(label, KeyCell(address));

    for (const char* label : {"CL_CloneInfo_Model", "CL_CloneInfo_Revision", "CL_CloneInfo_Comment1",
                              "CL_CloneInfo_Comment2", "CL_CloneInfo_Option", "CL_CloneInfo_OverVolt"}) {
        Add(label, [](Ctx& c) {
            // Every request is turned into a read, so these cells never edit, and their text is
            // rebuilt each time.
            c.call.r.command = cmcCellObj::kRead;
            c.call.r.outputText = IdentityText(c, c.label);
            return 0;
        });
    }

    // Menu, toolbar and tree cells: Enter runs the command, every request reports the state.
    Handler menu = [](Ctx& c) {
        cmcCellObj& r = c.call.r;
        CellHost& host = c.self.Host();
        // The text passed with the command is the capsule's subText when set, and otherwise the
        // cell's own text.
        if (r.command == cmcCellObj::kEnter)
            host.MenuCommand(c.label, c.index, r.capsule->subText.value_or(r.capsule->CellText()));
        std::string caption;
        // MenuState fills the state flags into aux; the caption replaces the cell text only when
        // kCaptionReplaced is among them.
        r.aux = host.MenuState(c.label, c.index, caption);
        if (r.aux & CellHost::kCaptionReplaced) r.outputText = caption;
        return 0;
    };
    for (const char* label : {"CL_Menu_File_New",
                              "CL_Menu_File_Open",
                              "CL_Menu_File_Save",
                              "CL_Menu_File_SaveAs",
                              "CL_Menu_File_Print_Current",
                              "CL_Menu_File_Print_All",
                              "CL_Menu_File_Recent",
                              "CL_Menu_File_Exit",
                              "CL_Menu_Edit_Top",
                              "CL_Menu_View_FontSize",
                              "CL_Menu_View_ToolBar",
                              "CL_Menu_Port_Com",
                              "CL_Menu_Port_Usb",
                              "CL_Menu_Port_SpeedHigh",
                              "CL_Menu_Clone_Read",
                              "CL_Menu_Clone_Write",
                              "CL_Menu_Clone_Info",
                              "CL_Model_Lmr",
                              "CL_Model_Pmr",
                              "CL_Help_About",
                              "CL_Help_Contents",
                              "CallSheet",
                              "CL_PMenu_NoItem",
                              "CL_Menu_Debug_Window",
                              "CL_Menu_Debug_EeWindow",
                              "CL_Menu_Debug_Compare",
                              "CL_Menu_Debug_CorrectComp"})
        Add(label, menu);
    Add("CL_Null", Show([](Ctx&) { return std::string(); }));
    // The Flex cells show their capsule's own text unchanged and never edit.
    Add("Flex0", Show([](Ctx& c) { return c.call.r.capsule->CellText(); }));
    Add("Flex1", Show([](Ctx& c) { return c.call.r.capsule->CellText(); }));
    Add("FlexDtcs", Show([](Ctx& c) { return c.call.r.capsule->CellText(); }));
    Add("FlexKeyOpt", Show([](Ctx& c) { return c.call.r.capsule->CellText(); }));
}
