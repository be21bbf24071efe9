/*
 * Opens a pseudo-terminal master in raw, non-blocking mode and keeps the slave's path, so code
 * under test can open it as a serial port while the test reads and writes the master. ReadAll
 * drains whatever is queued and, if it has fewer bytes than wanted, keeps draining through
 * WaitFor. After CloseMaster, reads return nothing and writes report zero.
 */
#include "tests/support/PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace testing_support {

PtyPair::PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // Any failure to get a usable master aborts the whole test process.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    termios tio{};
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
    slave_ = ptsname(master_);
}

PtyPair::~PtyPair() {
    CloseMaster();
}

std::vector<uint8_t> PtyPair::ReadAll(size_t atLeast) {
    std::vector<uint8_t> all;
    auto drain = [&] {
        uint8_t buf[4096];
        ssize_t n;
        // EINTR retries the read. EAGAIN on the empty non-blocking master ends the loop, so one
        // drain never blocks.
        while (master_ >= 0 && ((n = ::read(master_, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0) all.insert(all.end(), buf, buf + n);
        return all.size() >= atLeast;
    };
    if (!drain()) WaitFor(drain);
    return all;
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        pollfd none{};
        // Polling no descriptors with a 1 ms timeout is a plain sleep, so 5000 rounds give about
        // five seconds.
        poll(&none, 0, 1);
    }
    return done();
}

int PtyPair::Write(const std::vector<uint8_t>& bytes) {
    const ssize_t n = master_ < 0 ? -1 : ::write(master_, bytes.data(), bytes.size());
    return n < 0 ? 0 : static_cast<int>(n);
}

termios PtyPair::Termios() const {
    termios tio{};
    tcgetattr(master_, &tio);
    return tio;
}

void PtyPair::CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

std::vector<uint8_t> Pattern(int count, int seed) {
    std::vector<uint8_t> v(static_cast<size_t>(count));
    // The i >> 8 term keeps each 256-byte block different: i = 2 gives 262 & 0xFF = 6, and i = 256
    // gives (33536 ^ 1) & 0xFF = 1 rather than 0.
    for (int i = 0; i < count; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 131 + seed) ^ (i >> 8));
    return v;
}

}  // namespace testing_support
