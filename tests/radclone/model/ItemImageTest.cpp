#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/datItem.h"
#include "tests/radclone/ShippedImage.h"
#include "tests/radclone/model/ItemFootprint.h"

using testing_support::BitMask;
using testing_support::Footprint;

namespace {

// The bits that storing an unchanged item may settle: frequencies (limited; zero on an unused
// channel), the name-present flag, and the bits of a CTCSS tone word that CTCSS does not use.
BitMask Settling(int kind, int32_t n) {
    BitMask m;
    if (IsChannelKind(kind) && n >= 0 && n < 128) {
        int32_t a = 1210 + 32 * n;
        for (int32_t i = 8; i < 16; ++i) m[a + i] = 0xFF;
        m[a + 8] = m[a + 12] = 0x7F;
        m[a + 16] = m[a + 18] = 0x21;
        m[a + 20] = 0x20;
    } else if (kind == kItemCTone && n >= 0 && n < 9) {
        m[704 + 4 * n] = m[704 + 4 * n + 2] = 0x21;
    }
    return m;
}

std::vector<uint8_t> Bytes(const cmcEeprom& e) {
    return std::vector<uint8_t>(e.Buffer(), e.Buffer() + e.GetSize());
}

std::vector<uint8_t> RandomImage(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(model::kImageSize);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// Every item number LoadItem accepts, plus the numbers just outside.
std::vector<int32_t> Numbers(int kind) {
    ItemRange r = RecordRangeOf(kind);
    std::vector<int32_t> numbers{r.first - 1, r.last + 1};
    for (int32_t n = r.first; n <= r.last; ++n) numbers.push_back(n);
    return numbers;
}

void Use(cmcEeprom& e, const std::vector<uint8_t>& bytes) {
    e.SetSize(static_cast<int32_t>(bytes.size()));
    e.SetBlock(0, bytes.data(), e.GetSize());
}

// The addresses of changed bits that the mask does not allow.
std::vector<int32_t> StrayWrites(const std::vector<uint8_t>& before, const cmcEeprom& after, const BitMask& allowed) {
    std::vector<int32_t> stray;
    for (int32_t a = 0; a < after.GetSize(); ++a) {
        auto it = allowed.find(a);
        uint8_t mask = it == allowed.end() ? 0 : it->second;
        if ((after.GetByte(a) ^ before[static_cast<size_t>(a)]) & ~mask) stray.push_back(a);
    }
    return stray;
}

TEST(datItemImage, CommittingUnchangedItemsLeavesShippedImagesAsTheyWere) {
    for (const char* name : {"Initial_Lmr.cln", "Initial_Pmr.cln"}) {
        const std::vector<uint8_t> original = testing_support::ShippedImage(name);
        ASSERT_NE(original, std::vector<uint8_t>(original.size())) << name;
        cmcEeprom e;
        Use(e, original);
        for (int kind = 1; kind < kItemKindCount; ++kind) {
            for (int32_t n : Numbers(kind)) {
                datItem it(e);
                it.LoadItem(kind, n);
                it.CommitItem();
                ASSERT_EQ(Bytes(e), original) << name << " kind " << kind << " item " << n;
            }
        }
    }
}

// A random image holds combinations that storing settles (a TX frequency on an unused channel,
// stale CTCSS bits, a name flag that disagrees with the name); one commit settles only those,
// the next commit changes nothing.
TEST(datItemImage, CommittingUnchangedItemsOfARandomImageSettlesInPlace) {
    cmcEeprom e;
    Use(e, RandomImage(6600));
    for (int kind = 1; kind < kItemKindCount; ++kind) {
        for (int32_t n : Numbers(kind)) {
            const std::vector<uint8_t> before = Bytes(e);
            datItem it(e);
            it.LoadItem(kind, n);
            it.CommitItem();
            ASSERT_EQ(StrayWrites(before, e, Settling(kind, n)), std::vector<int32_t>{})
                << "kind " << kind << " item " << n;
            const std::vector<uint8_t> settled = Bytes(e);
            it.CommitItem();
            ASSERT_EQ(Bytes(e), settled) << "kind " << kind << " item " << n;
        }
    }
}

TEST(datItemImage, StoringAForeignItemWritesOnlyItsOwnBytes) {
    cmcEeprom source, target;
    Use(source, RandomImage(1));
    for (int kind = 1; kind < kItemKindCount; ++kind) {
        for (int32_t n : Numbers(kind)) {
            Use(target, RandomImage(2));
            const std::vector<uint8_t> before = Bytes(target);
            datItem it(source);
            it.LoadItem(kind, n);
            it.SetImage(target);
            it.StoreItem(0, n);
            ASSERT_EQ(StrayWrites(before, target, Footprint(kind, n)), std::vector<int32_t>{})
                << "kind " << kind << " item " << n;
            if (!RecordRangeOf(kind).Contains(n)) {
                ASSERT_EQ(Bytes(target), before);
            }
        }
    }
}

}  // namespace
