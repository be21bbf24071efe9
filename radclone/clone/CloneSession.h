#pragma once

#include <cstdint>
#include <functional>

#include "protocol/AddressRange.h"
#include "radclone/clone/CloneChecks.h"
#include "radclone/clone/indCloneMan.h"
#include "radclone/core/cmcEeprom.h"

// One clone operation as every program runs it: the radio's information and the identity checks
// first, then the read with the image checks, or the write; it ends in one result code handed to
// the completion. Failures are shown through the manager's dialogs before the completion runs.
class CloneSession final {
public:
    using Completion = indCloneMan::Completion;
    // Judges an image read from the radio: kOk, kBadImage or kNewerData.
    using ImageCheck = std::function<uint8_t(const cmcEeprom& image)>;
    // Prepares the copy that is sent, once the radio has answered; false withholds the write (the
    // caller has told the user why) and the completion sees kWithheld.
    using WritePrep = std::function<bool(cmcEeprom& copy)>;

    // Not a transfer result: the caller withheld the write after the information.
    static constexpr uint8_t kWithheld = 0xFF;

    struct Line {
        int port = 1;
        bool high = false;
        uint16_t modelCode = 0;
        int32_t imageSize = 0;
    };

    CloneSession(platform::TimerService& timers, cmcGTex& overlay, platform::Dialogs& dialogs);
    CloneSession(const CloneSession&) = delete;
    CloneSession& operator=(const CloneSession&) = delete;

    // Port, speed, model code and image size for the next operations.
    void SetLine(const Line& line);
    void SetImageCheck(ImageCheck check) { imageCheck_ = std::move(check); }

    // Refused (false) while a transfer runs.
    bool Info(Completion done);
    bool Read(const AddressRanges& ranges, Completion done);
    bool Write(const cmcEeprom& image, const AddressRanges& ranges, WritePrep prepare, Completion done);

    bool IsBusy() const { return man_.IsBusy(); }
    indCloneMan& Manager() { return man_; }
    // The radio's identity as the last information reported it.
    const clonecheck::RadioIdentity& Identity() const { return identity_; }

private:
    // Runs the information, then `next` when it succeeded; otherwise hands its result to done.
    bool Connect(Completion done, std::function<bool()> next);

    indCloneMan man_;
    Line line_;
    ImageCheck imageCheck_;
    clonecheck::RadioIdentity identity_;
    AddressRanges ranges_;
    cmcEeprom toSend_;
};
