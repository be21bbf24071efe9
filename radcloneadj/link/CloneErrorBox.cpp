/*
 * Builds the text shown to a person when cloning fails or a port cannot be opened. CloneErrorText
 * checks the port's latched faults first (cannot open, then buffer overflow), then the driver's
 * last error, and only when that is zero the sequence's own error. Most texts are a headline, a
 * blank line and a checklist. PortProblemText turns a classified open failure into one sentence
 * with a remedy, and PortDeviceText names the device behind a port.
 */
#include "radcloneadj/link/CloneErrorBox.h"

#include <cstring>

#include "radcloneadj/link/clsCmcCln3Sequence.h"
#include "radcloneadj/link/frmCom.h"

namespace {

constexpr char kNl[] = "\r\n";
constexpr char kCheck[] = "Check the following:";
constexpr char kPower[] = "- Transceiver power is ON.";
constexpr char kCable[] = "- Cloning cable connections.";
constexpr char kSettings[] = "- The COM port settings.";
constexpr char kSoftware[] = "- Appropriate cloning software for the transceiver is being used.";
constexpr char kRevision[] = "- The revision number of the transceiver.";

// Puts CRLF only between lines, never after the last: {"a", "b"} gives "a\r\nb", and an empty list
// gives "".
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        if (!text.empty()) text += kNl;
        text += line;
    }
    return text;
}

// The checklist here lists the port settings before the cable and power, unlike the plain
// communication-failure text, which leaves the settings out.
std::string PortFault(const std::string& headline) {
    return headline + kNl + kNl + Lines({kCheck, kSettings, kCable, kPower});
}

}  // namespace

std::string CloneErrorText(const frmCom& com, const clsCmcCln3Sequence& sequence) {
    if (com.errCannotOpen()) {
        std::string text = PortFault("Cannot access COM" + std::to_string(com.comPortNum()) + ".");
        // The system's reason (no such device, permission) is what a person can act on.
        if (!com.openFailure().empty()) text += std::string(kNl) + kNl + com.openFailure();
        return text;
    }
    if (com.errOverflow()) return PortFault("COM buffer overflow.");
    // The driver's code is read only when neither port fault is set; zero there means the link
    // reported no frame-level error, so the sequence's error decides.
    switch (com.cln3D().lastError()) {
        case 0:
            switch (sequence.error()) {
                case 0:
                    // Both codes zero still yields a message; an empty result comes only from a
                    // driver code not listed below.
                    return std::string("Communication failed.") + kNl + kNl + Lines({kCheck, kCable, kPower});
                case clsCmcCln3Sequence::kSubCodeRefused:
                    return Lines({"Version number does not match", "for this transceiver."});
                case clsCmcCln3Sequence::kNotCompatible:
                    return std::string("Connected transceiver is not compatible model.") + kNl + kNl +
                           Lines({kCheck, kSoftware, kRevision});
                default:
                    return PortFault("Cannot Clone.");
            }
        case clsCmcCln3Drv::kNoAnswer:
            return PortFault("No answer from transceiver.");
        case clsCmcCln3Drv::kIllegal:
            return PortFault("Illegal data.");
        case clsCmcCln3Drv::kDataCounter:
            return PortFault("Data counter error.");
        case clsCmcCln3Drv::kDataOverflow:
            return PortFault("Data overflow.");
        default:
            // An unknown driver code gives an empty string, which the header defines as nothing to
            // say.
            return {};
    }
}

std::string PortProblemText(const platform::PortProblem& p) {
    using platform::SerialErrorKind;
    const std::string& d = p.device;
    switch (p.kind) {
        case SerialErrorKind::None:
            return {};
        case SerialErrorKind::NoDevice:
            return d + " does not exist. Plug the cloning cable in, or choose the port it is on.";
        case SerialErrorKind::PermissionDenied:
            // Without a known owning group there is no usermod command to offer, so only the
            // administrator is named.
            if (p.group.empty())
                return "You may not open " + d + ". Ask the administrator of this computer for access to it.";
            return "You may not open " + d + ": it belongs to the group \"" + p.group +
                   "\" and you are not a member. Add yourself with \"sudo usermod -a -G " + p.group +
                   " $USER\", then log out and in again.";
        // Busy and AlreadyOpen share one text, and when several holders are listed only the first
        // is named.
        case SerialErrorKind::Busy:
        case SerialErrorKind::AlreadyOpen:
            if (p.holders.empty()) return d + " is in use by another program. Close that program, then try again.";
            return d + " is in use by the program \"" + p.holders.front().name + "\" (process " +
                   std::to_string(p.holders.front().pid) + "). Close that program, then try again.";
        case SerialErrorKind::NotASerialPort:
            return d + " is not a serial port. Choose the port of the cloning cable.";
        case SerialErrorKind::UnsupportedSetting:
            return d + " does not take the line settings of the radio.";
        // Io leaves the switch and gets the generic message built from the saved errno below.
        case SerialErrorKind::Io:
            break;
    }
    return d + " could not be opened: " + std::strerror(p.errnum) + ".";
}

std::string PortDeviceText(const platform::PortDevice& device) {
    // An absent device shows its path with "not connected" and ignores any description; a present
    // one with an empty description shows the path alone.
    if (!device.present) return device.path + ", not connected";
    return device.description.empty() ? device.path : device.path + ", " + device.description;
}
