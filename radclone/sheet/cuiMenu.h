#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellObj.h"

class cmcGTex;

// A menu built from its definition: the records <name>_BasicCell and <name>_Body. Each body line
// is an item; the characters before its first '+' give its depth, deeper lines form a submenu of
// the item above. Item states come from the field codec (Flag0 checked, Flag1 hidden, Flag2
// disabled, Flag3 caption replaced). The window side turns the items into a real menu.
class cuiMenu final {
public:
    struct Item {
        std::string caption;
        std::string shortcut;  // in the desktop's notation ("Ctrl+S", "Enter")
        int32_t image = -1;
        std::unique_ptr<cmcCellCapsule> capsule;
        bool checked = false;
        bool visible = true;
        bool enabled = true;
        std::vector<Item> children;
        bool IsSeparator() const { return caption == "-"; }
    };
    // Runs for a chosen item (the sheet's command handler); without one, the item's cell gets Enter.
    using ClickHandler = std::function<void(const cmcCellCapsule& item)>;

    cuiMenu(cmcGTex& overlay, const std::string& name, ClickHandler onClick = nullptr);
    cuiMenu(const cuiMenu&) = delete;
    cuiMenu& operator=(const cuiMenu&) = delete;

    const std::string& Name() const { return name_; }
    std::vector<Item>& Items() { return items_; }
    const std::vector<Item>& Items() const { return items_; }

    // Asks the codec for every item's state. owner is the menu's owner as the codec sees it;
    // context, when given, is the capsule of the cell the items act for.
    void Refresh(const CellCodec& codec, const void* owner, const cmcCellCapsule* context);
    // Runs the item's command. The command may rebuild the sheet the context came from or this
    // menu's items (a question takes the focus, the Edit menu follows it): items replaced while it
    // runs are freed only after it, and nothing is refreshed here; the owner refreshes afterwards
    // with a context it looks up again.
    void Click(const Item& item, const CellCodec& codec, const void* owner, const cmcCellCapsule* context);
    // The same definition and click handler, parsed afresh (a right-click menu keeps its own copy
    // while it shows).
    std::unique_ptr<cuiMenu> Copy() const;

    // The items of another definition under the item labelled `label` (the Edit menu receives the
    // current sheet's popup menu); `from` handles their clicks. Clear removes them again.
    void BuildUnder(int32_t label, const std::string& definition, ClickHandler from);
    void ClearUnder(int32_t label);
    Item* FindLabel(int32_t label);
    // The item of a cell (label, index), or nullptr.
    const Item* FindCell(int32_t label, int32_t index) const;
    // Changes whenever items are replaced, so that a reference taken earlier can be checked.
    uint64_t Generation() const { return generation_; }
    // The click handler that items built under another item use (set by BuildUnder).
    const ClickHandler& HandlerOf(const Item& item) const;
    // The handler given at construction (a sheet lends it to the Edit menu).
    const ClickHandler& OnClick() const { return onClick_; }

private:
    void Parse(const std::string& definition, std::vector<Item>& into);

    cmcGTex& overlay_;
    std::string name_;
    ClickHandler onClick_;
    std::unique_ptr<cmcCellCapsule> basicCell_;
    std::vector<Item> items_;
    std::vector<std::pair<const Item*, ClickHandler>> borrowed_;
    uint64_t generation_ = 0;
    int clicking_ = 0;
    std::vector<std::vector<Item>> retired_;  // replaced while a click ran
};

// A toolbar built from its definition (<name>_BasicCell, <name>_Body): one button a line, "-" a
// separator, "/" a line break; states from the codec (Flag0 pressed, Flag2 disabled).
class cuiToolBar final {
public:
    struct Button {
        enum Kind : uint8_t { kButton, kSeparator, kBreak } kind = kButton;
        std::string hint;
        int32_t image = -1;
        std::unique_ptr<cmcCellCapsule> capsule;
        bool checkable = false;
        bool pressed = false;
        bool enabled = true;
    };

    cuiToolBar(cmcGTex& overlay, const std::string& name);
    std::vector<Button>& Buttons() { return buttons_; }
    void Refresh(const CellCodec& codec, const void* owner);
    void Click(const Button& button, const CellCodec& codec, const void* owner);

private:
    std::unique_ptr<cmcCellCapsule> basicCell_;
    std::vector<Button> buttons_;
};
