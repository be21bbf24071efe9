/*
 * Tests the settings store and the single-instance helpers. UserRegistry keeps typed integer and
 * string values in a .conf file per base path under XDG_CONFIG_HOME. WriteFileAtomically replaces
 * a file through a temporary file and a rename, and reports the flush order to an observer. It
 * refuses anything but a regular file and follows links to one. SingleInstance and
 * InstanceMailbox, both under XDG_RUNTIME_DIR, let one copy claim a name and let later starts hand
 * that copy a message.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/SingleInstance.h"
#include "platform/UserRegistry.h"
#include "tests/support/TestSupport.h"

using namespace platform;
using testing_support::ReadFile;
using testing_support::TempDir;

// Each test gets its own config folder, so registry files from different tests never meet.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1); }
    TempDir dir_;
};

TEST_F(RegistryTest, RoundTripsIntegersAndStringsInAFilePerBasePath) {
    UserRegistry r("Software\\Vexa\\VC-6600LX #11");
    // The first backslash component is dropped, the rest become folder and file name, and .conf is
    // added, giving <config>/Vexa/VC-6600LX #11.conf.
    EXPECT_EQ(r.FilePath(), dir_.Path() + "/Vexa/VC-6600LX #11.conf");
    // Load succeeds on a missing file and leaves the registry empty.
    ASSERT_TRUE(r.Load());  // missing file: empty
    EXPECT_FALSE(r.ReadInteger("Global", "BBT"));
    r.WriteInteger("Global", "BBT", 753951);
    r.WriteInteger("Global", "Neg", -20);
    // Quotes, backslashes and spaces in a string value must survive the round trip.
    r.WriteString("Recent File List", "Recent0", "/home/x/a \"b\"\\c.cln");
    r.WriteString("Recent File List", "Recent1", "");
    r.WriteString("Recent File List", "Number", "42");
    ASSERT_TRUE(r.Save());

    UserRegistry back("Software\\Vexa\\VC-6600LX #11");
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.ReadInteger("Global", "BBT"), 753951);
    EXPECT_EQ(back.ReadInteger("Global", "Neg"), -20);
    EXPECT_EQ(back.ReadString("Recent File List", "Recent0"), "/home/x/a \"b\"\\c.cln");
    EXPECT_EQ(back.ReadString("Recent File List", "Recent1"), "");
    // Values keep their type: a string that holds digits does not read as an integer, and an
    // integer does not read as a string.
    EXPECT_FALSE(back.ReadInteger("Recent File List", "Number"));  // stored as text
    EXPECT_FALSE(back.ReadString("Global", "BBT"));
    EXPECT_FALSE(back.ReadInteger("Nope", "BBT"));
}

TEST_F(RegistryTest, HandEditedValuesThatAreNotNumbersDoNotReadAsIntegers) {
    std::filesystem::create_directories(dir_.Path() + "/Vexa");
    // Only A is a clean decimal number. B has trailing text, C is too large to read, and D is
    // empty.
    dir_.Write("Vexa/P.conf", "[Global]\nA=12\nB=12x\nC=99999999999\nD=\n");
    UserRegistry r("Software\\Vexa\\P");
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(r.ReadInteger("Global", "A"), 12);
    EXPECT_FALSE(r.ReadInteger("Global", "B"));
    EXPECT_FALSE(r.ReadInteger("Global", "C"));
    EXPECT_FALSE(r.ReadInteger("Global", "D"));
}

TEST_F(RegistryTest, AtomicWriteLeavesTheOldFileWhenItCannotFinish) {
    std::string path = dir_.Write("f", "old");
    EXPECT_EQ(WriteFileAtomically(path, "new"), WriteResult::Ok);
    EXPECT_EQ(ReadFile(path), "new");
    // A directory as target, or a missing parent folder, gives CannotCreate.
    EXPECT_EQ(WriteFileAtomically(dir_.Path(), "x"), WriteResult::CannotCreate);
    EXPECT_EQ(WriteFileAtomically(dir_.File("missing/f"), "x"), WriteResult::CannotCreate);
    // With the third argument true, the missing parent folders are created first.
    EXPECT_EQ(WriteFileAtomically(dir_.File("made/deep/f"), "x", true), WriteResult::Ok);
    EXPECT_EQ(ReadFile(dir_.File("made/deep/f")), "x");
}

// A power loss cannot be staged here; what makes a replace survive one is the order of the
// flushes: the new content before the rename, the folder after it.
TEST_F(RegistryTest, AReplaceFlushesTheFileBeforeTheRenameAndTheFolderAfter) {
    const std::string path = dir_.Write("f", "old");
    std::vector<std::string> steps;
    // The observer gets one text per durable step, "sync <path>" or "rename <from> <to>", and is
    // cleared again right after the write.
    SetDurableWriteObserver([&](const std::string& step) { steps.push_back(step); });
    EXPECT_EQ(WriteFileAtomically(path, "new"), WriteResult::Ok);
    SetDurableWriteObserver(nullptr);
    ASSERT_EQ(steps.size(), 3u);
    // The first step's text starts with "sync "; cutting those 5 characters leaves the temporary
    // file's path.
    const std::string tmp = steps[0].substr(5);
    // The temporary file lives in the target's own folder, with a name that starts with ".f." for
    // a target named f.
    EXPECT_EQ(steps[0].rfind("sync " + dir_.Path() + "/.f.", 0), 0u) << steps[0];
    EXPECT_EQ(steps[1], "rename " + tmp + " " + path);
    // The folder is synced only after the rename, with its path given with a trailing slash.
    EXPECT_EQ(steps[2], "sync " + dir_.Path() + "/");
    EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(RegistryTest, OnlyARegularFileIsReplacedAndALinkIsFollowedToIt) {
    const std::string fifo = dir_.File("fifo"), folder = dir_.File("folder"), node = dir_.File("null");
    const std::string socketPath = dir_.File("socket");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // mknod fails for an ordinary user, so the character-device case runs only when the node
    // exists.
    const bool haveNode = ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;  // only root may
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::symlink("fifo", dir_.File("to-fifo").c_str()), 0);
    ASSERT_EQ(::symlink(folder.c_str(), dir_.File("to-folder").c_str()), 0);
    // A link that points to itself never reaches a file, so it is refused as a link.
    ASSERT_EQ(::symlink("loop", dir_.File("loop").c_str()), 0);

    struct Case {
        std::string path, node;
        mode_t type;
    } refused[] = {{fifo, fifo, S_IFIFO},
                   {folder, folder, S_IFDIR},
                   {socketPath, socketPath, S_IFSOCK},
                   {dir_.File("to-fifo"), fifo, S_IFIFO},
                   {dir_.File("to-folder"), folder, S_IFDIR},
                   {dir_.File("loop"), dir_.File("loop"), S_IFLNK},
                   {node, node, S_IFCHR}};
    // For each non-regular target, the write is refused, OutputFileProblem gives a reason, and
    // lstat on the node the link names shows its type unchanged.
    for (const Case& c : refused) {
        if (c.type == S_IFCHR && !haveNode) continue;
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WriteFileAtomically(c.path, "x"), WriteResult::CannotCreate);
        EXPECT_NE(OutputFileProblem(c.path), "");
        struct stat st {};
        ASSERT_EQ(::lstat(c.node.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << "left as it was";
    }
    ::close(sock);

    // Links, relative and absolute, in a chain and to a file not there yet: the file is written,
    // the links stay links.
    const std::string file = dir_.Write("file", "old");
    ASSERT_EQ(::symlink("file", dir_.File("to-file").c_str()), 0);
    ASSERT_EQ(::symlink(dir_.File("to-file").c_str(), dir_.File("to-link").c_str()), 0);
    // A relative link to a file not yet created, inside folder, still gets written through.
    ASSERT_EQ(::symlink("folder/new", dir_.File("to-new").c_str()), 0);
    for (const char* link : {"to-file", "to-link"}) {
        EXPECT_EQ(OutputFileProblem(dir_.File(link)), "");
        EXPECT_EQ(WriteFileAtomically(dir_.File(link), link), WriteResult::Ok);
        // A write through a link changes the target file and leaves the link as a link.
        EXPECT_EQ(ReadFile(file), link);
        EXPECT_TRUE(std::filesystem::is_symlink(dir_.File(link)));
    }
    EXPECT_EQ(WriteFileAtomically(dir_.File("to-new"), "new"), WriteResult::Ok);
    EXPECT_EQ(ReadFile(dir_.File("folder/new")), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("to-new")));
    // Expected entries: fifo, folder, socket, to-fifo, to-folder, loop, file, to-file, to-link and
    // to-new make 10, plus null when mknod worked. Any extra entry would be a leftover temporary
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), haveNode ? 11 : 10)
        << "no temporary file left";
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstGoesAwayEvenByKill) {
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    const std::string name = "Vexa VC-6600LX #11 APP Exclusive Mutex";
    {
        SingleInstance first(name);
        EXPECT_TRUE(first.IsFirst());
        SingleInstance second(name);
        EXPECT_FALSE(second.IsFirst());
        // A different name is claimed on its own, even while the first name is held.
        EXPECT_TRUE(SingleInstance("another name").IsFirst());
    }
    // A holder that dies without cleaning up must not lock out later starts.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child claims the name and reports through the pipe, then waits until killed, so the
    // parent checks while the claim is live.
    pid_t child = ::fork();
    if (child == 0) {
        SingleInstance held(name);
        char c = held.IsFirst() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    // While the child holds the name, a claim in this process is not first.
    EXPECT_FALSE(SingleInstance(name).IsFirst());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // After SIGKILL the claim must be free again, though the child never released it.
    EXPECT_TRUE(SingleInstance(name).IsFirst());
    ::close(ready[0]);
    ::close(ready[1]);
}

// The first copy's mailbox: later starts hand over their message; a socket left behind by a
// copy that died is replaced; another user cannot reach it; without a first copy, sending fails.
TEST(InstanceMailbox, LaterStartsHandTheirMessageToTheFirstCopy) {
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    const std::string name = "Vexa VC-6600LX #11 APP Exclusive Mutex";
    // With no first copy there is no mailbox, so Send fails.
    EXPECT_FALSE(InstanceMailbox::Send(name, "/tmp/a.cln"));
    // A plain file left at the socket path must not stop the mailbox from taking over that path.
    std::ofstream(InstanceMailbox::SocketPath(name)) << "left behind";
    {
        InstanceMailbox box(name);
        ASSERT_GE(box.Descriptor(), 0);
        // Take returns nothing when no message waits, which differs from an empty message.
        EXPECT_FALSE(box.Take());  // nothing waits
        const std::string file = "/home/me/Fünkgerät 無線機.cln";
        EXPECT_TRUE(InstanceMailbox::Send(name, file));
        EXPECT_TRUE(InstanceMailbox::Send(name, ""));  // only come to the front
        // Messages are taken in the order sent, and the non-ASCII path arrives unchanged.
        EXPECT_EQ(box.Take(), file);
        EXPECT_EQ(box.Take(), "");
        EXPECT_FALSE(box.Take());
        struct stat st {};
        ASSERT_EQ(::stat(InstanceMailbox::SocketPath(name).c_str(), &st), 0);
        // The socket has no group or other permission bits.
        EXPECT_EQ(st.st_mode & 0077, 0u);  // this user's only
        // Opening the runtime folder lets the other user reach the socket, so only the socket's
        // own mode can turn them away.
        ASSERT_EQ(::chmod(runtime.Path().c_str(), 0755), 0);
        EXPECT_EQ(
            testing_support::AsUnprivilegedUser([&] { return InstanceMailbox::Send(name, "/etc/shadow") ? 1 : 0; }),
            ::getuid() == 0 ? 0 : 1);
        if (::getuid() == 0) EXPECT_FALSE(box.Take());
    }
    // Leaving the scope removes the socket file, so later sends fail again.
    EXPECT_FALSE(std::filesystem::exists(InstanceMailbox::SocketPath(name)));
    EXPECT_FALSE(InstanceMailbox::Send(name, "/tmp/a.cln"));
}
