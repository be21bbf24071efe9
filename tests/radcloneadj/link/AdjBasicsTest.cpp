/*
 * Pins down the helpers the link code rests on: hex text conversion, the millisecond countdown,
 * the bounds rules of the 7680-byte image, and settings storage. Storage is checked first through
 * the raw private-profile calls and then through clsCmcProfileIO, whose Path, Name and Section
 * choose the file and section that loadData and saveData use. File tests work in a temporary
 * directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ManualTimerService.h"
#include "platform/PrivateProfile.h"
#include "platform/TickCount.h"
#include "radcloneadj/link/Common.h"
#include "radcloneadj/link/clsCmcEeprom.h"
#include "radcloneadj/link/clsCmcProfileIO.h"
#include "radcloneadj/link/clsCmcTick.h"
#include "tests/support/TestSupport.h"

using clonewire::Bytes;
using testing_support::ReadFile;
using testing_support::TempDir;

TEST(AdjCommon, HexHelpers) {
    EXPECT_EQ(Common::HexToBytes("FEFE EE EF E8 26"), (Bytes{0xFE, 0xFE, 0xEE, 0xEF, 0xE8, 0x26}));
    // An odd digit count drops the last lone digit: "0A1" yields only 0x0A.
    EXPECT_EQ(Common::HexToBytes("0A1"), (Bytes{0x0A}));
    EXPECT_EQ(Common::BytesToHex(Bytes{0x26, 0x37, 0x0F}), "26370F");
    EXPECT_EQ(Common::Hex2(5), "05");
    EXPECT_EQ(Common::Hex2(255), "FF");
    // Each nibble becomes the ASCII code of its hex digit: 0x0F is '0' (0x30) then 'F' (0x46).
    EXPECT_EQ(Common::ByteToAsciiHex(0x0F), "3046");
    EXPECT_EQ(Common::ByteToAsciiHex(0xA5), "4135");
    const uint8_t text[] = {0x31, 0x41, 'Z'};
    // '1' and 'A' give 0x1A = 26; the 'Z' adds nothing, so three characters still give 26 and 'Z'
    // alone gives 0.
    EXPECT_EQ(Common::HexBytesToInt(text, 2), 26);
    EXPECT_EQ(Common::HexBytesToInt(text, 3), 26);
    EXPECT_EQ(Common::HexBytesToInt(text + 2, 1), 0);
    EXPECT_EQ(Common::TextToByteString("E0"), (Bytes{'E', '0'}));
}

TEST(AdjTick, CountsDownNeverBelowZeroAndEndsOnAWrappedTick) {
    struct Case {
        // Each case arms length ms at tick start and reads the remainder at now: 1500 - 1000
        // leaves 700. A now below start reads as expired, even in the wrapped case, where unsigned
        // subtraction would give only 512 ms elapsed.
        uint32_t start, length, now, left;
    } cases[] = {
        {1000, 1200, 1000, 1200},
        {1000, 1200, 1500, 700},
        {1000, 1200, 2200, 0},
        {1000, 1200, 90000, 0},
        {0xFFFFFF00u, 1200, 0x00000100u, 0},  // the tick wrapped: expired, never a huge remainder
        {1000, 1200, 999, 0},
    };
    for (const Case& c : cases) {
        platform::SetTestTickCount(c.start);
        clsCmcTick tick;
        tick.counter(c.length);
        platform::SetTestTickCount(c.now);
        EXPECT_EQ(tick.counter(), c.left) << c.start << " " << c.now;
        if (c.left == 0) {
            EXPECT_FALSE(tick.Running());
        }
    }
    // Clears the forced tick so later tests do not inherit it.
    platform::SetTestTickCount(std::nullopt);
}

TEST(AdjEeprom, OutOfRangeAccessNeverFaultsAndBlocksAreAllOrNothing) {
    clsCmcEeprom eep;
    EXPECT_EQ(eep.eeSize(), 7680);
    EXPECT_EQ(eep.ReadByte(7680), 0);
    // Out-of-range reads give 0 and writes return 1, at 7680 and at -1 alike.
    EXPECT_EQ(eep.WriteByte(7680, 1), 1);
    EXPECT_EQ(eep.WriteByte(-1, 1), 1);
    // 7670 + 10 ends at 7679 and succeeds; from 7671 the block needs byte 7680, so none of it is
    // written and 7671 keeps its 7.
    EXPECT_EQ(eep.WriteBlock(7670, Bytes(10, 7)), 0);
    EXPECT_EQ(eep.ReadByte(7679), 7);
    EXPECT_EQ(eep.WriteBlock(7671, Bytes(10, 9)), 1);
    EXPECT_EQ(eep.ReadByte(7671), 7);
    EXPECT_EQ(eep.FillBlock(0, 0xFF, 7680), 0);
    EXPECT_EQ(eep.ReadBlock(0, 7680), Bytes(7680, 0xFF));
    // Fills follow the same rule: 1 + 7680 runs one byte past the end.
    EXPECT_EQ(eep.FillBlock(1, 0, 7680), 1);
    eep.WriteByte(5, 0x80);
    EXPECT_TRUE(eep.ReadBit(5, 7));
    eep.WriteByte(5, 0x7F);
    EXPECT_FALSE(eep.ReadBit(5, 7));
    EXPECT_FALSE(eep.ReadBit(7680, 0));
}

TEST(AdjProfile, PrivateProfileKeepsOtherLinesAndMatchesNamesWithoutCase) {
    TempDir dir;
    const std::string file = dir.Write("a.ini", "; kept\r\n[Other]\r\nComPort=9\r\n[option]\r\n comport = \"3\" \r\n");
    // Section and key match regardless of case, and spaces and quotes are stripped, so the
    // [option] line reads 3, not the 9 under [Other].
    EXPECT_EQ(platform::GetPrivateProfileString("OPTION", "ComPort", "1", file), "3");
    EXPECT_EQ(platform::GetPrivateProfileString("OPTION", "Missing", "dflt", file), "dflt");
    EXPECT_EQ(platform::GetPrivateProfileString("OPTION", "ComPort", "1", dir.File("none.ini")), "1");
    ASSERT_TRUE(platform::WritePrivateProfileString("OPTION", "ComAutoRelease", "2", file));
    ASSERT_TRUE(platform::WritePrivateProfileString("OPTION", "ComPort", "4", file));
    ASSERT_TRUE(platform::WritePrivateProfileString("New", "K", "v", file));
    // Existing keys are rewritten in place in the writer's spelling, new keys go to the end of
    // their section, new sections go to the end of the file, and other lines stay untouched.
    EXPECT_EQ(ReadFile(file),
              "; kept\r\n[Other]\r\nComPort=9\r\n[option]\r\nComPort=4\r\nComAutoRelease=2\r\n"
              "[New]\r\nK=v\r\n");
    // An unwritable place reports failure and leaves nothing behind.
    EXPECT_FALSE(platform::WritePrivateProfileString("S", "K", "v", dir.File("no/such/dir.ini")));
}

TEST(AdjProfile, ValuesRoundTripAndBadTextKeepsTheDefault) {
    TempDir dir;
    clsCmcProfileIO prof;
    prof.Path(dir.Path());
    prof.Name("RADCLONEADJ.rs");
    prof.Section("OPTION");
    EXPECT_EQ(prof.GetMyProfile(), dir.Path() + "/RADCLONEADJ.rs");

    int32_t port = 1;
    EXPECT_TRUE(prof.loadData("ComPort", port));  // missing file: the default
    EXPECT_EQ(port, 1);
    ASSERT_TRUE(prof.saveData("ComPort", int32_t{3}));
    ASSERT_TRUE(prof.saveData("Ratio", 0.25));
    ASSERT_TRUE(prof.saveData("Flag", true));
    ASSERT_TRUE(prof.saveData("Name", std::string("COM 3  ")));
    EXPECT_TRUE(prof.loadData("ComPort", port));
    EXPECT_EQ(port, 3);
    double ratio = 0;
    EXPECT_TRUE(prof.loadData("Ratio", ratio));
    EXPECT_EQ(ratio, 0.25);
    bool flag = false;
    EXPECT_TRUE(prof.loadData("Flag", flag));
    EXPECT_TRUE(flag);
    std::string name;
    EXPECT_TRUE(prof.loadData("Name", name));
    // Trailing spaces are dropped on load.
    EXPECT_EQ(name, "COM 3");

    // Non-numeric, partly numeric, empty or beyond-int32 text makes loadData fail and leaves the
    // caller's value alone.
    for (const char* bad : {"abc", "3x", "", "99999999999"}) {
        ASSERT_TRUE(prof.saveData("ComPort", std::string(bad)));
        int32_t v = 1;
        EXPECT_FALSE(prof.loadData("ComPort", v)) << bad;
        EXPECT_EQ(v, 1) << bad;
    }
}

TEST(AdjProfile, ConstantsFileNeedsTheTitleAndTwentyOneLines) {
    TempDir dir;
    std::string numbers;
    for (int i = 0; i < 21; ++i) numbers += std::to_string(i * 2) + ".5\r\n";
    clsCmcProfileIO::Coefficients c{};
    const std::string title = Common::kAppTitle;

    // Lines hold 0.5, 2.5 and so on, so c[20] is 20 × 2 + 0.5; the spaced title still matches and
    // the extra line is never read.
    EXPECT_TRUE(
        clsCmcProfileIO::ReadConstFile(dir.Write("ok", "  " + title + " \r\n" + numbers + "extra\n"), title, c));
    EXPECT_EQ(c[0], 0.5);
    EXPECT_EQ(c[20], 40.5);

    // Only a leading number counts: "-3.25 deg" gives -3.25, while "abc" and "inf" give 0.
    std::string odd = title + "\n-3.25 deg\nabc\ninf\n" + numbers;
    ASSERT_TRUE(clsCmcProfileIO::ReadConstFile(dir.Write("odd", odd), title, c));
    EXPECT_EQ(c[0], -3.25);
    EXPECT_EQ(c[1], 0);  // no number at the start of the line
    EXPECT_EQ(c[2], 0);

    clsCmcProfileIO::Coefficients kept = c;
    EXPECT_FALSE(clsCmcProfileIO::ReadConstFile(dir.File("missing"), title, c));
    EXPECT_FALSE(clsCmcProfileIO::ReadConstFile(dir.Write("title", "VC-6600LX ADJ\n" + numbers), title, c));
    EXPECT_FALSE(clsCmcProfileIO::ReadConstFile(dir.Write("short", title + "\n1\n2\n"), title, c));
    // Every failed read leaves the array exactly as it was.
    EXPECT_EQ(c, kept);
}

// A settings or constants file that never ends, or is far larger than any, is taken as missing at
// once and never rewritten from the part that could be read.
TEST(AdjProfile, EndlessOrHugeFilesReadAsMissingAndStayAsTheyAre) {
    TempDir dir;
    const std::string zero = dir.File("zero.ini");
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string huge = dir.Write("huge.ini", "[OPTION]\r\nComPort=3\r\n");
    // 8 << 30 is 8 GiB, made without writing any data.
    ASSERT_EQ(::truncate(huge.c_str(), off_t{8} << 30), 0);  // sparse
    clsCmcProfileIO::Coefficients c{};
    c[0] = 7;
    for (const std::string& file : {zero, huge}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(platform::GetPrivateProfileString("OPTION", "ComPort", "1", file), "1");
        EXPECT_FALSE(platform::WritePrivateProfileString("OPTION", "ComPort", "2", file));
        EXPECT_FALSE(clsCmcProfileIO::ReadConstFile(file, Common::kAppTitle, c));
        EXPECT_EQ(c[0], 7);
    }
    // The failed writes replaced nothing: the link remains a link and the file keeps its size.
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
    EXPECT_EQ(std::filesystem::file_size(huge), uintmax_t{8} << 30);
}
