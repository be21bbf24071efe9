/*
 * Tests the channel-bank sheet and the bank table beneath it against a hand-built image. The
 * checks cover bank counts, in-use channels, title, row layout, selection, printing, and the
 * events that grow and shrink the rows. The fixture builds a SheetBench from a cell layout whose
 * loop block repeats once per channel of the bank. It then names bank 1 and marks four channels in
 * use. Bank() builds a sheet from a parameter string and casts it to iuiSh_ChBank. One test
 * instead loads the shipped overlay to check its own channel sheets.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ManualTimerService.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/iuiSh_ChBank.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/SheetText.h"
#include "radclone/sheet/cmcEvMan.h"
#include "tests/radclone/sheet/SheetTestSupport.h"

namespace {

// Four heading rows, the channel block, a summary row. Columns: number, lockout, form, frequency.
const std::vector<std::string> kBankCells = {
    "Bank|{(%CT_BankOp.CL_Mch_Bank[0])}",
    "Used|{(%CT_BankOp.CL_Mch_UsedCHs[8])}",
    ":(SelectOFF)",
    "",
    "No.|Lockout|Form|RX",
    ":(LoopFrom)",
    "{S(%CT_Mch.CL_Mch_No[@ch0])}|{S(%CT_Mch.CL_Mch_Lockout[@ch0])}|{S(%CT_Mch.CL_Mch_Form[@ch0])}|"
    "{S(%CT_Mch.CL_Mch_FreqR[@ch0])}",
    ":(LoopTo)",
    "Total|{(%CT_BankOp.CL_Mch_UsedCHs[8])}",
};

class ChBankSheet : public testing::Test {
protected:
    ChBankSheet()
        : bench_([] {
              auto r = SheetBench::Sheet(kBankCells, "(TitleString=Memory CH)(FixedRows=5)");
              // The two texts the titles draw on: the SmarTrunk tag appears only in a trunked
              // bank's title, and the head begins the printed title.
              r["GI_AppInd_MchSheet_Printer_SmarTrunk"] = {"[SmarTrunk]"};
              r["GI_AppInd_MchSheet_Printer_Head"] = {"Memory channels, bank"};
              return r;
          }()) {
        // Bank 0 holds channels 0..4 and bank 1 holds channels 5..7; the other six banks are
        // empty.
        SetCounts({5, 3, 0, 0, 0, 0, 0, 0});
        // Bank names are 8 bytes each from 640, so this names bank 1, which the titles show as
        // bank 2.
        std::memcpy(bench_.image.Buffer() + 640 + 8, "Fire    ", 8);
        // Channel records are 32 bytes from 1210, and offsets 8 to 11 hold the receive frequency
        // (1218 for channel 0 in the codec tests). A nonzero low byte puts channels 0, 1, 5 and 7
        // in use.
        for (int ch : {0, 1, 5, 7}) bench_.image.SetByte(1210 + 32 * ch + 11, 0x10);
        bench_.image.SetByte(1210 + 32 * 2 + 8, 0x80);  // an inhibit bit alone is no frequency
    }
    // Counts are 16-bit big-endian words from 400, one per bank. Only the low byte at 401 + 2b is
    // written, so a high byte set earlier stays as it was.
    void SetCounts(const std::vector<int>& counts) {
        for (int b = 0; b < 8; ++b) bench_.image.SetByte(401 + 2 * b, static_cast<uint8_t>(counts[b]));
    }
    // dpi 0 builds the on-screen sheet; a printing dpi such as 96 builds it without the
    // new-channel row.
    std::unique_ptr<iuiSh_ChBank> Bank(const std::string& parameter, int32_t dpi = 0) {
        auto s = bench_.Build("[St_ChBank]S," + parameter, dpi);
        return std::unique_ptr<iuiSh_ChBank>(dynamic_cast<iuiSh_ChBank*>(s.release()));
    }
    SheetBench bench_;
};

}  // namespace

// Byte 326 carries bank 1's trunking flag as 0x40. First(1) is bank 0's count, 5, and Total is 5 +
// 3 = 8. The used counts come from channels 0, 1, 5 and 7: two in each bank.
TEST_F(ChBankSheet, BankTableReadsCountsFlagsAndChannelsInUse) {
    const cmcEeprom& img = bench_.image;
    bench_.image.SetByte(326, 0x40);
    EXPECT_EQ(banktable::Count(img, 1), 3);
    EXPECT_EQ(banktable::Count(img, 8), 0);
    EXPECT_EQ(banktable::First(img, 1), 5);
    EXPECT_EQ(banktable::Total(img), 8);
    EXPECT_FALSE(banktable::Trunking(img, 0));
    EXPECT_TRUE(banktable::Trunking(img, 1));
    EXPECT_EQ(banktable::UsedInBank(img, 0), 2);
    EXPECT_EQ(banktable::UsedInBank(img, 1), 2);
    EXPECT_EQ(banktable::UsedAll(img), 4);
    bench_.image.SetByte(400, 1);  // bank 0 now holds 261 channels: the table ends at channel 127
    // Bank 0's range is cut at the 128-channel table, so it now covers every channel and all four
    // in-use channels.
    EXPECT_EQ(banktable::UsedInBank(img, 0), 4);
}

// On the shipped sheets the new-channel row below the last channel never joins a line selection,
// so a range cannot run into the next bank.
TEST(ShippedChannelSheet, TheNewChannelRowStaysOutOfSelections) {
    cmcGTex overlay;
    overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
    cmcEeprom image;
    image.SetSize(0x2000);
    image.SetByte(401, 3);  // bank 0 holds channels 0..2
    // Bank 1 takes the other 125 channels, so the row after bank 0's third channel would be
    // channel 3, which belongs to bank 1.
    image.SetByte(403, 125);
    datSheetEnv env;
    env.image = &image;
    platform::FixedWidthTextMeasurer measurer;
    for (const char* d : {"[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0", "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0"}) {
        auto s = CreateSheet(d, overlay, measurer, env);
        s->Build();
        ASSERT_EQ(s->MultiSelect(), cuiSheet::kMultiLine) << d;
        int32_t firstChannel = -1;
        // The first row whose column 0 carries the channel number is channel 0. Rows +0..+2 are
        // the three channels of bank 0, and +3 is the new-channel row.
        for (int32_t r = 0; r < s->RowCount() && firstChannel < 0; ++r)
            if (s->CapsuleAt(0, r).label == ResolveLabel("CL_Mch_No")) firstChannel = r;
        ASSERT_GE(firstChannel, 0) << d;
        EXPECT_TRUE(s->CellAt(1, firstChannel + 2).inSelectableRow) << d << ": the last channel";
        EXPECT_FALSE(s->CellAt(1, firstChannel + 3).inSelectableRow) << d << ": the new-channel row";
    }
}

TEST_F(ChBankSheet, ChannelLoopNumbersTheBankAndAddsANewChannelRowOnScreen) {
    auto s = Bank("Bank 1");
    // The query answers the bank and its first channel; bank 1 starts after bank 0's five
    // channels.
    EXPECT_EQ(s->BankQuery(), (std::pair<int32_t, int32_t>{1, 5}));
    // Rows are four heads, channels 5..7, the new-channel row for channel 8, and the summary. In
    // each row, @ch0 became that row's channel number.
    EXPECT_EQ(SheetGridText(*s),
              "Bank\t{CT_BankOp.CL_Mch_Bank[0]}\t\t\n"
              "Used\t{CT_BankOp.CL_Mch_UsedCHs[8]}\t\t\n"
              "\t\t\t\n"
              "No.\tLockout\tForm\tRX\n"
              "{CT_Mch.CL_Mch_No[5]}\t{CT_Mch.CL_Mch_Lockout[5]}\t{CT_Mch.CL_Mch_Form[5]}\t{CT_Mch.CL_Mch_FreqR[5]}\n"
              "{CT_Mch.CL_Mch_No[6]}\t{CT_Mch.CL_Mch_Lockout[6]}\t{CT_Mch.CL_Mch_Form[6]}\t{CT_Mch.CL_Mch_FreqR[6]}\n"
              "{CT_Mch.CL_Mch_No[7]}\t{CT_Mch.CL_Mch_Lockout[7]}\t{CT_Mch.CL_Mch_Form[7]}\t{CT_Mch.CL_Mch_FreqR[7]}\n"
              "{CT_Mch.CL_Mch_No[8]}\t{CT_Mch.CL_Mch_Lockout[8]}\t{CT_Mch.CL_Mch_Form[8]}\t{CT_Mch.CL_Mch_FreqR[8]}\n"
              "Total\t{CT_BankOp.CL_Mch_UsedCHs[8]}\t\t\n");
    // Only the channel rows take part in a range: not the heads, the new-channel row or the totals.
    std::vector<bool> selectable;
    for (int32_t r = 0; r < s->RowCount(); ++r) selectable.push_back(s->RowAttr(r).selectable);
    EXPECT_EQ(selectable, (std::vector<bool>{0, 0, 0, 0, 1, 1, 1, 0, 0}));
    // The bank number is shown one higher. Left CH is 128 less the four in-use channels within the
    // banks' 8.
    EXPECT_EQ(s->TitleText(), "Memory CH 2: Fire  (Left CH - 124)");
    EXPECT_EQ(s->TitleTextColor(), 0x0000FFFFu);
    EXPECT_EQ(s->PrintTitle(), "Memory channels, bank 2: Fire ");
    EXPECT_EQ(s->GridFixedRows(), 5);

    auto printed = Bank("Bank 1", 96);
    EXPECT_EQ(printed->RowCount(), 8) << "no new-channel row on paper";
    // Text after a comma still yields bank 0, whose 5 channels give 4 heads + 5 channels + the
    // new-channel row + the summary = 11 rows.
    auto other = Bank("Bank 0,x");
    EXPECT_EQ(other->CapsuleAt(0, 4).index, 0);
    EXPECT_EQ(other->RowCount(), 11);
    // A bank past the last, a misspelled keyword, no number or a non-numeric number all fall back
    // to bank 0.
    for (const char* bad : {"Bank 9", "Bnk 1", "Bank", "Bank x"}) EXPECT_EQ(Bank(bad)->Bank(), 0) << bad;

    // A damaged image whose counts pass the 128 channels shows the channels that exist.
    bench_.image.SetByte(400, 0xFF);
    bench_.image.SetByte(401, 0xFF);
    auto damaged = Bank("Bank 0");
    // With 0xFFFF in bank 0's word, the count is limited to the 128 channels of the table.
    EXPECT_EQ(damaged->BankCount(), 128);
    // The rows are 4 heads, 128 channels plus the new-channel row, and the summary.
    EXPECT_EQ(damaged->RowCount(), 4 + 129 + 1);
    EXPECT_EQ(damaged->CapsuleAt(0, 4 + 127).index, 127);
    // Bank 1 starts beyond the table's end, so it holds no channels.
    EXPECT_EQ(Bank("Bank 1")->BankCount(), 0);

    // One cell at the largest int32 index: the spare row copied from it adds one and overflows to
    // INT32_MIN.
    SheetBench last(SheetBench::Sheet({"{(%Flex0[2147483647])}"}));
    EXPECT_EQ(last.Build("[St_ChBank]S,Bank 0")->CapsuleAt(0, 1).index, INT32_MIN) << "spare rows wrap their index";
}

TEST_F(ChBankSheet, EmptyBanksPrintNothingAndSmarTrunkBanksHideColumns) {
    EXPECT_FALSE(Bank("Bank 2")->IsPrintable());
    EXPECT_TRUE(Bank("Bank 1")->IsPrintable());

    bench_.image.SetByte(326, 0x40);  // bank 1 trunked
    auto s = Bank("Bank 1");
    EXPECT_EQ(s->RowCount(), 8) << "a trunked bank takes no new channels";
    // The lockout column is hidden; form is, and so is the column before it from index 2 on.
    EXPECT_EQ(s->ColWidth(0), 1);
    EXPECT_EQ(s->ColWidth(1), 0);
    EXPECT_EQ(s->ColWidth(2), 0);
    EXPECT_EQ(s->ColWidth(3), 1);
    EXPECT_FALSE(s->CapsuleAt(1, 4).IsSelectable());
    EXPECT_FALSE(s->CapsuleAt(2, 6).IsSelectable());
    EXPECT_TRUE(s->CapsuleAt(3, 6).IsSelectable());
    EXPECT_EQ(s->TitleText(), "Memory CH 2: Fire [SmarTrunk] (Left CH - 124)");
    EXPECT_EQ(s->TitleTextColor(), 0x00FFFF00u);
    EXPECT_EQ(SheetGridText(*s).substr(0, 21), "Bank\t\nUsed\t\n\t\nNo.\tRX\n") << "hidden columns are not printed";
}

TEST_F(ChBankSheet, EventsQueryTheBankAndGrowAndShrinkTheRows) {
    platform::ManualTimerService timers;
    cmcEvMan events(timers);
    bench_.env.events = &events;
    // Bank 1 holds only channel 0, giving 4 heads, that channel, the new-channel row and the
    // summary: 7 rows.
    SetCounts({0, 1, 0, 0, 0, 0, 0, 0});
    auto s = Bank("Bank 1");
    ASSERT_EQ(s->RowCount(), 7);
    // 128 less the one in-use channel among the single assigned channel.
    EXPECT_EQ(s->TitleText(), "Memory CH 2: Fire  (Left CH - 127)") << "Build announces the title";
    EXPECT_EQ(s->AllocatedRows(), iuiSh_ChBank::kRowCapacity);
    // Spare rows are copies of the last defined row with rising indexes.
    EXPECT_EQ(s->CapsuleAt(1, 7).GetCellId(), (clsSheetCellId{12, ResolveLabel("CL_Mch_UsedCHs"), 9}));
    EXPECT_EQ(s->CapsuleAt(1, 137).index, 8 + 137 - 6);

    // The sheet answers this query through the event manager, with the bank in Pointer and the
    // first channel in Integer.
    const cmcEvAns* answer = events.QueryEvent(EvNo::QueryBankFirstChannel);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Pointer(), 1);
    EXPECT_EQ(answer->Integer(), 0);

    // One append brings row 6 into the selectable block and leaves the new last row outside it,
    // with row 6's height.
    events.SendEvent(EvNo::ChannelSheetAppendRow);
    EXPECT_EQ(s->RowCount(), 8);
    EXPECT_TRUE(s->CellAt(0, 6).inSelectableRow);
    EXPECT_FALSE(s->CellAt(0, 7).inSelectableRow);
    EXPECT_EQ(s->RowHeight(7), s->RowHeight(6));
    while (s->RowCount() < iuiSh_ChBank::kRowCapacity) ASSERT_TRUE(s->AppendChannelRow());
    events.SendEvent(EvNo::ChannelSheetAppendRow);
    EXPECT_EQ(s->RowCount(), iuiSh_ChBank::kRowCapacity) << "the cell array holds no more rows";
    events.SendEvent(EvNo::ChannelSheetRemoveRow);
    EXPECT_EQ(s->RowCount(), iuiSh_ChBank::kRowCapacity - 1);
    EXPECT_FALSE(s->CellAt(0, s->RowCount() - 1).inSelectableRow);
    // RemoveLastRow returns false once a single row remains.
    while (s->RemoveLastRow()) {
    }
    EXPECT_EQ(s->RowCount(), 1);

    bench_.image.SetByte(1210 + 11, 0);  // channel 0, the bank's only one, no longer in use
    // A posted event is delivered only when the timer service advances a tick; the title is then
    // recomputed from the changed image.
    events.PostEvent(EvNo::ChannelSheetTitle);
    timers.Advance(cmcEvMan::kTickMs);
    EXPECT_EQ(s->TitleText(), "Memory CH 2: Fire  (Left CH - 128)");
    // Destroying the sheet removes its handlers, so neither the send nor the query reaches it.
    s.reset();
    events.SendEvent(EvNo::ChannelSheetAppendRow);  // reaches nobody once the sheet is gone
    EXPECT_EQ(events.QueryEvent(EvNo::QueryBankFirstChannel), nullptr);
}
