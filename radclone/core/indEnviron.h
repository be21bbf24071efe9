#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "radclone/core/cmcRecent.h"

namespace platform {
class Screen;
class SingleInstance;
class UserRegistry;
}  // namespace platform

// The program's settings: taken from the user's settings file once at start, kept in memory
// for the run, written back at a normal exit of the first copy. Also holds the single-instance
// lock, so a second copy neither reads nor writes anything.
class indEnviron final {
public:
    static constexpr int32_t kMarker = 753951;
    static constexpr int kRecentCapacity = 10;

    indEnviron(const std::string& mutexName, const std::string& basePath, const platform::Screen& screen);
    ~indEnviron();
    indEnviron(const indEnviron&) = delete;
    indEnviron& operator=(const indEnviron&) = delete;

    bool IsFirstInstance() const;

    cmcRecent& Recent() { return recent_; }
    int32_t Marker() const { return marker_; }
    int32_t FontSizePercentage() const { return fontSizePercentage_; }
    void SetFontSizePercentage(int32_t v) { fontSizePercentage_ = v; }
    bool ToolbarVisible() const { return toolbarVisible_ != 0; }
    void SetToolbarVisible(bool v) { toolbarVisible_ = v ? 1 : 0; }
    int32_t ComPort() const { return comPort_; }
    void SetComPort(int32_t v) { comPort_ = v; }
    bool ComSpeedHigh() const { return comSpeedHigh_ != 0; }
    void SetComSpeedHigh(bool v) { comSpeedHigh_ = v ? 1 : 0; }
    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t SplitterV() const { return splitterV_; }
    void SetSplitterV(int32_t v) { splitterV_ = v; }
    uint8_t ModelType() const { return modelType_; }
    void SetModelType(uint8_t v) { modelType_ = v; }

    // Writes the settings now (also done at destruction of the first copy).
    void Write();

private:
    bool Load();
    void ApplyDefaults();

    cmcRecent recent_{kRecentCapacity};
    int32_t marker_ = 0;
    int32_t fontSizePercentage_ = 100;
    int32_t toolbarVisible_ = 1;
    int32_t comPort_ = 1;
    int32_t comSpeedHigh_ = 0;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int32_t splitterV_ = 200;
    uint8_t modelType_ = 1;
    std::string mutexName_;
    std::string basePath_;
    const platform::Screen& screen_;
    std::unique_ptr<platform::SingleInstance> instance_;
    std::unique_ptr<platform::UserRegistry> registry_;
};
