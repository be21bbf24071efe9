/*
 * Keeps per-user settings in memory as sections of named values and moves them to and from an
 * INI-style text file. Load replaces the whole in-memory map with what the file holds. Read and
 * Write calls touch only that map, and nothing reaches disk until Save rewrites the file in full.
 * Strings are written quoted and escaped and integers bare, and on reading the quotes are what
 * tell the two kinds apart.
 */
#include "platform/UserRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/BoundedRead.h"

namespace platform {

namespace {

// Escapes backslash, quote, CR and LF so that any string fits on one line between quotes. Unescape
// reverses this.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash with nothing after it is kept as is. After a backslash, n and r become line
        // breaks and any other character stands for itself.
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n);
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool ParseInteger(const std::string& s, int32_t& v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long x = std::strtoll(s.c_str(), &end, 10);
    // strtoll allows leading blanks and a sign. Leftover text, a range error or a value outside
    // int32 fails, so "12abc" and "3000000000" stay text.
    if (errno != 0 || *end != '\0' || x < INT32_MIN || x > INT32_MAX) return false;
    v = static_cast<int32_t>(x);
    return true;
}

}  // namespace

std::string UserRegistry::ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts. An empty or relative one falls back to HOME, and
    // with no HOME the result is "/.config".
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

UserRegistry::UserRegistry(const std::string& basePath) {
    std::string rel = basePath;
    for (char& c : rel)
        if (c == '\\') c = '/';
    // Backslashes become slashes, and only a leading "Software/" is dropped. Any other base path
    // is used whole below the config home.
    if (rel.rfind("Software/", 0) == 0) rel.erase(0, 9);
    path_ = ConfigHome() + "/" + rel + ".conf";
}

bool UserRegistry::Load() {
    // Cleared first, so a failed or partial read never leaves old values behind.
    keys_.clear();
    std::string text;
    switch (ReadFileBounded(path_, kMaxFileBytes, text)) {
        case ReadResult::Ok:
            break;
        case ReadResult::CannotOpen:
            // Only a missing file (ENOENT) counts as success, giving an empty registry. Any other
            // open failure is reported.
            return errno == ENOENT;
        case ReadResult::TooLarge:
        case ReadResult::ReadFailed:
            return false;
    }
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        // Drops the CR of CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skips blank lines and lines starting with ';', including the header line that Save
        // writes.
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            // Creates the section even when it has no values, so Save writes it back.
            keys_[section];
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Splits at the first '=' without trimming: "a = 1" gives the name "a " and the raw value
        // " 1", which strtoll still reads as the integer 1.
        std::string name = line.substr(0, eq), raw = line.substr(eq + 1);
        Value v{false, 0, {}};
        // Quoted content is always a string, so "42" in quotes reads only through ReadString.
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
            v.text = Unescape(raw.substr(1, raw.size() - 2));
        } else if (ParseInteger(raw, v.integer)) {
            v.isInteger = true;
        } else {
            v.text = raw;  // neither: readable as text only
        }
        // When a name repeats within a section, the later line wins.
        keys_[section][name] = v;
    }
    return true;
}

bool UserRegistry::Save() const {
    std::ostringstream out;
    out << "; radclone settings\n";
    // std::map keeps sections and names sorted, so the file is written in key order, not in the
    // order it was read.
    for (const auto& [section, values] : keys_) {
        out << "[" << section << "]\n";
        for (const auto& [name, v] : values) {
            if (v.isInteger)
                out << name << "=" << v.integer << "\n";
            else
                out << name << "=\"" << Escape(v.text) << "\"\n";
        }
    }
    return WriteFileAtomically(path_, out.str(), /*createDirectories=*/true) == WriteResult::Ok;
}

std::optional<int32_t> UserRegistry::ReadInteger(const std::string& subkey, const std::string& name) const {
    auto k = keys_.find(subkey);
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.find(name);
    // A value kept as text gives nothing here, so a wrong kind looks the same as a missing name.
    if (v == k->second.end() || !v->second.isInteger) return std::nullopt;
    return v->second.integer;
}

std::optional<std::string> UserRegistry::ReadString(const std::string& subkey, const std::string& name) const {
    auto k = keys_.find(subkey);
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.find(name);
    // Integers are not turned into text: a bare 5 in the file reads only through ReadInteger.
    if (v == k->second.end() || v->second.isInteger) return std::nullopt;
    return v->second.text;
}

void UserRegistry::WriteInteger(const std::string& subkey, const std::string& name, int32_t value) {
    // Replaces any earlier value of either kind and creates the section if needed. Only memory
    // changes until Save.
    keys_[subkey][name] = Value{true, value, {}};
}

void UserRegistry::WriteString(const std::string& subkey, const std::string& name, const std::string& value) {
    keys_[subkey][name] = Value{false, 0, value};
}

}  // namespace platform
