/*
 * Tests reading and writing clone files. A file has a first line of eight hex digits holding the
 * two model words, # lines for the comment and the map revision, and then one line per run of up
 * to 16 bytes, giving a four-digit address, a two-digit count and the bytes. Load accepts a file
 * only when it is well formed, its model and map revision pass the checks and its lines cover the
 * required ranges. Otherwise it returns a code, shows one warning box and leaves the image as it
 * was. Save replaces a file as a whole and keeps the old one when writing fails. The fixture
 * supplies the overlay, recorded dialogs, an image and a temporary folder, and Make wires a file
 * object to an image.
 */
#include <gtest/gtest.h>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "platform/AtomicFile.h"
#include "radclone/core/ModelConstants.h"
#include "radclone/core/cmcClnFile.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"
#include "tests/support/TestSupport.h"

using testing_support::ReadFile;
using testing_support::ScriptedDialogs;
using testing_support::TempDir;

namespace {

class ClnFileTest : public testing::Test {
protected:
    ClnFileTest() {
        overlay_.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
        image_.SetSize(model::kImageSize);
    }

    // A clone file object set up as the controller sets one up for opening and saving.
    cmcClnFile Make(cmcEeprom& image) {
        cmcClnFile f(overlay_, dialogs_);
        f.SetImage(&image);
        f.SetModelWords(model::kModelWord1, model::kModelWord2);
        f.SetMapRevision(model::kMapRevision);
        // Only the current map revision passes. Without any revision check, no data line is
        // accepted.
        f.SetMapRevisionCheck([](int rev) { return rev == model::kMapRevision; });
        return f;
    }

    static void FillPattern(cmcEeprom& e) {
        // Byte a is (a x 31 + a / 256) mod 256. The a / 256 term makes each 256-byte page differ,
        // so 0x0100 holds 1 where 0x0000 holds 0.
        for (int32_t a = 0; a < e.GetSize(); ++a) e.SetByte(a, static_cast<uint8_t>((a * 31 + a / 256) & 0xFF));
    }

    // The text of a good file holding the pattern over 0x0000..0x1DFF.
    std::string GoodText() {
        cmcEeprom e;
        e.SetSize(model::kImageSize);
        FillPattern(e);
        auto f = Make(e);
        f.SetComment("MY RADIO");
        EXPECT_EQ(f.Save(dir_.File("good.cln"), model::RangeTable(model::kRangeFileSave)), 0);
        return ReadFile(dir_.File("good.cln"));
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    static std::string Join(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }

    std::string Message(int code) { return cmcClnFile::MessageText(overlay_, code); }

    cmcGTex overlay_;
    ScriptedDialogs dialogs_;
    cmcEeprom image_;
    TempDir dir_;
};

}  // namespace

TEST_F(ClnFileTest, SavedFileHasTheLayoutAndLoadsBackEveryByte) {
    std::string text = GoodText();
    auto lines = Lines(text);
    // Three header lines and 480 data lines of 16 bytes: 7680 bytes, 0x0000 to 0x1DFF.
    ASSERT_EQ(lines.size(), 3u + 480u);
    // The model words 0x2637 and 0x0000, written together as eight hex digits.
    EXPECT_EQ(lines[0], "26370000");
    EXPECT_EQ(lines[1], "#Comment=MY RADIO");
    EXPECT_EQ(lines[2], "#MapRev=1");
    // Each data line is a four-digit address, a two-digit count (0x10) and 32 hex digits of data.
    EXPECT_EQ(lines[3].substr(0, 6), "000010");
    EXPECT_EQ(lines[3].size(), 6u + 32u);
    EXPECT_EQ(lines.back().substr(0, 6), "1DF010");

    auto f = Make(image_);
    auto ranges = model::RangeTable(model::kRangeFileLoad);
    ASSERT_EQ(f.Load(dir_.File("good.cln"), &ranges), 0);
    EXPECT_TRUE(dialogs_.Boxes().empty());
    EXPECT_EQ(f.MapRevision(), 1);
    cmcEeprom expected;
    expected.SetSize(model::kImageSize);
    FillPattern(expected);
    for (int32_t a = 0; a <= model::kLastClonedAddress; ++a) ASSERT_EQ(image_.GetByte(a), expected.GetByte(a)) << a;
    // Bytes past the cloned span are not in the file and keep the zeros of a freshly sized image.
    for (int32_t a = model::kLastClonedAddress + 1; a < model::kImageSize; ++a) ASSERT_EQ(image_.GetByte(a), 0) << a;
}

TEST_F(ClnFileTest, SaveSplitsRangesOnSixteenByteBoundaries) {
    FillPattern(image_);
    auto f = Make(image_);
    ASSERT_EQ(f.Save(dir_.File("w.cln"), model::RangeTable(model::kRangeCloneWrite)), 0);
    auto lines = Lines(ReadFile(dir_.File("w.cln")));
    // The write list splits into 464 full lines and two short ones: 0x006C to 0x0074 is cut at
    // 0x0070 into 4 bytes and 5 bytes. Lines follow the list's order, which starts at 0x0100 and
    // ends with that span.
    ASSERT_EQ(lines.size(), 3u + 464u + 2u);
    EXPECT_EQ(lines[3].substr(0, 6), "010010");
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 6), "006C04");
    EXPECT_EQ(lines.back().substr(0, 6), "007005");
    EXPECT_EQ(lines.back().size(), 6u + 10u);
}

