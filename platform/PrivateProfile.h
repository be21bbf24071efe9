#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Private-profile (INI) files with the semantics the Windows programs relied on: section and key
// names match without regard to case, values lose the blanks around them and one pair of
// enclosing quotes, a missing file, section or key yields the default, and a write keeps every
// other line of the file.

// Settings files take a few kilobytes; a larger one reads as missing and is not rewritten.
inline constexpr size_t kMaxProfileBytes = 1 << 20;

// The value of key in section, or defaultValue; at most maxLength characters.
std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                    const std::string& file, size_t maxLength = 254);

// Sets key in section to value, adding the section and the key when missing; the file is
// replaced atomically, so a failed write leaves it as it was. False when it could not be written.
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file);

}  // namespace platform
