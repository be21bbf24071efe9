/*
 * Parses one cell's text into a cmcCellCapsule. ParseCellText splits a cell off a row line.
 * ParseCell resets the capsule, splits the cell into an attribute stream and a text stream, runs
 * the attributes through ParseAttributes and then decodes the text with the capsule's counters.
 * ParseAttributes applies one-character switches and hands each parenthesised item to Item, which
 * dispatches on the item's prefix to models, colours, fonts, bindings, counter operations, image
 * index, popup menu and flags. Model items read another attribute stream from the overlay and
 * parse it into the same capsule; modelStack_ guards against cycles and deep nesting.
 */
#include "radclone/sheet/cmcCellParser.h"

#include <algorithm>

#include "platform/Fatal.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/CellSyntax.h"

using namespace cellsyntax;

namespace {

// The text after the first '=' of an item; false when it has none.
bool ValueOf(std::string_view item, std::string_view& value) {
    // Only the first '=' splits, so "Font=a=b" gives "a=b"; an item ending in '=' gives an empty
    // value and still returns true.
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) return false;
    value = item.substr(eq + 1);
    return true;
}

bool StartsWith(std::string_view s, std::string_view word) {
    return s.substr(0, word.size()) == word;
}

// The switch a character stands for, as {mask, value}; mask 0 when the character is no switch.
struct SwitchChar {
    // mask is the set of bits the switch replaces in capsule.switches, value is the bits it sets
    // inside them, and negatable marks switches that '!' turns off.
    uint16_t mask;
    uint16_t value;
    bool negatable;
};

SwitchChar SwitchOf(char c) {
    using C = cmcCellCapsule;
    switch (c) {
        case '<':
            return {C::kHAlignMask, 0, false};
        case '^':
            return {C::kHAlignMask, 1, false};
        case '>':
            return {C::kHAlignMask, 2, false};
        case '~':
            // Vertical alignment values sit two bits up, so '-' sets 1 << 2 = 4 inside
            // kVAlignMask.
            return {C::kVAlignMask, 0 << 2, false};
        case '-':
            return {C::kVAlignMask, 1 << 2, false};
        case '_':
            return {C::kVAlignMask, 2 << 2, false};
        case '+':
            return {C::kJoinLeft, C::kJoinLeft, true};
        case 'B':
            return {C::kBottomLine, C::kBottomLine, true};
        case 'H':
            return {C::kAutoHeight, C::kAutoHeight, true};
        case 'W':
            return {C::kAutoWidth, C::kAutoWidth, true};
        case 'S':
            return {C::kSelectable, C::kSelectable, true};
        case 'T':
            return {C::kTrailing, C::kTrailing, true};
        default:
            return {0, 0, false};
    }
}

}  // namespace

// Counts by splitting with the same rules ParseCellText uses, so an empty line has 0 cells.
int cmcCellParser::CountCells(std::string_view line) {
    int n = 0;
    while (!line.empty()) {
        SplitRowCell(line, line);
        ++n;
    }
    return n;
}

std::string_view cmcCellParser::ParseCellText(cmcCellCapsule& capsule, std::string_view text,
                                              const cmcCellCapsule* parent, int32_t* counters, bool countOnly) {
    std::string_view rest;
    std::string_view cell = SplitRowCell(text, rest);
    // Counting passes still reset the capsule to parent and counters, but leave the cell's
    // attributes and text unparsed.
    if (countOnly) {
        capsule.Reset(parent, counters);
    } else {
        ParseCell(capsule, cell, parent, counters);
    }
    return rest;
}

