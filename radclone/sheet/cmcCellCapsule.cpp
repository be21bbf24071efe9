/*
 * Implements the capsule's deep copy, its reset between cells, and the lookups that fall back from
 * a cell to its basic cell or parent chain.
 */
#include "radclone/sheet/cmcCellCapsule.h"

cmcCellCapsule& cmcCellCapsule::operator=(const cmcCellCapsule& other) {
    if (this == &other) return *this;
    parent = other.parent;
    counters = other.counters;
    category = other.category;
    label = other.label;
    index = other.index;
    subText = other.subText;
    imageIndex = other.imageIndex;
    switches = other.switches;
    flags = other.flags;
    color = other.color;
    // The font is owned, so it is cloned rather than shared; parent and counters are copied as
    // borrowed pointers.
    font = other.font ? std::make_unique<platform::Font>(*other.font) : nullptr;
    popupMenu = other.popupMenu;
    text = other.text;
    return *this;
}

void cmcCellCapsule::Reset(const cmcCellCapsule* newParent, int32_t* newCounters) {
    if (newParent) {
        category = newParent->category;
        label = newParent->label;
        index = newParent->index;
        imageIndex = newParent->imageIndex;
        switches = newParent->switches;
        flags = newParent->flags;
        color = newParent->color;
        subText = newParent->subText;
        text = newParent->text;
    } else {
        label = kNoLabel;
        imageIndex = -1;
        switches = 0;
        flags = 0;
        color = kClWindow;
        subText.reset();
        text.reset();
    }
    // Font and popup menu are never copied from the parent; EffectiveFont and EffectivePopupMenu
    // reach them at lookup time.
    font.reset();
    popupMenu.reset();
    parent = newParent;
    counters = newCounters;
}

const platform::Font& EffectiveFont(const cmcCellCapsule& capsule, const cmcCellCapsule* basicCell) {
    // A function-local static, so the returned reference stays valid after the call.
    static const platform::Font defaultFont;
    if (capsule.font) return *capsule.font;
    if (basicCell && basicCell->font) return *basicCell->font;
    return defaultFont;
}

const std::string* EffectivePopupMenu(const cmcCellCapsule& capsule) {
    for (const cmcCellCapsule* c = &capsule; c; c = c->parent) {
        // An empty name counts as none, so the search continues to the parent.
        if (c->popupMenu && !c->popupMenu->empty()) return &*c->popupMenu;
    }
    return nullptr;
}
