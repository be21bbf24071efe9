#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

// Per-user settings grouped by subkey, kept in one file per base path below $XDG_CONFIG_HOME
// (default ~/.config). A base path "Software\Maker\Product" lives in
// "<config>/Maker/Product.conf". Integer and string values are kept apart, so reading an
// integer that was stored as text fails, as it would in the registry.
class UserRegistry final {
public:
    explicit UserRegistry(const std::string& basePath);

    // Reads the file; a missing file is an empty registry. False when it exists but cannot be read.
    bool Load();
    // Writes the file atomically (temporary file, then rename); false on any failure.
    bool Save() const;

    std::optional<int32_t> ReadInteger(const std::string& subkey, const std::string& name) const;
    std::optional<std::string> ReadString(const std::string& subkey, const std::string& name) const;
    void WriteInteger(const std::string& subkey, const std::string& name, int32_t value);
    void WriteString(const std::string& subkey, const std::string& name, const std::string& value);

    const std::string& FilePath() const { return path_; }
    // Settings take a few hundred bytes; a file past this is not read (a link to /dev/zero).
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static std::string ConfigHome();

private:
    struct Value {
        bool isInteger;
        int32_t integer;
        std::string text;
    };
    std::string path_;
    std::map<std::string, std::map<std::string, Value>> keys_;
};

}  // namespace platform
