#pragma once

#include <cstdint>

#include "protocol/CloneProtocol.h"
#include "radcloneadj/link/clsCmcEeprom.h"
#include "radcloneadj/link/clsCmcTick.h"

class frmCom;

// The frame driver: sends one frame, collects and checks the radio's answers, stores clone data,
// times out and resends.
class clsCmcCln3Drv final {
public:
    static constexpr uint32_t kAnswerTimeoutMs = 1200;
    enum Mode { kModeInquiry = 1, kModeRead = 2, kModeE8 = 5 };
    enum Error { kNoError = 0, kNoAnswer = 2, kIllegal = 3, kDataCounter = 4, kDataOverflow = 5 };

    explicit clsCmcCln3Drv(frmCom& com);

    // Sends payload framed as FE FE EE EF payload FD; false when nothing could be sent.
    bool Send(const clonewire::Bytes& payload);
    bool RetrySend();
    void SendFE(int n);
    bool RealSend(const clonewire::Bytes& payload);

    void read(const uint8_t* bytes, size_t count);
    void task();
    void Reset();
    void ClearRxBuffer();
    bool SendEnable() const;

    int nowError() const { return nowError_; }
    void nowError(int code);
    int lastError() const { return lastError_; }
    void ClearLastError() { lastError_ = 0; }
    bool Running() const { return running_; }
    // The last E1 frame from its first address byte on.
    const clonewire::Bytes& ansInfo() const { return ansInfo_; }
    int32_t lastEeAdr() const { return lastEeAdr_; }
    const clonewire::Bytes& varLastE8Answer() const { return lastE8Answer_; }
    int workMode() const { return workMode_; }
    void workMode(int mode);
    void waitAnswer(bool v) { waitAnswer_ = v; }
    void retryCount(int n) { retryCount_ = n; }
    void myEep(clsCmcEeprom* eep) { eep_ = eep; }

private:
    // Frames here start at the first address byte (the byte after the last FE).
    bool CheckFrame(const clonewire::Bytes& f);
    bool CheckInfo(const clonewire::Bytes& f) const;
    bool CheckData(const clonewire::Bytes& f) const;
    bool CheckEnd(const clonewire::Bytes& f);
    bool CheckE8(const clonewire::Bytes& f) const;
    // True when the frame completes the wait.
    bool DispatchAnswer(const clonewire::Bytes& f);
    void StoreReadData(const clonewire::Bytes& f);
    void GoIdle();

    frmCom& com_;
    clsCmcEeprom* eep_ = nullptr;
    clonewire::FrameCollector collector_;
    clsCmcTick answerTick_;
    clonewire::Bytes lastPayload_;
    clonewire::Bytes ansInfo_;
    clonewire::Bytes lastE8Answer_;
    int retryCount_ = 0;
    int retries_ = 0;
    bool waitAnswer_ = false;
    int workMode_ = 0;
    int state_ = 0;  // 0 idle, 2 waiting for an answer
    bool sendBusy_ = false;
    bool sendEnable_ = true;
    bool running_ = false;
    int nowError_ = 0;
    int lastError_ = 0;
    bool dataCounterError_ = false;
    uint8_t dataFrames_ = 0;
    int32_t lastEeAdr_ = 0;
    uint8_t e8Command_ = 0;
};
