#pragma once

#include <cstdint>

// The numbered events carried by cmcEvMan. Kind and values as sent; "object" values are pointer
// sized references (cmcEvent::Object1/Object2).
namespace EvNo {

inline constexpr uint8_t ObjectDestroyed = 1;         // send; value2 = the object being destroyed
inline constexpr uint8_t RefreshMenusToolbar = 2;     // send; main window sends MenusReread and ToolbarReread
inline constexpr uint8_t ShowAbout = 3;               // post
inline constexpr uint8_t StatusText = 4;              // send; value1 text colour, value2 background, text
inline constexpr uint8_t OpenFreeDebug = 5;           // send
inline constexpr uint8_t OpenEepromDebug = 6;         // send
inline constexpr uint8_t OpenDebugCompare = 7;        // send
inline constexpr uint8_t CopyImageToCompare = 8;      // send
inline constexpr uint8_t MenusReread = 9;             // send
inline constexpr uint8_t ClearMenuItems = 10;         // send; value2 = label ordinal of the menu item
inline constexpr uint8_t BuildMenu = 11;              // send; value1 = click-handler menu, value2 = label, text = menu
inline constexpr uint8_t QueryPopupCapsule = 12;      // query; value1 = owner of the menu items
inline constexpr uint8_t RedrawAllLabelled = 13;      // post or send; value2 = key
inline constexpr uint8_t RedrawByCategory = 14;       // post or send; value2 = category
inline constexpr uint8_t RedrawByLabel = 15;          // post or send; value2 = label
inline constexpr uint8_t RedrawByIndex = 16;          // post or send; value2 = index
inline constexpr uint8_t RedrawIndexAtMost = 17;      // post or send; value2 = index
inline constexpr uint8_t RedrawIndexAtLeast = 18;     // post or send; value2 = index
inline constexpr uint8_t CursorMoved = 19;            // post; data = clsSheetCellId
inline constexpr uint8_t ToolbarReread = 20;          // send
inline constexpr uint8_t ClosePopups = 21;            // send; also commits open editors
inline constexpr uint8_t DebugText = 22;              // send; text
inline constexpr uint8_t EepromDebugRedraw = 23;      // post
inline constexpr uint8_t EepromDebugGoto = 24;        // send; value2 = address
inline constexpr uint8_t QueryTreeCaption = 25;       // query; answer: the selected node's caption
inline constexpr uint8_t SelectTreeNode = 26;         // send; text = sheet descriptor
inline constexpr uint8_t RebuildChannelTree = 27;     // send
inline constexpr uint8_t InsertChannel = 28;          // send; value1 = bank, value2 = channel
inline constexpr uint8_t DeleteChannel = 29;          // send; value1 = bank, value2 = channel
inline constexpr uint8_t QueryBankFirstChannel = 30;  // query; answer: (bank, first channel of the bank)
inline constexpr uint8_t ChannelSheetTitle = 31;      // send or post
inline constexpr uint8_t ChannelSheetAppendRow = 32;  // send
inline constexpr uint8_t ChannelSheetRemoveRow = 33;  // send
inline constexpr uint8_t TreeBankImages = 34;         // post
inline constexpr uint8_t TreeRenameBank = 35;         // post; value2 = bank, text = caption

}  // namespace EvNo
