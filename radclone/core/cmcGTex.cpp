/*
 * Serves text from an overlay whose records each begin with a header line "#key" followed by their
 * text lines, taken from a file or from lines held in memory. The key index is built lazily. Find
 * walks the nodes found so far and, on a miss, lets IndexStep read on header by header until the
 * key appears, the source ends or End_Of_Ovl is indexed. GetText reads line n of a record from the
 * node's start or its cursor, through a small most-recently-used cache of file lines keyed by
 * offset. A missing key or unreadable line ends in Fail, which reports through platform::Fatal.
 */
#include "radclone/core/cmcGTex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Fatal.h"

struct cmcGTex::Node {
    std::string key;
    int64_t start;      // just after the header line
    int cursorLine;     // the line after the last one read
    int64_t cursorPos;  // where that line starts
    Node* next = nullptr;
};

// Reads lines of a file the way a text-mode stream does (CR LF becomes LF), through a block
// buffer, so that seeking within what was read last costs nothing.
class cmcGTex::FileReader {
public:
    ~FileReader() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Why the file cannot serve as an overlay, or "" when it is open.
    std::string Open(const std::string& path) {
        // O_NONBLOCK keeps the open itself from waiting on a FIFO; the checks below then refuse
        // it.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) return std::strerror(errno);
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return std::strerror(errno);
        // Anything else could stream without end (/dev/zero) or wait for a writer.
        if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
        if (st.st_size > kMaxFileBytes) return "far larger than any overlay";
        return {};
    }

    // Reads one line of at most kMaxLineChars characters from pos, with its line feed when the
    // line ends within that limit. Advances pos; false when nothing could be read.
    bool ReadLine(int64_t& pos, std::string& text) {
        text.clear();
        const size_t limit = kMaxLineChars;
        while (text.size() < limit && Fill(pos)) {
            const char* from = buf_.data() + (pos - bufStart_);
            // Takes no more than what is buffered and what the limit still allows.
            size_t want = std::min(static_cast<size_t>(bufStart_ + bufLen_ - pos), limit - text.size());
            const char* lf = static_cast<const char*>(std::memchr(from, '\n', want));
            size_t take = lf ? static_cast<size_t>(lf - from) + 1 : want;
            text.append(from, take);
            pos += static_cast<int64_t>(take);
            if (lf) {
                DropCarriageReturn(text);
                return true;
            }
        }
        // Nothing read means pos was at or past the end of the file.
        if (text.empty()) return false;
        // A line of exactly the limit keeps its line end.
        int64_t p = pos;
        if (Peek(p) == '\r') ++p;
        // If no line end follows, pos stays put and the rest of the long line is read as the next
        // line.
        if (Peek(p) == '\n') {
            pos = p + 1;
            text.push_back('\n');
        }
        DropCarriageReturn(text);
        return true;
    }

private:
    static constexpr int64_t kBlock = 64 * 1024;

    int Peek(int64_t pos) {
        if (!Fill(pos)) return -1;
        return static_cast<unsigned char>(buf_[static_cast<size_t>(pos - bufStart_)]);
    }
    // CR LF reads as LF, as in a text-mode stream.
    static void DropCarriageReturn(std::string& text) {
        size_t n = text.size();
        if (n >= 2 && text[n - 1] == '\n' && text[n - 2] == '\r') text.erase(n - 2, 1);
    }
    bool Fill(int64_t pos) {
        if (pos >= bufStart_ && pos < bufStart_ + bufLen_) return true;
        // Offsets at or past kMaxFileBytes are never read, matching the size Open accepts.
        if (pos < 0 || pos >= kMaxFileBytes) return false;
        buf_.resize(kBlock);
        ssize_t n;
        do {
            n = ::pread(fd_, buf_.data(), kBlock, pos);
        } while (n < 0 && errno == EINTR);
        // Zero bytes at end of file, or an error, empties the buffer.
        if (n <= 0) {
            bufLen_ = 0;
            return false;
        }
        bufStart_ = pos;
        bufLen_ = n;
        return true;
    }

    int fd_ = -1;
    std::vector<char> buf_;
    int64_t bufStart_ = 0;
    int64_t bufLen_ = 0;
};

cmcGTex::cmcGTex() = default;
cmcGTex::~cmcGTex() = default;

bool cmcGTex::SetFileName(const std::string& path) {
    // A source can be set once; a second SetFileName or SetLines is refused.
    if (kind_ != Kind::None) return false;
    fileName_ = path;
    kind_ = Kind::File;
    return true;
}

bool cmcGTex::SetLines(std::vector<std::string> lines) {
    if (kind_ != Kind::None) return false;
    lines_ = std::move(lines);
    kind_ = Kind::Lines;
    return true;
}

bool cmcGTex::OpenSource() {
    if (kind_ == Kind::File && !fileName_.empty()) {
        auto reader = std::make_unique<FileReader>();
        openProblem_ = reader->Open(fileName_);
        if (openProblem_.empty()) {
            file_ = std::move(reader);
            open_ = true;
        }
    } else if (kind_ == Kind::Lines) {
        // Lines held in memory always open.
        open_ = true;
    }
    // position_ is a byte offset for a file and a line index for lines in memory.
    position_ = 0;
    return open_;
}