void cmcCellParser::ParseCell(cmcCellCapsule& capsule, std::string_view cell, const cmcCellCapsule* parent,
                              int32_t* counters) {
    capsule.Reset(parent, counters);
    // Models may re-enter this parser, so the scratch streams are moved out first.
    std::string attributes = std::move(attributes_);
    std::string text = std::move(text_);
    SplitStreams(cell, attributes, text);
    ParseAttributes(capsule, attributes);
    // The text is decoded after the attributes, so counter operations among the attributes already
    // affect the values the text shows.
    std::string display = DecodeText(text, capsule.counters);
    // An empty decoded text leaves the capsule without text rather than with an empty string.
    if (display.empty()) {
        capsule.text.reset();
    } else {
        capsule.text = std::move(display);
    }
    // Moving the buffers back keeps their capacity for the next cell.
    attributes_ = std::move(attributes);
    text_ = std::move(text);
}

void cmcCellParser::ParseAttributes(cmcCellCapsule& capsule, std::string_view s) {
    bool negate = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A backslash skips the following character entirely, so "\B" sets no switch; it also
        // cancels a pending '!'.
        if (c == '\\') {
            ++i;
            negate = false;
            continue;
        }
        if (c == '(') {
            // Scans to the closing ')', stepping over escaped characters two at a time; an
            // unclosed '(' takes the rest of the stream.
            size_t j = i + 1;
            while (j < s.size() && s[j] != ')') j += s[j] == '\\' ? 2 : 1;
            // A backslash just before the end steps j one past the size, so j is clamped before it
            // is used as a length.
            j = std::min(j, s.size());
            Item(capsule, s.substr(i + 1, j - i - 1));
            // i lands on the ')' and the loop's increment moves past it.
            i = j;
            negate = false;
            continue;
        }
        SwitchChar sw = SwitchOf(c);
        if (sw.mask) {
            // '!' turns off only negatable switches: "!B" clears kBottomLine, while "!>" still
            // sets right alignment (value 2) because alignments cannot be negated.
            uint16_t value = negate && sw.negatable ? 0 : sw.value;
            capsule.switches = static_cast<uint16_t>((capsule.switches & ~sw.mask) | value);
        }
        // A '!' affects only the very next character; any other character, switch or not, drops
        // it.
        negate = c == '!';
    }
}

void cmcCellParser::Item(cmcCellCapsule& capsule, std::string_view item) {
    std::string_view value;
    // Prefixes are tested in this order and the first match wins; an item matching none is
    // ignored.
    if (StartsWith(item, "$")) {
        Model(capsule, item.substr(1));
    } else if (StartsWith(item, "Color")) {
        if (ValueOf(item, value)) ResolveColor(value, capsule.color);
    } else if (StartsWith(item, "Font")) {
        FontItem(capsule, item);
    } else if (StartsWith(item, "%")) {
        Binding(capsule, item.substr(1));
    } else if (StartsWith(item, "@")) {
        CounterOperation(capsule, item);
    } else if (StartsWith(item, "ImageIndex")) {
        // Items without '=' are ignored and leave the inherited value.
        if (ValueOf(item, value)) capsule.imageIndex = ParseDecimal(value);
    } else if (StartsWith(item, "PopupMenu")) {
        if (ValueOf(item, value)) capsule.popupMenu = std::string(value);
    } else if (StartsWith(item, "Flag")) {
        FlagItem(capsule, item);
    }
}

void cmcCellParser::Model(cmcCellCapsule& capsule, std::string_view name) {
    // "$Head" reads the overlay text "CellModel_Head".
    std::string key = "CellModel_" + std::string(name);
    if (std::find(modelStack_.begin(), modelStack_.end(), key) != modelStack_.end()) {
        platform::Fatal("The cell model refers to itself.\n'" + key + "'");
    }
    // Each model takes a few stack frames; a long enough chain of distinct models would overflow.
    if (modelStack_.size() >= kMaxModelDepth) platform::Fatal("Cell models nest too deeply.\n'" + key + "'");
    // A model's text is an attribute stream only; it applies to the same capsule at the point
    // where the model item stands, so later attributes override it.
    std::string line = overlay_.GetText(key);
    modelStack_.push_back(std::move(key));
    // The key stays pushed while the model's own models expand, so any chain returning to a model
    // still on the stack is caught.
    ParseAttributes(capsule, line);
    modelStack_.pop_back();
}

