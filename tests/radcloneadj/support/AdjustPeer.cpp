/*
 * Plays the radio end of a pseudo-terminal for the adjust link's tests. Step reads what the PC
 * wrote, counts runs of FE preamble bytes, and feeds each byte to a FrameCollector. For each
 * complete frame, OnFrame records the command, the input speed and the preamble length before it,
 * then queues an answer in out_. The queue goes to the pty at the end of the same Step, and
 * whatever the pty does not take waits for the next Step. SetFault changes or suppresses the
 * answers.
 */
#include "tests/radcloneadj/support/AdjustPeer.h"

#include <termios.h>

#include <algorithm>

namespace testing_support {

using clonewire::Bytes;

void AdjustPeer::SetFault(Fault f, int at) {
    fault_ = f;
    faultAt_ = at;
}

std::vector<AdjustPeer::Received> AdjustPeer::Frames() const {
    return frames_;
}

std::vector<uint8_t> AdjustPeer::Image() const {
    return image_;
}

size_t AdjustPeer::TrailingFE() const {
    return runOfFE_;
}

// Returns the count noted for the most recent frame of this command, or 0 if none arrived.
size_t AdjustPeer::PreambleBefore(uint8_t command) const {
    size_t n = 0;
    for (const auto& [c, count] : preambles_)
        if (c == command) n = count;
    return n;
}

void AdjustPeer::Step() {
    std::vector<uint8_t> in = pty_.ReadAll();
    // Echoed bytes are queued before any answer built in this Step, so they reach the PC first.
    if (fault_ == Fault::Echo) out_.insert(out_.end(), in.begin(), in.end());
    for (uint8_t b : in) {
        if (b == clonewire::kPreamble) {
            ++runOfFE_;
        } else {
            // The run is kept as lastRun_ when a non-FE byte ends it, so OnFrame can attach it to
            // the frame being collected.
            if (runOfFE_ > 0) lastRun_ = runOfFE_;
            runOfFE_ = 0;
        }
        if (collector_.Feed(b) == clonewire::FrameCollector::Event::Frame) OnFrame(collector_.Frame());
    }
    if (!out_.empty()) {
        const int n = pty_.Write(out_);
        // Write may take only part of the bytes; a negative result is treated as 0 so the whole
        // queue is kept.
        out_.erase(out_.begin(), out_.begin() + std::max(n, 0));
    }
}

void AdjustPeer::Answer(const Bytes& bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void AdjustPeer::OnFrame(const Bytes& frame) {
    // Short frames and frames not addressed from the PC to the radio are dropped without being
    // recorded.
    if (frame.size() < 4 || frame[1] != clonewire::kRadioAddress || frame[2] != clonewire::kPcAddress) return;
    const uint8_t command = frame[3];
    termios tio = pty_.Termios();
    // Any input speed other than B38400 is recorded as 9600.
    frames_.push_back({command, cfgetispeed(&tio) == B38400 ? 38400 : 9600, frame});
    preambles_.emplace_back(command, lastRun_);
    // A Silent peer still records the frame but queues no answer.
    if (fault_ == Fault::Silent) return;
    if (command == clonewire::kInfoRequest) {
        // The info block is 52 bytes long, with its own length in byte 0 and the flag that
        // Incompatible clears in byte 35.
        Bytes block(52, 0);
        block[0] = 52;
        block[35] = fault_ == Fault::Incompatible ? 0 : 1;
        // WrongModel and NewerSub change the model and sub bytes that lead the answer; ShortInfo
        // then cuts the block down to its length byte.
        Bytes p = {0x26, fault_ == Fault::WrongModel ? uint8_t{0x38} : uint8_t{0x37},
                   fault_ == Fault::NewerSub ? uint8_t{0x02} : uint8_t{0x01}, 0x00};
        if (fault_ == Fault::ShortInfo) block.resize(1);
        p.insert(p.end(), block.begin(), block.end());
        Answer(clonewire::RadioFrame(clonewire::kInfoAnswer, p));
    } else if (command == clonewire::kReadStart) {
        Bytes out;
        int frames = 0;
        // The image is sent as one 16-byte frame per address step, so a 7680-byte image gives 480
        // frames at 0, 16, ... 7664.
        for (int32_t a = 0; a < static_cast<int32_t>(image_.size()); a += 16, ++frames) {
            if (fault_ == Fault::Stall && frames == faultAt_) {
                // Stall sends the frames before faultAt_ with no end frame.
                Answer(out);
                return;
            }
            Bytes f = clonewire::DataFrame(a, &image_[static_cast<size_t>(a)], 16, 0, clonewire::kPcAddress,
                                           clonewire::kRadioAddress);
            // The low bit of the byte before the last is flipped, which breaks the checksum.
            if (fault_ == Fault::BadChecksum && frames == faultAt_) f[f.size() - 2] ^= 0x01;
            out.insert(out.end(), f.begin(), f.end());
        }
        if (fault_ == Fault::OutsideImage) {
            uint8_t extra[16] = {};
            Bytes f = clonewire::DataFrame(0x1E00, extra, 16, 0, clonewire::kPcAddress, clonewire::kRadioAddress);
            out.insert(out.end(), f.begin(), f.end());
            ++frames;
        }
        // The end frame then counts one frame more than was sent.
        if (fault_ == Fault::WrongCount) ++frames;
        Bytes end =
            clonewire::EndFrame(frames, fault_ != Fault::ShortEnd, clonewire::kPcAddress, clonewire::kRadioAddress);
        out.insert(out.end(), end.begin(), end.end());
        Answer(out);
    } else if (command == clonewire::kSet) {
        // E8 commands are handled by radio_, which gets image_ and may change it; an empty reply
        // puts nothing on the line.
        Bytes answer = radio_.OnSet(frame, image_);
        if (!answer.empty()) Answer(answer);
    }
}

}  // namespace testing_support
