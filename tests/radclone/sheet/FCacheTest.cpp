/*
 * Tests a cache of item lists read from overlay records whose names end in _Cells. In each list,
 * every cell of the asked label gives one item: its capsule index is the value, and its text, or
 * the sub-text after a colon, is the label text. ItemTextCached and Lookup build a list for a
 * record and label on first use and keep it. ItemText and StepItem return false until the list
 * exists. StepItem walks the list in column order.
 */
#include <gtest/gtest.h>

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcFCache.h"

namespace {

class FCache : public testing::Test {
protected:
    // Members initialise in declaration order, so cache_ binds to overlay_ before this body fills
    // it; no test looks anything up before then.
    FCache() {
        // Sel_Grid gives Flex1 five items over three lines: 10 and 30, then 11 (from @ch0++) and
        // 20, then 11 again; the Flex2, FlexDtcs and Plain cells are not Flex1 items.
        overlay_.SetLines({
            "#Sel_OnOff_Cells",
            "{(%CT_Null.Flex0[0])}Off|{(%Flex0[1])}On",
            "#Sel_Grid_Cells",
            "{(@ch0=10)(%Flex1[@ch0])}ten|{(%Flex1[30])}thirty|{(%Flex2[1])}other",
            "{(@ch0++)(%Flex1[@ch0])}eleven|{(%Flex1[20]:Twenty)}20|Plain",
            "{(%Flex1[11])}eleven again|{(%FlexDtcs[0])}",
            "#Sel_Empty_Cells",
            "nothing here",
            "#End_Of_Ovl",
        });
    }
    cmcGTex overlay_;
    cmcFCache cache_{overlay_};
};

}  // namespace

TEST_F(FCache, AnswersTextsOnceTheListIsBuilt) {
    std::string text;
    // Nothing has built the Sel_OnOff list for kFlex0 yet, so ItemText fails; the cached call on
    // the next line builds it.
    EXPECT_FALSE(cache_.ItemText("Sel_OnOff", label::kFlex0, 0, text));
    EXPECT_EQ(cache_.ItemTextCached("Sel_OnOff", label::kFlex0, 0), "Off");
    ASSERT_TRUE(cache_.ItemText("Sel_OnOff", label::kFlex0, 1, text));
    EXPECT_EQ(text, "On");
    // Values outside 0 and 1 give "error" on both sides.
    EXPECT_EQ(cache_.ItemTextCached("Sel_OnOff", label::kFlex0, 2), "error");
    EXPECT_EQ(cache_.ItemTextCached("Sel_OnOff", label::kFlex0, -1), "error");
    int32_t value = -5;
    // From 1, the last value, a step of +1 passes the end and lands on the first, 0.
    ASSERT_TRUE(cache_.StepItem("Sel_OnOff", label::kFlex0, 1, +1, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(cache_.StepItem("Sel_OnOff", label::kFlexKeyOpt, 1, +1, value)) << "another label, not built";
}

TEST_F(FCache, ListsSortByValueAndStepInColumnOrder) {
    const int32_t flex1 = ResolveLabel("Flex1");
    const cmcFCache::Entry& e = cache_.Lookup("Sel_Grid", flex1);
    // Three lines in the record, and no line holds more than two Flex1 cells.
    EXPECT_EQ(e.lineCount, 3);
    EXPECT_EQ(e.maxCells, 2);
    ASSERT_EQ(e.byValue.size(), 5u);
    std::vector<int32_t> values, positions;
    for (const auto& i : e.byValue) values.push_back(i.value);
    for (const auto& i : e.byPosition) positions.push_back(i.value);
    // Counters give the same values in both passes; equal values keep definition order.
    EXPECT_EQ(values, (std::vector<int32_t>{10, 11, 11, 20, 30}));
    // Position order runs down column 0 (10, 11, 11) and then down column 1 (30, 20).
    EXPECT_EQ(positions, (std::vector<int32_t>{10, 11, 11, 30, 20}));
    EXPECT_EQ(cache_.ItemTextCached("Sel_Grid", flex1, 11), "eleven");
    EXPECT_EQ(cache_.ItemTextCached("Sel_Grid", flex1, 20), "Twenty") << "the sub-text wins over the display text";
    EXPECT_EQ(cache_.ItemTextCached("Sel_Grid", ResolveLabel("FlexDtcs"), 0), "") << "no text at all";
    EXPECT_EQ(&cache_.Lookup("Sel_Grid", flex1), &e) << "built once";

    // StepItem finds the first position holding current (11 is position 1) and adds delta; past
    // the end it lands on the first item and before the start on the last, so 20 + 7 and 10 - 4
    // give 10 and 20 rather than a modulo position; a value not in the list gives the first item
    // either way.
    struct Step {
        int32_t current, delta, expected;
    } steps[] = {{10, 1, 11}, {11, 1, 11},  {11, 2, 30}, {20, 1, 10}, {10, -1, 20},
                 {20, 7, 10}, {10, -4, 20}, {99, 1, 10}, {99, -1, 10}};
    for (const auto& s : steps) {
        int32_t v = 0;
        ASSERT_TRUE(cache_.StepItem("Sel_Grid", flex1, s.current, s.delta, v));
        EXPECT_EQ(v, s.expected) << s.current << " " << s.delta;
    }
    EXPECT_EQ(cache_.ItemTextCached("Sel_Empty", flex1, 0), "error");
    int32_t v = 0;
    ASSERT_TRUE(cache_.StepItem("Sel_Empty", flex1, 7, 1, v));
    EXPECT_EQ(v, 7) << "an empty list changes nothing";
}
