/*
 * Runs a simulated radio on the master side of a pseudo-terminal. Step reads what has arrived and
 * feeds each byte to a FrameCollector. Each complete frame goes by its command byte to a handler
 * that updates stats_ and queues any answer in out_, and Flush writes out_ to the line. With
 * pacing on, both the read size and the write size are capped by clocks started at inputStart_ and
 * paceStart_ at the current baud. Run drives Step on the steady clock around poll, and RequestStop
 * wakes it early through a pipe; tests may call Step directly instead. mutex_ is held through
 * Step, Snapshot, SetAnalogue and PollTimeoutMs, so stats_ can be read from another thread.
 */
#include "tools/radiosim/RadioSim.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "radclone/core/DataFiles.h"
#include "radclone/core/MemoryMap.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"

namespace radiosim {

using namespace clonewire;

namespace {

// Pairs a command-line name with its Fault; ParseFault searches kFaults in order for an exact
// match.
struct FaultName {
    const char* name;
    Fault fault;
};
// FaultNames spells these names out as a separate literal, so a name added here must also be added
// there for the usage message to list it.
constexpr FaultName kFaults[] = {
    {"none", Fault::None},
    {"no-answer", Fault::NoAnswer},
    {"bad-checksum", Fault::BadChecksum},
    {"drop-frame", Fault::DropFrame},
    {"wrong-count", Fault::WrongCount},
    {"wrong-model", Fault::WrongModel},
    {"incompatible", Fault::Incompatible},
    {"stall", Fault::Stall},
    {"refuse-write", Fault::RefuseWrite},
    {"outside-address", Fault::OutsideAddress},
    {"hangup", Fault::Hangup},
};

// One past memmap::kLastClonedAddress, so the OutsideAddress frame lands beyond the cloned area.
constexpr int32_t kOutsideAddress = memmap::kLastClonedAddress + 1;

int BaudOf(bool high) {
    return high ? kBaudHigh : kBaudNormal;
}

// A program that went away in the middle of a clone read leaves the rest of the image queued;
// the next program's first command must not be answered behind it.
bool StartsExchange(const Bytes& frame) {
    // Only a frame from the PC to the radio whose command opens an exchange counts: set,
    // information request, read start or write start. A data or end frame never discards queued
    // output.
    if (frame.size() < 4 || frame[1] != kRadioAddress || frame[2] != kPcAddress) return false;
    return frame[3] == kSet || frame[3] == kInfoRequest || frame[3] == kReadStart || frame[3] == kWriteStart;
}

}  // namespace

// The match is exact and case-sensitive; for an unknown name it returns false and leaves fault
// untouched.
bool ParseFault(const std::string& name, Fault& fault) {
    for (const FaultName& f : kFaults) {
        if (name == f.name) {
            fault = f.fault;
            return true;
        }
    }
    return false;
}

const char* FaultNames() {
    return "none, no-answer, bad-checksum, drop-frame, wrong-count, wrong-model, incompatible, stall, "
           "refuse-write, outside-address, hangup";
}

// The length byte comes first, then two 16-character space-padded texts at offsets 2 and 18, then
// the revision and compatibility bytes; every other byte stays zero.
Bytes DefaultIdentity() {
    Bytes block(kInfoBlockLength, 0x00);
    block[0] = kInfoBlockLength;
    const char comment1[] = "VR-6600LX       ";
    const char comment2[] = "RADIOSIM        ";
    std::memcpy(&block[2], comment1, 16);
    std::memcpy(&block[18], comment2, 16);
    block[kInfoRevisionByte] = 0x11;  // firmware 1.1
    block[kInfoCompatibleByte] = 0x01;
    return block;
}

// An empty identity becomes DefaultIdentity, an empty image becomes kEepromSize bytes of 0xFF, and
// a block size below 2 is raised to 2. From here on stats_.image is the radio's memory, and
// options_.image is not read again.
RadioSim::RadioSim(Options options)
    : options_(std::move(options)), adjust_(options_.modelCode), collector_(kDataOverflow) {
    adjust_.model = options_.analogue;
    adjust_.fault = options_.adjustFault;
    adjust_.faultAfter = options_.adjustFaultAfter;
    adjust_.refuseCommand = options_.refuseCommand;
    if (options_.identity.empty()) options_.identity = DefaultIdentity();
    if (options_.image.empty()) options_.image.assign(memmap::kEepromSize, 0xFF);
    if (options_.blockSize < 2) options_.blockSize = 2;
    stats_.image = options_.image;
    stats_.baud = BaudOf(options_.startHigh);
}

// Stop joins the thread before any descriptor closes, so Run never polls a closed one. Hangup may
// already have closed master_ and slaveHold_ and set them to -1, which the check skips.
RadioSim::~RadioSim() {
    Stop();
    for (int fd : {master_, slaveHold_, wakeRead_, wakeWrite_}) {
        if (fd >= 0) ::close(fd);
    }
}

bool RadioSim::Open() {
    // The master is made non-blocking so that Step's read loop ends when nothing remains instead
    // of waiting.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error_ = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ::ptsname(master_);
    if (name == nullptr) {
        error_ = std::string("ptsname: ") + std::strerror(errno);
        return false;
    }
    devicePath_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Holding the slave open keeps the line up between programs and lets raw mode and the start
    // speed be set once; if it cannot be opened, Open still succeeds.
    slaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slaveHold_ >= 0) {
        termios t{};
        if (::tcgetattr(slaveHold_, &t) == 0) {
            ::cfmakeraw(&t);
            ::cfsetspeed(&t, options_.startHigh ? B38400 : B9600);
            ::tcsetattr(slaveHold_, TCSANOW, &t);
        }
    }
    // The pipe lets RequestStop wake Run's poll. Both ends are non-blocking, so a write to a full
    // pipe returns instead of blocking.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    return true;
}

