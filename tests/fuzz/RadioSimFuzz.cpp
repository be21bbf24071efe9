// radiosim's command handling: whatever a program sends it, in whatever pieces and at whatever
// speed setting, the simulated radio keeps answering without hanging, its memory stays its size,
// and only a clone write or an adjustment command changes it.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/radiosim/RadioSim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    if (size < 2) return 0;
    radiosim::Options options;
    options.image.assign(0x1E00, 0);
    for (size_t a = 0; a < options.image.size(); ++a) options.image[a] = static_cast<uint8_t>(a * 13 + (a >> 8));
    options.pace = (data[0] & 1) != 0;
    options.echo = (data[0] & 2) != 0;
    options.startHigh = (data[0] & 4) != 0;
    constexpr int kFaults = static_cast<int>(radiosim::Fault::Hangup) + 1;
    options.fault = static_cast<radiosim::Fault>((data[0] >> 3) % kFaults);
    options.faultAt = data[1] % 16;
    const std::vector<uint8_t> before = options.image;
    radiosim::RadioSim radio(options);
    if (!radio.Open()) fuzzing::Finding("no pseudo-terminal");
    const int pc = ::open(radio.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (pc < 0) fuzzing::Finding("the radio's line does not open");
    termios tio{};
    ::tcgetattr(pc, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(pc, TCSANOW, &tio);

    // The rest of the input in pieces: a length byte, then that many bytes to send, then the
    // radio has a few milliseconds to answer.
    uint64_t now = 0;
    uint8_t answer[4096];
    for (size_t i = 2; i < size;) {
        const size_t n = std::min<size_t>(data[i], size - i - 1);
        if (n > 0) (void)!::write(pc, data + i + 1, n);
        i += n + 1;
        for (int ms = 0; ms < 20; ++ms) {
            radio.Step(now++);
            while (::read(pc, answer, sizeof answer) > 0) {
            }
        }
    }
    ::close(pc);
    const radiosim::Stats stats = radio.Snapshot();
    if (stats.image.size() != before.size()) fuzzing::Finding("the radio's memory changed its size");
    const bool lineLost = options.fault == radiosim::Fault::Hangup;
    if (stats.image != before && !lineLost && stats.writes == 0 && stats.adjustCommands == 0)
        fuzzing::Finding("memory changed without a write or an adjustment");
    return 0;
}
