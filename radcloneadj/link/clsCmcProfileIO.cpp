/*
 * Reads and writes typed settings as text through the platform's private-profile calls, in the
 * file path_ + name_ under section_. It also reads a fixed-length list of coefficients from a
 * separate text file. Every loadData goes through Read, which cuts any NUL tail and trailing
 * blanks; each overload then converts the text and writes the caller's value only when that
 * succeeds.
 */
#include "radcloneadj/link/clsCmcProfileIO.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/BoundedRead.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramInfo.h"

namespace {

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

std::string Trim(const std::string& s) {
    // Also strips CR and LF, so a title line from a CRLF file still matches.
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The decimal number at the start of text (after blanks): sign, digits, fraction, exponent.
// Nothing else counts, so "inf" or "nan" are not numbers.
bool LeadingNumber(const std::string& text, double& out) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    size_t start = i;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    // At least one digit must come before or after the point: "-" and "." fail, ".5" gives 0.5.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        // An exponent counts only with digits: "2e" and "2e+" read as 2, "2e3V" as 2000.
        if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
            i = e;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        }
    }
    double v = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    // Overflow such as "1e999" gives infinity from strtod and is refused.
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

void clsCmcProfileIO::Path(const std::string& v) {
    path_ = v;
    if (path_.empty() || path_.back() != '/') path_ += '/';
}

void clsCmcProfileIO::SetCurrentPath() {
    const std::string dir = platform::ProgramDirectory();
    if (::access(dir.c_str(), W_OK) == 0) {
        Path(dir);
        return;
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Without a writable program directory: $XDG_CONFIG_HOME when set and non-empty, else
    // $HOME/.config, else /tmp/.config; a directory that already exists stays as it is.
    std::string base = xdg && *xdg ? xdg : std::string(home ? home : "/tmp") + "/.config";
    ::mkdir(base.c_str(), 0700);
    std::string own = base + "/radcloneadj";
    ::mkdir(own.c_str(), 0700);
    Path(own);
}

std::string clsCmcProfileIO::StripTerminator(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

bool clsCmcProfileIO::saveData(const std::string& key, int32_t value) const {
    return saveData(key, std::to_string(value));
}

bool clsCmcProfileIO::saveData(const std::string& key, double value) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return saveData(key, std::string(text));
}

bool clsCmcProfileIO::saveData(const std::string& key, bool value) const {
    return saveData(key, std::string(value ? "1" : "0"));
}

bool clsCmcProfileIO::saveData(const std::string& key, const std::string& value) const {
    return platform::WritePrivateProfileString(section_, key, value, GetMyProfile());
}

std::string clsCmcProfileIO::Read(const std::string& key, const std::string& defaultText, bool& found) const {
    std::string text = platform::GetPrivateProfileString(section_, key, defaultText, GetMyProfile());
    // found means the text is non-empty after the default was applied, not that the key exists: a
    // missing key with a non-empty default counts as found.
    found = !text.empty();
    return TrimRight(StripTerminator(text));
}

bool clsCmcProfileIO::loadData(const std::string& key, int32_t& value) const {
    bool found;
    // The current value is the default, so a missing key parses back to the same value and returns
    // true.
    std::string text = Read(key, std::to_string(value), found);
    int32_t v;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be an integer in range: " 7", "+7", "7x" and "3000000000" all fail and
    // leave value as it was.
    if (!found || ec != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool clsCmcProfileIO::loadData(const std::string& key, double& value) const {
    bool found;
    // An empty default makes a missing key report false here; trailing text is allowed, so "3.3 V"
    // loads 3.3.
    std::string text = Read(key, "", found);
    double v;
    if (!found || !LeadingNumber(text, v)) return false;
    value = v;
    return true;
}

bool clsCmcProfileIO::loadData(const std::string& key, bool& value) const {
    bool found;
    std::string text = Read(key, value ? "1" : "0", found);
    if (!found) return false;
    // Any text other than exactly "0" is true, so "no" or "false" load as true.
    value = text != "0";
    return true;
}

bool clsCmcProfileIO::loadData(const std::string& key, std::string& value) const {
    bool found;
    std::string text = Read(key, value, found);
    if (found) value = text;
    return found;
}

bool clsCmcProfileIO::ReadConstFile(const std::string& file, const std::string& title, Coefficients& out) {
    std::string text;
    if (platform::ReadFileBounded(file, platform::kMaxProfileBytes, text) != platform::ReadResult::Ok) return false;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || Trim(line) != title) return false;
    Coefficients values{};
    for (double& v : values) {
        if (!std::getline(in, line)) return false;
        // A line without a leading number still uses up its slot, as 0.
        if (!LeadingNumber(line, v)) v = 0;
    }
    // out changes only after all 21 lines were read; lines past them are ignored.
    out = values;
    return true;
}
