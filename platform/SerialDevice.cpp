/*
 * Drives one serial port through termios. Open takes the port exclusively and makes it raw and
 * non-blocking, Configure then sets speed and framing, and Read, Write, Purge and the queue
 * queries work on the open descriptor. Recorded errors pass through Fail, which keeps the latest
 * in lastError_. TakeLineErrors reports the driver's error counters as differences from a snapshot
 * taken at Open and at each call. Close, also run by the destructor, drops the exclusive mode
 * before closing.
 */
#include "platform/SerialDevice.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Looks the baud rate up in the table; a rate that is not listed, such as 14400, gives B0, which
// Configure refuses.
speed_t SpeedOf(int baud) {
    struct Pair {
        int baud;
        speed_t speed;
    };
    static constexpr Pair kSpeeds[] = {
        {50, B50},           {75, B75},         {110, B110},         {134, B134},         {150, B150},
        {200, B200},         {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
        {2400, B2400},       {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
        {57600, B57600},     {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
        {2000000, B2000000},
    };
    for (const auto& p : kSpeeds)
        if (p.baud == baud) return p.speed;
    return B0;
}

// Maps an errno from opening or preparing the port to a kind that SerialErrorText explains; flock
// reports a lock held elsewhere as EWOULDBLOCK.
SerialErrorKind KindOfOpenErrno(int e) {
    switch (e) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return SerialErrorKind::NoDevice;
        case EACCES:
        case EPERM:
            return SerialErrorKind::PermissionDenied;
        case EBUSY:
        case EWOULDBLOCK:
            return SerialErrorKind::Busy;
        case ENOTTY:
            return SerialErrorKind::NotASerialPort;
        default:
            return SerialErrorKind::Io;
    }
}

// TIOCEXCL stays on a pseudo-terminal after close() (its master keeps the tty alive): a user
// who is not root would find the port busy at the next open, their own reopen included.
bool CountedErrors(int fd, SerialLineErrors& out) {
    serial_icounter_struct c{};
    if (ioctl(fd, TIOCGICOUNT, &c) != 0) return false;
    out = {c.buf_overrun, c.overrun, c.frame, c.parity, c.brk};
    return true;
}

void CloseReleasingExclusive(int fd) {
    (void)ioctl(fd, TIOCNXCL);
    ::close(fd);  // also drops the flock
}

}  // namespace

std::string SerialErrorText(const SerialError& e, const std::string& device) {
    // Without a device name, the text starts with the reason itself.
    const std::string on = device.empty() ? std::string() : device + ": ";
    switch (e.kind) {
        case SerialErrorKind::None:
            return {};
        case SerialErrorKind::NoDevice:
            return on + "no such device - is the cable plugged in?";
        case SerialErrorKind::PermissionDenied:
            return on + "permission denied - add yourself to the dialout group and log in again";
        case SerialErrorKind::Busy:
            return on + "the port is in use by another program";
        case SerialErrorKind::NotASerialPort:
            return on + "not a serial port";
        case SerialErrorKind::UnsupportedSetting:
            return on + "the port does not support these line settings";
        case SerialErrorKind::AlreadyOpen:
            return on + "the port is already open";
        case SerialErrorKind::Io:
            break;
    }
    return on + std::strerror(e.errnum);
}

SerialDevice::~SerialDevice() {
    Close();
}

SerialError SerialDevice::Fail(SerialErrorKind kind, int errnum) {
    lastError_ = {kind, errnum};
    return lastError_;
}

SerialError SerialDevice::Open(const std::string& path) {
    if (IsOpen()) return Fail(SerialErrorKind::AlreadyOpen, 0);
    if (path.empty()) return Fail(SerialErrorKind::NoDevice, ENOENT);
    // O_NONBLOCK keeps open from waiting for carrier and makes later reads and writes return at
    // once; O_NOCTTY keeps the port from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(KindOfOpenErrno(errno), errno);
    // step keeps the errno of the first failing step, so later steps are skipped and a single exit
    // closes the descriptor and maps the error.
    int step = 0;
    if (!isatty(fd)) {
        step = ENOTTY;
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        step = errno;
    }
    termios tio{};
    if (!step && tcgetattr(fd, &tio) != 0) step = errno;
    if (!step) {
        cfmakeraw(&tio);
        // CLOCAL ignores the modem status lines so the port works without carrier, and both
        // hardware and software flow control are turned off so no byte is held back or swallowed.
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        // VMIN and VTIME of 0 make a read return at once with whatever is there, which may be
        // nothing.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (tcsetattr(fd, TCSANOW, &tio) != 0) step = errno;
    }
    if (step) {
        CloseReleasingExclusive(fd);
        return Fail(KindOfOpenErrno(step), step);
    }
    // Lines without modem control (ptys, some adapters) refuse these; that is fine.
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIC, &dtr);
    (void)ioctl(fd, TIOCMBIS, &rts);
    fd_ = fd;
    lastError_ = {};
    // The counters are snapshotted now so the first TakeLineErrors reports only errors since this
    // open; where counting fails, the snapshot stays zero.
    counted_ = {};
    (void)CountedErrors(fd_, counted_);
    return {};
}

