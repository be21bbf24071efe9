/*
 * Pins down how datItem and ToneSetting pack fields to and from raw image bytes, and how sheet
 * cell categories map to item kinds. A datItem is bound to one image; LoadItem(kind, number)
 * unpacks one record into its public fields. CommitItem writes the fields back to the record last
 * loaded, and StoreItem writes them to a given number; SetImage rebinds the item to another image.
 * Tests place bytes at fixed offsets with the Image helper, then compare unpacked fields or the
 * bytes written, so each record layout is checked byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/datItem.h"
#include "radclone/sheet/CellNames.h"

namespace {

constexpr int32_t kChannel = 5;
// Channel records are 32 bytes from offset 1210, so channel 5 starts at 1210 + 160 = 1370.
constexpr int32_t kChannelAt = 1210 + 32 * kChannel;

// A channel with every field away from its neighbours' values.
const uint8_t kChannelBytes[32] = {
    ' ',  ' ',  'P',  'O',  'L', 'I', 'C', 'E',  // name
    0x88, 0xBB, 0xB7, 0xC0,                      // RX 146 520 000 Hz, channel inhibit
    0x08, 0xB3, 0xE9, 0xC8,                      // TX 146 008 520 Hz
    0x00, 0x0C,                                  // RX tone CTCSS index 12, on
    0x60, 0x13,                                  // TX tone DTCS 023 inverted, on
    0xBB,                                        // Dup, name present, Tot, Lockout 2, RF power 3
    0xAA,                                        // Log 10, Moni bit 1, Scan_Inc
    0x99,                                        // Sel 2, Moni bit 2, Call, AutoReset bit 0
    0xE8,                                        // Nar, ScramOn 3, Moni bit 0
    0x00, 0x7B,                                  // scrambler code
    0x89,                                        // Pos 2, Form 9
    0x95, 0x22, 0xB3,                            // Rpt L + 0x15, Stn 0x22, Id L + 0x33
    0xA5, 0xC0,                                  // RX code bits
};

// A bare image of model::kImageSize bytes; Put and Get copy raw byte runs at absolute offsets.
struct Image {
    cmcEeprom e;
    Image() { e.SetSize(model::kImageSize); }
    void Put(int32_t a, std::vector<uint8_t> bytes) { e.SetBlock(a, bytes.data(), static_cast<int32_t>(bytes.size())); }
    std::vector<uint8_t> Get(int32_t a, int32_t n) const {
        return std::vector<uint8_t>(e.Buffer() + a, e.Buffer() + a + n);
    }
};

// Copies exactly 8 bytes, so each text passed must be at least 8 characters long; names are padded
// with spaces, not terminated.
std::array<uint8_t, 8> Name(const char* text) {
    std::array<uint8_t, 8> n{};
    std::memcpy(n.data(), text, 8);
    return n;
}

TEST(ToneSetting, PackKeepsBitsFourToOneOfTheImage) {
    struct Case {
        ToneSetting tone;
        uint8_t held0;
        uint8_t b0, b1;
    } cases[] = {
        {{1, 0, 0, 12, 0}, 0x00, 0x00, 0x0C},
        {{1, 1, 1, 53, 023}, 0x00, 0x60, 0x13},
        {{0, 0, 0, 5, 0}, 0xFF, 0x9E, 0x05},  // CTCSS clears bits 5 and 0
        {{1, 1, 0, 53, 0777}, 0x1E, 0x5F, 0xFF},
        {{1, 0, 1, 40, 0}, 0x21, 0x00, 0x28},  // "inverted" means nothing to CTCSS
    };
    for (const auto& c : cases) {
        // The low byte starts at 0xAA and is always fully overwritten; the high byte starts at
        // held0, and bits 4..1 of it (0x1E) survive. For example, 0xFF with tone {0, 0, 0, 5, 0}
        // gives 0x9E, which keeps the held 0x1E.
        uint8_t word[2] = {c.held0, 0xAA};
        c.tone.Pack(word);
        EXPECT_EQ(word[0], c.b0) << int(c.tone.toneIndex);
        EXPECT_EQ(word[1], c.b1) << int(c.tone.toneIndex);
    }
    const uint8_t dtcs[2] = {0x61, 0x13};
    // 0x61 0x13 gives DTCS 0423, while 0x60 0x13 gives 023 above, so bit 0 of the high byte
    // carries the code's bit 8 (0400).
    EXPECT_EQ(ToneSetting::Unpack(dtcs), (ToneSetting{1, 1, 1, ToneSetting::kIndexDtcs, 0423}));
}

TEST(ToneSetting, EveryWordSurvivesUnpackAndPackButCtcssLeftovers) {
    // Every 16-bit word is round-tripped. A word with bit 14 set comes back unchanged; otherwise
    // bits 13 and 8 (0x2100), which the earlier case shows CTCSS clearing, are dropped.
    for (unsigned w = 0; w < 0x10000; ++w) {
        uint8_t word[2] = {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)};
        ToneSetting::Unpack(word).Pack(word);
        unsigned expected = (w & 0x4000) ? w : w & ~0x2100u;
        // ASSERT stops at the first failing word, so one fault reports once instead of thousands
        // of times.
        ASSERT_EQ(unsigned(word[0] << 8 | word[1]), expected) << std::hex << w;
    }
}

TEST(ItemKind, FromCategoryAndModelType) {
    struct Case {
        const char* category;
        ItemKind lmr, pmr;
    } cases[] = {
        {"CT_Null", kItemNone, kItemNone},
        {"CT_PopupMenu", kItemNone, kItemNone},
        {"CT_Mch", kItemLmrChannel, kItemPmrChannel},
        {"CT_CEdit", kItemCustomChar, kItemCustomChar},
        {"CT_DTMF", kItemDtmf, kItemDtmf},
        {"CT_Scan", kItemScanList, kItemScanList},
        {"CT_CTone", kItemCTone, kItemCTone},
        {"CT_RX_Code", kItem5ToneRx, kItem5ToneRx},
        {"CT_TX_Code", kItem5ToneTx, kItem5ToneTx},
        {"CT_UserTone", kItemUserTone, kItemUserTone},
        {"CT_2Tone_Code", kItem2ToneCode, kItem2ToneCode},
        {"CT_2ToneTX_Common", kItem2ToneTxCommon, kItem2ToneTxCommon},
        {"CT_BankOp", kItemBankOp, kItemBankOp},
    };
    for (const auto& c : cases) {
        // Only CT_Mch depends on the model type; CT_Null and CT_PopupMenu map to no item for both
        // types.
        EXPECT_EQ(ItemKindOf(ResolveCategory(c.category), 0), c.lmr) << c.category;
        EXPECT_EQ(ItemKindOf(ResolveCategory(c.category), 1), c.pmr) << c.category;
    }
    EXPECT_EQ(ItemKindOf(kNoCategory, 0), kItemNone);
    // Model type 5 also yields the LMR channel kind.
    EXPECT_EQ(ItemKindOf(ResolveCategory("CT_Mch"), 5), kItemLmrChannel);
}

TEST(ItemKindDeathTest, UnknownCategoryIsFatal) {
    // An unknown category index ends the process with exit code 3 and a message naming the index,
    // so a death test is needed; the regex escapes the dot and parentheses.
    EXPECT_EXIT(ItemKindOf(14, 0), testing::ExitedWithCode(3), "Unknown Cell Category\\. \\(14\\)");
    EXPECT_EXIT(ItemKindOf(-1, 1), testing::ExitedWithCode(3), "Unknown Cell Category\\. \\(-1\\)");
}

TEST(datItem, ChannelFieldsOfBothModelTypes) {
    Image im;
    im.Put(kChannelAt, std::vector<uint8_t>(kChannelBytes, kChannelBytes + 32));
    // The same 32 bytes are read as both channel kinds. Shared fields unpack alike, but bytes 22
    // and 26..31 differ: the PMR reading gives form 9 and the repeater, station and ID codes,
    // while the LMR reading gives form 15, 2-tone code 0x22 and RX code bits 0x297.
    for (int kind : {kItemLmrChannel, kItemPmrChannel}) {
        const bool pmr = kind == kItemPmrChannel;
        datItem it(im.e);
        it.LoadItem(kind, kChannel);
        SCOPED_TRACE(kind);
        EXPECT_EQ(it.Kind(), kind);
        EXPECT_EQ(it.Number(), kChannel);
        EXPECT_EQ(it.name, Name("  POLICE"));
        EXPECT_EQ(it.flags, datItem::kInUse);
        EXPECT_EQ(it.inhibit, 1);
        EXPECT_EQ(it.rxFreq, 146520000);
        EXPECT_EQ(it.txFreq, 146008520);
        EXPECT_EQ(it.rxTone, (ToneSetting{1, 0, 0, 12, 0}));
        EXPECT_EQ(it.txTone, (ToneSetting{1, 1, 1, ToneSetting::kIndexDtcs, 023}));
        EXPECT_EQ(it.opt1, (datItem::Opt1{1, 0, 1, 0, 1, 3, 2}));
        EXPECT_EQ(it.opt2, (datItem::Opt2{uint8_t(pmr ? 2 : 0), 10, 7}));
        EXPECT_EQ(it.opt3, (datItem::Opt3{2, 1, 0, 0, 3}));
        EXPECT_EQ(it.scanInc, 1);
        EXPECT_EQ(it.scramCode, 0x7B);
        EXPECT_EQ(it.form, pmr ? 9 : 15);
        EXPECT_EQ(it.ltone, (pmr ? datItem::LTone{1, 0, 1, 2} : datItem::LTone{}));
        EXPECT_EQ(it.rptCode, pmr ? 0x15 : 0);
        EXPECT_EQ(it.stnCode, pmr ? 0x22 : 0);
        EXPECT_EQ(it.idCode, pmr ? 0x33 : 0);
        EXPECT_EQ(it.twoToneCode, pmr ? 0 : 0x22);
        EXPECT_EQ(it.rxCodeBits, pmr ? 0xA5 : 0x297);

        // Packing the same record into a blank image gives the bytes the record carries.
        Image blank;
        // Rebinds the loaded item to an empty image and stores it as channel kChannel, so the
        // bytes written show which bits each kind owns.
        it.SetImage(blank.e);
        it.StoreItem(0, kChannel);
        std::vector<uint8_t> expected(kChannelBytes, kChannelBytes + 32);
        // On re-store, PMR drops byte 31; LMR drops bit 0 of byte 22, bytes 26, 27 and 29, and bit
        // 7 of byte 28. Those bits are not fields of that kind, so they stay zero.
        if (pmr) expected[31] = 0;
        if (!pmr) {
            expected[22] &= 0xFE;
            expected[26] = expected[27] = expected[29] = 0;
            expected[28] &= 0x7F;
        }
        EXPECT_EQ(blank.Get(kChannelAt, 32), expected);
    }
}

// Bytes 8..15 follow the in-use flag and inhibit rather than the frequencies as set. Unused, both
// frequencies store as zero. In use, 900 MHz is limited and -5 stores as zero. Bit 5 of byte 20 is
// set only when the name is not all spaces.
TEST(datItem, ChannelStoreNormalisesFrequenciesAndNameFlag) {
    struct Case {
        const char* what;
        uint8_t flags;
        int32_t rx, tx;
        const char* name;
        std::vector<uint8_t> bytes8to15;
        uint8_t byte20;
    } cases[] = {
        {"not in use", 0, 146520000, 146520000, "        ", {0x80, 0, 0, 0, 0x00, 0, 0, 0}, 0x00},
        {"limited", 1, 900000000, -5, "       X", {0xAF, 0xAF, 0x07, 0xCE, 0x00, 0, 0, 0}, 0x20},
    };
    for (const auto& c : cases) {
        Image im;
        datItem it(im.e);
        it.LoadItem(kItemPmrChannel, 7);
        it.flags = c.flags;
        it.inhibit = 1;
        it.rxFreq = c.rx;
        it.txFreq = c.tx;
        it.name = Name(c.name);
        it.StoreItem(0, 7);
        EXPECT_EQ(im.Get(1210 + 32 * 7 + 8, 8), c.bytes8to15) << c.what;
        EXPECT_EQ(im.e.GetByte(1210 + 32 * 7 + 20), c.byte20) << c.what;
    }
}

TEST(datItem, ChannelNotInUseCommitsWithBothFrequenciesZero) {
    Image im;
    im.Put(1210 + 32 * 3 + 8, {0x00, 0, 0, 0, 0x88, 0xB3, 0xE9, 0xC8});
    datItem it(im.e);
    it.LoadItem(kItemLmrChannel, 3);
    EXPECT_FALSE(it.InUse());
    // The record is not in use, so commit writes both frequencies as zero and discards the
    // transmit bytes already in the image.
    it.CommitItem();
    EXPECT_EQ(im.Get(1210 + 32 * 3 + 8, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0x80, 0, 0, 0}));
}

TEST(datItem, ChannelToneKeepsBitsFourToOne) {
    Image im;
    im.Put(kChannelAt + 16, {0x1E, 0x05, 0x9E, 0x00});
    datItem it(im.e);
    it.LoadItem(kItemLmrChannel, kChannel);
    it.rxTone = {1, 1, 0, ToneSetting::kIndexDtcs, 0754};
    it.txTone = {1, 0, 0, 7, 0};
    it.CommitItem();
    // Bits 4..1 of each tone's high byte come from the image: the old 0x1E survives inside 0x5F,
    // and 0x9E leaves 0x1E.
    EXPECT_EQ(im.Get(kChannelAt + 16, 4), (std::vector<uint8_t>{0x5F, 0xEC, 0x1E, 0x07}));
}

TEST(datItem, NewChannelRowIsNeverLoadedNorStored) {
    Image im;
    im.e.Fill(0x5A);
    for (int kind : {kItemLmrChannel, kItemPmrChannel}) {
        datItem it(im.e);
        // Channel 128 is a new row: it loads as an empty, unused record, and neither CommitItem
        // nor StoreItem with number -1 writes anything, so the 0x5A fill survives byte for byte.
        it.LoadItem(kind, 128);
        EXPECT_FALSE(it.InUse());
        EXPECT_EQ(it.rxFreq, 0);
        EXPECT_EQ(it.name, (std::array<uint8_t, 8>{}));
        it.flags = datItem::kInUse;
        it.rxFreq = 146520000;
        it.attr = datItem::kAttrRefA;
        it.CommitItem();
        it.StoreItem(kind, -1);
        for (int32_t a = 0; a < im.e.GetSize(); ++a) ASSERT_EQ(im.e.GetByte(a), 0x5A) << a;
    }
}

// Attributes come from the references stored at 328..330 in the order C, A, B, the enable bits at
// 790, 816 and 338, and the bank of the channel. The counts at 400 are big-endian words, and 0x40
// at 326 marks bank 1.
TEST(datItem, ChannelAttributesFromReferencesAndBank) {
    // Banks: 0 holds channels 0..9, 1 (trunking) 10..19.
    struct Case {
        uint8_t refA, refB, refC;
        bool enA, enB, enC;
        int32_t channel;
        uint8_t attr;
    } cases[] = {
        {4, 4, 4, true, true, true, 4, 0x15},   {4, 4, 4, false, false, false, 4, 0x2A},
        {4, 9, 12, true, true, true, 12, 0x50}, {4, 9, 12, true, false, true, 9, 0x08},
        {4, 9, 12, true, true, true, 30, 0x00},  // in no bank
    };
    for (const auto& c : cases) {
        Image im;
        im.Put(400, {0, 10, 0, 10});
        im.Put(326, {0x40});
        im.Put(328, {c.refC, c.refA, c.refB});
        im.Put(790, {uint8_t(c.enA ? 0x10 : 0)});
        im.Put(816, {uint8_t(c.enB ? 0x10 : 0)});
        im.Put(338, {uint8_t(c.enC ? 0x20 : 0)});
        datItem it(im.e);
        it.LoadItem(kItemPmrChannel, c.channel);
        EXPECT_EQ(it.attr, c.attr) << c.channel;
    }
}

TEST(datItem, ChannelAttributesWrittenBack) {
    Image im;
    im.Put(400, {0, 10, 0, 10});
    im.Put(328, {1, 2, 3});
    im.Put(790, {0x10});
    im.Put(816, {0x10});
    im.Put(338, {0x20});
    datItem it(im.e);
    it.LoadItem(kItemLmrChannel, 11);
    it.attr = datItem::kAttrRefA | datItem::kAttrOffB | datItem::kAttrRefC | datItem::kAttrTrunking;
    // RefA and RefC move references A and C to channel 11 (stored C, A, B as 11, 11, 3) and keep
    // their enables. OffB clears B's enable at 816 but leaves B at 3. The trunking bit sets 0x40
    // at 326 for bank 1, which holds channel 11.
    it.CommitItem();
    EXPECT_EQ(im.Get(328, 3), (std::vector<uint8_t>{11, 11, 3}));
    EXPECT_EQ(im.e.GetByte(790), 0x10);
    EXPECT_EQ(im.e.GetByte(816), 0x00);
    EXPECT_EQ(im.e.GetByte(338), 0x20);
    EXPECT_EQ(im.e.GetByte(326), 0x40);
    EXPECT_EQ(it.attr, datItem::kAttrRefA | datItem::kAttrOffB | datItem::kAttrRefC | datItem::kAttrTrunking);
}

TEST(datItem, ScanListAndChannelMembership) {
    Image im;
    // Scan lists are 26-byte records from 740: the name, then the channel bitmap from byte 8
    // (index 15 at byte 23), then byte 24, where 0x93 gives mode 3 and display text 1.
    const int32_t list2 = 740 + 26 * 2;
    im.Put(list2, {'L', 'O', 'C', 'A', 'L', ' ', ' ', ' ', 0x80, 0x40});
    im.Put(list2 + 23, {0x01, 0x93});
    datItem list(im.e);
    list.LoadItem(kItemScanList, 2);
    EXPECT_EQ(list.name, Name("LOCAL   "));
    EXPECT_EQ(list.scanBitmap[0], 0x80);
    EXPECT_EQ(list.scanBitmap[1], 0x40);
    EXPECT_EQ(list.scanBitmap[15], 0x01);
    EXPECT_EQ(list.scanMode, 3);
    EXPECT_EQ(list.dispText, 1);

    datItem ch(im.e);
    ch.LoadItem(kItemLmrChannel, 9);
    EXPECT_EQ(ch.scan, 0x40);
    // Writing 0xA0 moves channel 9 from list 2 into lists 1 and 3, so in this byte list 1 is 0x80,
    // list 2 is 0x40 and list 3 is 0x20.
    ch.scan = 0xA0;
    ch.CommitItem();
    EXPECT_EQ(im.e.GetByte(740 + 26 + 8 + 1), 0x40);
    EXPECT_EQ(im.e.GetByte(list2 + 8 + 1), 0x00);
    EXPECT_EQ(im.e.GetByte(740 + 26 * 3 + 8 + 1), 0x40);

    list.LoadItem(kItemScanList, 2);
    list.scanMode = 0;
    list.dispText = 0;
    list.CommitItem();
    EXPECT_EQ(im.e.GetByte(list2 + 24), 0x10);  // bit 4 is reference B's enable
}

TEST(datItem, DtmfMemoryDigitsAsNibbles) {
    Image im;
    // DTMF memories are 21-byte records from 1000: the name, 24 digits packed two per byte with
    // the high nibble first in bytes 8..19, and the count at byte 20.
    const int32_t at = 1000 + 21 * 6;
    im.Put(at, {'F', 'I', 'R', 'E', ' ', ' ', ' ', ' ', 0x12, 0xEF, 0xA0});
    im.Put(at + 19, {0x0B, 5});
    datItem it(im.e);
    it.LoadItem(kItemDtmf, 6);
    EXPECT_EQ(it.name, Name("FIRE    "));
    EXPECT_EQ(it.dtmfCount, 5);
    const uint8_t digits[24] = {1, 2, 14, 15, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11};
    for (size_t k = 0; k < 24; ++k) EXPECT_EQ(it.dtmfDigits[k], digits[k]) << k;
    it.dtmfDigits[5] = 9;
    it.dtmfCount = 6;
    // Digit 5 is the low nibble of byte 10, so 0xA0 becomes 0xA9, and the count writes 6.
    it.CommitItem();
    EXPECT_EQ(im.Get(at + 8, 13), (std::vector<uint8_t>{0x12, 0xEF, 0xA9, 0, 0, 0, 0, 0, 0, 0, 0, 0x0B, 6}));
}

TEST(datItem, FiveToneCodes) {
    Image im;
    // 5-tone RX records are 17 bytes from 5754: 4 code bytes, the name, plusMask, abc, then three
    // option bytes unpacked into CodeOptions.
    const int32_t rx = 5754 + 17 * 2;
    im.Put(rx, {0x12, 0x34, 0x5F, 0xFF, 'B', 'A', 'S', 'E', ' ', ' ', ' ', ' ', 0x40, 17, 0xB5, 0xF3, 0x89});
    datItem r(im.e);
    r.LoadItem(kItem5ToneRx, 2);
    EXPECT_EQ(r.code, (std::array<uint8_t, 4>{0x12, 0x34, 0x5F, 0xFF}));
    EXPECT_EQ(r.name, Name("BASE    "));
    EXPECT_EQ(r.plusMask, 0x40);
    EXPECT_EQ(r.abc, 17);
    EXPECT_EQ(r.codeOpt, (datItem::CodeOptions{2, 3, 5, 1, 1, 1, 2, 3, 1, 0, 9}));

    // 5-tone TX records are 14 bytes from 5306: the name, 4 code bytes, then two option bytes;
    // 0xA9 yields inputDigits 0xA8.
    const int32_t tx = 5306 + 14 * 3;
    im.Put(tx, {'U', 'N', 'I', 'T', '1', ' ', ' ', ' ', 0x98, 0x76, 0xFF, 0xFF, 0xA9, 0x8F});
    datItem t(im.e);
    t.LoadItem(kItem5ToneTx, 3);
    EXPECT_EQ(t.name, Name("UNIT1   "));
    EXPECT_EQ(t.code, (std::array<uint8_t, 4>{0x98, 0x76, 0xFF, 0xFF}));
    EXPECT_EQ(t.inputDigits, 0xA8);
    EXPECT_EQ(t.update, 1);
    EXPECT_EQ(t.abcDec, 1);
    EXPECT_EQ(t.abcAud, 0);
    EXPECT_EQ(t.sel, 1);  // stored inverted
    t.sel = 0;
    t.CommitItem();
    // sel reads 1 while bit 4 of byte 13 (0x8F) is clear; writing 0 sets that bit, giving 0x9F.
    EXPECT_EQ(im.e.GetByte(tx + 13), 0x9F);
}

TEST(datItem, TwoToneCodeWordsOutsideItsRecord) {
    Image im;
    const int32_t n = 3;
    // A 2-tone code shares the RX code record at 5754 + 17n and reads three other tables: four
    // big-endian words at 504 + 8n (1000, 1024, 1500, 1536), two periods at 610 + 2n, and at 5292
    // + 14n + 8 the TX words 0x2EE0 = 12000 and 0x1F40 = 8000, followed by a byte (0xA7) that
    // gives code type 7.
    im.Put(5754 + 17 * n, {0x07, 0, 0, 0, 'T', 'W', 'O', ' ', ' ', ' ', ' ', ' ', 0x55, 0x01, 0xF5, 0xFB, 0xFF});
    im.Put(504 + 8 * n, {0x03, 0xE8, 0x04, 0x00, 0x05, 0xDC, 0x06, 0x00});
    im.Put(610 + 2 * n, {25, 40});
    im.Put(5292 + 14 * n + 8, {0x2E, 0xE0, 0x1F, 0x40, 0xA7});
    datItem it(im.e);
    it.LoadItem(kItem2ToneCode, n);
    EXPECT_EQ(it.groupCall, 7);
    EXPECT_EQ(it.name, Name("TWO     "));
    EXPECT_EQ(it.ans, 1);
    EXPECT_EQ(it.codeOpt, (datItem::CodeOptions{0, 3, 5, 1, 0, 1, 3, 3, 0, 0, 0}));
    EXPECT_EQ(it.rxFreq1st, (std::array<uint16_t, 2>{1000, 1024}));
    EXPECT_EQ(it.rxFreq2nd, (std::array<uint16_t, 2>{1500, 1536}));
    EXPECT_EQ(it.period1st, 25);
    EXPECT_EQ(it.period2nd, 40);
    EXPECT_EQ(it.txFreq1st, 12000);
    EXPECT_EQ(it.txFreq2nd, 8000);
    EXPECT_EQ(it.codeType, 7);
}

TEST(datItem, SmallKinds) {
    Image im;
    // Custom characters are big-endian 2-byte patterns from 480; CTone pairs are 4 bytes from 704,
    // packed like channel tones.
    im.Put(480 + 2 * 15, {0xC3, 0x3C});
    im.Put(704 + 4 * 8, {0x00, 0x0C, 0x61, 0x13});
    // User tones: an encode word from 512 (0x2710 = 10000) and decode words from 540 (4000 and
    // 4500); bank names are 8 bytes from 640. One datItem is reloaded for each kind.
    im.Put(512 + 2 * 13, {0x27, 0x10});
    im.Put(540 + 4 * 13, {0x0F, 0xA0, 0x11, 0x94});
    im.Put(640, {'B', 'A', 'N', 'K', ' ', 'O', 'N', 'E'});
    datItem it(im.e);
    it.LoadItem(kItemCustomChar, 15);
    EXPECT_EQ(it.pattern, 0xC33C);
    it.LoadItem(kItemCTone, 8);
    EXPECT_EQ(it.rxTone, (ToneSetting{1, 0, 0, 12, 0}));
    EXPECT_EQ(it.txTone, (ToneSetting{1, 1, 1, ToneSetting::kIndexDtcs, 0423}));
    it.LoadItem(kItemUserTone, 13);
    EXPECT_EQ(it.encodeFreq, 10000);
    EXPECT_EQ(it.decodeLow, 4000);
    EXPECT_EQ(it.decodeHigh, 4500);
    it.LoadItem(kItemBankOp, 0);
    EXPECT_EQ(it.name, Name("BANK ONE"));
}

}  // namespace
