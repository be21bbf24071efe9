// A whole clone session (information, read or write, at either speed) against a simulated radio
// whose answers pass through a faulty cable: the input says, byte by byte, what the cable does to
// what the radio sends (keep, change, drop, add, hold back). Whatever arrives, the transfer ends
// in time with a known result code and gives the port back, and a read that succeeds holds every
// address it asked for.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "platform/SerialDevice.h"
#include "radclone/clone/CloneChecks.h"
#include "radclone/clone/CloneSession.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcGTex.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/radiosim/RadioSim.h"

namespace {

constexpr int kPort = 9;
// Virtual time a session may take: every time-out of the driver, many times over.
constexpr uint64_t kLimitMs = 400'000;

struct Shared {
    cmcGTex overlay;
    fuzzing::SilentDialogs dialogs;
    std::vector<uint8_t> image;
    cmcEeprom current;
    Shared() {
        overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
        current.SetSize(model::kImageSize);
        cmcClnFile file(overlay, dialogs);
        model::PrepareCloneFile(file, &current);
        if (file.Load(std::string(RADCLONE_DATA) + "/Initial_Lmr.cln", nullptr) != cmcClnFile::kOk)
            fuzzing::Finding("the shipped image does not load");
        image.assign(current.Buffer(), current.Buffer() + model::kImageSize);
        for (size_t a = 0x0400; a < 0x1700; ++a) image[a] = static_cast<uint8_t>(a * 7);
    }
};

// The program's end of the cable: a pseudo-terminal whose slave the driver opens as its port.
class Cable {
public:
    Cable() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fuzzing::Finding("no pty");
        termios tio{};
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
        slave_ = ::ptsname(master_);
    }
    ~Cable() {
        if (radio_ >= 0) ::close(radio_);
        ::close(master_);
    }
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    const std::string& Port() const { return slave_; }
    bool Plug(const std::string& radioDevice) {
        radio_ = ::open(radioDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (radio_ < 0) return false;
        termios tio{};
        ::tcgetattr(radio_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(radio_, TCSANOW, &tio);
        return true;
    }

    // One millisecond of the cable: what the program sent goes to the radio as it is; what the
    // radio sent goes through the faults the input names, two input bytes a radio byte.
    void Step(const uint8_t*& ops, const uint8_t* end) {
        Move(master_, radio_, nullptr, nullptr);
        Move(radio_, master_, &ops, end);
        if (!held_.empty() && --holdMs_ <= 0) {
            Put(master_, held_);
            held_.clear();
        }
    }

private:
    void Move(int from, int to, const uint8_t** ops, const uint8_t* end) {
        uint8_t buffer[512];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0) return;
        std::vector<uint8_t> out;
        for (ssize_t i = 0; i < n; ++i) {
            if (!ops || *ops + 1 >= end) {
                out.push_back(buffer[i]);
                continue;
            }
            const uint8_t op = (*ops)[0], arg = (*ops)[1];
            *ops += 2;
            switch (op % 8) {
                case 0:  // changed
                    out.push_back(static_cast<uint8_t>(buffer[i] ^ arg));
                    break;
                case 1:  // lost
                    break;
                case 2:  // an extra byte before it
                    out.push_back(arg);
                    out.push_back(buffer[i]);
                    break;
                case 3:  // held back with what follows for a while
                    held_.insert(held_.end(), out.begin(), out.end());
                    out.clear();
                    held_.push_back(buffer[i]);
                    holdMs_ = arg * 16;
                    break;
                default:
                    out.push_back(buffer[i]);
            }
        }
        if (!held_.empty() && to == master_) {
            held_.insert(held_.end(), out.begin(), out.end());
        } else {
            Put(to, out);
        }
    }
    static void Put(int fd, const std::vector<uint8_t>& bytes) {
        if (!bytes.empty()) (void)!::write(fd, bytes.data(), bytes.size());
    }

    int master_ = -1;
    int radio_ = -1;
    std::string slave_;
    std::vector<uint8_t> held_;
    int holdMs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    static Shared shared;
    if (size == 0) return 0;
    const int op = data[0] % 3;  // information, read, write
    const bool high = (data[0] & 4) != 0;

    radiosim::Options options;
    options.image = shared.image;
    radiosim::RadioSim radio(options);
    Cable cable;
    if (!radio.Open() || !cable.Plug(radio.DevicePath())) fuzzing::Finding("no simulated radio");
    ::setenv(("RADCLONE_COM" + std::to_string(kPort)).c_str(), cable.Port().c_str(), 1);

    platform::ManualTimerService timers;
    CloneSession session(timers, shared.overlay, shared.dialogs);
    session.SetLine({kPort, high, model::kModelWord1, model::kImageSize});
    session.SetImageCheck([&](const cmcEeprom& image) {
        return clonecheck::CheckReadImage(image, shared.current, clonecheck::LockoutNewerData(shared.overlay));
    });
    bool done = false;
    int code = -1;
    std::vector<uint8_t> image, received;
    auto record = [&](dst_CDrv_Result& r) {
        done = true;
        code = r.code;
        image.assign(r.image.Buffer(), r.image.Buffer() + r.image.GetSize());
        received = r.received;
    };
    const AddressRanges readRanges = model::RangeTable(model::kRangeCloneRead);
    bool started = false;
    if (op == 0) started = session.Info(record);
    if (op == 1) started = session.Read(readRanges, record);
    if (op == 2) started = session.Write(shared.current, model::RangeTable(model::kRangeCloneWrite), nullptr, record);
    if (!started) fuzzing::Finding("the session did not start");

    const uint8_t* ops = data + 1;
    const uint8_t* end = data + size;
    for (uint64_t ms = 0; !done && ms < kLimitMs; ++ms) {
        radio.Step(timers.Now());
        cable.Step(ops, end);
        timers.Advance(1);
    }
    if (!done) fuzzing::Finding("the transfer never ended");
    static const std::set<int> kCodes = {0, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17};
    if (!kCodes.count(code)) fuzzing::Finding("an unknown result code " + std::to_string(code));
    if (op == 1 && code == 0) {
        if (received != clonewire::RangeMap(readRanges, model::kImageSize))
            fuzzing::Finding("a successful read that misses addresses");
    }
    // The port is free again for anyone.
    platform::SerialDevice port;
    if (port.Open(cable.Port())) fuzzing::Finding("the port stays taken after the transfer");
    return 0;
}
