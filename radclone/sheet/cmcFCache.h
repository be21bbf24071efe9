#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "radclone/sheet/cmcCellParser.h"
#include "radclone/sheet/cmcHash2.h"

class cmcGTex;

// The selection lists behind list-valued cells: for a selection sheet and a label, the items
// (value, text) that sheet defines, built once on first use and kept for the program's run.
class cmcFCache final {
public:
    explicit cmcFCache(cmcGTex& overlay);
    ~cmcFCache();
    cmcFCache(const cmcFCache&) = delete;
    cmcFCache& operator=(const cmcFCache&) = delete;

    // False when the list is not built yet. A value the list lacks gives the text "error".
    bool ItemText(const std::string& recordBase, int32_t label, int32_t value, std::string& text) const;
    // Builds the list when needed.
    std::string ItemTextCached(const std::string& recordBase, int32_t label, int32_t value);
    // The value delta places further in definition order (columns first), wrapping at both ends;
    // a value not in the list steps to the first item. False when the list is not built yet.
    bool StepItem(const std::string& recordBase, int32_t label, int32_t current, int32_t delta, int32_t& value) const;

    struct Item {
        int32_t line;
        int32_t column;
        int32_t value;
        int32_t text;  // index into the entry's texts
    };
    struct Entry {
        int32_t lineCount = 0;
        int32_t maxCells = 0;
        std::vector<Item> byValue;
        std::vector<Item> byPosition;
        std::vector<std::string> texts;
    };
    // The list, building it when needed.
    const Entry& Lookup(const std::string& recordBase, int32_t label);

private:
    const Entry* Find(const std::string& recordBase, int32_t label) const;
    std::unique_ptr<Entry> Make(const std::string& recordBase, int32_t label);

    cmcGTex& overlay_;
    cmcCellParser parser_;
    cmcHash2 table_;
    std::vector<std::unique_ptr<Entry>> entries_;
};
