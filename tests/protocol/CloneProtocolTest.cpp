/*
 * Tests the clone wire format. It builds command, data, speed-switch and end frames as exact byte
 * sequences, checks the hex data text with its checksum, and splits a byte stream into frames with
 * FrameCollector. It also checks info, end and write-verdict answers, walks address ranges in
 * 16-byte aligned blocks, and compares a bitmap of received addresses with the one the range list
 * expects.
 */
#include <gtest/gtest.h>

#include "protocol/CloneProtocol.h"
#include "radclone/core/ModelConstants.h"

using namespace clonewire;

namespace {

// Turns text into its raw bytes, for frames that carry ASCII.
Bytes Ascii(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(CloneFrames, CommandAndSpeedFramesHaveTheirBytes) {
    // With a last argument of 2 the frame starts with four FE bytes, with 0 only two. After the
    // preamble come the command byte, the two model bytes, the two sub bytes and the FD
    // terminator.
    EXPECT_EQ(CommandFrame(kInfoRequest, 0x2637, 0, 2),
              (Bytes{0xFE, 0xFE, 0xFE, 0xFE, 0xEE, 0xEF, 0xE0, 0x26, 0x37, 0x00, 0x00, 0xFD}));
    EXPECT_EQ(CommandFrame(kReadStart, 0x2637, 0x0100, 0),
              (Bytes{0xFE, 0xFE, 0xEE, 0xEF, 0xE2, 0x26, 0x37, 0x01, 0x00, 0xFD}));

    struct Case {
        bool high;
        const char* settings;
        uint8_t value0, value1;
    } cases[] = {{true, "9600,N,8,1", 0x30, 0x46}, {false, "38400,N,8,1", 0x33, 0x46}};
    // Each speed-switch text holds two parts: the port settings to change to, then the bytes to
    // send. Taking a third part fails.
    for (const Case& c : cases) {
        std::string text = SpeedSwitchText(c.high, 0x2637);
        PreCommandPart part;
        ASSERT_TRUE(TakePreCommandPart(text, part));
        EXPECT_TRUE(part.isSettings);
        EXPECT_EQ(part.settings, c.settings);
        ASSERT_TRUE(TakePreCommandPart(text, part));
        EXPECT_FALSE(part.isSettings);
        // The bytes part is 20 FE bytes followed by an E8 command frame.
        Bytes expected(20, 0xFE);
        expected = Concat(expected, {0xEE, 0xEF, 0xE8, 0x26, 0x37, 0x00, 0x00, 0x01, c.value0, c.value1, 0xFD});
        EXPECT_EQ(part.bytes, expected);
        EXPECT_FALSE(TakePreCommandPart(text, part));
        EXPECT_EQ(PortSettings(c.high), c.high ? "38400,N,8,1" : "9600,N,8,1");
    }
    // The high-speed flag quadruples the command preamble from 12 to 48 and gives data frames 12
    // preamble bytes instead of none.
    EXPECT_EQ(CommandPreamble(false), 12);
    EXPECT_EQ(CommandPreamble(true), 48);
    EXPECT_EQ(DataPreamble(false), 0);
    EXPECT_EQ(DataPreamble(true), 12);
}

TEST(CloneFrames, DataAndEndFrames) {
    uint8_t zeros[16] = {};
    // Text is four hex digits of address, two of count, the data, then a checksum. For 16 zero
    // bytes that is 0x100 minus 0x10 (the count), giving F0.
    EXPECT_EQ(DataText(0, zeros, 16), "000010" + std::string(32, '0') + "F0");
    uint8_t data[3] = {0xAB, 0x01, 0xFF};
    // The checksum here is 0x1D+0xF0+0x03+0xAB+0x01+0xFF = 0x2BB, low byte BB, and 0x100-0xBB =
    // 0x45.
    EXPECT_EQ(DataText(0x1DF0, data, 3), "1DF003AB01FF" + std::string("45"));
    Bytes frame = DataFrame(0x1DF0, data, 3, 12);
    // A preamble of 12 adds 12 FE bytes ahead of the two FE bytes every frame starts with, before
    // the E4 command.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 17), Concat(Bytes(12, 0xFE), {0xFE, 0xFE, 0xEE, 0xEF, 0xE4}));
    EXPECT_EQ(frame.back(), 0xFD);

    EXPECT_EQ(EndFrame(466, true), Concat(Concat({0xFE, 0xFE, 0xEE, 0xEF, 0xE5}, Ascii("Vexa Inc.D2")), {0xFD}));
    // 5 header bytes, 9 text characters and FD: without the flag, the two characters after the
    // name are left out.
    EXPECT_EQ(EndFrame(3, false).size(), 5u + 9u + 1u);
}

TEST(CloneFrames, DataTextAcceptance) {
    std::string good16 = "000010" + std::string(32, '0') + "F0";
    uint8_t one[1] = {0x42};
    std::string single = DataText(0x0100, one, 1);
    std::string badSum = good16.substr(0, good16.size() - 2) + "F1";
    // Each case gives a text and whether DecodeDataText must accept it.
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {good16, true},
        {good16 + "0", true},  // length mod 4 = 1: the lone digit is not decoded
        {good16 + "G", false},
        {single, false},  // 10 characters
        {badSum, false},
        {"000010" + std::string(30, '0') + "F0", false},  // shorter than its count
        {"00001" + std::string(33, '0') + "f0", false},   // lower case
        {"0000", false},
        {"", false},
    };
    // Each text is decoded on its own, into a fresh block.
    for (const Case& c : cases) {
        DataBlock block;
        EXPECT_EQ(DecodeDataText(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), block), c.ok)
            << c.text;
    }
    DataBlock block;
    // Round trip: the encoded block's address and data come back unchanged.
    std::string text = DataText(0x1230, std::vector<uint8_t>{1, 2, 3, 4}.data(), 4);
    ASSERT_TRUE(DecodeDataText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), block));
    EXPECT_EQ(block.address, 0x1230);
    EXPECT_EQ(block.data, (Bytes{1, 2, 3, 4}));
}