// Every malformed file gets its code and message and leaves the image exactly as it was.
TEST_F(ClnFileTest, BadFilesAreRefusedWithTheirCodeAndLeaveTheImageAlone) {
    const std::string good = GoodText();
    using Edit = std::function<std::string(std::vector<std::string>)>;
    // Makes an edit that replaces only the model line.
    auto withLine0 = [](const char* l0) {
        return [l0](std::vector<std::string> l) {
            l[0] = l0;
            return Join(l);
        };
    };
    struct Case {
        const char* name;
        Edit edit;
        int code;
    } cases[] = {
        {"good", [](auto l) { return Join(l); }, 0},
        {"lower-case digits",
         [](auto l) {
             // Hex digits in lower case are accepted; the # lines are left as they are.
             for (auto& s : l)
                 if (s[0] != '#')
                     for (auto& c : s) c = static_cast<char>(tolower(c));
             return Join(l);
         },
         0},
        {"CR LF line ends",
         [](auto l) {
             std::string s;
             for (auto& x : l) s += x + "\r\n";
             return s;
         },
         0},
        {"long comment line",
         [](auto l) {
             // A 5000-character comment must still load.
             l[1] = "#Comment=" + std::string(5000, 'c');
             return Join(l);
         },
         0},
        {"seven digits", withLine0("2637000"), 6},
        {"trailing space", withLine0("26370000 "), 6},
        {"hex letter in model words", withLine0("2637000A"), 6},
        {"empty first line", withLine0(""), 6},
        {"other model", withLine0("26380000"), 3},
        {"other extra word", withLine0("26370001"), 4},
        {"no map revision",
         [](auto l) {
             l.erase(l.begin() + 2);
             return Join(l);
         },
         5},
        {"map revision 2",
         [](auto l) {
             l[2] = "#MapRev=2";
             return Join(l);
         },
         5},
        {"map revision garbage",
         [](auto l) {
             l[2] = "#MapRev=x";
             return Join(l);
         },
         5},
        {"map revision after data",
         [](auto l) {
             // With no revision before the data, the data lines are refused with code 5.
             auto r = l[2];
             l.erase(l.begin() + 2);
             l.push_back(r);
             return Join(l);
         },
         5},
        {"no data lines",
         [](auto l) {
             l.resize(3);
             return Join(l);
         },
         7},
        {"one byte short",
         [](auto l) {
             // A count of 16 with only 15 bytes behind it.
             l[3] = "000010" + std::string(30, '0');
             return Join(l);
         },
         6},
        {"one byte long",
         [](auto l) {
             l[3] += "00";
             return Join(l);
         },
         6},
        {"non-hex digit",
         [](auto l) {
             l[10][9] = 'G';
             return Join(l);
         },
         6},
        {"NUL byte",
         [](auto l) {
             // A NUL inside a data line is a format error too, code 6.
             l[10][9] = '\0';
             return Join(l);
         },
         6},
        {"empty data line",
         [](auto l) {
             l.insert(l.begin() + 5, "");
             return Join(l);
         },
         6},
        {"line far longer than the buffer",
         [](auto l) {
             l[5] = "000010" + std::string(20000, 'A');
             return Join(l);
         },
         6},
        {"runs past the image",
         [](auto l) {
             // 16 bytes at 0x1FF8 run beyond the image, and the line at 0x1E00 below lies outside
             // the load ranges. Both give code 8.
             l.push_back("1FF810" + std::string(32, '0'));
             return Join(l);
         },
         8},
        {"outside the required ranges",
         [](auto l) {
             l.push_back("1E0010" + std::string(32, '0'));
             return Join(l);
         },
         8},
        {"missing line at 0x0100",
         [](auto l) {
             // The 17th data line is the one at 0x0100; without it the coverage check finds a gap
             // and gives code 7.
             l.erase(l.begin() + 3 + 16);
             return Join(l);
         },
         7},
        {"no final line feed",
         [](auto l) {
             auto s = Join(l);
             // The last line must end with a line feed.
             s.pop_back();
             return s;
         },
         6},
        {"binary garbage",
         [](auto) {
             std::string s;
             for (int i = 0; i < 3000; ++i) s.push_back(static_cast<char>(i * 37));
             return s;
         },
         6},
        {"empty file", [](auto) { return std::string(); }, 6},
    };
    auto ranges = model::RangeTable(model::kRangeFileLoad);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_.Write("case.cln", c.edit(Lines(good)));
        // Each case starts from an image of 0x77 bytes. A load that succeeds must change byte 1,
        // which the pattern sets to 31.
        image_.Fill(0x77);
        cmcEeprom before;
        before.Assign(image_);
        dialogs_.Clear();
        auto f = Make(image_);
        EXPECT_EQ(f.Load(path, &ranges), c.code);
        if (c.code == 0) {
            EXPECT_TRUE(dialogs_.Boxes().empty());
            EXPECT_NE(image_.GetByte(1), 0x77);
            continue;
        }
        // A refused load leaves every byte as it was and shows its code's message once, with the
        // application title and a warning icon.
        EXPECT_TRUE(image_.Equals(before));
        ASSERT_EQ(dialogs_.Boxes().size(), 1u);
        EXPECT_EQ(dialogs_.Boxes()[0].text, Message(c.code));
        EXPECT_EQ(dialogs_.Boxes()[0].caption, overlay_.GetText("GI_Sys_AppTitle"));
        EXPECT_EQ(dialogs_.Boxes()[0].icon, platform::MsgIcon::Warning);
    }
}