// Uses only an atomic store and a one-byte write, so main can call it from its signal handler.
void RadioSim::RequestStop() {
    stop_ = true;
    if (wakeWrite_ >= 0) {
        uint8_t b = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &b, 1);
    }
}

// The thread must be joined by Stop before the object goes away, and the destructor does this.
void RadioSim::Start() {
    thread_ = std::thread([this] { Run(); });
}

void RadioSim::Stop() {
    RequestStop();
    if (thread_.joinable()) thread_.join();
}

// The copy is taken under the lock, so it reflects whole steps only.
Stats RadioSim::Snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stats_;
}

// Reads in a loop until the master is drained, the line clock holds input back, or a hangup closes
// it, flushing after each chunk. The final Flush sends what the line clock allows even in a step
// that read nothing.
void RadioSim::Step(uint64_t nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ = nowMs;
    uint8_t buffer[4096];
    inputHeld_ = false;
    while (master_ >= 0) {
        size_t want = sizeof buffer;
        if (options_.pace) {
            // After a quiet spell the first byte has just come in; the rest follow at line speed.
            if (inputQuiet_) {
                // Setting inputTaken_ to -1 after the restart lets the first byte through at once:
                // at now_ equal to inputStart_, the allowance is 0 - (-1) = 1.
                RestartInputClock();
                inputTaken_ = -1;
            }
            // For example, at 9600 baud and 50 ms after the clock start, 50*9600/10/1000 = 48
            // bytes are due, less those already taken.
            want = std::min(want, InputAllowance());
            inputHeld_ = want == 0;
            if (inputHeld_) break;
        }
        ssize_t n = ::read(master_, buffer, want);
        // A short read, including -1 for no data, marks the line quiet, so the next bytes after a
        // gap restart the input clock.
        inputQuiet_ = n < static_cast<ssize_t>(want);
        if (n <= 0) break;
        inputTaken_ += n;
        OnBytes(buffer, static_cast<int>(n));
        // What could go out goes before the next read: output still queued when a new exchange
        // starts counts as abandoned.
        Flush();
        // With pacing, a drained line ends the step so that Run's poll waits for further bytes.
        if (options_.pace && inputQuiet_) break;
    }
    Flush();
}

// 10 bits a byte on an 8N1 line, as for the output.
size_t RadioSim::InputAllowance() const {
    // now_ - inputStart_ is unsigned, so the clock passed to Step must never go back, as the
    // header requires.
    const int64_t due = static_cast<int64_t>(now_ - inputStart_) * stats_.baud / 10 / 1000 - inputTaken_;
    return due > 0 ? static_cast<size_t>(due) : 0;
}

// Called after a quiet spell and on a speed switch, so that bytes due are counted from zero at the
// current baud.
void RadioSim::RestartInputClock() {
    inputStart_ = now_;
    inputTaken_ = 0;
}

