#pragma once

#include <string>

#include "platform/Font.h"

class cmcGTex;

// The font of a form's basic-cell record (line 0, a cell text), for example the main window's
// "GI_Form_Main_BasicCell"; the default font when the cell names none.
platform::Font FormFont(cmcGTex& overlay, const std::string& key = "GI_Form_Main_BasicCell");