void cmcCellParser::FontItem(cmcCellCapsule& capsule, std::string_view item) {
    // The first Font item starts from a copy of the parent's font, or from a default font when
    // there is none; later Font items keep changing that same copy.
    if (!capsule.font) {
        capsule.font = capsule.parent && capsule.parent->font ? std::make_unique<platform::Font>(*capsule.parent->font)
                                                              : std::make_unique<platform::Font>();
    }
    std::string_view spec;
    if (ValueOf(item, spec)) ApplyFontSpec(spec, *capsule.font);
}

void cmcCellParser::FlagItem(cmcCellCapsule& capsule, std::string_view item) {
    // Only the exact form "Flag<d>=<v>" counts, with d from 0 to 7 and v either 0 or 1; anything
    // else is ignored.
    if (item.size() != 7 || item[4] < '0' || item[4] > '7' || item[5] != '=') return;
    if (item[6] != '0' && item[6] != '1') return;
    // For "Flag3=1" the bit is 1 << 3 = 8, which gets set; "Flag3=0" clears the same bit.
    uint8_t bit = static_cast<uint8_t>(1u << (item[4] - '0'));
    capsule.flags = item[6] == '1' ? (capsule.flags | bit) : (capsule.flags & ~bit);
}

void cmcCellParser::CounterOperation(cmcCellCapsule& capsule, std::string_view item) {
    size_t taken = 0;
    int n = CounterReference(item, &taken);
    // A counter item needs a valid counter reference and a counter array on the capsule.
    if (n < 0 || !capsule.counters) CounterError();
    std::string_view rest = item.substr(taken);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // "++" advances the counter, "=" sets it, and anything else leaves it unchanged.
    if (StartsWith(rest, "++")) {
        capsule.counters[n] = Successor(capsule.counters[n]);
    } else if (StartsWith(rest, "=")) {
        capsule.counters[n] = ParseDecimal(rest.substr(1));
    }
}

// For "%Cat.Lab[3]:x" this receives "Cat.Lab[3]:x" and sets the category resolved from "Cat", the
// label resolved from "Lab", index 3 and sub text "x".
void cmcCellParser::Binding(cmcCellCapsule& capsule, std::string_view b) {
    for (size_t i = 0; i < b.size(); ++i) {
        // The category ends at the first '.' not preceded by a backslash; without such a dot the
        // category is left as it was.
        if (b[i] == '.' && (i == 0 || b[i - 1] != '\\')) {
            capsule.category = ResolveCategory(b.substr(0, i));
            b.remove_prefix(i + 1);
            break;
        }
    }
    // The label runs up to a bracketed index or a ':' sub text, whichever comes first, or else to
    // the end.
    size_t end = b.find_first_of("[:");
    capsule.label = ResolveLabel(b.substr(0, end));
    b.remove_prefix(end == std::string_view::npos ? b.size() : end);
    if (StartsWith(b, "[")) {
        size_t close = b.find(']');
        // Without a closing ']' the index runs to the end of the item.
        std::string_view index = b.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        if (StartsWith(index, "@")) {
            // An index starting with '@' takes the current value of the counter it names.
            int n = CounterReference(index);
            if (n < 0 || !capsule.counters) CounterError();
            capsule.index = capsule.counters[n];
        } else {
            capsule.index = ParseDecimal(index);
        }
        b.remove_prefix(close == std::string_view::npos ? b.size() : close + 1);
    }
    if (StartsWith(b, ":")) {
        std::string sub;
        for (size_t i = 1; i < b.size(); ++i) {
            // A backslash makes the next character literal and is itself dropped, as is a trailing
            // lone backslash: ":a\:b" gives the sub text "a:b".
            if (b[i] == '\\' && ++i >= b.size()) break;
            sub.push_back(b[i]);
        }
        capsule.subText = std::move(sub);
    }
}
