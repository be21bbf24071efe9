#pragma once

#include <string>
#include <vector>

// The recent-file list: most recent first, exact string comparison, bounded by its capacity.
class cmcRecent final {
public:
    explicit cmcRecent(int capacity) : capacity_(capacity) {}

    void AddToFront(const std::string& path);
    void Append(const std::string& path);
    void Clear() { entries_.clear(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    int Capacity() const { return capacity_; }
    // The entry, shortened to its file name when it lies in directory; "" past the end.
    std::string DisplayText(int index, const std::string& directory) const;

private:
    void Remove(const std::string& path);
    void Trim();

    int capacity_;
    std::vector<std::string> entries_;
};
