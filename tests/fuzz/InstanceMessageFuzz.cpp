// The message a second start of radclone hands the running one through its socket: any bytes, of
// any length, in any pieces. The running copy takes exactly what was sent (a file name is opened
// as it is, never cut or run together with the next), or nothing when it is too long.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/SingleInstance.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char kName[] = "radclone fuzz mailbox";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    static const bool runtime = [] {
        // The mailbox lives beside the lock files, in a folder of the fuzzer's own.
        const std::string dir = fuzzing::ScratchFile("runtime");
        ::mkdir(dir.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        return true;
    }();
    (void)runtime;
    static platform::InstanceMailbox mailbox(kName);
    if (mailbox.Descriptor() < 0) fuzzing::Finding("the mailbox could not be made");

    // The first byte repeats the message, so that long messages are reached from short inputs.
    std::string message;
    const size_t copies = size == 0 ? 0 : 1 + data[0] % 4 * (data[0] >= 0xF0 ? 6000 : 1);
    for (size_t i = 0; i < copies; ++i) message.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool fits = message.size() <= platform::InstanceMailbox::kMaxMessage;
    const bool sent = platform::InstanceMailbox::Send(kName, message);
    if (sent != fits) fuzzing::Finding(fits ? "a message that fits was not sent" : "an overlong message was sent");
    std::optional<std::string> taken = mailbox.Take();
    if (sent && (!taken || *taken != message)) fuzzing::Finding("the message taken is not the message sent");
    if (!sent && taken) fuzzing::Finding("a message taken that nobody sent");
    if (mailbox.Take()) fuzzing::Finding("one message taken twice");
    return 0;
}
