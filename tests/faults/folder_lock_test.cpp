// The folder lock as a file beside the others: which locks that another
// program left are taken over at once, which are waited for, and that
// programs that all find one stale lock still take turns.

#include "data/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "data/durable_file.h"
#include "data/failure.h"
#include "fault_files.h"

namespace kolvaro::faults {
namespace {

using namespace std::chrono_literals;

constexpr auto kTestLimit = 300ms;

// The number of a process that has ended.
long long DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

enum class Holder {
    DeadHereAndNow,  // made on this boot by a process that has ended
    AliveHere,       // made on this boot by a process that still runs
    NumberReused,    // this boot, a running process's number, another start
    OtherMachine,    // another boot id: another PC, or this one before a restart
    HalfWritten,     // empty: its maker was killed between making and writing it
    NotALockOfOurs,  // a text that is no lock file
};

struct StaleCase {
    const char* name;
    Holder holder;
    int ageSeconds;  // how long ago the file server stamped it; negative: ahead
    bool takenOver;
};

void PrintTo(const StaleCase& c, std::ostream* out) {
    *out << c.name;
}

std::string LockText(Holder holder) {
    LockHolder me = ThisProcessAsHolder();
    switch (holder) {
        case Holder::DeadHereAndNow:
            me.process = DeadProcess();
            me.started = 0;
            return ComposeLockFile(me);
        case Holder::AliveHere:
            return ComposeLockFile(me);
        case Holder::NumberReused:
            me.started += 1;
            return ComposeLockFile(me);
        case Holder::OtherMachine:
            me.boot = "5f0c2a7e-0000-4000-8000-000000000000";
            me.host = "buero-pc2";
            return ComposeLockFile(me);
        case Holder::HalfWritten:
            return "";
        case Holder::NotALockOfOurs:
            return "hallo\n";
    }
    return "";
}

class StaleLock : public ::testing::TestWithParam<StaleCase> {
  protected:
    void SetUp() override { FolderLock::SetWaitLimitForTests(kTestLimit); }
    void TearDown() override { FolderLock::SetWaitLimitForTests(FolderLock::kWaitLimit); }
    Folder folder;
};

TEST_P(StaleLock, IsTakenOverOnlyWhenItsHolderIsSurelyGone) {
    const StaleCase& c = GetParam();
    const std::string lock = folder.Path() + "/.velmora.lock";
    const std::string text = LockText(c.holder);
    PutFile(lock, text);
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    const timespec stamp = {st.st_mtim.tv_sec - c.ageSeconds, 0};
    const timespec times[2] = {stamp, stamp};
    ASSERT_EQ(::utimensat(AT_FDCWD, lock.c_str(), times, 0), 0);

    const std::string file = folder.Path() + "/0007_122026.csv";
    const auto start = std::chrono::steady_clock::now();
    const std::string failure = FailureOf([&] {
        const FolderLock turn(file);
        if (!WriteFileDurably(file, "neu\r\n")) {
            Fail("Datei %s kann nicht erstellt werden", file);
        }
    });
    const auto waited = std::chrono::steady_clock::now() - start;
    if (c.takenOver) {
        EXPECT_EQ(failure, "(no failure)");
        EXPECT_LT(waited, kTestLimit) << "taken over at once";
        EXPECT_EQ(FileBytes(file), "neu\r\n");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"0007_122026.csv"});
    } else {
        EXPECT_EQ(failure, FormatMessage(kFolderInUseMessage, file));
        EXPECT_EQ(FileBytes(lock), text) << "another program's lock stays";
        EXPECT_EQ(folder.Names(), std::vector<std::string>{".velmora.lock"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, StaleLock,
    ::testing::Values(StaleCase{"DeadProcessOfThisBoot", Holder::DeadHereAndNow, 0, true},
                      StaleCase{"LiveProcessOfThisBoot", Holder::AliveHere, 0, false},
                      // However old: a process that still runs may be writing over a slow network.
                      StaleCase{"LiveProcessOfThisBootLongAgo", Holder::AliveHere, 3600, false},
                      StaleCase{"ProcessNumberReused", Holder::NumberReused, 0, true},
                      StaleCase{"OtherMachineJustNow", Holder::OtherMachine, 0, false},
                      StaleCase{"OtherMachineWithinTheLimit", Holder::OtherMachine, 50, false},
                      StaleCase{"OtherMachineLongAgo", Holder::OtherMachine, 120, true},
                      // A PC whose clock runs an hour ahead stamped it: its age counts on
                      // the server's clock alone, so it is young.
                      StaleCase{"OtherMachineFromTheFuture", Holder::OtherMachine, -3600, false},
                      // Its maker may be between the two steps still.
                      StaleCase{"HalfWrittenJustNow", Holder::HalfWritten, 0, false},
                      StaleCase{"HalfWrittenSecondsAgo", Holder::HalfWritten, 5, true},
                      StaleCase{"ForeignTextLongAgo", Holder::NotALockOfOurs, 120, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderLockFile, NamesItsHolderAndReadsBack) {
    const LockHolder me = ThisProcessAsHolder();
    EXPECT_EQ(me.process, ::getpid());
    EXPECT_EQ(me.token.size(), 16u);
    EXPECT_NE(ThisProcessAsHolder().token, me.token);
    const auto back = ParseLockFile(ComposeLockFile(me));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->host, me.host);
    EXPECT_EQ(back->boot, me.boot);
    EXPECT_EQ(back->process, me.process);
    EXPECT_EQ(back->started, me.started);
    EXPECT_EQ(back->token, me.token);
    const std::string whole = ComposeLockFile(me);
    // Cut short, or with a token that could name a path, it is no lock of ours.
    EXPECT_FALSE(ParseLockFile(whole.substr(0, whole.size() - 1)));
    LockHolder odd = me;
    odd.token = "../x";
    EXPECT_FALSE(ParseLockFile(ComposeLockFile(odd)));
}

// A program that died while it held the right to take over a stale lock
// leaves that right behind; the next one takes the right over the same way
// and then the lock.
TEST(FolderLockFile, RightOfADeadTakerIsTakenOverToo) {
    Folder folder;
    LockHolder dead = ThisProcessAsHolder();
    dead.process = DeadProcess();
    dead.started = 0;
    PutFile(folder.Path() + "/.velmora.lock", ComposeLockFile(dead));
    LockHolder taker = ThisProcessAsHolder();
    taker.process = DeadProcess();
    taker.started = 0;
    PutFile(folder.Path() + "/.velmora.lock." + dead.token, ComposeLockFile(taker));
    {
        const FolderLock turn(folder.Path() + "/velmora.ini");
        EXPECT_TRUE(turn.StillHeld());
        const auto now = ParseLockFile(FileBytes(folder.Path() + "/.velmora.lock"));
        ASSERT_TRUE(now);
        EXPECT_EQ(now->process, ::getpid());
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

// A holder that was stopped so long that another program took its lock over
// commits nothing: what it read under the lock may be out of date.
TEST(FolderLockFile, ALockTakenOverMeanwhileCommitsNothing) {
    Folder folder;
    const std::string file = folder.Path() + "/velmora.ini";
    PutFile(file, "alt\r\n");
    const std::string failure = FailureOf([&] {
        const FolderLock turn(file);
        LockHolder other = ThisProcessAsHolder();
        other.boot = "5f0c2a7e-0000-4000-8000-000000000000";
        PutFile(folder.Path() + "/.velmora.lock", ComposeLockFile(other));
        EXPECT_FALSE(turn.StillHeld());
        WriteFileDurably(file, "neu\r\n");
    });
    EXPECT_EQ(failure, FormatMessage(kFolderInUseMessage, file));
    EXPECT_EQ(FileBytes(file), "alt\r\n");
    // The other program's lock is left to it.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".velmora.lock", "velmora.ini"}));
}

// Several programs find the same stale lock at once: one of them takes it
// over, and from then on they take turns. Each adds one to a number in a
// file, read and written under the lock; a turn taken twice at once would
// lose an addition.
TEST(FolderLockFile, ProgramsThatAllFindAStaleLockStillTakeTurns) {
    constexpr int kPrograms = 4;
    constexpr int kTurns = 60;
    Folder folder;
    std::string why;
    folder.MountTmpfs("size=1m", why);  // no waiting for the disk where allowed
    const std::string counter = folder.Path() + "/zaehler";
    PutFile(counter, "0");
    LockHolder dead = ThisProcessAsHolder();
    dead.process = DeadProcess();
    dead.started = 0;
    PutFile(folder.Path() + "/.velmora.lock", ComposeLockFile(dead));

    std::vector<pid_t> children;
    for (int program = 0; program < kPrograms; ++program) {
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                for (int turn = 0; turn < kTurns; ++turn) {
                    const FolderLock lock(counter);
                    const int value = std::stoi(FileBytes(counter));
                    if (!WriteFileDurably(counter, std::to_string(value + 1))) {
                        ::_exit(2);
                    }
                }
            } catch (const std::exception&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(FileBytes(counter), std::to_string(kPrograms * kTurns));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"zaehler"});
}

}  // namespace
}  // namespace kolvaro::faults
