// Received bytes through the frame collector and every decoder of the wire protocol; the texts
// the driver takes apart (pre-commands, port settings, hex texts) from the same bytes.

#include <cstdint>
#include <string>

#include "protocol/CloneProtocol.h"
#include "radclone/pump/cmcComm.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace clonewire;

namespace {

// Re-encodes a decoded block from the given sender to the given recipient and feeds the frame byte
// by byte through a fresh collector; the first complete frame must decode back to the same address
// and data.
void CheckBlockRoundTrip(const DataBlock& block, uint8_t to, uint8_t from) {
    // Only blocks of at most 255 data bytes are re-encoded; longer ones return without a check.
    if (block.data.size() > 255) return;
    const Bytes frame = DataFrame(block.address, block.data.data(), static_cast<int>(block.data.size()), 0, to, from);
    FrameCollector collector;
    DataBlock again;
    for (uint8_t b : frame) {
        if (collector.Feed(b) != FrameCollector::Event::Frame) continue;
        if (!DecodeDataFrame(collector.Frame(), again, to, true) || again.address != block.address ||
            again.data != block.data)
            fuzzing::Finding("a decoded block does not survive its own frame");
        // Only the first frame yielded is checked; reaching the end of the bytes without one falls
        // through to the finding below.
        return;
    }
    fuzzing::Finding("a data frame the collector does not yield");
}

// Runs every decoder over one collected frame, once with each address as recipient; a successful
// data decode is round-tripped with the other address as sender.
void DecodeEverything(const Bytes& frame, int frameCount) {
    for (uint8_t to : {kPcAddress, kRadioAddress}) {
        for (bool anyCount : {false, true}) {
            DataBlock block;
            if (DecodeDataFrame(frame, block, to, anyCount))
                CheckBlockRoundTrip(block, to, to == kPcAddress ? kRadioAddress : kPcAddress);
        }
        (void)IsFrame(frame, frame.size() > 3 ? frame[3] : 0, to);
    }
    InfoAnswer info;
    (void)ParseInfoAnswer(frame, info);
    (void)CheckWriteVerdict(frame);
    // CheckEndText gets the bytes after the first four, so frames shorter than four are skipped to
    // keep size minus 4 from wrapping.
    if (frame.size() >= 4) {
        for (bool withCount : {false, true})
            (void)CheckEndText(frame.data() + 4, frame.size() - 4, frameCount, withCount);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    // An empty input returns before data[0] is read.
    if (size == 0) return 0;
    // The first byte picks the collector's limit and the frame count the end frame is held to.
    FrameCollector collector(data[0] & 1 ? kAnswerOverflow : kDataOverflow);
    // Each later frame is held to one more than the last: with data[0] of 5, the third frame gets
    // 7.
    const int frameCount = data[0];
    int frames = 0;
    // Feeding starts at byte 1, so the selector byte never enters the stream.
    for (size_t i = 1; i < size; ++i) {
        if (collector.Feed(data[i]) != FrameCollector::Event::Frame) continue;
        const Bytes& frame = collector.Frame();
        // Even under the answer limit, no yielded frame may be longer than kDataOverflow or lack
        // the preamble byte first.
        if (frame.empty() || frame[0] != kPreamble || frame.size() > kDataOverflow)
            fuzzing::Finding("the collector yields a frame without its FE or past its limit");
        DecodeEverything(frame, frameCount + frames++);
    }
    DataBlock block;
    (void)DecodeDataText(data + 1, size - 1, block, false);
    (void)DecodeDataText(data + 1, size - 1, block, true);

    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    (void)HexTextToBytes(text);
    platform::SerialLine line;
    (void)cmcComm::ParseSettings(text, line);
    PreCommandPart part;
    // TakePreCommandPart consumes the text until it returns false; more parts than input bytes
    // counts as a loop that does not end.
    for (int parts = 0; TakePreCommandPart(text, part); ++parts) {
        if (parts > static_cast<int>(size)) fuzzing::Finding("a pre-command that never runs out");
        if (part.isSettings) (void)cmcComm::ParseSettings(part.settings, line);
    }
    return 0;
}
