// radiosim: a simulated VR-6600LX on a pseudo-terminal, for trying radclone without a radio and
// for the tests. Prints the device path, then answers until interrupted.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "radclone/core/DataFiles.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "tools/radiosim/RadioSim.h"

namespace {

// Follows the sysexits convention of 64 for a command-line error.
constexpr int kUsageError = 64;
constexpr int kRunError = 1;

const char kUsage[] =
    "Usage: radiosim [OPTIONS]\n"
    "\n"
    "Makes a pseudo-terminal, prints its device path and answers on it as a VR-6600LX does:\n"
    "radio information (E0/E1), speed switch (E8), clone read (E2), clone write (E3) and the\n"
    "adjustment commands (E8) with readings from a small analogue model of the radio.\n"
    "Point radclone or radcloneadj at it with RADCLONE_COM1=<path>.\n"
    "\n"
    "  --image FILE     clone file the radio holds (default: Initial_Lmr.cln beside radiosim)\n"
    "  --save FILE      write the radio's memory to FILE as a clone file after each clone write\n"
    "  --model HEX      model code the radio answers to and reports (default 2637)\n"
    "  --sub HEX        sub code it reports (default 0100)\n"
    "  --identity HEX   information block of the E1 answer (at least 52 bytes, no FE or FD)\n"
    "  --block N        data bytes per frame of a clone read (even, 2..250; default 16)\n"
    "  --high           start at 38 400 baud instead of 9600\n"
    "  --pace           send and take bytes no faster than the current line speed\n"
    "  --echo           echo every byte received, as a one-wire cable does\n"
    "  --fault NAME     misbehave: none, no-answer, bad-checksum, drop-frame, wrong-count,\n"
    "                   wrong-model, incompatible, stall, refuse-write, outside-address, hangup\n"
    "  --fault-at N     frame number at which a frame fault strikes (default 10)\n"
    "  --temperature C  the radio's temperature in degrees Celsius (default 25)\n"
    "  --signal N       signal generator level as the radio reads it, 0..255 (default 120)\n"
    "  --adjust-fault NAME  readings misbehave: none, no-answer, short-answer, garbled-answer,\n"
    "                   wrong-command, refuse (every adjustment command ignored), overflow (a\n"
    "                   flood of bytes that never ends a frame)\n"
    "  --adjust-fault-after N  readings answered properly before that (default 0)\n"
    "  --refuse-command HEX  ignore this one adjustment command (for example 13: RSSI S3)\n"
    "  --drift-temperature C  degrees the radio warms by after every reading (e.g. 0.2)\n"
    "  --drift-signal N  level the signal generator wanders by after every reading\n"
    "  --help           show this text\n"
    "\n"
    "Exits with 64 for a command line it cannot use, 1 when the image or the pseudo-terminal fails.\n";

// Set after Open succeeds and before the handlers are installed, so a signal never reaches a radio
// without a line.
radiosim::RadioSim* gSim = nullptr;

// Only asks the radio to stop; Run returns after its poll wakes, and main then reports any save
// error.
void OnSignal(int) {
    if (gSim) gSim->RequestStop();
}

// Takes pairs of hex digits, so "0AFF" gives 0A FF. An odd length or a pair strtol cannot fully
// read fails, and out may then hold the pairs read so far.
bool ParseHex(const std::string& text, clonewire::Bytes& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        std::string pair = text.substr(i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        if (*end != '\0') return false;
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

// Accepts any hex text whose value fits 16 bits: "2637" gives 0x2637 and "1" gives 0x0001.
bool ParseWord(const std::string& text, uint16_t& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 16);
    if (text.empty() || *end != '\0' || v < 0 || v > 0xFFFF) return false;
    out = static_cast<uint16_t>(v);
    return true;
}

// errno is cleared first so that an out-of-range strtol result is caught; both bounds are
// inclusive.
bool ParseNumber(const std::string& text, int min, int max, int& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max) return false;
    out = static_cast<int>(v);
    return true;
}

// Loads the clone file into an image of model::kImageSize bytes and copies all of it out. The
// overlay always comes from the data directory here, unlike the radio's --save path.
bool LoadImage(const std::string& path, std::vector<uint8_t>& out) {
    cmcGTex overlay;
    overlay.SetFileName(RadcloneDataDirectory() + "RADCLONE.OVL");
    platform::StderrDialogs dialogs;
    cmcEeprom image;
    image.SetSize(model::kImageSize);
    cmcClnFile file(overlay, dialogs);
    model::PrepareCloneFile(file, &image);
    if (file.Load(path, nullptr) != cmcClnFile::kOk) return false;
    out.assign(image.Buffer(), image.Buffer() + image.GetSize());
    return true;
}

// Prints the message and returns the status, so main can return the call directly.
int Fail(const std::string& text, int status = kUsageError) {
    std::fprintf(stderr, "radiosim: %s\n", text.c_str());
    return status;
}

}  // namespace

