#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A pseudo-terminal whose master end the test holds; the code under test opens SlavePath() like
// a serial device. The master is raw and non-blocking.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slave_; }
    // Everything that has arrived at the master. The kernel moves pty data on asynchronously, so
    // this first waits (at most a few seconds) until atLeast bytes are there.
    std::vector<uint8_t> ReadAll(size_t atLeast = 0);
    // Bytes the master end took (the pty may take fewer when its queue is full).
    int Write(const std::vector<uint8_t>& bytes);
    void CloseMaster();
    // The line settings of the pty (the slave's, read through the master).
    termios Termios() const;

private:
    int master_ = -1;
    std::string slave_;
};

std::vector<uint8_t> Pattern(int count, int seed = 0);

// Polls until done() holds or a few seconds have passed; for data the kernel is still moving.
bool WaitFor(const std::function<bool()>& done);

}  // namespace testing_support
