/*
 * Runs imagerules::PrepareImage and PrepareImageForWrite on cmcEeprom images and checks which
 * bytes come back from the blank template, which keep the user's edits and which are recomputed.
 * The Images fixture builds the template with model::MakeBlankImage and copies it into the working
 * image. A test edits that copy, prepares it, and compares bytes with the template or with fixed
 * values. Channel records go through datItem LoadItem and StoreItem, so the tests use the same
 * packing as the item code. Bank counts are 16-bit words read and written with imagebits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "radclone/core/MemoryMap.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/model/ImageBits.h"
#include "radclone/model/ImageRules.h"
#include "radclone/model/datItem.h"

using namespace memmap;

namespace {

// Pairs a working image with the blank template it was copied from; pmr chooses both the template
// that is built and the channel item kind.
struct Images {
    // The template must be filled before Assign, so every test starts from an image byte-for-byte
    // equal to its template.
    explicit Images(bool pmr) : pmr(pmr) {
        model::MakeBlankImage(tmpl, pmr);
        image.Assign(tmpl);
    }
    // Always passes the fixture's own template and model type, so a case can only vary the image
    // bytes.
    void Prepare() { imagerules::PrepareImage(image, tmpl, pmr); }
    // Loads channel n first so that fields not set here keep the image's bytes, then marks it in
    // use and stores it under the same kind and number.
    void SetChannel(int32_t n, int32_t rx, int32_t tx, uint8_t inhibit = 0) {
        datItem ch(image);
        ch.LoadItem(Kind(), n);
        ch.flags |= datItem::kInUse;
        ch.rxFreq = rx;
        ch.txFreq = tx;
        ch.inhibit = inhibit;
        ch.StoreItem(Kind(), n);
    }
    int Kind() const { return pmr ? kItemPmrChannel : kItemLmrChannel; }
    // Takes the vector by value so resize can pad missing banks with 0 and drop extra entries;
    // bank b's word sits at kBankCounts + 2 * b, so bank 3 is at kBankCounts + 6.
    void SetCounts(std::vector<uint16_t> counts) {
        counts.resize(kBanks);
        for (int b = 0; b < kBanks; ++b) imagebits::SetWord(image, kBankCounts + 2 * b, counts[static_cast<size_t>(b)]);
    }
    // Always reads all kBanks words, so a comparison sees the whole table even when SetCounts was
    // given fewer entries.
    std::vector<uint16_t> Counts() const {
        std::vector<uint16_t> c;
        for (int b = 0; b < kBanks; ++b) c.push_back(imagebits::Word(image, kBankCounts + 2 * b));
        return c;
    }
    bool pmr;
    cmcEeprom tmpl, image;
};

}  // namespace

TEST(ImageRulesTest, BankCountsPastTheChannelsAreCleared) {
    struct Case {
        std::vector<uint16_t> stored, saved;
    };
    // Traced cases: {60, 60, 8} is kept whole, while in {100, 50} the second count runs past the
    // channels and becomes 0. A lone 129 in the last bank is cleared. Each 0xFFFF becomes 0 while
    // the 5 and 3 around it stay, and an empty list saves eight zeros.
    const Case cases[] = {
        {{100, 50}, {100, 0, 0, 0, 0, 0, 0, 0}},
        {{60, 60, 8}, {60, 60, 8, 0, 0, 0, 0, 0}},
        {{}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0, 129}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{0xFFFF, 5, 0xFFFF, 3}, {0, 5, 0, 3, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh LMR fixture for each case, so no case sees another's counts.
        Images im(false);
        im.SetCounts(c.stored);
        im.Prepare();
        EXPECT_EQ(im.Counts(), c.saved);
    }
}

// After the signature, map-valid byte, identity, factory data, firmware block and both revision
// bytes are overwritten, preparation brings all of them back, and the data revision reads 1.
TEST(ImageRulesTest, FactoryFieldsAndDataRevisionComeBack) {
    for (bool pmr : {false, true}) {
        Images im(pmr);
        im.image.SetBlock(kSignature, reinterpret_cast<const uint8_t*>("VEXA Ixc"), kSignatureLength);
        im.image.SetByte(kMapValid, 0);
        im.image.SetByte(kIdentity + 3, 0x55);
        im.image.SetByte(kFactoryData + 1, 0x55);
        im.image.SetByte(kFirmwareBlockFirst + 4, 0x55);
        im.image.SetByte(kDataRevision, 7);
        im.image.SetByte(kDataRevisionMinor, 9);
        im.Prepare();
        // The expected image is a prepared copy of the template, so only the restored fields are
        // under test and not the changes preparation makes to a blank image anyway.
        cmcEeprom expected;
        expected.Assign(im.tmpl);
        imagerules::PrepareImage(expected, im.tmpl, pmr);  // the blank's keys are Monitor: their flags follow
        EXPECT_TRUE(im.image.Equals(expected)) << "pmr " << pmr;
        EXPECT_EQ(im.image.GetByte(kDataRevision), 1);
    }
}

// Template fields a sheet cannot edit in the model type come back; values a cell edits stay.
TEST(ImageRulesTest, TemplateFieldsAgainstTheUsersValues) {
    // Each row names bits that are flipped in the image; when the model type's flag is false, the
    // template's byte is expected back after preparation.
    struct Case {
        const char* what;
        int32_t address;
        uint8_t mask;
        bool lmrKeeps, pmrKeeps;  // the image's value stays
    };
    const Case cases[] = {
        {"scrambler bit 2", kScrambler, 0x04, false, false},
        {"model type and bit 5", kOptions337, 0x30, false, false},
        {"MR code", kOptions337, 0x03, true, true},
        {"automatic channel call (PMR only)", kOptions338, 0x02, false, true},
        {"5-tone PTT call", kOptions339, 0x40, false, true},
        {"0x0153 bit 0", kOptions339, 0x01, false, false},
        {"0x0155 bits", kOptions341, 0x5B, false, false},
        {"0x0157 bit 4", kOptions343, 0x10, false, false},
        {"bank trunking flags", kBankTrunking, 0xFF, true, true},
        {"5-tone lead-out delay", kTimerLeadOutDelay, 0xFF, false, true},
        {"2-tone group timer", kTimerGroup, 0xFF, true, false},
        {"inactivity timer", kTimerInactive, 0xFF, true, true},
        {"user tone / 2-tone RX words", kUserToneEncode + 6, 0xFF, true, true},
        {"user tone decode / 2-tone RX words", kUserToneDecode + 9, 0xFF, true, true},
        {"0x0254", kFactory0254, 0xFF, false, false},
        {"0x0255", kFactory0254 + 1, 0xFF, false, false},
        {"DTMF memory digits", kDtmf + kDtmfSize * 5 + kDtmfDigits + 2, 0xFF, true, true},
        {"DTMF digit count", kDtmf + kDtmfSize * 7 + kDtmfDigitCount, 0x07, true, true},
        {"0x0490", kReserved0490 + 41, 0xFF, false, false},
        {"scan mode, display text, reference enable", kScanLists + kScanListSize * 1 + kScanMode, 0x9F, true, true},
        {"scan mode byte bits 6 and 5", kScanLists + kScanListSize * 9 + kScanMode, 0x60, false, false},
        {"0x011E bits 7..5", kSetModeDisplay, 0xE0, false, false},
        {"0x011F bit 7", kSetModePower, 0x80, false, false},
        {"channel 90 byte 21 bit 2", kChannels + kChannelSize * 90 + 21, 0x04, false, false},
        {"channel 90 compander", kChannels + kChannelSize * 90 + 23, 0x10, true, true},
        {"channel 90 name bytes the radio does not show", kChannels + kChannelSize * 90 + 1, 0x01, false, false},
        {"channel 90 name bytes the radio shows", kChannels + kChannelSize * 90 + 3, 0x01, true, true},
        {"channel 3 Dup and DupEna", kChannels + kChannelSize * 3 + 20, 0xC0, true, true},
        {"channel 3 byte 27", kChannels + kChannelSize * 3 + 27, 0x85, false, true},
        {"channel 3 LMR byte 26", kChannels + kChannelSize * 3 + 26, 0xC3, false, true},
        {"5-tone TX code 4 byte 13 bit 0", kTxCodes + kTxCodeSize * 4 + 13, 0x01, true, false},
        {"code record 2 byte 14 bit 3", kRxCodes + kRxCodeSize * 2 + 14, 0x08, false, false},
        {"code record 2 beep", kRxCodes + kRxCodeSize * 2 + 14, 0x07, true, true},
    };
    for (bool pmr : {false, true}) {
        for (const Case& c : cases) {
            Images im(pmr);
            // Channel 3 is in use in every case, while channel 90 stays unused as in the blank, so
            // the two groups of channel rows test both states.
            im.SetChannel(3, 146'520'000, 146'520'000);
            // XOR flips exactly the masked bits, so the edited byte differs from the template in
            // those bits whatever the template holds.
            im.image.SetByte(c.address, static_cast<uint8_t>(im.image.GetByte(c.address) ^ c.mask));
            const uint8_t edited = im.image.GetByte(c.address);
            im.Prepare();
            const bool keeps = pmr ? c.pmrKeeps : c.lmrKeeps;
            // The whole byte is compared; bits outside the mask were never touched, so they match
            // the template either way.
            EXPECT_EQ(im.image.GetByte(c.address), keeps ? edited : im.tmpl.GetByte(c.address))
                << c.what << (pmr ? " (PMR)" : " (LMR)");
        }
    }
}

TEST(ImageRulesTest, PowerOnSelectionsFollowTheData) {
    Images im(true);
    // These counts add up to 128: bank 0 is channels 0..3, bank 1 is empty, bank 2 is 4..9, bank 3
    // is empty and bank 4 is 10..127.
    im.SetCounts({4, 0, 6, 0, 118});
    im.SetChannel(2, 446'006'250, 446'006'250, 1);  // inhibited
    im.SetChannel(3, 446'006'250, 446'006'250);
    im.SetChannel(5, 446'006'250, 446'006'250, 1);  // bank 2, inhibited only
    // Only scan list 4 gets a mode byte and only DTMF memory 6 gets digits, so each becomes the
    // power-on selection.
    im.image.SetByte(kScanLists + kScanListSize * 4 + kScanMode, 0x82);
    im.image.SetByte(kDtmf + kDtmfSize * 6 + kDtmfDigitCount, 3);
    im.Prepare();
    // Channel 2 comes first but is inhibited, so the power-on channel is channel 3.
    EXPECT_EQ(im.image.GetByte(kPowerOnChannel), 3);
    EXPECT_EQ(im.image.GetByte(kPowerOnScanList), 4);
    EXPECT_EQ(im.image.GetByte(kPowerOnDtmf), 6);
    // Positions count from each bank's first channel: channel 3 is position 3 of bank 0, and
    // channel 5 is position 1 of bank 2 even though it is inhibited. Banks with no channel in use
    // get 0.
    const uint8_t positions[kBanks] = {3, 0, 1, 0, 0, 0, 0, 0};
    for (int b = 0; b < kBanks; ++b) EXPECT_EQ(im.image.GetByte(kBankStartPositions + b), positions[b]) << b;

    // Nothing in use: the template's selections stay.
    Images blank(true);
    // 77 is written so that a leftover edit would show; with nothing in use, the template's byte
    // is expected instead.
    blank.image.SetByte(kPowerOnChannel, 77);
    blank.Prepare();
    EXPECT_EQ(blank.image.GetByte(kPowerOnChannel), blank.tmpl.GetByte(kPowerOnChannel));
}

// The bank walk runs before the table is repaired: a damaged table must not lead outside the channels.
TEST(ImageRulesTest, ADamagedBankTableWalksOnlyTheChannels) {
    Images im(false);
    im.SetCounts({120, 0xFFFF, 0xFFFF, 20});
    im.SetChannel(127, 146'520'000, 146'520'000);
    im.Prepare();
    // Bank 1 starts after bank 0's 120 channels, so channel 127 is position 127 - 120 = 7. The
    // walk used the damaged count but stopped at the last channel, and only then was the table cut
    // down to {120}.
    EXPECT_EQ(im.image.GetByte(kBankStartPositions + 1), 7);
    EXPECT_EQ(im.Counts(), (std::vector<uint16_t>{120, 0, 0, 0, 0, 0, 0, 0}));
}

// Recomputes bytes derived from other settings: bits 6 and 5 of kDerivedFlags0154, bit 0 of
// kDerivedFlags0152, and the key option bits. The bytes 0x07 and 0xE9 written into the comments
// come back as spaces.
TEST(ImageRulesTest, DerivedFlags) {
    Images im(false);
    im.image.SetBlock(kOpeningText, reinterpret_cast<const uint8_t*>("   HI   "), kOpeningTextLength);
    // Clears every key from kConvKeys through kTrunkExtPtt first, so only the two keys set below
    // feed the derived bits.
    for (int32_t k = kConvKeys; k <= kTrunkExtPtt; ++k) im.image.SetByte(k, kKeyNone);
    im.image.SetByte(kConvExtPtt, 7);    // Reset: no option
    im.image.SetByte(kConvKeys + 2, 4);  // Talk around: the pair 1/4
    // 0xE0 goes in and 0x44 comes out, so preparation sets bits as well as clearing them; it does
    // not simply mask the byte.
    im.image.SetByte(kKeyOptions, 0xE0);
    im.image.SetByte(kComment1 + 3, 0x07);
    im.image.SetByte(kComment2 + 15, 0xE9);
    im.Prepare();
    EXPECT_EQ(im.image.GetByte(kDerivedFlags0154) & 0x60, 0x60);
    EXPECT_EQ(im.image.GetByte(kDerivedFlags0152) & 0x01, 0x01);
    EXPECT_EQ(im.image.GetByte(kKeyOptions), 0x44);  // 4 pairs with 1: bits 2 and 6 stay
    EXPECT_EQ(im.image.GetByte(kComment1 + 3), ' ');
    EXPECT_EQ(im.image.GetByte(kComment2 + 15), ' ');

    // The second run changes both the foot-switch option and the opening text to all spaces, and
    // together they clear bits 6 and 5; the image has already been prepared once.
    im.image.SetByte(kOptions343, 0x02);  // the external PTT is a foot switch
    im.image.SetBlock(kOpeningText, reinterpret_cast<const uint8_t*>("        "), kOpeningTextLength);
    im.Prepare();
    EXPECT_EQ(im.image.GetByte(kDerivedFlags0154) & 0x60, 0x00);
}

// Channel 0 has a receive frequency off both rasters. It is replaced only when write preparation
// applies. Outside maker mode the identity decides: an empty one or all zeros replaces, while
// kModelNoWritePreparation declines whatever kFactoryFlags holds. In maker mode bit 0 of
// kFactoryFlags decides and the identity is ignored.
TEST(ImageRulesTest, OffRasterChannelsAreBlankInTheWrittenCopyOnly) {
    struct Case {
        const char* what;
        bool maker;
        uint8_t factoryFlags;
        std::vector<uint8_t> identity;
        bool replaced;
    };
    // A 52-byte identity that is all zero except its model byte.
    std::vector<uint8_t> noPreparation(52, 0);
    noPreparation[identity::kModel] = identity::kModelNoWritePreparation;
    const Case cases[] = {
        {"before a connection", false, 0, {}, true},
        {"radio asks for it", false, 0x01, std::vector<uint8_t>(52, 0), true},
        {"radio declines it", false, 0, noPreparation, false},
        {"maker mode, image asks for it", true, 0, noPreparation, true},
        {"maker mode, image declines it", true, 0x01, {}, false},
    };
    for (const Case& c : cases) {
        Images im(false);
        im.SetChannel(0, 146'012'345, 146'000'000);  // receive frequency off both rasters
        im.SetChannel(1, 146'006'250, 146'005'000);
        im.SetChannel(2, 146'000'000, 0);
        datItem before(im.image);
        before.LoadItem(kItemLmrChannel, 0);
        // Bank attributes are set on channel 0 first to show that replacing its frequencies leaves
        // them as they were.
        const uint8_t attr = datItem::kAttrRefA | datItem::kAttrOffB | datItem::kAttrOffC;
        before.attr = attr;
        before.StoreItem(kItemLmrChannel, 0);
        im.image.SetByte(kFactoryFlags, c.factoryFlags);
        cmcEeprom edited;
        // Copy taken before the call; both branches compare against it.
        edited.Assign(im.image);
        imagerules::PrepareImageForWrite(im.image, im.tmpl, false, c.maker, c.identity);
        datItem ch(im.image);
        ch.LoadItem(kItemLmrChannel, 0);
        EXPECT_EQ(ch.InUse(), !c.replaced) << c.what;
        EXPECT_EQ(ch.attr, attr) << c.what;
        if (c.replaced) {
            EXPECT_EQ(ch.rxFreq, 0) << c.what;
            cmcEeprom expected;
            expected.Assign(edited);
            // Expected image: the edited copy with only channel 0's 8 frequency bytes from
            // kChannels + kChannelRx taken from the template, so channels 1 and 2 must be
            // unchanged.
            expected.SetBlock(kChannels + kChannelRx, im.tmpl.Buffer() + kChannels + kChannelRx, 8);
            EXPECT_TRUE(im.image.Equals(expected)) << c.what;
        } else {
            EXPECT_TRUE(im.image.Equals(edited)) << c.what;
        }
    }
}
