#pragma once

#include <string>
#include <string_view>
#include <vector>

// The body of a menu, toolbar or tree definition: its lines up to the first one beginning with '#'.
std::vector<std::string_view> DefinitionLines(const std::string& record);

// The lines of an outline body (menus, the tree): the characters before a line's first '+' give
// its depth. The first line sets the level; a deeper line starts the children of the line above,
// a shallower one ends the level. Lines without '+' are skipped, as is a deeper first line.
struct OutlineLine {
    std::string_view text;  // after the first '+'
    int parent = -1;        // index of the parent line, -1 at the top level
};
std::vector<OutlineLine> ParseOutline(const std::string& record);
