/*
 * Builds menus and toolbars from overlay definitions and keeps their state in step with a cell
 * codec. A menu parses its basic cell and an outline body into a tree of items, each owning its
 * capsule. Refresh asks the codec for every item's state through the capsule's flags. Click routes
 * an item to the handler it was built with, or otherwise sends it to the codec. Submenus can be
 * rebuilt under a labelled item at run time, and items being clicked stay alive until the
 * outermost click returns. A toolbar reads a flat list of buttons the same way.
 */
#include "radclone/sheet/cuiMenu.h"

#include <functional>
#include <string_view>

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/DefinitionOutline.h"
#include "radclone/sheet/cmcCellParser.h"

namespace {

// Reads one item's state for a menu or a toolbar from the codec.
cmcCellObj ReadState(const CellCodec& codec, const cmcCellCapsule& capsule, const void* owner,
                     const cmcCellCapsule* context, cmcCellObj& linkRequest) {
    // The codec reports state through the capsule's flags, so the capsule is written through a
    // const reference.
    cmcCellCapsule& cell = const_cast<cmcCellCapsule&>(capsule);
    // Flags 0 to 3 are cleared first, so a state the codec no longer reports does not linger.
    cell.flags &= static_cast<uint8_t>(~0x0F);
    cmcCellObj request;
    request.grid = owner;
    request.capsule = &capsule;
    // With a context capsule, the request carries a link request pointing at it.
    if (context) {
        linkRequest.capsule = context;
        request.link = &linkRequest;
    }
    codec(request, false);
    // The codec answers the item's state in aux: bit n is Flag n.
    cell.flags |= static_cast<uint8_t>(request.aux & 0x0F);
    return request;
}

}  // namespace

cuiMenu::cuiMenu(cmcGTex& overlay, const std::string& name, ClickHandler onClick)
    : overlay_(overlay), name_(name), onClick_(std::move(onClick)) {
    Parse(name, items_);
}

void cuiMenu::Parse(const std::string& definition, std::vector<Item>& into) {
    cmcCellParser parser(overlay_);
    auto basic = std::make_unique<cmcCellCapsule>();
    // The basic cell is the parent every item is parsed against, so items inherit its settings.
    parser.ParseCell(*basic, overlay_.GetText(definition + "_BasicCell"), nullptr, nullptr);
    const std::string body = overlay_.GetRecordText(definition + "_Body");
    const std::vector<OutlineLine> lines = ParseOutline(body);
    // fill(-1, ...) takes the top-level lines; each item's children are the lines whose parent is
    // that item's line index, added in outline order.
    std::function<void(int, std::vector<Item>&)> fill = [&](int parent, std::vector<Item>& items) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].parent != parent) continue;
            Item item;
            item.capsule = std::make_unique<cmcCellCapsule>();
            parser.ParseCell(*item.capsule, lines[i].text, basic.get(), nullptr);
            item.caption = item.capsule->CellText();
            item.shortcut = item.capsule->subText.value_or(std::string());
            item.image = item.capsule->imageIndex;
            // The capsule outlives the basic cell it was parsed against.
            item.capsule->parent = nullptr;
            items.push_back(std::move(item));
            fill(static_cast<int>(i), items.back().children);
        }
    };
    fill(-1, into);
    // Only a top-level parse keeps the basic cell. For a submenu built by BuildUnder it is freed
    // here, which is why each item's parent was cleared.
    if (&into == &items_) basicCell_ = std::move(basic);
}

void cuiMenu::Refresh(const CellCodec& codec, const void* owner, const cmcCellCapsule* context) {
    cmcCellObj linkRequest;
    std::function<void(std::vector<Item>&)> walk = [&](std::vector<Item>& items) {
        for (Item& item : items) {
            // An item without a capsule shows as unchecked.
            if (!item.capsule) {
                item.checked = false;
            } else {
                const cmcCellObj state = ReadState(codec, *item.capsule, owner, context, linkRequest);
                const cmcCellCapsule& c = *item.capsule;
                // Flag0 checks the item, Flag1 hides it and Flag2 disables it.
                item.checked = c.HasFlag(0);
                item.visible = !c.HasFlag(1);
                item.enabled = !c.HasFlag(2);
                // Without Flag3 the item shows its own caption again (a recent entry that went away).
                item.caption = c.HasFlag(3) && !state.outputText.empty() ? state.outputText : c.CellText();
                item.image = c.imageIndex;
            }
            walk(item.children);
        }
    };
    walk(items_);
}

// The copy is parsed afresh from the overlay with the same click handler, so submenus built by
// BuildUnder and states read by Refresh are not carried over.
std::unique_ptr<cuiMenu> cuiMenu::Copy() const {
    return std::make_unique<cuiMenu>(overlay_, name_, onClick_);
}

