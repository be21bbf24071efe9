/*
 * Splits a menu, toolbar or tree definition into body lines and turns an outline body into lines
 * with parent indexes. DefinitionLines stops at the first '#' line, and ParseOutline walks those
 * lines with a stack of levels keyed by the column of each line's first '+'.
 */
#include "radclone/sheet/DefinitionOutline.h"

#include <utility>

// An empty record gives no lines, and a final newline adds no empty line.
std::vector<std::string_view> DefinitionLines(const std::string& record) {
    std::vector<std::string_view> lines;
    std::string_view rest(record);
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '#') break;
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return lines;
}

std::vector<OutlineLine> ParseOutline(const std::string& record) {
    std::vector<OutlineLine> out;
    // The levels being filled: (parent line index, depth) and the last line made on each.
    struct Level {
        int parent;
        size_t depth;
        int last;
    };
    std::vector<Level> levels;
    for (std::string_view line : DefinitionLines(record)) {
        const size_t plus = line.find('+');
        if (plus == std::string_view::npos) continue;
        const size_t depth = plus;
        // The first '+' line fixes the base depth.
        if (levels.empty()) levels.push_back({-1, depth, -1});
        while (levels.size() > 1 && depth < levels.back().depth) levels.pop_back();
        if (depth > levels.back().depth) {
            if (levels.back().last < 0) continue;
            levels.push_back({levels.back().last, depth, -1});
        }
        // "+A", " +B", " +C", "+D" give parents -1, 0, 0, -1.
        levels.back().last = static_cast<int>(out.size());
        out.push_back({line.substr(plus + 1), levels.back().parent});
    }
    return out;
}