TEST_F(ClnFileTest, FilesThatCannotBeOpenedGiveCode1) {
    GoodText();
    std::string unreadable = dir_.Write("unreadable.cln", ReadFile(dir_.File("good.cln")));
    ::chmod(unreadable.c_str(), 0);
    // A missing file, a folder, a path through a regular file, and an empty path.
    std::vector<std::string> paths = {dir_.File("missing.cln"), dir_.Path(), dir_.File("good.cln") + "/x", ""};
    if (::geteuid() != 0) paths.push_back(unreadable);  // root reads it anyway
    for (const auto& p : paths) {
        image_.Fill(0x42);
        auto f = Make(image_);
        EXPECT_EQ(f.Load(p, nullptr), 1) << p;
        // No failed open touches the image.
        EXPECT_EQ(image_.GetByte(100), 0x42);
    }
}

// Input that never ends a line, or far larger than any clone file, is refused at once; a pipe
// still loads once its writer comes.
TEST_F(ClnFileTest, EndlessOrHugeFilesAreRefusedQuicklyAndAPipeStillLoads) {
    const std::string good = GoodText();
    const std::string huge = dir_.Write("huge.cln", good);
    // An 8 GiB sparse file, refused for its size.
    ASSERT_EQ(::truncate(huge.c_str(), off_t{8} << 30), 0);  // sparse
    std::string manyLines = good;
    while (manyLines.size() <= cmcClnFile::kMaxFileBytes) manyLines += good.substr(good.find("\n0000") + 1);
    // /dev/zero never ends a line.
    const std::string paths[] = {"/dev/zero", huge, dir_.Write("many.cln", manyLines)};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        image_.Fill(0x42);
        auto f = Make(image_);
        EXPECT_EQ(f.Load(path, nullptr), cmcClnFile::kFormat);
        EXPECT_EQ(image_.GetByte(100), 0x42);
    }
    // A prefix of whole lines no longer than about 1 MiB, repeated lines and all, still loads. So
    // many.cln is refused for its size, not for its repeats.
    EXPECT_EQ(
        Make(image_).Load(dir_.Write("fewer.cln", manyLines.substr(0, manyLines.rfind('\n', 1 << 20) + 1)), nullptr),
        cmcClnFile::kOk);

    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a FIFO blocks until the other end opens, so the writer runs on its own thread while
    // Load reads.
    std::thread writer([&] { std::ofstream(fifo) << good; });
    auto f = Make(image_);
    EXPECT_EQ(f.Load(fifo, nullptr), cmcClnFile::kOk);
    writer.join();
}

