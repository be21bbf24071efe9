#pragma once

#include <string>

// The adjustment operations of the VR-6600LX.
class clsIndOp_RigL660 final {
public:
    // The radio's sub code is one this utility knows: its first four characters compare, as text,
    // no higher than "0100".
    static bool RigOpFunc_CheckSubNameLegal(const std::string& nameS);
};
