#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

// The bytes of an initial-image clone file shipped in radclone/data (all zero when it fails to load).
inline std::vector<uint8_t> ShippedImage(const std::string& name) {
    cmcGTex overlay;
    overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
    ScriptedDialogs dialogs;
    cmcEeprom image;
    image.SetSize(model::kImageSize);
    cmcClnFile file(overlay, dialogs);
    model::PrepareCloneFile(file, &image);
    file.Load(std::string(RADCLONE_DATA) + "/" + name, nullptr);
    return std::vector<uint8_t>(image.Buffer(), image.Buffer() + image.GetSize());
}

}  // namespace testing_support
