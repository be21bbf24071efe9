// The clone-file loader on any bytes; a file that loads is saved by the same object and must load
// again with the same bytes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Builds an in-memory overlay once, holding the application title and the file-error message keys.
// Each key's text is its own suffix, so #GI_Mess_FileErr_Model reads "Model". The shipped overlay
// file is never read. The static initialiser runs only on the first call.
cmcGTex& Messages() {
    static cmcGTex overlay;
    static const bool once = [] {
        std::vector<std::string> lines = {"#GI_Sys_AppTitle", "radclone", "#GI_Mess_FileErr_Headline", "headline"};
        for (const char* key :
             {"FileOpen", "FileAccess", "Model", "Extra", "MapRev", "Format", "Coverage", "Data", "Newer"}) {
            lines.push_back(std::string("#GI_Mess_FileErr_") + key);
            lines.push_back(key);
        }
        lines.push_back("#End_Of_Ovl");
        return overlay.SetLines(std::move(lines));
    }();
    (void)once;
    return overlay;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    // The scratch paths are made once and then rewritten for every input.
    static const std::string in = fuzzing::ScratchFile("in.cln"), out = fuzzing::ScratchFile("out.cln");
    fuzzing::WriteScratch(in, data, size);
    fuzzing::SilentDialogs dialogs;
    const AddressRanges required = model::RangeTable(model::kRangeFileLoad);
    const AddressRanges saved = model::RangeTable(model::kRangeFileSave);

    cmcEeprom image;
    image.SetSize(model::kImageSize);
    cmcClnFile file(Messages(), dialogs);
    model::PrepareCloneFile(file, &image);
    (void)file.Load(in, &required);
    if (file.Load(in, nullptr) != cmcClnFile::kOk) return 0;
    if (file.Save(out, saved) != cmcClnFile::kOk) fuzzing::Finding("a loaded image does not save");

    cmcEeprom back;
    back.SetSize(model::kImageSize);
    // A fresh loader and image, so nothing from the first object's loads can carry into the
    // comparison.
    cmcClnFile again(Messages(), dialogs);
    model::PrepareCloneFile(again, &back);
    // The ranges used for saving are required on reload, so a saved file must cover all of them.
    const int code = again.Load(out, &saved);
    if (code != cmcClnFile::kOk) fuzzing::Finding("a saved file does not load: code " + std::to_string(code));
    // Compares addresses 0 through kLastClonedAddress inclusive, hence the +1 for the exclusive
    // end.
    if (!std::equal(back.Buffer(), back.Buffer() + model::kLastClonedAddress + 1, image.Buffer()))
        fuzzing::Finding("a saved file loads other bytes");
    // The object that saved the file must also accept it, after it has already loaded the fuzz
    // input.
    if (file.Load(out, &saved) != cmcClnFile::kOk) fuzzing::Finding("the saving object cannot load its own file");
    return 0;
}
