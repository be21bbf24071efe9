#pragma once

#include <string>

#include "platform/SerialPortInfo.h"

class frmCom;
class clsCmcCln3Sequence;

// The text of the clone error box for the latched link errors; empty when there is nothing to say.
std::string CloneErrorText(const frmCom& com, const clsCmcCln3Sequence& sequence);

// Why a port could not be opened and what to do about it, one line.
std::string PortProblemText(const platform::PortProblem& problem);
// The device behind a port: "/dev/ttyUSB0, FT232R USB UART", "/dev/ttyUSB0, not connected".
std::string PortDeviceText(const platform::PortDevice& device);
