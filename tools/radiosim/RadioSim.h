#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/AddressRange.h"
#include "protocol/CloneProtocol.h"
#include "tools/radiosim/AdjustRadio.h"

// A simulated VR-6600LX on a pseudo-terminal: answers the clone commands from its image, takes
// clone writes, follows the speed-switch command, and can misbehave on request.
//
// The radio is a step function: Step(now) takes what the program sent, answers it and puts on the
// line what the line speed allows by `now`. Tests call it on their manual clock, on their own
// thread, next to the driver; the radiosim program calls it from Run on the real clock.
namespace radiosim {

enum class Fault {
    None,
    NoAnswer,        // ignores every command
    BadChecksum,     // clone read: frame `faultAt` carries a wrong checksum
    DropFrame,       // clone read: frame `faultAt` is never sent
    WrongCount,      // clone read: E5 carries the frame count plus one
    WrongModel,      // E1 reports model 2638
    Incompatible,    // E1 identity block byte 35 is 0
    Stall,           // clone read: stops after `faultAt` frames; clone write: never answers E6
    RefuseWrite,     // answers a clone write with E6 01
    OutsideAddress,  // clone read: sends one extra frame for 0x1E00, outside the read list
    Hangup,          // clone write: closes the line after `faultAt` frames; adjustment: after `faultAt` commands
};

bool ParseFault(const std::string& name, Fault& fault);
const char* FaultNames();

struct Options {
    std::vector<uint8_t> image;  // what a clone read sends, and what a clone write changes
    uint16_t modelCode = 0x2637;
    uint16_t subCode = 0x0100;
    clonewire::Bytes identity;  // E1 information block; DefaultIdentity() when empty
    AddressRanges readRanges = {{0x0000, 0x1DFF}, kRangeEnd};
    int blockSize = 16;      // data bytes per E4 the radio sends
    bool startHigh = false;  // the radio starts at 38 400 baud
    bool pace = false;       // move bytes both ways no faster than the radio's current line speed
    bool echo = false;       // echo every received byte, as a one-wire cable would
    Fault fault = Fault::None;
    int faultAt = 10;
    std::string savePath;     // clone file written after every accepted clone write
    std::string overlayPath;  // texts of clone-file messages; RADCLONE.OVL beside the program when empty
    AnalogueModel analogue;   // what the adjustment readings report
    AdjustFault adjustFault = AdjustFault::None;
    int adjustFaultAfter = 0;  // readings answered properly before the adjustment fault strikes
    int refuseCommand = -1;    // one E8 adjustment command byte the radio ignores
};

clonewire::Bytes DefaultIdentity();

struct Stats {
    int speedSwitches = 0;
    int baud = 9600;
    int infoRequests = 0;
    int reads = 0;
    int writes = 0;
    int writeFrames = 0;       // E4 frames of the last clone write
    std::string writeEndText;  // text of the last clone write's E5
    bool writeValid = false;   // every frame of the last clone write passed the checks
    std::vector<int32_t> writeBlockStarts;
    clonewire::Bytes writeMap;   // addresses the last clone write carried
    std::vector<uint8_t> image;  // the radio's memory now
    std::string lastError;
    int adjustCommands = 0;  // E8 adjustment commands taken (not the speed switch)
    int readings = 0;
    int selectedChannel = 0;
    bool adjusting = false;
    double txFrequencyErrorHz = 0;
};

class RadioSim final {
public:
    explicit RadioSim(Options options);
    ~RadioSim();
    RadioSim(const RadioSim&) = delete;
    RadioSim& operator=(const RadioSim&) = delete;

    // Makes the pseudo-terminal pair; false with the reason in Error().
    bool Open();
    const std::string& DevicePath() const { return devicePath_; }
    const std::string& Error() const { return error_; }

    // One step of the radio at nowMs (milliseconds on any clock that never goes back).
    void Step(uint64_t nowMs);

    // Serves on the real clock until Stop() (from another thread or a signal handler through
    // RequestStop).
    void Run();
    void RequestStop();
    // In-process use: Run on a thread of its own.
    void Start();
    void Stop();

    Stats Snapshot() const;
    // Changes the analogue side while the radio runs (a test turning the signal generator).
    void SetAnalogue(const AnalogueModel& model);

private:
    void OnBytes(const uint8_t* bytes, int n);
    void OnFrame(const clonewire::Bytes& frame);
    void OnSet(const clonewire::Bytes& frame);
    void OnAdjust(const clonewire::Bytes& frame);
    void OnInfoRequest(const clonewire::Bytes& frame);
    void OnReadStart();
    void OnWriteData(const clonewire::Bytes& frame);
    void OnWriteEnd(const clonewire::Bytes& frame);
    // Bytes the line has brought in by now at the radio's speed, beyond those already taken.
    size_t InputAllowance() const;
    void RestartInputClock();
    void Queue(const clonewire::Bytes& bytes);
    void Flush();
    int PollTimeoutMs();
    void SaveImage();
    void Hangup();

    Options options_;
    AdjustRadio adjust_;
    std::string devicePath_;
    std::string error_;
    int master_ = -1;
    int slaveHold_ = -1;  // keeps the line up while the program closes and reopens the port
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    clonewire::FrameCollector collector_;
    clonewire::Bytes out_;
    uint64_t now_ = 0;
    uint64_t paceStart_ = 0;
    int64_t pacedSent_ = 0;
    uint64_t inputStart_ = 0;
    int64_t inputTaken_ = 0;
    bool inputHeld_ = false;  // bytes may wait that the line has not brought in yet
    bool inputQuiet_ = true;  // the last read took everything there was
    bool writing_ = false;
    std::vector<uint8_t> imageBeforeWrite_;
    bool writeBad_ = false;
    bool stalled_ = false;

    // Held for a whole step, so that Snapshot may run on another thread in threaded mode.
    mutable std::mutex mutex_;
    Stats stats_;
};

}  // namespace radiosim
