/*
 * Holds the program's settings for one run. The constructor takes the single-instance lock first,
 * and only the first copy opens the user registry and loads. Load reads each value in turn and
 * fails at the first one missing. That failure, or a stored marker other than kMarker, replaces
 * every setting with screen-based defaults. The destructor of the first copy writes everything
 * back through Write.
 */
#include "radclone/core/indEnviron.h"

#include <algorithm>

#include "platform/Screen.h"
#include "platform/SingleInstance.h"
#include "platform/UserRegistry.h"

namespace {
// Section names in the user registry; Load and Write must use the same names for values to
// round-trip.
const char kGlobal[] = "Global";
const char kRecentList[] = "Recent File List";
const char kViewOption[] = "View Option";
const char kWindowPosition[] = "Window Position";
const char kSetup[] = "Setup";
}  // namespace

indEnviron::indEnviron(const std::string& mutexName, const std::string& basePath, const platform::Screen& screen)
    : mutexName_(mutexName), basePath_(basePath), screen_(screen) {
    // A second copy returns here without a registry, so Load never runs and Write later returns at
    // once.
    instance_ = std::make_unique<platform::SingleInstance>(mutexName_);
    if (!instance_->IsFirst()) return;
    registry_ = std::make_unique<platform::UserRegistry>(basePath_);
    // A partial read leaves some fields loaded and others at their initial values; ApplyDefaults
    // then overwrites all of them.
    if (!Load() || marker_ != kMarker) ApplyDefaults();
}

indEnviron::~indEnviron() {
    if (IsFirstInstance()) Write();
    instance_.reset();
}

bool indEnviron::IsFirstInstance() const {
    return instance_ && instance_->IsFirst();
}

void indEnviron::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

bool indEnviron::Load() {
    if (!registry_->Load()) return false;
    auto integer = [&](const char* key, const char* name, int32_t& out) {
        auto v = registry_->ReadInteger(key, name);
        if (v) out = *v;
        return v.has_value();
    };
    // Every read below also returns false when the value is missing, which sends the constructor
    // to ApplyDefaults.
    if (!integer(kGlobal, "BBT", marker_)) return false;
    if (!integer(kGlobal, "ComPort", comPort_)) return false;
    // Out-of-range stored values are pulled into range, not rejected: port 0 becomes 1 and port
    // 300 becomes 256.
    comPort_ = std::clamp(comPort_, 1, 256);
    if (!integer(kGlobal, "ComSpeedHigh", comSpeedHigh_)) return false;
    comSpeedHigh_ = std::clamp(comSpeedHigh_, 0, 1);
    // All ten slots are appended, a missing slot as "". Append drops duplicates, so "a", "", "b",
    // "" loads as "a", "b", "".
    for (int i = 0; i < kRecentCapacity; ++i)
        recent_.Append(registry_->ReadString(kRecentList, "Recent" + std::to_string(i)).value_or(""));
    if (!integer(kViewOption, "FontSize Percentage", fontSizePercentage_)) return false;
    fontSizePercentage_ = std::clamp(fontSizePercentage_, 25, 1000);
    int32_t toolbar = 0;
    if (!integer(kViewOption, "Toolbar Visible", toolbar)) return false;
    toolbarVisible_ = toolbar != 0 ? 1 : 0;
    if (!integer(kWindowPosition, "Left", left_) || !integer(kWindowPosition, "Top", top_) ||
        !integer(kWindowPosition, "Width", width_) || !integer(kWindowPosition, "Height", height_) ||
        !integer(kWindowPosition, "SplitterV", splitterV_))
        return false;
    int32_t model = 0;
    if (!integer(kSetup, "ModelType", model)) return false;
    // Only the low byte of the stored number is kept, so 257 becomes 1.
    modelType_ = static_cast<uint8_t>(model & 0xFF);
    return true;
}

void indEnviron::ApplyDefaults() {
    comPort_ = 1;
    comSpeedHigh_ = 0;
    marker_ = kMarker;
    recent_.Clear();
    fontSizePercentage_ = 100;
    toolbarVisible_ = 1;
    int sw = screen_.Width(), sh = screen_.Height();
    // For a 1920x1080 screen: width min(1728, 800) = 800 and height min(972, 600) = 600. Left is
    // (1920-800)/2 = 560, and top is (1080-600)*30/100 = 144, which puts 30% of the spare height
    // above the window.
    width_ = std::min(sw * 90 / 100, 800);
    height_ = std::min(sh * 90 / 100, 600);
    left_ = (sw - width_) / 2;
    top_ = (sh - height_) * 30 / 100;
    splitterV_ = 200;
    modelType_ = 1;
}

void indEnviron::Write() {
    // A second copy has no registry, so it writes nothing.
    if (!registry_ || marker_ != kMarker) return;
    registry_->WriteInteger(kGlobal, "BBT", marker_);
    registry_->WriteInteger(kGlobal, "ComPort", comPort_);
    registry_->WriteInteger(kGlobal, "ComSpeedHigh", comSpeedHigh_);
    for (int i = 0; i < kRecentCapacity; ++i)
        registry_->WriteString(kRecentList, "Recent" + std::to_string(i), recent_.DisplayText(i, ""));
    registry_->WriteInteger(kViewOption, "FontSize Percentage", fontSizePercentage_);
    registry_->WriteInteger(kViewOption, "Toolbar Visible", toolbarVisible_);
    registry_->WriteInteger(kWindowPosition, "Left", left_);
    registry_->WriteInteger(kWindowPosition, "Top", top_);
    registry_->WriteInteger(kWindowPosition, "Width", width_);
    registry_->WriteInteger(kWindowPosition, "Height", height_);
    registry_->WriteInteger(kWindowPosition, "SplitterV", splitterV_);
    registry_->WriteInteger(kSetup, "ModelType", modelType_);
    registry_->Save();  // a failure to write settings at exit is not reported
}
