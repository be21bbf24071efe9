#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fatal.h"

// The bucket of a key in a table of `buckets` chains. Bytes count as signed; the step halves
// after each byte whose successor (the terminating zero included) is odd.
uint32_t HashBucket(std::string_view key, uint32_t buckets);

// String-keyed chains with a fixed bucket count; new entries go to the head of their chain.
// Keys are unique: a second insert is a fatal definition error with the text given at
// construction.
template <typename V>
class HashChains {
public:
    HashChains(uint32_t buckets, const char* overlapText)
        : buckets_(buckets == 0 ? kDefaultBuckets : buckets), heads_(buckets_), overlapText_(overlapText) {}
    HashChains(const HashChains&) = delete;
    HashChains& operator=(const HashChains&) = delete;
    ~HashChains() {
        // Long chains would otherwise unwind recursively.
        for (auto& head : heads_) {
            while (head) head = std::move(head->next);
        }
    }

    static constexpr uint32_t kDefaultBuckets = 1031;

    void Insert(std::string_view key, V value) {
        if (Find(key)) platform::Fatal(overlapText_);
        auto& head = heads_[HashBucket(key, buckets_)];
        head = std::make_unique<Entry>(Entry{std::string(key), value, std::move(head)});
    }
    const V* Find(std::string_view key) const {
        for (const Entry* e = heads_[HashBucket(key, buckets_)].get(); e; e = e->next.get()) {
            if (e->key == key) return &e->value;
        }
        return nullptr;
    }
    uint32_t Buckets() const { return buckets_; }

private:
    struct Entry {
        std::string key;
        V value;
        std::unique_ptr<Entry> next;
    };
    uint32_t buckets_;
    std::vector<std::unique_ptr<Entry>> heads_;
    const char* overlapText_;
};