// Whatever a file that loads, or fails to load, says of the map revision, the next save by the
// same object writes a file that loads again with the same bytes.
TEST_F(ClnFileTest, ASaveAfterAnyLoadWritesAFileThatLoads) {
    const std::string good = GoodText();
    // Offset of the first data line, just after the header.
    const size_t data = good.find("\n0000") + 1;
    const std::string head = good.substr(0, data);
    struct Case {
        const char* name;
        std::string text;
        int code;
    } cases[] = {
        {"revision after the data", good + "#MapRev=7\n", cmcClnFile::kOk},
        {"revision line in the middle", head + good.substr(data, 78) + "#MapRev=2\n" + good.substr(data + 78),
         cmcClnFile::kOk},
        {"no data at all", "26370000\n#MapRev=9\n", cmcClnFile::kOk},
        {"rejected revision", "26370000\n#MapRev=3\n" + good.substr(data), cmcClnFile::kMapRev},
    };
    const AddressRanges all = model::RangeTable(model::kRangeFileSave);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPattern(image_);
        auto f = Make(image_);
        EXPECT_EQ(f.Load(dir_.Write("in.cln", c.text), nullptr), c.code);
        // Whatever the file said, the object keeps the current map revision. The rejected revision
        // 3 does not stick either, so the next save writes a revision that loads.
        EXPECT_EQ(f.MapRevision(), model::kMapRevision);
        ASSERT_EQ(f.Save(dir_.File("out.cln"), all), cmcClnFile::kOk);
        cmcEeprom back;
        back.SetSize(model::kImageSize);
        EXPECT_EQ(Make(back).Load(dir_.File("out.cln"), &all), cmcClnFile::kOk);
        // The reloaded bytes must match the image as it stood after the load, over the cloned
        // span.
        EXPECT_TRUE(std::equal(back.Buffer(), back.Buffer() + model::kLastClonedAddress + 1, image_.Buffer()));
    }
}

