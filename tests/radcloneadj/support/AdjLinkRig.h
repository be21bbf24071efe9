#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "radcloneadj/link/CloneErrorBox.h"
#include "radcloneadj/link/clsCmcCln3Sequence.h"
#include "radcloneadj/link/clsCmcRadio.h"
#include "radcloneadj/link/frmCom.h"
#include "tests/radcloneadj/support/AdjustPeer.h"

namespace testing_support {

// The link as the program wires it (serial form, driver, sequence, radio) on the manual clock,
// with a host that records every clone error box and resets the link as the operations do.
class AdjLinkRig : public frmComHost {
public:
    explicit AdjLinkRig(std::vector<uint8_t> image = Pattern(7680), int inBufferSize = frmCom::kInBufferSize)
        : peer(std::move(image)), com(timers, inBufferSize) {
        setenv("RADCLONE_COM1", peer.Path().c_str(), 1);
        radio.radioNameM("2637");
        radio.radionameS("0100");
        com.SetHost(this);
        seq.SetSubNameCheck([](const std::string& s) { return s.substr(0, 4) <= "0100"; });
        com.EnableTimer(true);
    }
    ~AdjLinkRig() override {
        com.SetHost(nullptr);
        unsetenv("RADCLONE_COM1");
    }

    void task() override { seq.task(); }
    void MsgBoxCloneErr() override {
        boxes.push_back(CloneErrorText(com, seq));
        seq.easyReset(seq.ComPortNo());
    }
    void saveData(clsCmcProfileIO&) override {}
    void loadData(clsCmcProfileIO&) override {}

    // Radio and link in turns, one virtual millisecond at a time, until done() or the limit.
    bool RunUntil(const std::function<bool()>& done, uint64_t limitMs = 120'000) {
        const uint64_t limit = timers.Now() + limitMs;
        while (!done()) {
            if (timers.Now() >= limit) return false;
            peer.Step();
            timers.Advance(1);
        }
        return true;
    }
    bool RunIdle() {
        return RunUntil([this] { return !seq.OpRunning(); });
    }

    platform::ManualTimerService timers;
    AdjustPeer peer;
    frmCom com;
    clsCmcRadio radio;
    clsCmcCln3Sequence seq{com, radio};
    std::vector<std::string> boxes;
};

}  // namespace testing_support
