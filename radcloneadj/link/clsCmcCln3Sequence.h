#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "radcloneadj/link/clsCmcTick.h"

class frmCom;
class clsCmcRadio;

// The step machine of the link: the clone read of the whole image (inquiry, switch to high
// speed, data, back to normal speed) and E8 adjustment commands with or without an answer.
class clsCmcCln3Sequence final {
public:
    enum Operation { kNone = 0, kCloneRead = 2, kE8 = 4 };
    enum SeqError { kModelDiffers = 1, kSubCodeRefused = 2, kNotCompatible = 3, kLinkFailed = 4 };

    clsCmcCln3Sequence(frmCom& com, clsCmcRadio& radio);

    void Reset();
    void Standby();
    void easyReset(int port);
    void easyCloneRead();
    void easySendE8NoAnswer(const std::string& hexText);
    void easySendE8ReqAnswer(const std::string& hexText);
    void start();
    void task();

    bool OpRunning() const { return step_ != 0; }
    int Operation() const { return operation_; }
    int error() const { return error_; }
    // The last send did not reach the radio (the port failed or the driver latched an error).
    bool SendFailed() const;
    int ComPortNo() const { return comPortNo_; }
    void ComPortNo(int n) { comPortNo_ = n; }
    void comHoldReload(uint32_t ms);
    uint32_t comHoldReload() const { return holdReload_; }
    std::string ansNameM() const;
    std::string ansNameS() const;
    // The sub-code rule of the operations; every sub code passes until one is set.
    void SetSubNameCheck(std::function<bool(const std::string&)> check) { subNameCheck_ = std::move(check); }

    // n FE bytes before a command at the given speed: 11 at 9600, 39 at 38400.
    static int PreambleLength(int baud);

private:
    enum Action { kNoAction = 0, kSendE0 = 1, kSendE2 = 2, kSendE8 = 4, kFailed = 5, kStandby = 6 };
    int NextCloneRead();
    int NextE8();
    int CheckInquiry();
    void DoAction(int action);
    void PrepareLink();
    void OpenWithPreamble();

    frmCom& com_;
    clsCmcRadio& radio_;
    int comPortNo_ = 1;
    int operation_ = kNone;
    int step_ = 0;
    std::string e8Hex_;
    bool e8AnsRequired_ = false;
    uint32_t holdReload_ = 0;
    clsCmcTick holdTick_;
    int error_ = 0;
    bool speedPending_ = false;
    bool skipNext_ = false;
    int savedStep_ = 0;
    int savedOperation_ = 0;
    std::function<bool(const std::string&)> subNameCheck_;
};
