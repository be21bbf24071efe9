/*
 * Drives a radio link one step per heartbeat: task() asks NextCloneRead or NextE8 what the current
 * step needs, advances step_ and lets DoAction send the frame through the driver owned by frmCom.
 * It steps only once the driver has stopped running. A clone read goes through an E0 inquiry, then
 * a speed-switch E8 run as a nested operation, then a reopen at high speed with an FE preamble,
 * the E2 read into the radio's image, and a return to normal speed. Failures close the port and
 * raise the host's error box, and success ends in Standby, which zeroes step_.
 */
#include "radcloneadj/link/clsCmcCln3Sequence.h"

#include <cmath>

#include "radcloneadj/link/Common.h"
#include "radcloneadj/link/clsCmcRadio.h"
#include "radcloneadj/link/frmCom.h"

clsCmcCln3Sequence::clsCmcCln3Sequence(frmCom& com, clsCmcRadio& radio) : com_(com), radio_(radio) {}

int clsCmcCln3Sequence::PreambleLength(int baud) {
    // Rounds baud/1000 + 1 to the nearest integer; at 19200 baud that is floor(19.2 + 1 + 0.5) =
    // 20 FE bytes.
    return static_cast<int>(std::floor(baud * 10.0 / 10000 + 1 + 0.5));
}

void clsCmcCln3Sequence::Reset() {
    com_.cln3D().Reset();
    com_.Reset();
    Standby();
}

void clsCmcCln3Sequence::Standby() {
    operation_ = kNone;
    step_ = 0;
    e8Hex_.clear();
    // A speed switch cut short by a failure must not leave the next read believing it was sent.
    speedPending_ = false;
    skipNext_ = false;
}

void clsCmcCln3Sequence::easyReset(int port) {
    Reset();
    comPortNo_ = port;
}

void clsCmcCln3Sequence::easyCloneRead() {
    operation_ = kCloneRead;
    start();
}

void clsCmcCln3Sequence::easySendE8NoAnswer(const std::string& hexText) {
    operation_ = kE8;
    e8AnsRequired_ = false;
    e8Hex_ = hexText;
    start();
}

void clsCmcCln3Sequence::easySendE8ReqAnswer(const std::string& hexText) {
    operation_ = kE8;
    e8Hex_ = hexText;
    e8AnsRequired_ = true;
    start();
}

void clsCmcCln3Sequence::start() {
    step_ = 0;
    task();
}

bool clsCmcCln3Sequence::SendFailed() const {
    return com_.errCannotOpen() || com_.cln3D().lastError() != 0;
}

void clsCmcCln3Sequence::comHoldReload(uint32_t ms) {
    holdReload_ = ms;
    holdTick_.counter(ms);
}

std::string clsCmcCln3Sequence::ansNameM() const {
    const auto& info = com_.cln3D().ansInfo();
    return info.size() >= 5 ? Common::BytesToHex(info.data() + 3, 2) : std::string();
}

std::string clsCmcCln3Sequence::ansNameS() const {
    const auto& info = com_.cln3D().ansInfo();
    return info.size() >= 7 ? Common::BytesToHex(info.data() + 5, 2) : std::string();
}

void clsCmcCln3Sequence::task() {
    // Captured before stepping because a step can end in Standby; the hold count-down is still
    // reloaded for this call, and only a later idle call can let it run out.
    const bool operationAtEntry = operation_ != kNone;
    if (operationAtEntry && !com_.cln3D().Running()) {
        int action = operation_ == kCloneRead ? NextCloneRead() : NextE8();
        if (action == kFailed) {
            com_.comOpen(false);
            com_.MsgBoxCloneErr();
            action = kStandby;
        }
        // Set when a nested E8 handed control back to the clone read: step_ was already restored
        // to the step that started it, so it is not advanced, no action runs, and that step is
        // asked again on the next call.
        if (skipNext_) {
            skipNext_ = false;
        } else {
            ++step_;
            if (action != kNoAction) DoAction(action);
        }
    }
    if (operationAtEntry) {
        holdTick_.counter(holdReload_);
    } else if (holdReload_ > 0 && holdTick_.counter() == 0 && com_.comOpen()) {
        Reset();
    }
}

