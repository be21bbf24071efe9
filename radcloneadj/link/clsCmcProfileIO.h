#pragma once

#include <array>
#include <cstdint>
#include <string>

// The settings file of the adjust utility (private-profile semantics) and its constants file.
class clsCmcProfileIO final {
public:
    static constexpr int kCoefficients = 21;
    using Coefficients = std::array<double, kCoefficients>;

    const std::string& Name() const { return name_; }
    void Name(const std::string& v) { name_ = v; }
    const std::string& Path() const { return path_; }
    // A trailing '/' is added when missing.
    void Path(const std::string& v);
    const std::string& Section() const { return section_; }
    void Section(const std::string& v) { section_ = v; }

    // The program's directory when it is writable, else $XDG_CONFIG_HOME/radcloneadj/ (made when
    // missing), so that settings survive an installation in a read-only place.
    void SetCurrentPath();
    std::string GetMyProfile() const { return path_ + name_; }

    bool saveData(const std::string& key, int32_t value) const;
    bool saveData(const std::string& key, double value) const;
    bool saveData(const std::string& key, bool value) const;
    bool saveData(const std::string& key, const std::string& value) const;

    // value is in/out: it is the default when the file lacks the key. A text that does not
    // convert to the value's type leaves the value as it was and reports failure.
    bool loadData(const std::string& key, int32_t& value) const;
    bool loadData(const std::string& key, double& value) const;
    bool loadData(const std::string& key, bool& value) const;
    bool loadData(const std::string& key, std::string& value) const;

    static std::string StripTerminator(const std::string& text);

    // "Const.ini": the title line, then one coefficient per line (the decimal number at the start
    // of the line, 0 when there is none). False for a missing file, a wrong title or too few lines.
    static bool ReadConstFile(const std::string& file, const std::string& title, Coefficients& out);

private:
    std::string Read(const std::string& key, const std::string& defaultText, bool& found) const;

    std::string name_ = "Profile.INI";
    std::string path_;
    std::string section_;
};