TEST(CloneFrames, CollectorYieldsFramesWithOneLeadingPreamble) {
    FrameCollector c(kDataOverflow);
    // Bytes before the first FE are dropped, an FD ends a frame, and a run of FE bytes leaves a
    // single FE at the frame's start. Bytes after an FD and before the next FE are dropped too.
    Bytes stream = {0x00, 0x41, 0xFD, 0xFE, 0xFE, 0xFE, 0xFE, 0xEF, 0xEE, 0xE6, 0x00, 0xFD, 0x17, 0xFE, 0xEF, 0xFD};
    std::vector<Bytes> frames;
    for (uint8_t b : stream) {
        if (c.Feed(b) == FrameCollector::Event::Frame) frames.push_back(c.Frame());
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Bytes{0xFE, 0xEF, 0xEE, 0xE6, 0x00}));
    EXPECT_EQ(frames[1], (Bytes{0xFE, 0xEF}));

    FrameCollector limited(kAnswerOverflow);
    limited.Feed(0xFE);
    FrameCollector::Event last = FrameCollector::Event::None;
    int fed = 1;
    while (last == FrameCollector::Event::None) {
        last = limited.Feed(0x30);
        ++fed;
    }
    EXPECT_EQ(last, FrameCollector::Event::Overflow);
    // The overflow comes on the 521st byte fed, counting the leading FE.
    EXPECT_EQ(fed, 521);
    // After an overflow the collector is idle, so an FD produces no frame.
    EXPECT_EQ(limited.Feed(0xFD), FrameCollector::Event::None);  // discarded, nothing started
}