int clsCmcCln3Sequence::CheckInquiry() {
    const auto& info = com_.cln3D().ansInfo();
    // The checks run in this order and the first to fail names the error; the sub code is stored
    // in the radio only when all pass, so later E2 and E8 frames carry the answered code.
    if (ansNameM() != radio_.radioNameM()) return kModelDiffers;
    // Byte 43 of the answer: the radio says it takes this utility.
    if (info.size() < 43 || info[42] != 0x01) return kNotCompatible;
    const std::string sub = ansNameS();
    if (subNameCheck_ && !subNameCheck_(sub)) return kSubCodeRefused;
    radio_.radionameS(sub);
    return 0;
}

int clsCmcCln3Sequence::NextCloneRead() {
    const int lastError = com_.cln3D().lastError();
    switch (step_) {
        case 0:
            return kSendE0;
        case 1:
            error_ = lastError ? static_cast<int>(kLinkFailed) : CheckInquiry();
            return error_ ? kFailed : kNoAction;
        case 2:
            if (lastError) {
                error_ = kLinkFailed;
                return kFailed;
            }
            // Second pass, after the speed command finished: the port is reset to the high speed
            // and a larger receive threshold.
            if (speedPending_) {
                speedPending_ = false;
                com_.cln3D().Reset();
                com_.HighSpeedBRatioSet();
                return kNoAction;
            }
            // First pass of step 2: remember where the clone read stands and run the speed command
            // as an E8 operation, which restarts step_ at 0 and sends at once; NextE8 later
            // restores step 2 with speedPending_ still set, so the second pass switches the port.
            savedStep_ = step_;
            savedOperation_ = operation_;
            speedPending_ = true;
            easySendE8NoAnswer(Common::Hex2(clonewire::kSpeedCommand) +
                               Common::ByteToAsciiHex(clonewire::kSpeedValueHigh));
            return kNoAction;
        case 3:
            if (lastError) {
                error_ = kLinkFailed;
                return kFailed;
            }
            com_.cln3D().ClearLastError();
            error_ = 0;
            OpenWithPreamble();
            return kSendE2;
        case 4:
            if (lastError) return kFailed;
            com_.cln3D().Reset();
            com_.Reset();
            return kNoAction;
        default:
            if (lastError) return kFailed;
            OpenWithPreamble();
            return kStandby;
    }
}

int clsCmcCln3Sequence::NextE8() {
    if (step_ == 0) return kSendE8;
    const int action = com_.cln3D().lastError() == 0 ? kStandby : kFailed;
    if (speedPending_) {
        step_ = savedStep_;
        operation_ = savedOperation_;
        skipNext_ = true;
    }
    return action;
}

void clsCmcCln3Sequence::PrepareLink() {
    com_.cln3D().ClearLastError();
    error_ = 0;
    // Reset returns the port number to 1, so the chosen port is set again before every open.
    com_.comPortNum(comPortNo_);
}

void clsCmcCln3Sequence::OpenWithPreamble() {
    PrepareLink();
    com_.comOpen(true);
    // No preamble when the open failed; the cannot-open latch then reports it.
    if (com_.comOpen()) com_.cln3D().SendFE(PreambleLength(com_.comBaud()));
}

void clsCmcCln3Sequence::DoAction(int action) {
    clsCmcCln3Drv& drv = com_.cln3D();
    const std::string names = radio_.radioNameM() + radio_.radionameS();
    switch (action) {
        case kSendE0:
            PrepareLink();
            com_.comOpen(true);
            drv.workMode(clsCmcCln3Drv::kModeInquiry);
            // The inquiry carries only the model code and a zero sub code, because the sub code is
            // learned from its answer.
            drv.Send(Common::HexToBytes("E0" + radio_.radioNameM() + "0000"));
            break;
        case kSendE2:
            PrepareLink();
            com_.comOpen(true);
            drv.workMode(clsCmcCln3Drv::kModeRead);
            drv.myEep(&radio_.eepImage);
            drv.Send(Common::HexToBytes("E2" + names));
            break;
        case kSendE8:
            PrepareLink();
            com_.comOpen(true);
            drv.workMode(clsCmcCln3Drv::kModeE8);
            drv.waitAnswer(e8AnsRequired_);
            drv.retryCount(2);
            drv.Send(Common::HexToBytes("E8" + names + e8Hex_));
            break;
        case kStandby:
            Standby();
            break;
        default:
            break;
    }
}
