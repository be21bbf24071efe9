#pragma once

// What every fuzz target shares: a scratch folder for the files the code under test must read
// and write, dialogs that show nothing, and internal faults turned into an exception the target
// catches (a refused input, not a finding).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Dialogs.h"

namespace fuzzing {

struct FatalFault {
    std::string text;
};

class SilentDialogs final : public platform::Dialogs {
public:
    platform::MsgAnswer MessageBox(const std::string&, const std::string&, platform::MsgIcon,
                                   platform::MsgButtons) override {
        return platform::MsgAnswer::Ok;
    }
};

// Installs the throwing fault handler and makes the scratch folder, once per process.
void Setup();
// A file of the scratch folder (on /dev/shm when there is one, so that durable saves cost nothing).
std::string ScratchFile(const std::string& name);
void WriteScratch(const std::string& path, const uint8_t* data, size_t size);
// Ends the process as a finding: the fuzzer keeps the input.
[[noreturn]] void Finding(const std::string& what);

}  // namespace fuzzing
