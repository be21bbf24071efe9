// Any settings file through the settings store; what it read is written and must read back alike.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/UserRegistry.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    // Creates a Fuzz folder in scratch and points XDG_CONFIG_HOME at the scratch root, since
    // ScratchFile("") yields the folder with a trailing slash.
    static const bool once = [] {
        std::filesystem::create_directories(fuzzing::ScratchFile("Fuzz"));
        return ::setenv("XDG_CONFIG_HOME", fuzzing::ScratchFile("").c_str(), 1) == 0;
    }();
    (void)once;
    platform::UserRegistry registry("Software\\Fuzz\\Settings");
    // The input replaces the settings file before Load; input the store refuses is skipped without
    // a finding.
    fuzzing::WriteScratch(registry.FilePath(), data, size);
    if (!registry.Load()) return 0;
    const char* sections[] = {"Global", "Recent File List", "View Option", "Window Position", "Setup"};
    const char* names[] = {"BBT", "ComPort", "Recent0", "Left", "ModelType"};
    // Saving and loading into a fresh registry must give equal integer and string reads for all 25
    // section and name pairs.
    if (!registry.Save()) fuzzing::Finding("settings that loaded do not save");
    platform::UserRegistry back("Software\\Fuzz\\Settings");
    if (!back.Load()) fuzzing::Finding("saved settings do not load");
    for (const char* section : sections) {
        for (const char* name : names) {
            if (registry.ReadInteger(section, name) != back.ReadInteger(section, name) ||
                registry.ReadString(section, name) != back.ReadString(section, name))
                fuzzing::Finding(std::string("a value changed on the way: ") + section + "/" + name);
        }
    }
    return 0;
}
