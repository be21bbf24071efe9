/*
 * Builds and keeps selection lists. Lookup finds an entry by "recordBase#label" in the hash table,
 * or makes one by parsing every cell of the overlay record recordBase_Cells twice: once to count
 * the matching cells, then again to fill the items. Each entry holds its items sorted by value for
 * ItemText and by column-major position for StepItem. Both of those read functions search only
 * entries already built.
 */
#include "radclone/sheet/cmcFCache.h"

#include <algorithm>

#include "radclone/core/cmcGTex.h"

namespace {

// "Sheet" with label 5 gives the key "Sheet#5".
std::string Key(const std::string& recordBase, int32_t label) {
    return recordBase + "#" + std::to_string(label);
}

}  // namespace

// The table holds raw pointers to entries owned by entries_; unique_ptr keeps each entry at a
// fixed address as the vector grows.
cmcFCache::cmcFCache(cmcGTex& overlay) : overlay_(overlay), parser_(overlay), table_(1031) {}

cmcFCache::~cmcFCache() = default;

const cmcFCache::Entry* cmcFCache::Find(const std::string& recordBase, int32_t label) const {
    return static_cast<const Entry*>(table_.Find(Key(recordBase, label)));
}

const cmcFCache::Entry& cmcFCache::Lookup(const std::string& recordBase, int32_t label) {
    if (const Entry* e = Find(recordBase, label)) return *e;
    entries_.push_back(Make(recordBase, label));
    table_.Insert(Key(recordBase, label), entries_.back().get());
    return *entries_.back();
}

std::unique_ptr<cmcFCache::Entry> cmcFCache::Make(const std::string& recordBase, int32_t label) {
    auto entry = std::make_unique<Entry>();
    std::string record = overlay_.GetRecordText(recordBase + "_Cells");
    // Both passes start from the same state, so counters give the same values in each.
    auto scan = [&](auto&& onCell) {
        int32_t counters[kCounterCount] = {};
        cmcCellCapsule capsule;  // reused: cells that name no category or index inherit them
        int32_t line = 0;
        size_t start = 0;
        while (true) {
            size_t nl = record.find('\n', start);
            // On the last line nl is npos, so the substring runs to the end of the record.
            std::string_view rest = std::string_view(record).substr(start, nl - start);
            for (int32_t column = 0; !rest.empty(); ++column) {
                rest = parser_.ParseCellText(capsule, rest, nullptr, counters);
                if (capsule.label == label) onCell(capsule, line, column);
            }
            ++line;
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        // A record without newlines counts as one line, and an empty record as one line without
        // cells.
        return line;
    };
    int32_t count = 0;
    entry->lineCount = scan([&](const cmcCellCapsule&, int32_t, int32_t) { ++count; });
    entry->byValue.reserve(count);
    entry->texts.reserve(count);
    scan([&](const cmcCellCapsule& c, int32_t line, int32_t column) {
        // A cell's sub text, when present, is its list text instead of the cell text.
        entry->texts.push_back(c.subText ? *c.subText : c.CellText());
        entry->byValue.push_back({line, column, c.index, static_cast<int32_t>(entry->texts.size() - 1)});
        entry->maxCells = std::max(entry->maxCells, column + 1);
    });
    entry->byPosition = entry->byValue;
    // The sort is stable, so among equal values the first one defined comes first and is the one
    // ItemText finds.
    std::stable_sort(entry->byValue.begin(), entry->byValue.end(),
                     [](const Item& a, const Item& b) { return a.value < b.value; });
    const int64_t lines = entry->lineCount;
    std::stable_sort(entry->byPosition.begin(), entry->byPosition.end(), [lines](const Item& a, const Item& b) {
        return a.line + lines * a.column < b.line + lines * b.column;
    });
    return entry;
}

bool cmcFCache::ItemText(const std::string& recordBase, int32_t label, int32_t value, std::string& text) const {
    const Entry* e = Find(recordBase, label);
    if (!e) return false;
    auto it = std::lower_bound(e->byValue.begin(), e->byValue.end(), value,
                               [](const Item& item, int32_t v) { return item.value < v; });
    text = it != e->byValue.end() && it->value == value ? e->texts[it->text] : "error";
    return true;
}

std::string cmcFCache::ItemTextCached(const std::string& recordBase, int32_t label, int32_t value) {
    Lookup(recordBase, label);
    std::string text;
    ItemText(recordBase, label, value, text);
    return text;
}

bool cmcFCache::StepItem(const std::string& recordBase, int32_t label, int32_t current, int32_t delta,
                         int32_t& value) const {
    const Entry* e = Find(recordBase, label);
    if (!e) return false;
    const auto& items = e->byPosition;
    value = current;
    if (items.empty()) return true;
    auto it = std::find_if(items.begin(), items.end(), [current](const Item& i) { return i.value == current; });
    if (it == items.end()) {
        value = items.front().value;
        return true;
    }
    const int64_t count = static_cast<int64_t>(items.size());
    int64_t position = (it - items.begin()) + static_cast<int64_t>(delta);
    // An overshoot jumps to the opposite end instead of wrapping by the remainder: with 4 items,
    // position 3 with delta 1 gives 0, and position 0 with delta 5 also gives 0.
    if (position >= count) position = 0;
    if (position < 0) position = count - 1;
    value = items[static_cast<size_t>(position)].value;
    return true;
}
