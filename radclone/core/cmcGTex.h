#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The record store over the overlay: every user-visible text and definition of the program is a
// record, named by the key on its "#" header line. The store reads its source on demand: the
// index grows only as far as the keys asked for, deep keys move to the front, each record keeps
// a read cursor, and a small line cache spares repeated reads. A missing key is an internal fault.
class cmcGTex final {
public:
    cmcGTex();
    ~cmcGTex();
    cmcGTex(const cmcGTex&) = delete;
    cmcGTex& operator=(const cmcGTex&) = delete;

    // Each takes effect only on a store without a source; the file opens on the first lookup.
    bool SetFileName(const std::string& path);
    bool SetLines(std::vector<std::string> lines);

    // Opens the source now: why it cannot be read, or "" when it can.
    std::string OpenProblem();
    // Whether the record exists; unlike a lookup, a missing one is no fault.
    bool Contains(const std::string& key);

    // Line n (from 0) after the record's header; reading does not stop at the next header.
    std::string GetText(const std::string& key, int n = 0);
    // The record's own lines joined with "\n", up to the first line that begins with '#'.
    std::string GetRecordText(const std::string& key);

    static constexpr int kMaxLineChars = 8191;
    // Real overlays are tens of kilobytes; a file beyond this is no overlay.
    static constexpr int64_t kMaxFileBytes = 64 << 20;
    static constexpr int kCacheSize = 64;
    static constexpr int kMoveToFrontFrom = 11;

private:
    enum class Kind { None, Lines, File };
    struct Node;
    struct CacheEntry {
        int64_t offset;
        int64_t length;
        std::string text;
    };
    class FileReader;

    Node* Find(const std::string& key);
    Node* IndexStep();
    bool OpenSource();
    bool ReadDirect(std::string& text);
    bool ReadCached(std::string& text);
    [[noreturn]] void Fail(const std::string& key);

    Kind kind_ = Kind::None;
    std::vector<std::string> lines_;
    std::unique_ptr<FileReader> file_;
    bool open_ = false;
    int64_t position_ = 0;
    std::string fileName_;
    std::string openProblem_;
    int64_t scanPosition_ = 0;
    std::vector<CacheEntry> cache_;  // most recently used first
    std::vector<std::unique_ptr<Node>> nodes_;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
    bool scanning_ = true;
};
