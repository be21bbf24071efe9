/*
 * Reads and writes key=value entries under [section] headers in a settings file, matching section
 * and key names without regard to ASCII case. Both functions read the file through a size-bounded
 * read that is split into lines, and a file that cannot be opened counts as empty. A lookup
 * returns the first match in any section of that name, with one pair of quotes removed and cut to
 * maxLength. A write replaces the key in the first such section or adds it, then rewrites the
 * whole file with CRLF line ends through an atomic replace.
 */
#include "platform/PrivateProfile.h"

#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/BoundedRead.h"

namespace platform {

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded; every other byte, including those above 127, must match exactly.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The lines of file; a missing file has none. False when it exists but cannot be read, or is far
// larger than any settings file (a link to /dev/zero would never end).
bool ReadLines(const std::string& file, std::vector<std::string>& lines) {
    lines.clear();
    std::string text;
    switch (ReadFileBounded(file, kMaxProfileBytes, text)) {
        case ReadResult::Ok:
            break;
        // Any failure to open, not only a missing file, counts as a file with no lines.
        case ReadResult::CannotOpen:
            return true;
        case ReadResult::TooLarge:
        case ReadResult::ReadFailed:
            return false;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// "[name]" -> name; false for any other line.
bool SectionOf(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    // Text after the first ']' is ignored and a line without one is no header, so "[ Main ] ; x"
    // gives Main.
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// "key=value" -> key and value; false for lines without '=' and comments.
bool EntryOf(const std::string& line, std::string& key, std::string& value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') return false;
    size_t eq = t.find('=');
    // The first '=' splits the line, so "a = b=c" gives key a and value b=c.
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                    const std::string& file, size_t maxLength) {
    std::vector<std::string> lines;
    if (!ReadLines(file, lines)) return defaultValue.substr(0, maxLength);
    bool inSection = false;
    for (const std::string& line : lines) {
        std::string name, k, v;
        if (SectionOf(line, name)) {
            // Every header resets inSection, so a later section with the same name is searched
            // too.
            inSection = SameName(name, section);
        } else if (inSection && EntryOf(line, k, v) && SameName(k, key)) {
            // A value wrapped in matching double or single quotes loses them; a lone quote
            // character is kept.
            if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
                v = v.substr(1, v.size() - 2);
            return v.substr(0, maxLength);
        }
    }
    return defaultValue.substr(0, maxLength);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file) {
    // A file that cannot be read whole is not rewritten from what could be read of it.
    std::vector<std::string> lines;
    if (!ReadLines(file, lines)) return false;
    const std::string entry = key + "=" + value;
    bool inSection = false;
    bool done = false;
    size_t sectionEnd = std::string::npos;  // index after the last entry of the section
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, k, v;
        if (SectionOf(lines[i], name)) {
            // Only the first section of that name is searched; the next header ends it.
            if (inSection) break;
            inSection = SameName(name, section);
            if (inSection) sectionEnd = i + 1;
        } else if (inSection) {
            if (EntryOf(lines[i], k, v) && SameName(k, key)) {
                lines[i] = entry;
                done = true;
            } else if (!Trim(lines[i]).empty()) {
                // Blank lines do not move sectionEnd, so given the lines [A], x=1, a blank line
                // and [B], a new A entry lands after x=1 and before the blank line.
                sectionEnd = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionEnd == std::string::npos) {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        }
    }
    std::ostringstream out;
    for (const std::string& line : lines) out << line << "\r\n";
    return WriteFileAtomically(file, out.str()) == WriteResult::Ok;
}

}  // namespace platform
