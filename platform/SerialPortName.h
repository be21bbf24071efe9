#pragma once

#include <string>

namespace platform {

// The device of port number n (from 1): the path in the environment variable RADCLONE_COM<n>
// when set; otherwise the first of <devDir>/ttyUSB<n-1>, ttyACM<n-1>, ttyS<n-1> that exists, and
// when none does, ttyUSB<n-1> so that opening it reports "no such device". Empty for n < 1.
std::string SerialPortName(int n, const std::string& devDir = "/dev");

}  // namespace platform
