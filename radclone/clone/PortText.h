#pragma once

#include <string>

#include "platform/SerialPortInfo.h"

class cmcGTex;

// What the system says about a port, told in the overlay's words.
using platform::DescribePort;
using platform::PortDevice;

// "Port &1: /dev/ttyUSB0, FT232R USB UART" for the Port menu.
std::string PortMenuCaption(cmcGTex& overlay, const PortDevice& device);
// "Port 1 is /dev/ttyUSB0, FT232R USB UART." for the port selection dialog.
std::string PortDeviceSentence(cmcGTex& overlay, const PortDevice& device);
// Why the port could not be opened and what to do about it, one line.
std::string PortProblemText(cmcGTex& overlay, const platform::PortProblem& problem);