void cuiMenu::Click(const Item& item, const CellCodec& codec, const void* owner, const cmcCellCapsule* context) {
    if (!item.capsule) return;
    // While clicks run, submenus cleared by handlers go to retired_ instead of being freed, so the
    // clicked item stays valid.
    ++clicking_;
    // This is a copy because the handler may clear the submenu whose borrowed_ entry holds it.
    const ClickHandler handler = HandlerOf(item);
    if (handler) {
        handler(*item.capsule);
    } else {
        cmcCellObj linkRequest;
        cmcCellObj request;
        request.grid = owner;
        request.capsule = item.capsule.get();
        request.command = cmcCellObj::kEnter;
        if (context) {
            linkRequest.capsule = context;
            request.link = &linkRequest;
        }
        codec(request, false);
    }
    // Retired items are freed only when the outermost click returns.
    if (--clicking_ == 0) retired_.clear();
}

// Searches depth-first, each parent before its children; the first item with the label wins.
cuiMenu::Item* cuiMenu::FindLabel(int32_t label) {
    std::function<Item*(std::vector<Item>&)> find = [&](std::vector<Item>& items) -> Item* {
        for (Item& item : items) {
            if (item.capsule && item.capsule->label == label) return &item;
            if (Item* found = find(item.children)) return found;
        }
        return nullptr;
    };
    return find(items_);
}

const cuiMenu::Item* cuiMenu::FindCell(int32_t label, int32_t index) const {
    std::function<const Item*(const std::vector<Item>&)> find = [&](const std::vector<Item>& items) -> const Item* {
        for (const Item& item : items) {
            if (item.capsule && item.capsule->label == label && item.capsule->index == index) return &item;
            if (const Item* found = find(item.children)) return found;
        }
        return nullptr;
    };
    return find(items_);
}

void cuiMenu::ClearUnder(int32_t label) {
    Item* item = FindLabel(label);
    if (!item) return;
    // Entries of borrowed_ that point at the children are dropped before the children are moved or
    // freed.
    std::erase_if(borrowed_, [&](const auto& b) {
        for (const Item& child : item->children)
            if (b.first == &child) return true;
        return false;
    });
    ++generation_;
    // A moved-from vector is valid but unspecified, so it is cleared explicitly.
    if (clicking_ > 0) retired_.push_back(std::move(item->children));
    item->children.clear();
}

void cuiMenu::BuildUnder(int32_t label, const std::string& definition, ClickHandler from) {
    Item* item = FindLabel(label);
    if (!item) return;
    ClearUnder(label);
    Parse(definition, item->children);
    ++generation_;
    // Only the direct children get the handler from; their own children fall back to onClick_.
    // Addresses are taken after Parse, once the vector no longer grows.
    for (const Item& child : item->children) borrowed_.emplace_back(&child, from);
}

// A linear search; an item without a borrowed entry uses the menu's own handler.
const cuiMenu::ClickHandler& cuiMenu::HandlerOf(const Item& item) const {
    for (const auto& [borrowed, handler] : borrowed_)
        if (borrowed == &item) return handler;
    return onClick_;
}

cuiToolBar::cuiToolBar(cmcGTex& overlay, const std::string& name) {
    cmcCellParser parser(overlay);
    basicCell_ = std::make_unique<cmcCellCapsule>();
    parser.ParseCell(*basicCell_, overlay.GetText(name + "_BasicCell"), nullptr, nullptr);
    const std::string body = overlay.GetRecordText(name + "_Body");
    for (std::string_view line : DefinitionLines(body)) {
        Button b;
        b.capsule = std::make_unique<cmcCellCapsule>();
        parser.ParseCell(*b.capsule, line, basicCell_.get(), nullptr);
        const std::string text = b.capsule->CellText();
        // A cell text of "-" makes a separator and "/" a break; any other text becomes the
        // button's hint.
        if (text == "-") {
            b.kind = Button::kSeparator;
        } else if (text == "/") {
            b.kind = Button::kBreak;
        } else {
            b.hint = text;
            b.image = b.capsule->imageIndex;
        }
        b.capsule->parent = nullptr;
        buttons_.push_back(std::move(b));
    }
}

void cuiToolBar::Refresh(const CellCodec& codec, const void* owner) {
    cmcCellObj linkRequest;
    for (Button& b : buttons_) {
        if (b.kind != Button::kButton) continue;
        ReadState(codec, *b.capsule, owner, nullptr, linkRequest);
        // Flag0 makes a button both checkable and pressed, so a button with Flag0 cleared is
        // neither.
        b.checkable = b.capsule->HasFlag(0);
        b.pressed = b.capsule->HasFlag(0);
        b.enabled = !b.capsule->HasFlag(2);
        b.image = b.capsule->imageIndex;
    }
}

void cuiToolBar::Click(const Button& button, const CellCodec& codec, const void* owner) {
    if (button.kind != Button::kButton) return;
    cmcCellObj request;
    request.grid = owner;
    request.capsule = button.capsule.get();
    request.command = cmcCellObj::kEnter;
    codec(request, false);
    // The button's state is read again at once, so it shows the effect of the click.
    Refresh(codec, owner);
}
