#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class SerialErrorKind {
    None,
    NoDevice,            // the device does not exist (ENOENT, ENODEV, ENXIO)
    PermissionDenied,    // EACCES, EPERM: usually not in the dialout group
    Busy,                // another process holds the port (EBUSY, or the flock is taken)
    NotASerialPort,      // the path is not a terminal device
    UnsupportedSetting,  // speed, data bits or stop bits the line cannot take
    AlreadyOpen,
    Io,  // any other failure of a system call; errnum says which
};

struct SerialError {
    SerialErrorKind kind = SerialErrorKind::None;
    int errnum = 0;  // errno of the failing call, 0 when no call failed
    explicit operator bool() const { return kind != SerialErrorKind::None; }
};

// A reason a person can act on, e.g. "permission denied - add yourself to the dialout group".
std::string SerialErrorText(const SerialError& e, const std::string& device);

enum class StopBits { One, OneAndHalf, Two };

struct SerialLine {
    int baud = 9600;
    int dataBits = 8;
    bool parityCheck = false;  // input parity check only; no parity bit is sent or expected
    StopBits stopBits = StopBits::One;
};

// Input the line lost or got wrong since the last look, as a UART driver counts it.
struct SerialLineErrors {
    int bufferOverrun = 0;  // the system's input buffer was full
    int overrun = 0;        // the UART was not read in time
    int frame = 0;
    int parity = 0;
    int breaks = 0;
    bool Any() const { return bufferOverrun || overrun || frame || parity || breaks; }
};

// One serial device over termios. Nothing waits: reads take what is there, writes take what the
// kernel queue has room for.
class SerialDevice final {
public:
    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Opens the device exclusively (TIOCEXCL, and flock because root ignores TIOCEXCL), raw,
    // non-blocking, with DTR low and RTS high where the line has them.
    SerialError Open(const std::string& path);
    SerialError Configure(const SerialLine& line);
    // Discards input and output the driver holds.
    SerialError Purge();
    // Bytes waiting to be read, 0 when the driver cannot tell.
    int BytesWaiting() const;
    // Bytes in the driver's output queue, -1 when the device failed (it went away).
    int OutputQueue() const;
    // Bytes read (0 when none wait or the read failed).
    int Read(uint8_t* buffer, int maximum);
    // Bytes taken (possibly fewer than asked, 0 when the queue is full), -1 on a real error.
    int Write(const uint8_t* bytes, int count);
    // Errors counted since the last call (or the open); none on lines that do not count them
    // (pseudo-terminals, many USB adapters).
    SerialLineErrors TakeLineErrors();
    // The other end has gone (a pseudo-terminal's master closed, an adapter unplugged).
    bool HungUp() const;
    // For a read notifier; -1 while closed.
    int Descriptor() const { return fd_; }
    // Releases the exclusive mode, then closes: the next open, by anyone, finds the port free.
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    const SerialError& LastError() const { return lastError_; }

private:
    SerialError Fail(SerialErrorKind kind, int errnum);

    int fd_ = -1;
    SerialError lastError_;
    SerialLineErrors counted_;
};

}  // namespace platform
