/*
 * Maps names to signed 32-bit values through HashChains, passing it the bucket count and a message
 * text.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "radclone/sheet/HashChains.h"

// Names to signed 32-bit values (categories, labels, colours).
class cmcHash final {
public:
    explicit cmcHash(uint32_t buckets = 0) : chains_(buckets, "Overlapped Hash table.") {}
    void Insert(std::string_view key, int32_t value) { chains_.Insert(key, value); }
    const int32_t* Find(std::string_view key) const { return chains_.Find(key); }
    uint32_t Buckets() const { return chains_.Buckets(); }

private:
    HashChains<int32_t> chains_;
};
