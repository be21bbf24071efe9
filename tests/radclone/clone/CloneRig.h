#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ManualTimerService.h"
#include "radclone/clone/CloneChecks.h"
#include "radclone/clone/indCloneMan.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "tests/radclone/ShippedImage.h"
#include "tests/support/TestSupport.h"
#include "tools/radiosim/RadioSim.h"

// The clone manager on port 7, wired to a radiosim on its own thread over a real pseudo-terminal,
// with the manual clock.
class CloneRig {
public:
    static constexpr int kPort = 7;

    struct Outcome {
        bool done = false;
        int code = -1;
        std::vector<uint8_t> image;
        std::vector<uint8_t> received;
        clonecheck::RadioIdentity identity;
    };

    // The shipped blank LMR image with a pattern over its channel area, so that a wrong byte shows.
    static std::vector<uint8_t> SampleImage() {
        std::vector<uint8_t> bytes = testing_support::ShippedImage("Initial_Lmr.cln");
        for (int32_t a = 0x0400; a < 0x1700; ++a)
            bytes[static_cast<size_t>(a)] = static_cast<uint8_t>(a * 7 + (a >> 8));
        for (int32_t a = 0x006C; a <= 0x0074; ++a) bytes[static_cast<size_t>(a)] = static_cast<uint8_t>(0x40 + a);
        return bytes;
    }

    explicit CloneRig(radiosim::Options options, bool openSim = true) : sim(std::move(options)) {
        overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
        current.SetSize(model::kImageSize);
        current.SetBlock(0, SampleImage().data(), model::kImageSize);
        if (openSim && sim.Open()) {
            setenv("RADCLONE_COM7", sim.DevicePath().c_str(), 1);
            sim.Start();
        }
        man.SetPortNumber(kPort);
        man.SetModelWords(model::kModelWord1, model::kModelWord2);
        man.SetImageSize(model::kImageSize);
        man.SetInfoHook([this](dst_CDrv_Result& r) {
            r.code = clonecheck::CheckRadioInfo(r, model::kModelWord1, outcome.identity);
        });
        man.SetReadHook([this](dst_CDrv_Result& r) {
            r.code = clonecheck::CheckReadImage(r.image, current, clonecheck::LockoutNewerData(overlay));
        });
    }
    ~CloneRig() {
        sim.Stop();
        unsetenv("RADCLONE_COM7");
    }

    indCloneMan::Completion Record() {
        return [this](dst_CDrv_Result& r) {
            outcome.done = true;
            outcome.code = r.code;
            outcome.image.assign(r.image.Buffer(), r.image.Buffer() + r.image.GetSize());
            outcome.received = r.received;
        };
    }

    // Information first, then the operation, as the controller's commands run them.
    void Connect(std::function<void()> then) {
        man.Info([this, then](dst_CDrv_Result& r) {
            if (r.code == 0 && then) {
                then();
            } else {
                Record()(r);
            }
        });
    }
    void ReadAll() {
        Connect([this] { man.Read(model::RangeTable(model::kRangeCloneRead), Record()); });
    }
    void WriteImage(const AddressRanges& ranges) {
        Connect([this, ranges] { man.Write(current, ranges, Record()); });
    }

    // Virtual time follows the real clock (never faster) while the radio may still answer; once until() holds
    // (nothing more can come) it runs ahead in driver ticks, so time-outs never wait for real.
    bool Run(const std::function<bool()>& until = [] { return false; }) {
        using namespace std::chrono;
        auto start = steady_clock::now();
        auto last = start;
        bool fast = false;
        while (!outcome.done) {
            if (steady_clock::now() - start > seconds(60)) return false;
            fast = fast || until();
            if (fast) {
                timers.Advance(cmcCloneDrv::kTickMs);
                std::this_thread::sleep_for(microseconds(100));
                continue;
            }
            std::this_thread::sleep_for(milliseconds(1));
            auto now = steady_clock::now();
            auto ms = duration_cast<milliseconds>(now - last).count();
            // At most one driver tick at a time: when this thread was held up, virtual time lags
            // behind rather than jumping past answers the radio has already sent.
            if (ms > 0) {
                auto step = std::min<int64_t>(ms, cmcCloneDrv::kTickMs);
                timers.Advance(static_cast<uint32_t>(step));
                last += milliseconds(step);
            }
        }
        return true;
    }

    platform::ManualTimerService timers;
    cmcGTex overlay;
    testing_support::ScriptedDialogs dialogs;
    cmcEeprom current;
    indCloneMan man{timers, overlay, dialogs};
    radiosim::RadioSim sim;
    Outcome outcome;
};
