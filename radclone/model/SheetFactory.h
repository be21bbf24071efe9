#pragma once

#include <memory>
#include <string>

#include "radclone/sheet/cuiSheet.h"

// The parts of a sheet descriptor '[Class]RecordBase,Parameter'.
struct datSheetDescriptor {
    std::string sheetClass;
    std::string recordBase;
    std::string parameter;
};

datSheetDescriptor ParseSheetDescriptor(const std::string& descriptor);

// Why a descriptor typed by a person names no sheet of the overlay, or "" when it names one: a
// class, when given, is St_ChBank or St_Common and comes first; a channel sheet names its bank
// ("Bank N"); the overlay holds the sheet's records.
std::string SheetDescriptorProblem(const std::string& descriptor, cmcGTex& overlay);

// The sheet a descriptor names ("St_ChBank", "St_Common" or a plain sheet), with its descriptor
// and parameter set, not yet built.
std::unique_ptr<cuiSheet> CreateSheet(const std::string& descriptor, cmcGTex& overlay,
                                      const platform::TextMeasurer& measurer, const datSheetEnv& env);
