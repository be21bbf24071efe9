#pragma once

#include <string>

class frmCom;
class clsCmcCln3Sequence;

// The text of the clone error box for the latched link errors; empty when there is nothing to say.
std::string CloneErrorText(const frmCom& com, const clsCmcCln3Sequence& sequence);
