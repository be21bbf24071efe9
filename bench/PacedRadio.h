#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tools/radiosim/RadioSim.h"

// A radiosim that moves bytes at line speed, on its own thread, behind port `port`
// (RADCLONE_COM<port>); null, with the benchmark skipped, when no pseudo-terminal can be made.
inline std::unique_ptr<radiosim::RadioSim> StartPacedRadio(benchmark::State& state, std::vector<uint8_t> image,
                                                           int port) {
    radiosim::Options o;
    o.image = std::move(image);
    o.pace = true;
    auto sim = std::make_unique<radiosim::RadioSim>(std::move(o));
    if (!sim->Open()) {
        state.SkipWithError("no pseudo-terminal");
        return nullptr;
    }
    setenv(("RADCLONE_COM" + std::to_string(port)).c_str(), sim->DevicePath().c_str(), 1);
    sim->Start();
    return sim;
}
