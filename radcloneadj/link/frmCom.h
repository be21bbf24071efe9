#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/SerialDevice.h"
#include "platform/TimerService.h"
#include "protocol/CloneProtocol.h"
#include "radcloneadj/link/clsCmcCln3Drv.h"
#include "radcloneadj/link/clsCmcProfileIO.h"

// What the heartbeat drives above the link: the main window's task, its error box, its settings.
class frmComHost {
public:
    virtual ~frmComHost() = default;
    virtual void task() = 0;
    virtual void MsgBoxCloneErr() = 0;
    virtual void saveData(clsCmcProfileIO& profile) = 0;
    virtual void loadData(clsCmcProfileIO& profile) = 0;
};

// The serial form: owns the port, the 50 ms heartbeat of the whole utility and the port's error
// latches.
class frmCom final {
public:
    static constexpr int kTickMs = 50;
    static constexpr int kOutBufferSize = 1024;
    static constexpr int kInBufferSize = 32760;
    // The serial control's events (CommEvent).
    enum CommEvent {
        comEvReceive = 2,
        comEventBreak = 1001,
        comEventCTSTO = 1002,
        comEventDSRTO = 1003,
        comEventFrame = 1004,
        comEventOverrun = 1006,
        comEventCDTO = 1007,
        comEventRxOver = 1008,
        comEventRxParity = 1009,
        comEventTxFull = 1010,
        comEventDCB = 1011,
    };

    // inBufferSize: bytes the input buffer holds; smaller only in tests that overflow it.
    explicit frmCom(platform::TimerService& timers, int inBufferSize = kInBufferSize);
    ~frmCom();
    frmCom(const frmCom&) = delete;
    frmCom& operator=(const frmCom&) = delete;

    int comPortNum() const { return portNum_; }
    // 1 to 10; any other number is ignored.
    void comPortNum(int n);
    int comBaud() const { return baud_; }
    bool errCannotOpen() const { return errCannotOpen_; }
    bool errOverflow() const { return errOverflow_; }
    // Why the last open failed, in words a person can act on (empty when it did not fail).
    const std::string& openFailure() const { return openFailure_; }

    clsCmcCln3Drv& cln3D() { return drv_; }
    const clsCmcCln3Drv& cln3D() const { return drv_; }
    clsCmcProfileIO& profMain() { return prof_; }
    void SetHost(frmComHost* host) { host_ = host; }
    void MsgBoxCloneErr() {
        if (host_) host_->MsgBoxCloneErr();
    }

    // Close the port and return to port 1 at 9600 (38400) baud; clears the latches.
    void Reset();
    void HighSpeedBRatioSet();

    bool comOpen() const { return device_.IsOpen(); }
    void comOpen(bool open);
    bool comSendEnable() const { return comOpen(); }
    bool totalError() const;
    // Room in the output buffer; the pty and many adapters do not report their queue, so what
    // the driver has not confirmed as sent counts as waiting.
    int OutBufferFree() const;
    // Writes all of bytes; false when the port refused them (closed or gone).
    bool Output(const clonewire::Bytes& bytes);
    // Bytes received and not yet given to the driver.
    int InBufferCount() const { return static_cast<int>(inBuffer_.size()); }
    int RThreshold() const { return rThreshold_; }

    void EnableTimer(bool on);
    void saveData(clsCmcProfileIO& profile);
    void loadData(clsCmcProfileIO& profile);
    void AllOver();
    void Form_Unload();

    // The heartbeat: received bytes to the driver, the driver's time-outs, the main window's
    // task, the error box while an error is latched.
    void timSolid_Timer();
    // A receive runs the heartbeat at once; an overflow of the input buffer latches and closes
    // the port; the other line errors drop the frame being collected.
    void MsCom_OnComm(int commEvent);

private:
    void ResetAt(int baud, int rThreshold);
    void Close();
    // Moves what the line holds into the input buffer; false when it overflowed (port closed).
    bool TakeInput();
    void OnReadable();

    platform::TimerService& timers_;
    platform::SerialDevice device_;
    std::unique_ptr<platform::Timer> timer_;
    std::unique_ptr<platform::ReadNotifier> notifier_;
    clonewire::Bytes inBuffer_;
    int inBufferSize_;
    int rThreshold_ = 1;
    bool inHeartbeat_ = false;
    clsCmcCln3Drv drv_;
    clsCmcProfileIO prof_;
    frmComHost* host_ = nullptr;
    int portNum_ = 1;
    int baud_ = clonewire::kBaudNormal;
    bool errCannotOpen_ = false;
    bool errOverflow_ = false;
    std::string openFailure_;
};
