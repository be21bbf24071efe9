#pragma once

#include <cstdint>
#include <string_view>

#include "radclone/sheet/HashChains.h"

// Names to pointers that the owner of the table keeps alive (the selection-list cache entries).
class cmcHash2 final {
public:
    explicit cmcHash2(uint32_t buckets = 0) : chains_(buckets, "Overlapped Hash2 table.") {}
    void Insert(std::string_view key, void* value) { chains_.Insert(key, value); }
    void* Find(std::string_view key) const {
        void* const* v = chains_.Find(key);
        return v ? *v : nullptr;
    }
    uint32_t Buckets() const { return chains_.Buckets(); }

private:
    HashChains<void*> chains_;
};
