/*
 * Turns a port number into a device path: an environment override first, otherwise the first
 * existing ttyUSB, ttyACM or ttyS node.
 */
#include "platform/SerialPortName.h"

#include <sys/stat.h>

#include <cstdlib>

namespace platform {

std::string SerialPortName(int n, const std::string& devDir) {
    if (n < 1) return {};
    const std::string var = "RADCLONE_COM" + std::to_string(n);
    if (const char* env = std::getenv(var.c_str()); env && *env) return env;
    // Ports count from 1 and nodes from 0, so port 1 tries ttyUSB0 first.
    const std::string index = std::to_string(n - 1);
    for (const char* stem : {"/ttyUSB", "/ttyACM", "/ttyS"}) {
        std::string path = devDir + stem + index;
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) return path;
    }
    return devDir + "/ttyUSB" + index;
}

}  // namespace platform