// Parses every option before anything is opened. An option that needs a value but comes last falls
// through to the unknown-option branch, because value() returns false.
int main(int argc, char** argv) {
    radiosim::Options options;
    std::string imagePath = RadcloneDataDirectory() + "Initial_Lmr.cln";
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // On success, moves i past the value so that the loop does not read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--high") {
            options.startHigh = true;
        } else if (a == "--pace") {
            options.pace = true;
        } else if (a == "--echo") {
            options.echo = true;
        } else if (a == "--image" && value(v)) {
            imagePath = v;
        } else if (a == "--save" && value(v)) {
            options.savePath = v;
        } else if (a == "--model" && value(v)) {
            if (!ParseWord(v, options.modelCode)) return Fail("--model expects four hex digits");
        } else if (a == "--sub" && value(v)) {
            if (!ParseWord(v, options.subCode)) return Fail("--sub expects four hex digits");
        } else if (a == "--identity" && value(v)) {
            // At least kInfoBlockLength bytes, and no preamble or frame-end byte, which inside the
            // E1 answer would be read as framing.
            if (!ParseHex(v, options.identity) || options.identity.size() < clonewire::kInfoBlockLength)
                return Fail("--identity expects at least 52 bytes as hex digits");
            for (uint8_t b : options.identity) {
                if (b == clonewire::kPreamble || b == clonewire::kFrameEnd)
                    return Fail("--identity must not hold FE or FD");
            }
        } else if (a == "--block" && value(v)) {
            // Both the range and evenness are checked; 2..250 bytes per data frame.
            if (!ParseNumber(v, 2, 250, options.blockSize) || options.blockSize % 2 != 0)
                return Fail("--block expects an even number from 2 to 250");
        } else if (a == "--fault" && value(v)) {
            if (!radiosim::ParseFault(v, options.fault))
                return Fail("unknown fault; known: " + std::string(radiosim::FaultNames()));
        } else if (a == "--fault-at" && value(v)) {
            // faultAt is counted from 0, up to 1 << 20.
            if (!ParseNumber(v, 0, 1 << 20, options.faultAt)) return Fail("--fault-at expects a frame number from 0");
        } else if (a == "--temperature" && value(v)) {
            int t;
            if (!ParseNumber(v, -40, 85, t)) return Fail("--temperature expects degrees from -40 to 85");
            options.analogue.temperatureC = t;
        } else if (a == "--signal" && value(v)) {
            if (!ParseNumber(v, 0, 255, options.analogue.signalLevel)) return Fail("--signal expects 0 to 255");
        } else if (a == "--adjust-fault" && value(v)) {
            if (!radiosim::ParseAdjustFault(v, options.adjustFault))
                return Fail("unknown adjustment fault; known: " + std::string(radiosim::AdjustFaultNames()));
        } else if (a == "--refuse-command" && value(v)) {
            uint16_t command;
            // Parsed as a hex word, then limited to one byte: "13" gives command 0x13.
            if (!ParseWord(v, command) || command > 0xFF) return Fail("--refuse-command expects two hex digits");
            options.refuseCommand = command;
        } else if (a == "--drift-temperature" && value(v)) {
            char* end = nullptr;
            // strtod allows fractions such as 0.2, within ±10 degrees per reading.
            const double d = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || d < -10 || d > 10)
                return Fail("--drift-temperature expects degrees from -10 to 10");
            options.analogue.temperatureDriftPerReading = d;
        } else if (a == "--drift-signal" && value(v)) {
            if (!ParseNumber(v, -255, 255, options.analogue.signalDriftPerReading))
                return Fail("--drift-signal expects -255 to 255");
        } else if (a == "--adjust-fault-after" && value(v)) {
            if (!ParseNumber(v, 0, 1 << 20, options.adjustFaultAfter))
                return Fail("--adjust-fault-after expects a number from 0");
        } else {
            std::fprintf(stderr, "radiosim: unknown or incomplete option '%s'\n\n%s", a.c_str(), kUsage);
            return kUsageError;
        }
    }
    // Not a usage error: the command line was fine, the file or the system was not.
    if (!LoadImage(imagePath, options.image)) return Fail("cannot use the image " + imagePath, kRunError);

    // options.image is already filled from the clone file here, so the constructor's erased-memory
    // default does not apply.
    radiosim::RadioSim sim(options);
    if (!sim.Open()) return Fail(sim.Error(), kRunError);
    gSim = &sim;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The device path is the only stdout line and is flushed at once, so a script can read it and
    // open the port while Run serves.
    std::printf("%s\n", sim.DevicePath().c_str());
    std::fflush(stdout);
    // Blocks until SIGINT or SIGTERM. A failed save shows only as lastError on stderr, and the
    // exit status stays 0.
    sim.Run();
    radiosim::Stats stats = sim.Snapshot();
    if (!stats.lastError.empty()) std::fprintf(stderr, "radiosim: %s\n", stats.lastError.c_str());
    return 0;
}
