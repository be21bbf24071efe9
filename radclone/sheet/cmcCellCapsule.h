#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Font.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/clsSheetCellId.h"

inline constexpr int kCounterCount = 10;

// The parsed attributes of one cell, menu item, toolbar button or tree node. Owns its strings and
// its font; a copy is deep. The parent (the sheet's basic cell) and the counters are borrowed.
class cmcCellCapsule {
public:
    enum Switch : uint16_t {
        kHAlignMask = 0x0003,  // 0 left, 1 centre, 2 right
        kVAlignMask = 0x000C,  // 0 top, 1 centre, 2 bottom (shifted by 2)
        kAutoWidth = 0x0010,
        kAutoHeight = 0x0020,
        kJoinLeft = 0x0040,
        kBottomLine = 0x0080,
        kSelectable = 0x0100,
        kTrailing = 0x0200,
    };
    enum Flag : uint8_t {
        kFlagChecked = 0x01,
        kFlagHidden = 0x02,
        kFlagDisabled = 0x04,
        kFlagTextReplaced = 0x08,
    };

    cmcCellCapsule() = default;
    cmcCellCapsule(const cmcCellCapsule& other) { *this = other; }
    cmcCellCapsule& operator=(const cmcCellCapsule& other);
    cmcCellCapsule(cmcCellCapsule&&) = default;
    cmcCellCapsule& operator=(cmcCellCapsule&&) = default;
    ~cmcCellCapsule() = default;

    // Prepares the capsule for the next cell: a copy of the parent without font and popup menu,
    // or without a parent the "empty" values, keeping category and index.
    void Reset(const cmcCellCapsule* newParent, int32_t* newCounters);

    int HAlign() const { return switches & kHAlignMask; }
    int VAlign() const { return (switches & kVAlignMask) >> 2; }
    bool Has(Switch s) const { return (switches & s) != 0; }
    void Set(Switch s, bool on) { switches = on ? (switches | s) : (switches & ~s); }
    bool HasFlag(int n) const { return (flags >> n) & 1; }

    void SetCellText(std::string t) { text = std::move(t); }
    std::string CellText() const { return text.value_or(std::string()); }
    clsSheetCellId GetCellId() const { return {category, label, index}; }
    bool IsSelectable() const { return Has(kSelectable); }

    const cmcCellCapsule* parent = nullptr;
    int32_t* counters = nullptr;
    int32_t category = kNoCategory;
    int32_t label = kNoLabel;
    int32_t index = 0;
    std::optional<std::string> subText;
    int32_t imageIndex = -1;
    uint16_t switches = 0;
    uint8_t flags = 0;
    uint32_t color = kClWindow;
    std::unique_ptr<platform::Font> font;
    std::optional<std::string> popupMenu;
    std::optional<std::string> text;
};

// The capsule's own font, else the basic cell's, else the default font.
const platform::Font& EffectiveFont(const cmcCellCapsule& capsule, const cmcCellCapsule* basicCell);
// The first non-empty popup menu name up the parent chain, or nullptr.
const std::string* EffectivePopupMenu(const cmcCellCapsule& capsule);
