#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// One answer to a query, linked to the next answer of the same query. A subscriber that queries
// while handling a query opens a nested context below the answer it is about to give.
class cmcEvAns final {
public:
    cmcEvAns() = default;
    ~cmcEvAns();
    cmcEvAns(const cmcEvAns&) = delete;
    cmcEvAns& operator=(const cmcEvAns&) = delete;

    intptr_t Pointer() const { return pointer_; }
    intptr_t Integer() const { return integer_; }
    const std::vector<uint8_t>& Data() const { return data_; }
    // The data up to its first zero byte.
    std::string_view Text() const;
    const cmcEvAns* Next() const { return next_.get(); }

private:
    friend class cmcEvMan;

    intptr_t pointer_ = 0;
    intptr_t integer_ = 0;
    std::vector<uint8_t> data_;
    std::unique_ptr<cmcEvAns> next_;
    cmcEvAns* prev_ = nullptr;
    cmcEvAns* parent_ = nullptr;
    std::unique_ptr<cmcEvAns> child_;
};
