/*
 * Keeps the recent-file list as a vector of strings, newest at the front. Each add erases every
 * equal entry, inserts the path at one end, then cuts the list back to capacity, so an entry added
 * this way appears once. DisplayText shortens an entry to its file name when its directory equals
 * the one given.
 */
#include "radclone/core/cmcRecent.h"

#include <algorithm>

#include "platform/ProgramInfo.h"

namespace {

// Strips every trailing '/', so "a/b/" and "a/b" compare equal, while "/" becomes "" and never
// matches.
std::string WithoutTrailingSeparator(std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

void cmcRecent::Remove(const std::string& path) {
    std::erase(entries_, path);
}

void cmcRecent::Trim() {
    // A negative capacity is clamped to 0, which empties the list instead of converting to a huge
    // size_t.
    if (static_cast<int>(entries_.size()) > capacity_) entries_.resize(static_cast<size_t>(std::max(capacity_, 0)));
}

void cmcRecent::AddToFront(const std::string& path) {
    Remove(path);
    entries_.insert(entries_.begin(), path);
    Trim();
}

void cmcRecent::Append(const std::string& path) {
    Remove(path);
    entries_.push_back(path);
    Trim();
}

std::string cmcRecent::DisplayText(int index, const std::string& directory) const {
    if (index < 0 || index >= Count()) return {};
    const std::string& entry = entries_[static_cast<size_t>(index)];
    std::string entryDir = WithoutTrailingSeparator(platform::DirectoryOf(entry));
    // An entry with no directory part never matches. With directory "" nothing matches either, so
    // the full entry is returned.
    if (!entryDir.empty() && entryDir == WithoutTrailingSeparator(directory)) return platform::FileNameOf(entry);
    return entry;
}