TEST_F(ClnFileTest, ModelCheckOfTheOwnerDecides) {
    GoodText();
    auto f = Make(image_);
    std::pair<uint16_t, uint16_t> seen;
    // The owner's check sees the two words read from the file. When it answers false, Load returns
    // the code it set.
    f.SetModelCheck([&](uint16_t w1, uint16_t w2, int& code) {
        seen = {w1, w2};
        code = 8;
        return false;
    });
    EXPECT_EQ(f.Load(dir_.File("good.cln"), nullptr), 8);
    EXPECT_EQ(seen, std::make_pair(uint16_t{0x2637}, uint16_t{0}));
    // Without a revision check no data line is accepted.
    cmcClnFile bare(overlay_, dialogs_);
    bare.SetImage(&image_);
    bare.SetModelWords(model::kModelWord1, model::kModelWord2);
    // A file object given no revision check refuses the data with code 5.
    EXPECT_EQ(bare.Load(dir_.File("good.cln"), nullptr), 5);
}

TEST_F(ClnFileTest, CoverageNeedsRangesAndTheExactMap) {
    auto f = Make(image_);
    // No list, or a list without an end marker, gives code 7. A list holding only the end marker
    // requires nothing.
    EXPECT_EQ(f.CheckCoverage(nullptr), 7);
    AddressRanges none;
    EXPECT_EQ(f.CheckCoverage(&none), 7);
    AddressRanges empty = {kRangeEnd};
    EXPECT_EQ(f.CheckCoverage(&empty), 0);  // nothing required, nothing loaded
}

TEST_F(ClnFileTest, SaveIntoAMissingFolderGivesCode1AndCreatesNothing) {
    auto f = Make(image_);
    EXPECT_EQ(f.Save(dir_.File("no/such/dir/x.cln"), model::RangeTable(model::kRangeFileSave)), 1);
    // A folder as the target is refused the same way.
    EXPECT_EQ(f.Save(dir_.Path(), model::RangeTable(model::kRangeFileSave)), 1);
    // A FIFO stays a FIFO: Save As onto it is refused like a folder.
    const std::string fifo = dir_.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(f.Save(fifo, model::RangeTable(model::kRangeFileSave)), 1);
    struct stat st {};
    EXPECT_TRUE(stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    // One box per refused save, three in all.
    ASSERT_EQ(dialogs_.Boxes().size(), 3u);
    EXPECT_EQ(dialogs_.Boxes()[0].text, Message(1));
    EXPECT_EQ(dialogs_.Boxes()[2].text, Message(1));
}

// A save that fails half-way must not destroy the file it was replacing.
TEST_F(ClnFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    std::string old = GoodText();
    std::string path = dir_.File("good.cln");
    ::chmod(path.c_str(), 0640);
    image_.Fill(0x11);
    auto f = Make(image_);

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Files may grow to only 4000 bytes, far less than the roughly 18,700 a full save writes (480
    // lines of 39 characters), so the write fails part way. SIGXFSZ is ignored so that the failing
    // write returns an error instead of ending the process.
    small.rlim_cur = 4000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int code = f.Save(path, model::RangeTable(model::kRangeFileSave));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(code, 2);
    ASSERT_EQ(dialogs_.Boxes().size(), 1u);
    EXPECT_EQ(dialogs_.Boxes()[0].text, Message(2));
    EXPECT_EQ(ReadFile(path), old);
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_.Path())) entries += e.is_regular_file();
    // Only the original file is left: no temporary survives the failure.
    EXPECT_EQ(entries, 1);

    // The next save succeeds, replaces the content and keeps the file's permissions.
    EXPECT_EQ(f.Save(path, model::RangeTable(model::kRangeFileSave)), 0);
    EXPECT_NE(ReadFile(path), old);
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ClnFileTest, SavingThroughALinkReplacesTheLinkedFile) {
    GoodText();
    std::string link = dir_.File("link.cln");
    std::filesystem::create_symlink(dir_.File("good.cln"), link);
    image_.Fill(0x33);
    auto f = Make(image_);
    ASSERT_EQ(f.Save(link, model::RangeTable(model::kRangeFileSave)), 0);
    // The link stays a link, and the file it points to gets the new bytes: 0x33 after address 0000
    // and count 10.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(ReadFile(dir_.File("good.cln")).find("0000103333"), std::string::npos);
}

