/*
 * Routes requests from the field codecs, the menu and toolbar cells and the clipboard commands to
 * the main controller. MenuCommand and MenuState compare the cell's label with labels resolved by
 * name, so an item's action and its checked, disabled, hidden or caption state come from the same
 * label names. Most actions call indMain directly or send an event through its event manager. The
 * clipboard callbacks turn message keys into overlay texts and dialogs, and ChannelEvent tells
 * whether an insert or delete took effect by comparing channel totals before and after the event.
 */
#include "radclone/app/indCellHost.h"

#include "radclone/app/cuiPrinting.h"
#include "radclone/app/indMain.h"
#include "radclone/clone/PortText.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/core/indEnviron.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/datCh.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcEvMan.h"

namespace {

bool Is(int32_t label, const char* name) {
    // The name is resolved on every call, so a dispatch resolves label names one after another
    // until one matches.
    return label == ResolveLabel(name);
}

}  // namespace

uint8_t indCellHost::ModelType() const {
    return main_.ModelType();
}

void indCellHost::CellChanged() {
    main_.IsModified();
    // The data check is restarted rather than run, so it comes after the edits.
    main_.RestartDataCheck();
    // A channel that comes into use or goes out of it changes the channels left at once, not at
    // the next data check.
    main_.Events().SendEvent(EvNo::ChannelSheetTitle);
}

void indCellHost::StatusMessage(const std::string& text) {
    main_.StatusMessage(text);
}

void indCellHost::MessageBox(const std::string& key) {
    // Always a warning with only an OK button; the key names an overlay record whose full text is
    // shown.
    main_.Dialogs().MessageBox(main_.Overlay().GetRecordText(key), main_.Overlay().GetText("GI_Sys_AppTitle"),
                               platform::MsgIcon::Warning, platform::MsgButtons::Ok);
}

// label identifies the menu cell, index picks the entry within a list item such as recent files,
// ports, font sizes or print modes, and sheetName is read only for CallSheet.
void indCellHost::MenuCommand(int32_t label, int32_t index, const std::string& sheetName) {
    indEnviron& env = main_.Environ();
    if (Is(label, "CL_Menu_File_New")) {
        main_.New();
    } else if (Is(label, "CL_Menu_File_Open")) {
        main_.Open();
    } else if (Is(label, "CL_Menu_File_Save")) {
        main_.Save();
    } else if (Is(label, "CL_Menu_File_SaveAs")) {
        main_.SaveAs();
    } else if (Is(label, "CL_Menu_File_Recent")) {
        std::string path = env.Recent().DisplayText(index, "");
        // An empty text means no recent file at that index, and the command does nothing.
        if (!path.empty()) main_.OpenFile(path);
    } else if (Is(label, "CL_Menu_File_Print_Current") || Is(label, "CL_Menu_File_Print_All")) {
        // Index 1: into a PDF file.
        main_.Print(Is(label, "CL_Menu_File_Print_All"), index == 1);
    } else if (Is(label, "CL_Menu_File_Exit")) {
        main_.Exit();
    } else if (Is(label, "CL_Menu_Port_Com")) {
        env.SetComPort(index);
        // Port, speed and toolbar changes send RefreshMenusToolbar so check marks and the toolbar
        // follow at once.
        main_.Events().SendEvent(EvNo::RefreshMenusToolbar);
    } else if (Is(label, "CL_Menu_Port_SpeedHigh")) {
        // Any nonzero index turns high speed on.
        env.SetComSpeedHigh(index != 0);
        main_.Events().SendEvent(EvNo::RefreshMenusToolbar);
    } else if (Is(label, "CL_Menu_View_ToolBar")) {
        env.SetToolbarVisible(!env.ToolbarVisible());
        main_.Events().SendEvent(EvNo::RefreshMenusToolbar);
    } else if (Is(label, "CL_Menu_Clone_Read")) {
        main_.CloneRead();
    } else if (Is(label, "CL_Menu_Clone_Write")) {
        main_.CloneWrite();
    } else if (Is(label, "CL_Menu_Clone_Info")) {
        main_.CloneInfo();
    } else if (Is(label, "CL_Model_Lmr") || Is(label, "CL_Model_Pmr")) {
        // The Pmr item picks model type 1 and the Lmr item 0; the menu passes true, while image
        // loading passes false.
        main_.ChangeModel(Is(label, "CL_Model_Pmr") ? 1 : 0, true);
    } else if (Is(label, "CL_Help_About")) {
        // The About box is queued with PostEvent, unlike the other events here, which are sent.
        main_.Events().PostEvent(EvNo::ShowAbout);
    } else if (Is(label, "CL_Menu_View_FontSize")) {
        // The periodic task reopens the sheet at the new size, even when the size is the same.
        env.SetFontSizePercentage(index);
        main_.CloseSheet();
    } else if (Is(label, "CL_Menu_Port_Usb")) {
        main_.PortDialog();
    } else if (Is(label, "CL_Help_Contents")) {
        main_.Help();
    } else if (Is(label, "CL_Menu_Debug_Window")) {
        // Only the first entry of this item opens the free debug window; other indexes do nothing.
        if (index == 0) main_.Events().SendEvent(EvNo::OpenFreeDebug);
    } else if (Is(label, "CL_Menu_Debug_EeWindow")) {
        main_.Events().SendEvent(EvNo::OpenEepromDebug);
    } else if (Is(label, "CL_Menu_Debug_Compare")) {
        main_.Events().SendEvent(EvNo::OpenDebugCompare);
    } else if (Is(label, "CL_Menu_Debug_CorrectComp")) {
        main_.Events().SendEvent(EvNo::CopyImageToCompare);
    } else if (Is(label, "CallSheet")) {
        // The tree follows a sheet opened from a menu.
        if (main_.OpenSheet(sheetName)) main_.Events().SendEventText(EvNo::SelectTreeNode, 0, 0, sheetName);
    }
}

