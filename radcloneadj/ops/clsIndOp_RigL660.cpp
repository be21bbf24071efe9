#include "radcloneadj/ops/clsIndOp_RigL660.h"

bool clsIndOp_RigL660::RigOpFunc_CheckSubNameLegal(const std::string& nameS) {
    return nameS.substr(0, 4) <= "0100";
}