// Mutated files (flipped, dropped, duplicated and inserted bytes) never crash the reader, never
// read outside a buffer (the sanitizers watch) and never leave a failed load half applied.
TEST_F(ClnFileTest, MutatedFilesAreRefusedCleanly) {
    const std::string good = GoodText();
    // A fixed seed gives the same 400 mutants on every run.
    std::mt19937 random(20261212);
    auto ranges = model::RangeTable(model::kRangeFileLoad);
    const std::string path = dir_.File("mutant.cln");
    int refused = 0;
    image_.Fill(0x5C);
    cmcEeprom before;
    before.Assign(image_);
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = random() % text.size();
            // Each edit overwrites a byte, erases up to 40 characters, duplicates up to 600
            // characters in place, or inserts a line feed, CR, '#' or NUL.
            switch (random() % 4) {
                case 0:
                    text[at] = static_cast<char>(random() % 256);
                    break;
                case 1:
                    text.erase(at, 1 + random() % 40);
                    break;
                case 2:
                    text.insert(at, text.substr(at, 1 + random() % 600));
                    break;
                default:
                    // The literal's terminating NUL sits at index 4, so % 4 picks only among the
                    // four characters written out, the embedded NUL among them.
                    text.insert(at, 1, "\n\r#\0"[random() % 4]);
                    break;
            }
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        image_.Assign(before);
        dialogs_.Clear();
        auto f = Make(image_);
        int code = f.Load(path, &ranges);
        ASSERT_GE(code, 0);
        // Any code Load gives for a file lies between 0 and 8.
        ASSERT_LE(code, 8);
        if (code != 0) {
            ++refused;
            ASSERT_TRUE(image_.Equals(before));
            ASSERT_EQ(dialogs_.Boxes().size(), 1u);
        }
    }
    // Most of the 400 mutants must be refused.
    EXPECT_GT(refused, 300);
}

// A file its user may not write is refused with code 1 as a write in place would be, although
// the folder would let a temporary file be renamed over it; root may still save.
TEST_F(ClnFileTest, AReadOnlyFileIsRefusedAndKeptAsItIs) {
    const std::string old = GoodText();
    const std::string path = dir_.File("good.cln");
    // The folder lets anyone create and rename files, so only the file's own mode can stop the
    // save.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const int code = testing_support::AsUnprivilegedUser([&] {
        cmcEeprom image;
        image.SetSize(model::kImageSize);
        image.Fill(0x44);
        auto f = Make(image);
        const int saved = f.Save(path, model::RangeTable(model::kRangeFileSave));
        // 100 and 101 mark a wrong box or a leftover file, kept apart from any code Save returns.
        if (dialogs_.Boxes().size() != 1 || dialogs_.Boxes()[0].text != Message(1)) return 100;
        for (auto& e : std::filesystem::directory_iterator(dir_.Path()))
            if (e.path().filename() != "good.cln") return 101;  // no temporary left
        return saved;
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadFile(path), old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The file still belongs to the test's user, so it was not swapped for a new file owned by
    // someone else.
    EXPECT_EQ(st.st_uid, ::getuid());
    // OutputFileProblem finds no problem only for root, who may write to a 0444 file.
    EXPECT_EQ(platform::OutputFileProblem(path) == "", ::getuid() == 0);
    image_.Fill(0x55);
    auto f = Make(image_);
    // Back as the test's own user, the save succeeds only when that user is root.
    EXPECT_EQ(f.Save(path, model::RangeTable(model::kRangeFileSave)), ::getuid() == 0 ? 0 : 1);
}