// Returns flag bits: kChecked, kDisabled, kHidden and kCaptionReplaced, which tells the caller to
// show caption instead of its own text. A label not listed here gets 0, an enabled plain item.
int32_t indCellHost::MenuState(int32_t label, int32_t index, std::string& caption) {
    indEnviron& env = main_.Environ();
    auto checked = [](bool on) { return on ? CellHost::kChecked : 0; };
    if (Is(label, "CL_Model_Lmr")) return checked(main_.ModelType() == 0);
    if (Is(label, "CL_Model_Pmr")) return checked(main_.ModelType() == 1);
    if (Is(label, "CL_Menu_Port_Com")) {
        // Which device the number stands for: "Port &1: /dev/ttyUSB0, FT232R USB UART".
        caption = PortMenuCaption(main_.Overlay(), DescribePort(index));
        return checked(env.ComPort() == index) | kCaptionReplaced;
    }
    // The USB item is checked for any port number above 4.
    if (Is(label, "CL_Menu_Port_Usb")) return checked(env.ComPort() > 4);
    // Each speed entry is checked when it matches the setting: index 0 for low speed, any other
    // index for high.
    if (Is(label, "CL_Menu_Port_SpeedHigh")) return checked(env.ComSpeedHigh() == (index != 0));
    if (Is(label, "CL_Menu_View_ToolBar")) return checked(env.ToolbarVisible());
    if (Is(label, "CL_Menu_View_FontSize")) return checked(env.FontSizePercentage() == index);
    if (Is(label, "CL_PMenu_NoItem")) return kDisabled;
    // The debug tools are for whoever maintains the sheets: shown in maker mode only.
    if (Is(label, "CL_Menu_Debug_Window") || Is(label, "CL_Menu_Debug_EeWindow") ||
        Is(label, "CL_Menu_Debug_Compare") || Is(label, "CL_Menu_Debug_CorrectComp"))
        return main_.MakerMode() ? 0 : kHidden;
    // Print Current is disabled without a printable sheet or while a job runs; Print All is not
    // listed and stays enabled.
    if (Is(label, "CL_Menu_File_Print_Current")) return main_.Printing().CanPrintCurrent() ? 0 : kDisabled;
    if (Is(label, "CL_Menu_File_Recent")) {
        std::string shown = env.Recent().DisplayText(index, main_.LastDirectory());
        // An empty slot is disabled; slot 0 stays visible so an empty list shows one greyed entry,
        // and the others are hidden. Filled slots get an accelerator counted from 1: index 2
        // becomes "&3 " followed by the path.
        if (shown.empty()) return kDisabled | (index == 0 ? 0 : kHidden);
        caption = "&" + std::to_string(index + 1) + " " + shown;
        return kCaptionReplaced;
    }
    return 0;
}

std::vector<uint8_t> indCellHost::CloneIdentity() const {
    return main_.RadioIdentity().block;
}

void indCellHost::ClipboardCommand(cmcCellObj& request, int32_t command, int kind, ItemRange range) {
    // Both images and this host go along, so the clipboard can compare with the initial image and
    // call back through Confirm, Message, Status, ChannelEvent and Changed.
    main_.Clipboard().Command(request, command, kind, range, main_.CurrentImage(), main_.InitialImage(), *this);
}

// The controller's handler of event 28 inserts the channel and gives the bank sheet its row.
bool indCellHost::InsertChannel(int32_t bank, int32_t channel) {
    return ChannelEvent(EvNo::InsertChannel, bank, channel);
}

datCh indCellHost::Channels() {
    return main_.Channels();
}

void indCellHost::ChannelsMoved(int) {
    // The row count is ignored; the controller redoes the whole update.
    main_.ChannelsChanged();
}

bool indCellHost::Confirm(const std::string& key) {
    // True only when the user picks OK; closing the box counts as Cancel.
    return main_.Dialogs().MessageBox(main_.Overlay().GetRecordText(key), main_.Overlay().GetText("GI_Sys_AppTitle"),
                                      platform::MsgIcon::Warning,
                                      platform::MsgButtons::OkCancel) == platform::MsgAnswer::Ok;
}

void indCellHost::Message(const std::string& key) {
    MessageBox(key);
}

void indCellHost::Status(const std::string& key) {
    StatusMessage(main_.Overlay().GetText(key));
}

// The controller's handlers of events 28 and 29 do the work; the count shows whether they did.
bool indCellHost::ChannelEvent(uint8_t event, int bank, int32_t channel) {
    const int32_t before = banktable::Total(main_.CurrentImage());
    // bank and channel travel as the event's two values. If the handler refuses, the total stays
    // the same and false is returned.
    main_.Events().SendEvent(event, bank, channel);
    return banktable::Total(main_.CurrentImage()) != before;
}

void indCellHost::Changed() {
    // A clipboard change takes the same path as a cell edit.
    CellChanged();
}