// Loops until stop_ is set or a hangup closes master_. Each turn waits in poll for input, room for
// output, the wake pipe or the pacing tick, then runs one Step at the milliseconds since Run
// began.
void RadioSim::Run() {
    const auto start = std::chrono::steady_clock::now();
    auto nowMs = [start] {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    while (!stop_ && master_ >= 0) {
        const int timeout = PollTimeoutMs();
        // Input the line speed holds back would wake the poll at once: wait for the line clock.
        pollfd fds[2] = {{master_, static_cast<short>(timeout == 1 && inputHeld_ ? 0 : POLLIN), 0},
                         {wakeRead_, POLLIN, 0}};
        if (timeout == 0) fds[0].events |= POLLOUT;
        // A timeout of 0 means waiting for POLLOUT, capped at 200 ms. EINTR from a signal just
        // leads to another check of stop_; Step runs after a timeout too.
        int ready = ::poll(fds, 2, timeout == 0 ? 200 : timeout);
        if (ready < 0 && errno != EINTR) break;
        if (stop_) break;
        Step(nowMs());
    }
}

// 0: output waits for room on the line; 1: pacing releases bytes as the line clock allows.
int RadioSim::PollTimeoutMs() {
    // Held input and paced output both ask for a 1 ms tick. With nothing queued, 200 ms bounds the
    // wait; unpaced output returns 0, so Run waits on POLLOUT.
    std::lock_guard<std::mutex> lock(mutex_);
    if (inputHeld_) return 1;
    if (out_.empty()) return 200;
    return options_.pace ? 1 : 0;
}

// An empty queue restarts the output clock, so the budget counts from when this answer was queued
// and not from an earlier idle spell.
void RadioSim::Queue(const Bytes& bytes) {
    if (out_.empty()) {
        paceStart_ = now_;
        pacedSent_ = 0;
    }
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void RadioSim::Flush() {
    if (out_.empty() || master_ < 0) return;
    // For example, at 38400 baud and 10 ms after paceStart_, 38 bytes are due, less pacedSent_. A
    // short or failed write leaves the rest in out_ for a later Flush.
    size_t allowed = out_.size();
    if (options_.pace) {
        // 10 bits a byte on an 8N1 line.
        int64_t due = static_cast<int64_t>(now_ - paceStart_) * stats_.baud / 10 / 1000 - pacedSent_;
        if (due <= 0) return;
        if (static_cast<size_t>(due) < allowed) allowed = static_cast<size_t>(due);
    }
    ssize_t n = ::write(master_, out_.data(), allowed);
    if (n > 0) {
        out_.erase(out_.begin(), out_.begin() + n);
        pacedSent_ += n;
    }
}

void RadioSim::OnBytes(const uint8_t* bytes, int n) {
    // stale counts the bytes queued before this chunk. Only those are dropped when a frame here
    // starts a new exchange, so the echo and answers queued since stay.
    size_t stale = out_.size();
    // The echo is queued ahead of any answer this chunk produces, just as the cable returns the
    // bytes before the radio replies.
    if (options_.echo) Queue(Bytes(bytes, bytes + n));
    for (int i = 0; i < n && master_ >= 0; ++i) {
        auto event = collector_.Feed(bytes[i]);
        if (event == FrameCollector::Event::Frame && stale > 0 && StartsExchange(collector_.Frame())) {
            out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(stale));
            stale = 0;
        }
        if (event == FrameCollector::Event::Frame) OnFrame(collector_.Frame());
        // An overflow during a clone write marks the write bad, so its end frame gets a refusal.
        if (event == FrameCollector::Event::Overflow && writing_) writeBad_ = true;
    }
}

// Frames that are not from the PC to the radio are ignored, as is everything under NoAnswer or
// after a Stall. Read and write starts count only when 8 bytes long and carrying this model code,
// and data and end frames count only inside a write.
void RadioSim::OnFrame(const Bytes& frame) {
    if (options_.fault == Fault::NoAnswer || stalled_) return;
    if (frame.size() < 4 || frame[1] != kRadioAddress || frame[2] != kPcAddress) return;
    switch (frame[3]) {
        case kSet:
            OnSet(frame);
            break;
        case kInfoRequest:
            OnInfoRequest(frame);
            break;
        case kReadStart:
            // The model code is bytes 4 and 5, high byte first: 26 37 gives 0x2637.
            if (frame.size() == 8 && (frame[4] << 8 | frame[5]) == options_.modelCode) OnReadStart();
            break;
        case kWriteStart:
            if (frame.size() == 8 && (frame[4] << 8 | frame[5]) == options_.modelCode) {
                // The image is snapshotted so that a refused write can be undone, and the last
                // write's stats are cleared. writeMap holds one bit per image byte, so a 100-byte
                // image gets (100+7)/8 = 13 map bytes.
                writing_ = true;
                writeBad_ = false;
                imageBeforeWrite_ = stats_.image;
                ++stats_.writes;
                stats_.writeFrames = 0;
                stats_.writeEndText.clear();
                stats_.writeBlockStarts.clear();
                stats_.writeMap.assign((stats_.image.size() + 7) / 8, 0);
            }
            break;
        case kData:
            if (writing_) OnWriteData(frame);
            break;
        case kDataEnd:
            if (writing_) OnWriteEnd(frame);
            break;
        default:
            break;
    }
}

void RadioSim::OnSet(const Bytes& frame) {
    // FE EE EF E8, model (2), sub (2), command, value as two ASCII hex digits.
    if (frame.size() != 11 || (frame[4] << 8 | frame[5]) != options_.modelCode) return;
    if (frame[8] != kSpeedCommand) {
        OnAdjust(frame);
        return;
    }
    std::string value(frame.begin() + 9, frame.end());
    // Only 0F (high) and 3F (normal) switch the speed; any other value is ignored and not counted.
    // Queued output keeps its start time but is paced at the new baud from here on.
    bool known = value == "0F" || value == "3F";
    if (!known) return;
    stats_.baud = value == "0F" ? kBaudHigh : kBaudNormal;
    RestartInputClock();
    ++stats_.speedSwitches;
}

// The image goes to AdjustRadio with each command, and stats copy its counters afterwards. Under
// Hangup, the line closes once the command count reaches faultAt, before any answer is queued.
void RadioSim::OnAdjust(const Bytes& frame) {
    Bytes answer = adjust_.OnSet(frame, stats_.image);
    stats_.adjustCommands = adjust_.Commands();
    stats_.readings = adjust_.Readings();
    stats_.selectedChannel = adjust_.SelectedChannel();
    stats_.adjusting = adjust_.Adjusting();
    stats_.txFrequencyErrorHz = adjust_.TxFrequencyErrorHz(stats_.image);
    if (options_.fault == Fault::Hangup && adjust_.Commands() >= options_.faultAt) {
        Hangup();
        return;
    }
    if (!answer.empty()) Queue(answer);
}

// Takes the lock because it may run on a test's thread while Run steps. The frequency error is
// recomputed at once, so the next Snapshot shows it.
void RadioSim::SetAnalogue(const AnalogueModel& model) {
    std::lock_guard<std::mutex> lock(mutex_);
    adjust_.model = model;
    stats_.txFrequencyErrorHz = adjust_.TxFrequencyErrorHz(stats_.image);
}

// The answer carries the model and sub codes, high byte first, followed by the identity block.
// Incompatible zeroes the compatibility byte of a copy, so options_.identity stays as given.
void RadioSim::OnInfoRequest(const Bytes& frame) {
    if (frame.size() != 8 || (frame[4] << 8 | frame[5]) != options_.modelCode) return;
    uint16_t model = options_.fault == Fault::WrongModel ? 0x2638 : options_.modelCode;
    Bytes parameters{static_cast<uint8_t>(model >> 8), static_cast<uint8_t>(model),
                     static_cast<uint8_t>(options_.subCode >> 8), static_cast<uint8_t>(options_.subCode)};
    Bytes block = options_.identity;
    if (options_.fault == Fault::Incompatible && block.size() > kInfoCompatibleByte) block[kInfoCompatibleByte] = 0;
    parameters.insert(parameters.end(), block.begin(), block.end());
    Queue(RadioFrame(kInfoAnswer, parameters));
    ++stats_.infoRequests;
}

// Queues the whole read at once: one data frame per block the walker yields, then an end frame
// carrying the count actually sent. A block reaching past the image ends the walk. Faults act on
// the block index, which dropped frames also advance: with faultAt 10, DropFrame skips the
// eleventh block, and Stall queues ten frames with no end frame.
void RadioSim::OnReadStart() {
    ++stats_.reads;
    const std::vector<uint8_t>& image = stats_.image;
    BlockWalker walker(options_.readRanges, options_.blockSize);
    int32_t address;
    int count;
    int index = 0;
    int sent = 0;
    while (walker.Next(address, count)) {
        if (address + count > static_cast<int32_t>(image.size())) break;
        int i = index++;
        if (options_.fault == Fault::Stall && i == options_.faultAt) {
            stalled_ = true;
            return;
        }
        if (options_.fault == Fault::DropFrame && i == options_.faultAt) continue;
        Bytes frame = DataFrame(address, &image[static_cast<size_t>(address)], count, 0, kPcAddress, kRadioAddress);
        // Flipping one bit of the byte before the last spoils the frame's checksum, as BadChecksum
        // requires.
        if (options_.fault == Fault::BadChecksum && i == options_.faultAt) frame[frame.size() - 2] ^= 0x01;
        Queue(frame);
        ++sent;
    }
    if (options_.fault == Fault::OutsideAddress) {
        uint8_t extra[16] = {};
        Queue(DataFrame(kOutsideAddress, extra, 16, 0, kPcAddress, kRadioAddress));
        ++sent;
    }
    // Only the reported count grows; no extra frame is sent.
    if (options_.fault == Fault::WrongCount) ++sent;
    Queue(EndFrame(sent, true, kPcAddress, kRadioAddress));
}

// Every frame is counted, good or bad, so the end frame's count check and the Hangup trigger see
// the real number. A frame that fails decoding or reaches past the image marks the write bad and
// changes nothing. Good frames go straight into the image and are undone in OnWriteEnd if the
// write is refused.
void RadioSim::OnWriteData(const Bytes& frame) {
    DataBlock block;
    ++stats_.writeFrames;
    if (!DecodeDataFrame(frame, block, kRadioAddress, true) ||
        block.address + static_cast<int32_t>(block.data.size()) > static_cast<int32_t>(stats_.image.size())) {
        writeBad_ = true;
        return;
    }
    stats_.writeBlockStarts.push_back(block.address);
    for (size_t i = 0; i < block.data.size(); ++i) {
        int32_t a = block.address + static_cast<int32_t>(i);
        stats_.image[static_cast<size_t>(a)] = block.data[i];
        MarkAddress(stats_.writeMap, a);
    }
    if (options_.fault == Fault::Hangup && stats_.writeFrames == options_.faultAt) Hangup();
}

// Closing both sides drops the line. master_ at -1 ends the loops in OnBytes, Step and Run, and
// queued output is discarded.
void RadioSim::Hangup() {
    ::close(master_);
    ::close(slaveHold_);
    master_ = slaveHold_ = -1;
    out_.clear();
}

// The text after the 4-byte header is checked against the frame count, and the write is valid only
// if no frame was bad. Stall keeps whatever was written and sends no verdict. RefuseWrite or an
// invalid write restores the snapshot and answers 01; an accepted write answers 00 and is saved
// when a save path is set.
void RadioSim::OnWriteEnd(const Bytes& frame) {
    writing_ = false;
    stats_.writeEndText.assign(frame.begin() + 4, frame.end());
    bool ok = !writeBad_ && CheckEndText(frame.data() + 4, frame.size() - 4, stats_.writeFrames, true) == kOk;
    stats_.writeValid = ok;
    if (options_.fault == Fault::Stall) return;
    if (options_.fault == Fault::RefuseWrite) ok = false;
    // A write the radio refuses leaves its memory as it was.
    if (!ok) stats_.image = imageBeforeWrite_;
    if (ok && !options_.savePath.empty()) SaveImage();
    Queue(RadioFrame(kWriteVerdict, {static_cast<uint8_t>(ok ? 0x00 : 0x01)}));
}

// Wraps the image in a clone file as the program does and saves it over the read ranges. A failure
// only sets lastError, which main prints on exit.
void RadioSim::SaveImage() {
    cmcEeprom image;
    image.SetSize(static_cast<int32_t>(stats_.image.size()));
    image.SetBlock(0, stats_.image.data(), static_cast<int32_t>(stats_.image.size()));
    cmcGTex overlay;
    overlay.SetFileName(options_.overlayPath.empty() ? RadcloneDataDirectory() + "RADCLONE.OVL" : options_.overlayPath);
    platform::StderrDialogs dialogs;
    cmcClnFile file(overlay, dialogs);
    model::PrepareCloneFile(file, &image);
    file.SetComment("radiosim");
    if (file.Save(options_.savePath, options_.readRanges) != cmcClnFile::kOk) {
        stats_.lastError = "cannot save " + options_.savePath;
    }
}

}  // namespace radiosim