SerialError SerialDevice::Configure(const SerialLine& line) {
    if (!IsOpen()) return Fail(SerialErrorKind::Io, EBADF);
    const speed_t speed = SpeedOf(line.baud);
    // These are checked before the line is touched: a rate outside the table, data bits outside
    // 5..8, or 1.5 stop bits.
    if (speed == B0 || line.dataBits < 5 || line.dataBits > 8 || line.stopBits == StopBits::OneAndHalf)
        return Fail(SerialErrorKind::UnsupportedSetting, EINVAL);
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) return Fail(SerialErrorKind::Io, errno);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    // dataBits 5..8 indexes CS5..CS8, so 7 picks kSizes[2], which is CS7.
    tio.c_cflag |= kSizes[line.dataBits - 5];
    if (line.stopBits == StopBits::Two) tio.c_cflag |= CSTOPB;
    // Only input checking changes; PARENB stays cleared, so no parity bit is sent or expected.
    if (line.parityCheck)
        tio.c_iflag |= INPCK;
    else
        tio.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return Fail(SerialErrorKind::Io, errno);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail(SerialErrorKind::Io, errno);
    return {};
}

SerialError SerialDevice::Purge() {
    if (!IsOpen()) return Fail(SerialErrorKind::Io, EBADF);
    if (tcflush(fd_, TCIOFLUSH) != 0) return Fail(SerialErrorKind::Io, errno);
    return {};
}

int SerialDevice::BytesWaiting() const {
    int n = 0;
    if (!IsOpen() || ioctl(fd_, FIONREAD, &n) != 0) return 0;
    return n;
}

int SerialDevice::OutputQueue() const {
    int n = 0;
    if (!IsOpen() || ioctl(fd_, TIOCOUTQ, &n) != 0) return -1;
    return n;
}

int SerialDevice::Read(uint8_t* buffer, int maximum) {
    if (!IsOpen() || maximum <= 0) return 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(maximum));
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        // EAGAIN only means nothing is waiting, so only other errors are recorded; in either case
        // the caller sees 0.
        if (errno != EAGAIN) Fail(SerialErrorKind::Io, errno);
        return 0;
    }
}

int SerialDevice::Write(const uint8_t* bytes, int count) {
    if (!IsOpen()) return -1;
    if (count <= 0) return 0;
    for (;;) {
        const ssize_t n = ::write(fd_, bytes, static_cast<size_t>(count));
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        // A full output queue is not an error: 0 tells the caller to try again later.
        if (errno == EAGAIN) return 0;
        Fail(SerialErrorKind::Io, errno);
        return -1;
    }
}

SerialLineErrors SerialDevice::TakeLineErrors() {
    SerialLineErrors now;
    if (!IsOpen() || !CountedErrors(fd_, now)) return {};
    const SerialLineErrors before = counted_;
    counted_ = now;
    // The driver's counters are cumulative, so subtracting the last snapshot gives what happened
    // since: frame 7 now after 5 before reports 2.
    return {now.bufferOverrun - before.bufferOverrun, now.overrun - before.overrun, now.frame - before.frame,
            now.parity - before.parity, now.breaks - before.breaks};
}

bool SerialDevice::HungUp() const {
    if (!IsOpen()) return false;
    pollfd p{fd_, POLLIN, 0};
    // A zero timeout makes this check non-waiting; only the hang-up or error flags count, not
    // readable input.
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

void SerialDevice::Close() {
    if (fd_ < 0) return;
    CloseReleasingExclusive(fd_);
    fd_ = -1;
}

}  // namespace platform
