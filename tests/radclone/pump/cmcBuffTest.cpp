/*
 * Tests cmcBuff, a byte queue with a length and a separately grown capacity. The tests cover
 * growth by a quarter of the old length, zero fill, taking and dropping from the front, copying
 * and self-append, and a long random run against a std::deque. They also check that the allocation
 * shrinks when a large queue is drained and that an out-of-range index ends the process.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "radclone/pump/cmcBuff.h"

TEST(cmcBuff, GrowsByAQuarterOfTheOldLengthAndFillsWithZero) {
    cmcBuff b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 1);
    EXPECT_NE(b.Data(), nullptr);
    b.AppendFill(10, 0xAA);
    // Growing from length 0 adds 0 / 4, so the capacity is exactly the new length of 10.
    EXPECT_EQ(b.Capacity(), 10);
    b.SetLength(20);
    EXPECT_EQ(b.Capacity(), 22);  // 20 + 10 / 4
    EXPECT_EQ(b.At(9), 0xAA);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(b.At(i), 0) << i;
    b.SetLength(3);
    b.SetLength(21);  // within the capacity, the bytes past the old length are zeroed again
    EXPECT_EQ(b.Capacity(), 22);
    EXPECT_EQ(b.At(3), 0);
    // A negative length clamps to zero.
    b.SetLength(-4);
    EXPECT_EQ(b.Length(), 0);
    b.Append(0x11);
    // Compact shrinks the capacity to the length, here 1; an empty buffer also keeps a capacity of
    // 1.
    b.Compact();
    EXPECT_EQ(b.Capacity(), 1);
    b.Clear();
    b.Compact();
    EXPECT_EQ(b.Capacity(), 1);
    EXPECT_EQ(b.Length(), 0);
}

TEST(cmcBuff, TakesFromTheFrontAndCopiesQueues) {
    cmcBuff b;
    // An empty queue answers -1, which no byte value can be, and stays unchanged.
    EXPECT_EQ(b.TakeFirst(), -1);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 1);
    const uint8_t bytes[] = {1, 2, 0xFF};
    b.Append(bytes, 3);
    EXPECT_EQ(b.TakeFirst(), 1);
    EXPECT_EQ(b.TakeFirst(), 2);

    cmcBuff c;
    c.Append(7);
    // Assign replaces c's 7 with b's one remaining byte 0xFF, and appending c to itself doubles
    // it.
    c.Assign(b);
    c.Append(c);
    ASSERT_EQ(c.Length(), 2);
    EXPECT_EQ(c.At(0), 0xFF);
    EXPECT_EQ(c.At(1), 0xFF);
    c.Append(b);
    // Dropping more than the length empties the queue.
    c.DropFirst(100);
    EXPECT_EQ(c.Length(), 0);
    // Copying from b left b's contents in place.
    EXPECT_EQ(b.TakeFirst(), 0xFF);
    EXPECT_EQ(b.TakeFirst(), -1);
}

// Random operations against a std::deque: compaction and growth never lose or reorder a byte,
// and the allocation stays within a bounded factor of the contents.
TEST(cmcBuff, AgreesWithADequeUnderMixedUse) {
    // A fixed seed keeps any failure reproducible.
    std::mt19937 rng(7);
    cmcBuff b;
    std::deque<uint8_t> model;
    for (int step = 0; step < 20000; ++step) {
        // Ops 0–3 append, 4–7 take, 8 drops, and 9 compares every 37th byte.
        const int op = static_cast<int>(rng() % 10);
        if (op < 4) {
            const int n = static_cast<int>(rng() % 300);
            std::vector<uint8_t> add(n);
            for (auto& x : add) x = static_cast<uint8_t>(rng());
            b.Append(add.data(), n);
            model.insert(model.end(), add.begin(), add.end());
        } else if (op < 8) {
            const int n = static_cast<int>(rng() % 200);
            for (int i = 0; i < n; ++i) {
                const int expect = model.empty() ? -1 : model.front();
                if (!model.empty()) model.pop_front();
                ASSERT_EQ(b.TakeFirst(), expect);
            }
        } else if (op == 8) {
            const int n = static_cast<int>(rng() % 500);
            b.DropFirst(n);
            // The model clamps the drop count to its size, matching DropFirst on a short queue.
            model.erase(model.begin(), model.begin() + std::min<size_t>(n, model.size()));
        } else {
            ASSERT_EQ(b.Length(), static_cast<int32_t>(model.size()));
            for (size_t i = 0; i < model.size(); i += 37) ASSERT_EQ(b.At(static_cast<int32_t>(i)), model[i]);
        }
        ASSERT_LE(b.Capacity(), 2 * b.Length() + 4 * cmcBuff::kCompactFrom + 1);
    }
}

TEST(cmcBuff, TakingAWholeLargeQueueReleasesTheAllocation) {
    cmcBuff b;
    b.AppendFill(1 << 20, 5);
    for (int i = 0; i < (1 << 20) - 10; ++i) ASSERT_EQ(b.TakeFirst(), 5);
    EXPECT_EQ(b.Length(), 10);
    EXPECT_LE(b.Capacity(), cmcBuff::kCompactFrom + 1);
}

TEST(cmcBuffDeathTest, AnIndexOutsideTheContentsIsFatal) {
    cmcBuff b;
    b.AppendFill(4, 1);
    EXPECT_EXIT(b.At(4), testing::ExitedWithCode(3), "Out of cmcBuff element !");
    EXPECT_EXIT(b.At(-1), testing::ExitedWithCode(3), "Out of cmcBuff element !");
    b.TakeFirst();
    // Indices count from the current front, so after one take the length is 3 and index 3 is out.
    EXPECT_EXIT(b.At(3), testing::ExitedWithCode(3), "Out of cmcBuff element !");
}
