/*
 * Describes the desktop through an abstract Screen that callers ask for its size and usable area.
 * FixedScreen answers with values fixed at construction, and its two-argument form takes the whole
 * screen as the work area.
 */
#pragma once

namespace platform {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Right and Bottom are one past the last column and row: left 10 with width 100 gives 110.
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

// The desktop the main window is placed on.
class Screen {
public:
    virtual ~Screen() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The screen minus panels and docks.
    virtual Rect WorkArea() const = 0;
};

class FixedScreen final : public Screen {
public:
    FixedScreen(int width, int height, Rect workArea) : w_(width), h_(height), work_(workArea) {}
    FixedScreen(int width, int height) : FixedScreen(width, height, Rect{0, 0, width, height}) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    Rect WorkArea() const override { return work_; }

private:
    int w_, h_;
    Rect work_;
};

}  // namespace platform
