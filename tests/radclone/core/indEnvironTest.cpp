/*
 * Tests indEnviron, which loads its settings from a platform::UserRegistry under kBase when it is
 * built. It clamps the stored values or falls back to defaults, and writes the settings back when
 * it is destroyed, but only in the copy that is the first instance for kMutex. Each test points
 * the XDG directories at fresh temp dirs, so every run starts with its own settings. The
 * recent-file list cmcRecent is tested on its own at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <array>
#include <cstdlib>

#include "platform/Screen.h"
#include "platform/UserRegistry.h"
#include "radclone/core/indEnviron.h"
#include "tests/support/TestSupport.h"

using testing_support::TempDir;

namespace {
const char kMutex[] = "Vexa VC-6600LX #11 APP Exclusive Mutex";
const char kBase[] = "Software\\Vexa\\VC-6600LX #11";
}  // namespace

class EnvironTest : public testing::Test {
protected:
    // Sends the settings and runtime files into this test's temp dirs, keeping them apart from the
    // user's own.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    }
    // Settings as a previous run would have left them.
    void Store(int32_t bbt, int32_t port, int32_t speed, int32_t font) {
        // Writes a value for every key the tests read back. ModelType 0x100 checks that only its
        // lowest byte is kept.
        platform::UserRegistry r(kBase);
        r.WriteInteger("Global", "BBT", bbt);
        r.WriteInteger("Global", "ComPort", port);
        r.WriteInteger("Global", "ComSpeedHigh", speed);
        r.WriteString("Recent File List", "Recent0", "/d/A.cln");
        r.WriteString("Recent File List", "Recent1", "/d/B.cln");
        r.WriteInteger("View Option", "FontSize Percentage", font);
        r.WriteInteger("View Option", "Toolbar Visible", 0);
        for (const char* n : {"Left", "Top", "Width", "Height", "SplitterV"}) r.WriteInteger("Window Position", n, 300);
        r.WriteInteger("Setup", "ModelType", 0x100);
        ASSERT_TRUE(r.Save());
    }
    TempDir config_, runtime_;
    platform::FixedScreen screen_{1920, 1080};
};

TEST_F(EnvironTest, FirstStartGivesTheDefaults) {
    // The default window is 800x600, centred across the screen and placed with 30% of the spare
    // height above it. On 1920x1080 that gives left (1920-800)/2 = 560 and top (1080-600)*30/100 =
    // 144. A 800x600 screen shrinks the window to 720x540, giving left 40 and top 18.
    for (auto [w, h, ew, eh] : {std::array{1920, 1080, 800, 600}, std::array{800, 600, 720, 540}}) {
        TempDir fresh;
        ::setenv("XDG_CONFIG_HOME", fresh.Path().c_str(), 1);
        platform::FixedScreen screen(w, h);
        indEnviron env(kMutex, kBase, screen);
        ASSERT_TRUE(env.IsFirstInstance());
        EXPECT_EQ(env.ComPort(), 1);
        EXPECT_FALSE(env.ComSpeedHigh());
        EXPECT_EQ(env.FontSizePercentage(), 100);
        EXPECT_TRUE(env.ToolbarVisible());
        EXPECT_EQ(env.ModelType(), 1);
        EXPECT_EQ(env.SplitterV(), 200);
        EXPECT_EQ(env.Recent().Count(), 0);
        EXPECT_EQ(env.Width(), ew);
        EXPECT_EQ(env.Height(), eh);
        EXPECT_EQ(env.Left(), (w - ew) / 2);
        EXPECT_EQ(env.Top(), (h - eh) * 30 / 100);
    }
}

TEST_F(EnvironTest, StoredValuesAreClampedAndOtherMarkersGiveDefaults) {
    // The port is clamped to 1..256 and the font to 25..1000, and any nonzero speed means high.
    // For example, port 0 becomes 1, 300 becomes 256, font 10 becomes 25 and 5000 becomes 1000.
    // With BBT 753950 in place of 753951, none of the stored values are used.
    struct Case {
        int32_t bbt, port, speed, font;
        int32_t ePort, eSpeed, eFont;
        bool stored;
    } cases[] = {
        {753951, 0, 7, 10, 1, 1, 25, true},
        {753951, 300, 0, 5000, 256, 0, 1000, true},
        {753951, 12, 1, 150, 12, 1, 150, true},
        {753950, 12, 1, 150, 1, 0, 100, false},
    };
    for (const auto& c : cases) {
        Store(c.bbt, c.port, c.speed, c.font);
        indEnviron env(kMutex, kBase, screen_);
        EXPECT_EQ(env.ComPort(), c.ePort);
        EXPECT_EQ(env.ComSpeedHigh(), c.eSpeed != 0);
        EXPECT_EQ(env.FontSizePercentage(), c.eFont);
        // The stored toolbar value is 0, so the toolbar is visible only when the defaults are
        // used.
        EXPECT_EQ(env.ToolbarVisible(), !c.stored);
        EXPECT_EQ(env.ModelType(), c.stored ? 0 : 1);  // lowest byte of 0x100
        // 560 is the default left position on a 1920-wide screen.
        EXPECT_EQ(env.Left(), c.stored ? 300 : 560);
        EXPECT_EQ(env.Recent().Count(), c.stored ? 3 : 0);  // A, B and one empty entry (equal ones merge)
    }
}

TEST_F(EnvironTest, AMissingValueGivesDefaultsForEverything) {
    Store(753951, 5, 1, 200);
    platform::UserRegistry r(kBase);
    r.Load();
    // One unreadable value throws out the whole stored set, not just Height.
    r.WriteString("Window Position", "Height", "tall");  // unreadable as an integer
    r.Save();
    indEnviron env(kMutex, kBase, screen_);
    EXPECT_EQ(env.ComPort(), 1);
    EXPECT_EQ(env.FontSizePercentage(), 100);
}

// A settings file that never ends or is far too large gives the defaults at once, and is left
// as it is when the settings are written at the end.
TEST_F(EnvironTest, EndlessOrHugeSettingsGiveTheDefaultsAndStayAsTheyAre) {
    // The directories are made first so that the symlink below can be created.
    const std::string path = platform::UserRegistry(kBase).FilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    for (bool endless : {true, false}) {
        SCOPED_TRACE(endless ? "/dev/zero" : "huge");
        std::filesystem::remove(path);
        if (endless) {
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
        } else {
            Store(753951, 12, 1, 150);
            // The file is sparse, so it is 8 GiB in size while using almost no disk.
            ASSERT_EQ(::truncate(path.c_str(), off_t{8} << 30), 0);  // sparse
        }
        {
            indEnviron env(kMutex, kBase, screen_);
            EXPECT_EQ(env.ComPort(), 1);
            EXPECT_EQ(env.FontSizePercentage(), 100);
        }
        // The endless symlink is left as it is, but a huge regular file is rewritten with the
        // small settings.
        EXPECT_EQ(std::filesystem::is_symlink(path), endless);
        if (!endless) {
            EXPECT_LT(std::filesystem::file_size(path), 4096u) << "a huge regular file is replaced by the settings";
        }
    }
}

TEST_F(EnvironTest, SettingsAreWrittenAtTheEndOfTheFirstCopyOnly) {
    {
        indEnviron env(kMutex, kBase, screen_);
        env.SetComPort(3);
        env.Recent().AddToFront("/x/one.cln");
        env.SetModelType(0);
        {
            // A second copy using the same mutex is not the first instance, so its port 9 is never
            // saved.
            indEnviron second(kMutex, kBase, screen_);
            EXPECT_FALSE(second.IsFirstInstance());
            second.SetComPort(9);
        }
        platform::UserRegistry r(kBase);
        r.Load();
        // Settings are written only when the first copy is destroyed, so nothing is on disk while
        // it lives.
        EXPECT_FALSE(r.ReadInteger("Global", "ComPort"));  // nothing written yet
    }
    indEnviron env(kMutex, kBase, screen_);
    // The reload shows 3 from the first copy, not 9 from the second.
    EXPECT_EQ(env.ComPort(), 3);
    EXPECT_EQ(env.ModelType(), 0);
    EXPECT_EQ(env.Recent().DisplayText(0, ""), "/x/one.cln");
    EXPECT_EQ(env.Recent().DisplayText(1, ""), "");
}

TEST(cmcRecent, KeepsTheMostRecentFirstWithoutDuplicates) {
    // The list holds at most 10 entries.
    cmcRecent r(10);
    r.Append("/d/A");
    r.Append("/d/B");
    // Adding an entry that is already present moves it to the front instead of adding a duplicate.
    r.AddToFront("/d/B");
    EXPECT_EQ(r.DisplayText(0, ""), "/d/B");
    EXPECT_EQ(r.DisplayText(1, ""), "/d/A");
    r.AddToFront("/d/C");
    EXPECT_EQ(r.Count(), 3);
    EXPECT_EQ(r.DisplayText(0, ""), "/d/C");
    // Ten new entries push out the older ones, leaving /e/0 last at index 9.
    for (int i = 0; i < 10; ++i) r.AddToFront("/e/" + std::to_string(i));
    EXPECT_EQ(r.Count(), 10);
    EXPECT_EQ(r.DisplayText(9, ""), "/e/0");
    EXPECT_EQ(r.DisplayText(10, ""), "");
    r.Append("/e/3");  // moves to the end
    EXPECT_EQ(r.DisplayText(9, ""), "/e/3");
    // A matching directory prefix is cut off whether or not it ends in a separator, while a prefix
    // that does not match leaves the full path.
    EXPECT_EQ(r.DisplayText(9, "/e/"), "3");
    EXPECT_EQ(r.DisplayText(9, "/e"), "3");
    EXPECT_EQ(r.DisplayText(9, "/e/x"), "/e/3");
    r.Append("");  // appended to a full list, it is the one that drops off
    EXPECT_EQ(r.Count(), 10);
    EXPECT_EQ(r.DisplayText(9, "/e"), "3");
    r.Clear();
    EXPECT_EQ(r.Count(), 0);
}