TEST(CloneFrames, AnswerChecks) {
    Bytes block(52, 0x11);
    // A valid info answer is FE EF EE E1, model 26 37, sub 01 00; any bytes after these eight form
    // the block.
    Bytes e1 = {0xFE, 0xEF, 0xEE, 0xE1, 0x26, 0x37, 0x01, 0x00};
    InfoAnswer info;
    ASSERT_TRUE(ParseInfoAnswer(Concat(e1, block), info));
    EXPECT_EQ(info.model, 0x2637);
    EXPECT_EQ(info.sub, 0x0100);
    EXPECT_EQ(info.block, block);
    EXPECT_TRUE(ParseInfoAnswer(e1, info));  // more than 7 bytes; the block checks are the manager's
    EXPECT_TRUE(info.block.empty());
    // Refused: only seven bytes, a different model byte, sub byte A0, EE and EF swapped, and
    // command E6 instead of E1.
    for (Bytes bad :
         {Bytes{0xFE, 0xEF, 0xEE, 0xE1, 0x26, 0x37, 0x00}, Bytes{0xFE, 0xEF, 0xEE, 0xE1, 0x2A, 0x37, 0, 0},
          Bytes{0xFE, 0xEF, 0xEE, 0xE1, 0x26, 0x37, 0xA0, 0}, Bytes{0xFE, 0xEE, 0xEF, 0xE1, 0x26, 0x37, 0, 0},
          Bytes{0xFE, 0xEF, 0xEE, 0xE6, 0x26, 0x37, 0, 0}}) {
        EXPECT_FALSE(ParseInfoAnswer(bad, info));
    }

    struct End {
        std::string text;
        int count;
        Result code;
    } ends[] = {{"Vexa Inc.D2", 466, kOk},        {"Vexa Inc.D1", 466, kWrongFrameCount}, {"Vexa Inc.", 466, kBadFrame},
                {"Vexa Inc.D2X", 466, kBadFrame}, {"Vexa Inc,D2", 466, kBadFrame},        {"Vexa Inc.00", 256, kOk}};
    for (const End& e : ends) {
        EXPECT_EQ(CheckEndText(reinterpret_cast<const uint8_t*>(e.text.data()), e.text.size(), e.count, true), e.code)
            << e.text;
    }

    // Only the exact answer FE EF EE E6 00 is kOk. Another verdict byte, an extra byte or another
    // command is a refusal.
    EXPECT_EQ(CheckWriteVerdict({0xFE, 0xEF, 0xEE, 0xE6, 0x00}), kOk);
    EXPECT_EQ(CheckWriteVerdict({0xFE, 0xEF, 0xEE, 0xE6, 0x01}), kWriteRefused);
    EXPECT_EQ(CheckWriteVerdict({0xFE, 0xEF, 0xEE, 0xE6, 0x00, 0x00}), kWriteRefused);
    EXPECT_EQ(CheckWriteVerdict({0xFE, 0xEF, 0xEE, 0xE1, 0x00}), kWriteRefused);
}

TEST(CloneFrames, NormalWriteListWalksInAlignedBlocks) {
    AddressRanges ranges = model::RangeTable(model::kRangeCloneWrite);
    BlockWalker walker(ranges, 16);
    std::vector<std::pair<int32_t, int>> blocks;
    int32_t a;
    int n;
    while (walker.Next(a, n)) blocks.emplace_back(a, n);
    // The write list gives 466 blocks: 464 full blocks from 0x0100 to 0x1DF0, since
    // (0x1DF0-0x0100)/16+1 = 464, then 4 bytes at 0x006C and 5 at 0x0070. The split at 0x0070
    // keeps each block within one 16-byte boundary.
    ASSERT_EQ(blocks.size(), 466u);
    EXPECT_EQ(blocks[0], std::make_pair(0x0100, 16));
    EXPECT_EQ(blocks[463], std::make_pair(0x1DF0, 16));
    EXPECT_EQ(blocks[464], std::make_pair(0x006C, 4));
    EXPECT_EQ(blocks[465], std::make_pair(0x0070, 5));
    // 464*16 + 4 + 5 = 7433 bytes.
    EXPECT_EQ(RangeBytes(ranges), 7433);

    AddressRanges ended = {{5, 4}, {0x20, 0x20}};
    BlockWalker w2(ended, 16);
    EXPECT_FALSE(w2.Next(a, n));  // a pair whose last lies below its first ends the list
}

TEST(CloneFrames, ReceivedMapAgainstTheList) {
    AddressRanges list = {{0x10, 0x1F}, kRangeEnd};
    // The map for 64 addresses takes 8 bytes, one bit per address.
    Bytes expected = RangeMap(list, 64);
    Bytes got(8, 0);
    for (int32_t a = 0x10; a <= 0x1F; ++a) MarkAddress(got, a);
    EXPECT_EQ(CompareMaps(got, expected), kOk);
    Bytes missing = got;
    // Clearing one bit of the expected addresses makes the map incomplete.
    missing[3] = 0x7F;
    EXPECT_EQ(CompareMaps(missing, expected), kIncomplete);
    Bytes extra = missing;
    MarkAddress(extra, 0x30);
    // A marked address outside the list wins over a missing one.
    EXPECT_EQ(CompareMaps(extra, expected), kOutsideAddress);
    Bytes longer = got;
    longer.push_back(1);
    // A longer map with a set bit past the expected length also counts as outside.
    EXPECT_EQ(CompareMaps(longer, expected), kOutsideAddress);
}
