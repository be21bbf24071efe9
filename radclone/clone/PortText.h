#pragma once

#include <string>

#include "platform/SerialPortInfo.h"

class cmcGTex;

// The device a port number stands for and what the system says about it, told in the overlay's words.
struct PortDevice {
    int port = 0;
    std::string path;         // the device the port opens
    std::string description;  // the adapter's name from sysfs, "" when it has none
    bool present = false;     // the device node exists
};

// Where port n leads now (RADCLONE_COM<n>, else the first of ttyUSB, ttyACM, ttyS that exists).
PortDevice DescribePort(int port, const std::string& devDir = "/dev", const std::string& sysRoot = "/sys");

// "Port &1: /dev/ttyUSB0, FT232R USB UART" for the Port menu.
std::string PortMenuCaption(cmcGTex& overlay, const PortDevice& device);
// "Port 1 is /dev/ttyUSB0, FT232R USB UART." for the port selection dialog.
std::string PortDeviceSentence(cmcGTex& overlay, const PortDevice& device);
// Why the port could not be opened and what to do about it, one line.
std::string PortProblemText(cmcGTex& overlay, const platform::PortProblem& problem);
