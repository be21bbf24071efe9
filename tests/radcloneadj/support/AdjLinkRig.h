#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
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
    explicit AdjLinkRig(std::vector<uint8_t> image = Pattern(7680)) : peer(std::move(image)) {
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

    // Virtual time follows the real clock (never faster) while the radio may still answer, at
    // most one heartbeat at a time; once quiet() holds it runs ahead, so time-outs pass at once.
    bool RunUntil(
        const std::function<bool()>& done, const std::function<bool()>& quiet = [] { return false; }) {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        auto last = start;
        while (!done()) {
            if (steady_clock::now() - start > seconds(30)) return false;
            if (quiet()) {
                timers.Advance(frmCom::kTickMs);
                continue;
            }
            std::this_thread::sleep_for(milliseconds(1));
            const auto ms = duration_cast<milliseconds>(steady_clock::now() - last).count();
            if (ms > 0) {
                const auto step = std::min<int64_t>(ms, frmCom::kTickMs);
                timers.Advance(static_cast<uint32_t>(step));
                last += milliseconds(step);
            }
        }
        return true;
    }
    bool RunIdle() {
        return RunUntil([this] { return !seq.OpRunning(); });
    }
    // Runs until the operation ends, letting time run ahead once the radio has gone quiet.
    bool RunIdleFast(size_t framesBeforeQuiet) {
        return RunUntil([this] { return !seq.OpRunning(); },
                        [this, framesBeforeQuiet] { return peer.Frames().size() >= framesBeforeQuiet; });
    }

    platform::ManualTimerService timers;
    AdjustPeer peer;
    frmCom com{timers};
    clsCmcRadio radio;
    clsCmcCln3Sequence seq{com, radio};
    std::vector<std::string> boxes;
};

}  // namespace testing_support
