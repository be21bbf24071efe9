#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "radclone/clone/CloneChecks.h"
#include "radclone/clone/CloneSession.h"
#include "radclone/clone/indCloneMan.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "tests/radclone/ShippedImage.h"
#include "tests/support/TestSupport.h"
#include "tools/radiosim/RadioSim.h"

// A clone session on port 7, wired to a radiosim over a real pseudo-terminal; the driver and the
// radio both run on the manual clock, on the test thread.
class CloneRig {
public:
    static constexpr int kPort = 7;
    // Virtual time a transfer may take before Run gives up.
    static constexpr uint64_t kLimitMs = 600'000;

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
        if (openSim && sim.Open()) setenv("RADCLONE_COM7", sim.DevicePath().c_str(), 1);
        SetHighSpeed(false);
        session.SetImageCheck([this](const cmcEeprom& image) {
            return clonecheck::CheckReadImage(image, current, clonecheck::LockoutNewerData(overlay));
        });
    }
    ~CloneRig() { unsetenv("RADCLONE_COM7"); }

    void SetHighSpeed(bool high) { session.SetLine({kPort, high, model::kModelWord1, model::kImageSize}); }

    indCloneMan::Completion Record() {
        return [this](dst_CDrv_Result& r) {
            outcome.done = true;
            outcome.code = r.code;
            outcome.image.assign(r.image.Buffer(), r.image.Buffer() + r.image.GetSize());
            outcome.received = r.received;
            outcome.identity = session.Identity();
        };
    }

    void Connect() { session.Info(Record()); }
    void ReadAll() { session.Read(model::RangeTable(model::kRangeCloneRead), Record()); }
    void WriteImage(const AddressRanges& ranges) { session.Write(current, ranges, nullptr, Record()); }

    // Driver and radio in turns, one virtual millisecond at a time, until the session is done.
    bool Run() {
        const uint64_t limit = timers.Now() + kLimitMs;
        while (!outcome.done) {
            if (timers.Now() >= limit) return false;
            sim.Step(timers.Now());
            timers.Advance(1);
        }
        return true;
    }

    platform::ManualTimerService timers;
    cmcGTex overlay;
    testing_support::ScriptedDialogs dialogs;
    cmcEeprom current;
    CloneSession session{timers, overlay, dialogs};
    indCloneMan& man = session.Manager();
    radiosim::RadioSim sim;
    Outcome outcome;
};
