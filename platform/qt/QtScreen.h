#pragma once

#include "platform/Screen.h"

namespace platform {

// The primary screen as Qt sees it; asked each time, so it may be made before the application
// object exists as long as it is asked only afterwards.
class QtScreen final : public Screen {
public:
    int Width() const override;
    int Height() const override;
    Rect WorkArea() const override;
};

}  // namespace platform
