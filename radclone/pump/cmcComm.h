#pragma once

#include <cstdint>
#include <string>

#include "platform/SerialDevice.h"
#include "platform/TimerService.h"
#include "radclone/pump/cmcBuff.h"
#include "radclone/pump/cmcTask.h"
#include "radclone/pump/cmcTick.h"

// One serial port that never waits: Read takes what has arrived, Send queues the bytes and a
// writer task hands them to the driver in chunks while the driver's own queue is empty.
class cmcComm final {
public:
    explicit cmcComm(platform::TimerService& timers);
    ~cmcComm();
    cmcComm(const cmcComm&) = delete;
    cmcComm& operator=(const cmcComm&) = delete;

    // The line from a settings text "baud,parity,data bits,stop bits" such as "9600,N,8,1".
    // A field that is missing keeps its default; false when the text has no baud rate field.
    static bool ParseSettings(const std::string& text, platform::SerialLine& line);

    // Opens port number n (see platform::SerialPortName); false when already open or on any
    // failure, with the reason in LastError().
    bool Open(int portNumber, const std::string& settings);
    void Close();
    void Send(const uint8_t* bytes, int32_t count);
    int32_t Read(uint8_t* buffer, int32_t maximum);
    // Bytes not yet on the line: the driver's output queue plus our own.
    int32_t PendingOut() const;
    // Milliseconds the line needs at least, at 10 bits a byte, to carry everything sent so far.
    // The driver's own count can be 0 while its bytes are still on their way (a pseudo-terminal,
    // some USB adapters), so a wait for an answer starts from here.
    uint32_t WireTimeLeft() { return wire_.Remaining(); }

    bool IsOpen() const { return device_.IsOpen(); }
    bool WriteError() const { return writeError_; }
    int PortNumber() const { return portNumber_; }
    const std::string& DeviceName() const { return deviceName_; }
    const platform::SerialError& LastError() const { return lastError_; }

    static constexpr int32_t kInputQueueSize = 32000;
    static constexpr int32_t kOutputQueueSize = 1024;  // also the largest chunk written at once
    static constexpr int kWriterPeriodMs = 10;

private:
    bool Fail(const platform::SerialError& e);
    void WriterStep();

    platform::SerialDevice device_;
    cmcTask::Ptr writer_;
    cmcBuff outQueue_;
    cmcTick wire_;
    int baud_ = 9600;
    platform::SerialError lastError_;
    std::string deviceName_;
    int portNumber_ = 0;
    bool writeError_ = false;
};
