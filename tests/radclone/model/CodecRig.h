#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/CellHost.h"
#include "radclone/model/indActiveCell.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcFCache.h"
#include "tests/radclone/ShippedImage.h"

namespace testing_support {

// The field codec over a shipped initial image and the shipped overlay, without windows; as
// its host it records what the codecs ask of the program.
class CodecRig : public CellHost {
public:
    explicit CodecRig(uint8_t modelType = 1) : model_(modelType) {
        overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
        image.SetSize(model::kImageSize);
        std::vector<uint8_t> bytes = ShippedImage(modelType == 1 ? "Initial_Pmr.cln" : "Initial_Lmr.cln");
        image.SetBlock(0, bytes.data(), static_cast<int32_t>(bytes.size()));
        cells.SetImages(&image, nullptr);
    }

    uint8_t ModelType() const override { return model_; }
    void CellChanged() override { ++changes; }
    // The messages the status bar showed; a commit clearing it first shows none.
    void StatusMessage(const std::string& text) override {
        if (!text.empty()) status.push_back(text);
    }
    void MessageBox(const std::string& key) override { boxes.push_back(key); }

    // A request for the cell (category, label, index), run through the codec.
    cmcCellObj Run(const char* category, const char* label, int32_t index, uint8_t inputKind, int32_t command,
                   const std::string& text = "") {
        capsule_.category = ResolveCategory(category);
        capsule_.label = ResolveLabel(label);
        capsule_.index = index;
        cmcCellObj r;
        r.capsule = &capsule_;
        r.inputKind = inputKind;
        r.command = command;
        r.inputText = text;
        answer = cells.Codec(r, false);
        r.capsule = nullptr;
        return r;
    }
    std::string Show(const char* category, const char* label, int32_t index = 0) {
        return Run(category, label, index, cmcCellObj::kCommandInput, cmcCellObj::kRead).outputText;
    }
    cmcCellObj Type(const char* category, const char* label, int32_t index, const std::string& text) {
        return Run(category, label, index, cmcCellObj::kEditorText, cmcCellObj::kRead, text);
    }
    cmcCellObj Key(const char* category, const char* label, int32_t index, int32_t key) {
        return Run(category, label, index, cmcCellObj::kCommandInput, key);
    }
    // A choice from the cell's selection popup: the list item of listLabel with value.
    cmcCellObj Choose(const char* category, const char* label, int32_t index, const char* listLabel, int32_t value) {
        cmcCellCapsule item;
        item.label = ResolveLabel(listLabel);
        item.index = value;
        cmcCellObj choice;
        choice.capsule = &item;
        capsule_.category = ResolveCategory(category);
        capsule_.label = ResolveLabel(label);
        capsule_.index = index;
        cmcCellObj r;
        r.capsule = &capsule_;
        r.link = &choice;
        r.inputKind = cmcCellObj::kPopupChoice;
        answer = cells.Codec(r, false);
        r.capsule = nullptr;
        r.link = nullptr;
        return r;
    }
    std::vector<uint8_t> Bytes() const { return {image.Buffer(), image.Buffer() + image.GetSize()}; }

    cmcGTex overlay;
    cmcFCache lists{overlay};
    cmcEeprom image;
    indActiveCell cells{overlay, lists, *this};
    int answer = 0;
    int changes = 0;
    std::vector<std::string> status;
    std::vector<std::string> boxes;

private:
    uint8_t model_;
    cmcCellCapsule capsule_;
};

}  // namespace testing_support
