#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/CloneProtocol.h"
#include "tests/support/PtyPair.h"
#include "tools/radiosim/AdjustRadio.h"

namespace testing_support {

// A radio on the far end of a pseudo-terminal for the adjust link's tests: answers the inquiry,
// the clone read and the E8 commands (through AdjustRadio), one Step at a time on the test's
// thread, and notes the line speed the PC had set when each frame arrived.
class AdjustPeer final {
public:
    enum class Fault {
        None,
        Silent,        // answers nothing
        WrongModel,    // E1 names model 2638
        Incompatible,  // E1 block byte 35 is 0
        NewerSub,      // E1 sub code 0200
        ShortInfo,     // E1 ends after its length byte
        BadChecksum,   // data frame faultAt has a wrong checksum
        WrongCount,    // E5 counts one frame more
        ShortEnd,      // E5 carries the name only
        OutsideImage,  // one more data frame for 0x1E00
        Stall,         // the read stops after faultAt frames
        Echo,          // every byte received comes back first (one-wire cable)
    };

    struct Received {
        uint8_t command;
        int baud;
        clonewire::Bytes frame;
    };

    explicit AdjustPeer(std::vector<uint8_t> image) : image_(std::move(image)) {}

    // Takes what the PC sent, answers it, and puts on the line what the pty takes.
    void Step();

    const std::string& Path() const { return pty_.SlavePath(); }
    void SetFault(Fault f, int at = 10);
    radiosim::AdjustRadio& Radio() { return radio_; }  // set before the exchange starts
    std::vector<Received> Frames() const;
    std::vector<uint8_t> Image() const;
    size_t PreambleBefore(uint8_t command) const;  // FE bytes that led the last frame of command
    size_t TrailingFE() const;                     // FE bytes received since the last other byte
    void PullCable() { pty_.CloseMaster(); }
    // Puts bytes on the line as they are, outside any answer.
    void Inject(const clonewire::Bytes& bytes) { Answer(bytes); }

private:
    void OnFrame(const clonewire::Bytes& frame);
    void Answer(const clonewire::Bytes& bytes);

    PtyPair pty_;
    radiosim::AdjustRadio radio_;
    clonewire::FrameCollector collector_;
    std::vector<uint8_t> image_;
    clonewire::Bytes out_;
    std::vector<Received> frames_;
    std::vector<std::pair<uint8_t, size_t>> preambles_;
    size_t runOfFE_ = 0;
    size_t lastRun_ = 0;
    Fault fault_ = Fault::None;
    int faultAt_ = 10;
};

}  // namespace testing_support
