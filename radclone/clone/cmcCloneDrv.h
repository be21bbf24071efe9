#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "protocol/AddressRange.h"
#include "protocol/CloneProtocol.h"
#include "radclone/clone/dst_CDrv_Result.h"
#include "radclone/pump/cmcBuff.h"
#include "radclone/pump/cmcComm.h"
#include "radclone/pump/cmcTask.h"
#include "radclone/pump/cmcTick.h"

// The clone transfer as a step machine over a cmcComm port, stepped by its own task every 10 ms:
// speed-switch pre-command, reopen at the working speed, then radio information, clone read or
// clone write. Nothing waits; every outcome ends in one result code handed to the callback.
class cmcCloneDrv final {
public:
    using Callback = std::function<void(dst_CDrv_Result& result)>;

    enum Step {
        kIdle = 0,
        kStart = 2,
        kPreCommand = 3,
        kReopen = 4,
        kSendInfoRequest = 5,
        kWaitInfo = 6,
        kSendReadStart = 7,
        kReceiveData = 8,
        kSendWriteStart = 9,
        kSendData = 10,
        kSendEnd = 11,
        kWaitVerdict = 12,
        kDrain = 13,
        kFinish = 14,
    };

    static constexpr int kTickMs = 10;
    static constexpr int kSettleMs = 100;
    static constexpr int kReadBuffer = 256;
    static constexpr int kReadsPerTick = 16;
    static constexpr int kFramesPerTick = 8;
    static constexpr int kMaxStepsPerTick = 8;
    static constexpr int32_t kDiscardLimit = 65535;

    explicit cmcCloneDrv(platform::TimerService& timers);
    ~cmcCloneDrv();
    cmcCloneDrv(const cmcCloneDrv&) = delete;
    cmcCloneDrv& operator=(const cmcCloneDrv&) = delete;

    void SetModelWords(uint16_t model, uint16_t sub) {
        modelWord_ = model;
        subWord_ = sub;
    }
    uint16_t ModelWord() const { return modelWord_; }
    void SetImageSize(int32_t size) { imageSize_ = size; }
    void SetPort(int number, const std::string& settings) {
        portNumber_ = number;
        portSettings_ = settings;
    }
    void SetCommandPreamble(int n) { commandPreamble_ = n; }
    void SetDataPreamble(int n) { dataPreamble_ = n; }
    void SetPreCommand(const std::string& text) { preCommand_ = text; }
    void SetCountInEndFrame(bool on) { countInEndFrame_ = on; }
    void SetBlockSize(int n) { blockSize_ = n; }
    void SetTimeouts(uint32_t general, uint32_t preCommand, uint32_t verdict) {
        timeoutGeneral_ = general;
        timeoutPreCommand_ = preCommand;
        timeoutVerdict_ = verdict;
    }

    // Refused (false) while busy.
    bool StartInfo(Callback callback);
    bool StartRead(const AddressRanges& ranges, Callback callback);
    bool StartWrite(const cmcEeprom& image, const AddressRanges& ranges, Callback callback);

    // Ends a running transfer at once: the port is closed and the callback sees kCancelled.
    void Cancel();

    bool IsBusy() const { return step_ != kIdle; }
    int CurrentStep() const { return step_; }
    int PortNumber() const { return portNumber_; }
    // Data bytes stored or sent so far: what the progress bar shows.
    int64_t DataBytes() const { return dataBytes_; }
    int64_t LineBytes() const { return lineBytes_; }
    int FrameCount() const { return frameCount_; }
    // Why the port could not be opened, for the message of code 2.
    const platform::SerialError& PortError() const { return portError_; }
    const std::string& DeviceName() const { return comm_.DeviceName(); }

private:
    bool Begin(uint8_t kind, Callback callback);
    void Tick();
    void RunStep();
    void GoTo(int step) { step_ = step; }
    void EndWith(uint8_t code);
    void Progress();

    void StepPreCommand();
    void StepReopen();
    void StepSendCommand(uint8_t command, int next);
    void StepWaitAnswer();
    void StepReceiveData();
    void StepSendData();
    void StepSendEnd();
    void StepDrain();
    void Finish();

    bool Reopen(const std::string& settings);
    bool Settling();
    void Send(const clonewire::Bytes& bytes);
    void Send(const cmcBuff& bytes);
    // Reads what waits, at most kReadsPerTick buffers, into the receive queue.
    void ReadInput();
    void OnDataFrame(const clonewire::Bytes& frame);
    void OnEndFrame(const clonewire::Bytes& frame);
    void OnAnswer(const clonewire::Bytes& frame);
    uint32_t TimeoutFor(int step);

    cmcComm comm_;
    cmcTask::Ptr task_;
    Callback callback_;
    std::unique_ptr<dst_CDrv_Result> result_;

    uint16_t modelWord_ = 0;
    uint16_t subWord_ = 0;
    int32_t imageSize_ = 1;
    int portNumber_ = 1;
    std::string portSettings_ = "9600,n,8,1";
    int commandPreamble_ = 0;
    int dataPreamble_ = 0;
    bool countInEndFrame_ = true;
    int blockSize_ = 16;
    uint32_t timeoutGeneral_ = 1000;
    uint32_t timeoutPreCommand_ = 1000;
    uint32_t timeoutVerdict_ = 2000;
    std::string preCommand_;
    std::string pendingPreCommand_;

    int step_ = kIdle;
    bool progress_ = false;
    int frameCount_ = 0;
    int64_t lineBytes_ = 0;
    int64_t dataBytes_ = 0;
    cmcTick timeout_;
    cmcTick settle_;
    bool settling_ = false;
    platform::SerialError portError_;

    cmcBuff receiveQueue_;
    cmcBuff frameQueue_;
    clonewire::FrameCollector collector_;
    AddressRanges ranges_;
    std::unique_ptr<clonewire::BlockWalker> walker_;
    clonewire::Bytes expectedMap_;
};