bool cmcGTex::ReadDirect(std::string& text) {
    if (kind_ == Kind::File) return file_->ReadLine(position_, text);
    if (position_ < 0 || position_ >= static_cast<int64_t>(lines_.size())) return false;
    const std::string& line = lines_[static_cast<size_t>(position_)];
    // Lines in memory are cut to kMaxLineChars and given the line feed a file line carries, so
    // callers see one form.
    text.assign(line, 0, std::min(line.size(), static_cast<size_t>(kMaxLineChars)));
    text.push_back('\n');
    ++position_;
    return true;
}

bool cmcGTex::ReadCached(std::string& text) {
    if (kind_ != Kind::File) return ReadDirect(text);
    auto hit = std::find_if(cache_.begin(), cache_.end(), [&](const CacheEntry& e) { return e.offset == position_; });
    if (hit != cache_.end()) {
        text = hit->text;
        position_ += hit->length;
        // A hit moves its entry to the front, so the least recently used entry sits last and is
        // evicted first.
        std::rotate(cache_.begin(), hit, hit + 1);
        return true;
    }
    int64_t start = position_;
    if (!ReadDirect(text)) return false;
    if (static_cast<int>(cache_.size()) >= kCacheSize) cache_.pop_back();
    cache_.insert(cache_.begin(), CacheEntry{start, position_ - start, text});
    return true;
}

cmcGTex::Node* cmcGTex::IndexStep() {
    if (!open_ && !OpenSource()) {
        scanning_ = false;
        return nullptr;
    }
    // The scan resumes where it last stopped; GetText sets position_ again before it reads.
    position_ = scanPosition_;
    std::string line;
    Node* added = nullptr;
    if (!ReadDirect(line)) {
        scanning_ = false;
    } else if (line.size() >= 2 && line[0] == '#' && line[1] != '\n') {
        auto node = std::make_unique<Node>();
        node->key = line.substr(1, line.find('\n') == std::string::npos ? std::string::npos : line.find('\n') - 1);
        node->start = node->cursorPos = position_;
        node->cursorLine = 0;
        added = node.get();
        if (tail_)
            tail_->next = added;
        else
            head_ = added;
        tail_ = added;
        ++count_;
        nodes_.push_back(std::move(node));
        // End_Of_Ovl stops the scan, so headers after it are never indexed.
        if (added->key == "End_Of_Ovl") scanning_ = false;
    }
    scanPosition_ = position_;
    return added;
}

cmcGTex::Node* cmcGTex::Find(const std::string& key) {
    Node* prev = nullptr;
    int index = 0;
    for (Node* n = head_; n; prev = n, n = n->next, ++index) {
        if (n->key != key) continue;
        // Nodes found at position kMoveToFrontFrom or later move to the head, so later lookups
        // reach them sooner.
        if (index >= kMoveToFrontFrom) {
            prev->next = n->next;
            if (tail_ == n) tail_ = prev;
            n->next = head_;
            head_ = n;
        }
        return n;
    }
    // Headers passed while scanning stay indexed for later lookups.
    while (scanning_) {
        Node* added = IndexStep();
        if (added && added->key == key) return added;
    }
    return nullptr;
}

std::string cmcGTex::OpenProblem() {
    // A failed open is tried again on each call. "no overlay given" covers the case where no file
    // problem was recorded, such as when no source was set.
    if (!open_ && !OpenSource()) return openProblem_.empty() ? "no overlay given" : openProblem_;
    return {};
}

bool cmcGTex::Contains(const std::string& key) {
    return Find(key) != nullptr;
}

void cmcGTex::Fail(const std::string& key) {
    platform::Fatal("GTEX Error !\nThe index '" + key + "' was not found.");
}

std::string cmcGTex::GetText(const std::string& key, int n) {
    Node* node = Find(key);
    if (!node || !open_ || n < 0) Fail(key);
    int line;
    if (n < node->cursorLine) {
        line = 0;
        position_ = node->start;
    } else {
        line = node->cursorLine;
        position_ = node->cursorPos;
    }
    std::string text;
    // Lines up to n are read and only the last is kept. Reading does not stop at the record's end,
    // so past it come the next header and its lines.
    for (; line <= n; ++line)
        if (!ReadCached(text)) Fail(key);
    auto lf = text.find('\n');
    if (lf != std::string::npos) text.resize(lf);
    node->cursorLine = n + 1;
    node->cursorPos = position_;
    return text;
}

std::string cmcGTex::GetRecordText(const std::string& key) {
    std::string result;
    for (int n = 0;; ++n) {
        std::string line = GetText(key, n);
        // A record ends at the next line starting with '#': "#A", "x", "y", "#B" gives "x\ny".
        // That header must exist, since reading beyond the source goes to Fail.
        if (!line.empty() && line[0] == '#') break;
        if (n > 0) result.push_back('\n');
        result += line;
    }
    return result;
}
