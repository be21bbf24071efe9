#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Font.h"

// The fixed name tables of the cell language. An ordinal equal to the count means "none".
inline constexpr int32_t kCategoryCount = 13;
inline constexpr int32_t kLabelCount = 369;
inline constexpr int32_t kNoCategory = kCategoryCount;
inline constexpr int32_t kNoLabel = kLabelCount;

inline constexpr uint32_t kClWindow = 0x80000005;
inline constexpr uint32_t kClWindowText = 0x80000008;
inline constexpr uint32_t kClGrayText = 0x80000011;
inline constexpr uint32_t kClHighlight = 0x8000000D;
inline constexpr uint32_t kClHighlightText = 0x8000000E;
inline constexpr uint32_t kClBtnFace = 0x8000000F;
inline constexpr uint32_t kClWhite = 0x00FFFFFF;
inline constexpr uint32_t kClSilver = 0x00C0C0C0;

// Ordinals the engine itself refers to.
namespace label {
inline constexpr int32_t kFlex0 = 1;
inline constexpr int32_t kFlexKeyOpt = 5;
inline constexpr int32_t kMchLockout = 97;
inline constexpr int32_t kMchForm = 110;
inline constexpr int32_t kMchPos = 117;
inline constexpr int32_t kMenuEditTop = 15;
}  // namespace label

// An empty name gives "none"; an unknown name is a fatal definition error.
int32_t ResolveCategory(std::string_view name);
int32_t ResolveLabel(std::string_view name);
// Unknown names return false and leave value as it was. Matches are exact.
bool ResolveColor(std::string_view name, uint32_t& value);
bool ResolveCharset(std::string_view name, uint8_t& value);
bool ResolveFontStyle(std::string_view name, uint8_t& bit);
bool ResolvePitch(std::string_view name, uint8_t& value);

// The name of an ordinal, or "" for "none" and out-of-range ordinals.
const char* CategoryName(int32_t category);
const char* LabelName(int32_t label);
