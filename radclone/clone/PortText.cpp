/*
 * Turns what the system says about a port into overlay text. DeviceText picks one of three lines
 * of a record, depending on whether the device is present and whether it has a description.
 * PortProblemText picks a line of GI_Mess_PortProblem by the kind of serial error and fills in the
 * device, the group, the holding process or the system's error text.
 */
#include "radclone/clone/PortText.h"

#include <cstring>

#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"

namespace {

// Line 0 of the record names the device, line 1 adds its description, line 2 says it is missing.
std::string DeviceText(cmcGTex& overlay, const char* record, const PortDevice& d) {
    const int64_t port = d.port;
    // A missing device takes precedence over any description it has.
    if (!d.present) return FormatText(overlay.GetText(record, 2), {port, d.path});
    if (d.description.empty()) return FormatText(overlay.GetText(record, 0), {port, d.path});
    return FormatText(overlay.GetText(record, 1), {port, d.path, d.description});
}

}  // namespace

std::string PortMenuCaption(cmcGTex& overlay, const PortDevice& device) {
    return DeviceText(overlay, "GI_Menu_Port_Caption", device);
}

std::string PortDeviceSentence(cmcGTex& overlay, const PortDevice& device) {
    return DeviceText(overlay, "GI_AppInd_Opt_ComSel_Device", device);
}

std::string PortProblemText(cmcGTex& overlay, const platform::PortProblem& p) {
    using platform::SerialErrorKind;
    auto line = [&](int n, std::vector<FormatArg> args) {
        return FormatText(overlay.GetText("GI_Mess_PortProblem", n), args);
    };
    switch (p.kind) {
        case SerialErrorKind::None:
            // With no error there is nothing to say, so the text is empty.
            return {};
        case SerialErrorKind::NoDevice:
            return line(0, {p.device});
        case SerialErrorKind::PermissionDenied:
            if (p.group.empty()) return line(2, {p.device});
            return line(1, {p.device, p.group, p.group});
        case SerialErrorKind::Busy:
        case SerialErrorKind::AlreadyOpen:
            if (p.holders.empty()) return line(3, {p.device});
            // Only the first holder is named, with its process id as a number.
            return line(4, {p.device, p.holders.front().name, static_cast<int64_t>(p.holders.front().pid)});
        case SerialErrorKind::NotASerialPort:
            return line(5, {p.device});
        case SerialErrorKind::UnsupportedSetting:
            return line(6, {p.device});
        case SerialErrorKind::Io:
            break;
    }
    return line(7, {p.device, std::string(std::strerror(p.errnum))});
}
