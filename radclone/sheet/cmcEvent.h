#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// One event as subscribers see it. Values are pointer sized so that an object reference survives
// on 64-bit systems.
struct cmcEvent {
    enum Mode : uint8_t { Posted = 0, Sent = 1, Query = 2 };

    uint8_t type = 0;
    uint8_t mode = Posted;
    intptr_t value1 = 0;
    intptr_t value2 = 0;
    std::vector<uint8_t> data;  // texts include their terminating zero

    static intptr_t Ref(const void* object) { return reinterpret_cast<intptr_t>(object); }
    template <class T>
    T* Object1() const {
        return reinterpret_cast<T*>(value1);
    }
    template <class T>
    T* Object2() const {
        return reinterpret_cast<T*>(value2);
    }
    // The payload up to its first zero byte; empty without payload.
    std::string_view Text() const { return TextOf(data); }
    // Bytes up to the first zero byte.
    static std::string_view TextOf(const std::vector<uint8_t>& bytes);
};
