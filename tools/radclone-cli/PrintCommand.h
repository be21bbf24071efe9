#pragma once

#include <string>
#include <vector>

struct SheetCliContext;

// radclone-cli print FILE -o OUT.pdf [--sheet DESCRIPTOR]: the sheet, or every sheet of the tree
// in tree order, printed as radclone prints them into a PDF file. Needs no display.
int PrintCommand(SheetCliContext& ctx, const std::vector<std::string>& args, int argc, char** argv);
