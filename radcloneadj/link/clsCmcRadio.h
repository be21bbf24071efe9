#pragma once

#include <string>

#include "radcloneadj/link/clsCmcEeprom.h"

// The connected radio: the model and sub codes every frame carries, and its image.
class clsCmcRadio final {
public:
    clsCmcEeprom eepImage;

    const std::string& radioNameM() const { return nameM_; }
    void radioNameM(const std::string& v) { nameM_ = v; }
    const std::string& radionameS() const { return nameS_; }
    void radionameS(const std::string& v) { nameS_ = v; }

private:
    std::string nameM_ = "0000";
    std::string nameS_ = "0000";
};
