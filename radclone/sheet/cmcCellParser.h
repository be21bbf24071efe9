#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "radclone/sheet/cmcCellCapsule.h"

class cmcGTex;

// Turns cell texts of the overlay into capsules. Cell models ("$Name" items) are read from the
// overlay given at construction.
class cmcCellParser final {
public:
    explicit cmcCellParser(cmcGTex& overlay) : overlay_(overlay) {}
    cmcCellParser(const cmcCellParser&) = delete;
    cmcCellParser& operator=(const cmcCellParser&) = delete;

    // Splits the first cell off a row line, resets the capsule to parent and, unless countOnly,
    // parses the cell into it. Returns the rest of the line after the cell's '|'.
    std::string_view ParseCellText(cmcCellCapsule& capsule, std::string_view text, const cmcCellCapsule* parent,
                                   int32_t* counters, bool countOnly = false);
    // The attribute stream alone (the syntax of cell models).
    void ParseAttributes(cmcCellCapsule& capsule, std::string_view stream);
    // Parses one cell (no row splitting) into a capsule reset to parent.
    void ParseCell(cmcCellCapsule& capsule, std::string_view cell, const cmcCellCapsule* parent, int32_t* counters);

    // Number of cells of a row line, as ParseCellText would split it.
    static int CountCells(std::string_view line);

    // Models naming models deeper than this are a fatal definition error.
    static constexpr size_t kMaxModelDepth = 64;

private:
    void Item(cmcCellCapsule& capsule, std::string_view item);
    void Model(cmcCellCapsule& capsule, std::string_view name);
    void Binding(cmcCellCapsule& capsule, std::string_view item);
    void CounterOperation(cmcCellCapsule& capsule, std::string_view item);
    void FontItem(cmcCellCapsule& capsule, std::string_view item);
    void FlagItem(cmcCellCapsule& capsule, std::string_view item);

    cmcGTex& overlay_;
    std::vector<std::string> modelStack_;  // models being expanded, to catch cycles
    std::string attributes_, text_;        // scratch, kept to spare allocations
};
