// A program killed after a change's line was flushed into the month's log
// and before the new month file was renamed into place: the log says a value
// was stored that the month file does not hold. The next program that shows,
// prints or changes the month stores it first, and removes the killed
// writer's temporary file and lock.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bookings/absence.h"
#include "bookings/change_log.h"
#include "bookings/month_change.h"
#include "bookings/month_file.h"
#include "data/durable_file.h"
#include "fault_files.h"
#include "month_log_faults.h"

namespace kolvaro::faults {
namespace {

SavedChange Store(const std::string& path, const CellChange& change, const char* user = "anna") {
    return StoreLoggedCellChange(path, DecemberGrid(), change, "12.12.2026 14:03:07", user);
}

// Stores `change` in a child process that is killed just before the month
// file's rename; true when it died there.
bool StoreKilledAtTheRename(const std::string& path, const CellChange& change) {
    const pid_t child = ::fork();
    if (child == 0) {
        SetBeforeCommitHookForTests([&](const std::string& target) {
            if (target == path) {
                ::raise(SIGKILL);
            }
        });
        try {
            Store(path, change, "bernd");
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

struct NextReader {
    const char* name;
    std::function<void(const std::string& path)> read;
    // What the log holds after the reader, besides the killed one's line.
    int linesAdded;
};

void PrintTo(const NextReader& reader, std::ostream* out) {
    *out << reader.name;
}

class KilledAfterLogging : public ::testing::TestWithParam<NextReader> {};

TEST_P(KilledAfterLogging, NextReaderStoresWhatTheLogSays) {
    Folder folder;
    const std::string path = folder.Path() + "/0007_122026.csv";
    const std::string log = ChangeLogName(path);
    Store(path, {1, 0, "07:30"});
    ASSERT_TRUE(StoreKilledAtTheRename(path, {1, 3, "16:00"}));

    // The state the kill left: logged, not stored, a temporary file and the
    // dead program's lock beside the files.
    const LogSummary logged = SummarizeLog(FileBytes(log));
    ASSERT_TRUE(logged.lastChange);
    EXPECT_EQ(logged.lastChange->after, "16:00");
    EXPECT_EQ(CellsBehindTheLog(path, DecemberGrid()), "1/3: file '', log '16:00'\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".0007_122026.csv.neu", ".velmora.lock",
                                                        "0007_122026.csv", "0007_122026.log"}));

    GetParam().read(path);
    EXPECT_EQ(CellsBehindTheLog(path, DecemberGrid()), "");
    const LoadedMonth month = ParseMonthFile(FileBytes(path), DecemberGrid().dateRows);
    EXPECT_EQ(month.cells[1][0].value_or(""), "07:30");
    EXPECT_EQ(month.cells[1][3].value_or(""), "16:00");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"0007_122026.csv", "0007_122026.log"}));
    EXPECT_EQ(ReadLoggedCells(FileBytes(log), DecemberGrid()).changes, 2 + GetParam().linesAdded);
}

INSTANTIATE_TEST_SUITE_P(Readers, KilledAfterLogging,
                         ::testing::Values(NextReader{"ShowingTheMonth",
                                                      [](const std::string& path) {
                                                          ReadMonthUpToLog(path, DecemberGrid());
                                                      },
                                                      0},
                                           NextReader{"ChangingAnotherDay",
                                                      [](const std::string& path) {
                                                          Store(path, {2, 0, "08:00"});
                                                      },
                                                      1},
                                           NextReader{"ClosingTheMonth",
                                                      [](const std::string& path) {
                                                          SetMonthClosed(path, DecemberGrid(), true,
                                                                         "12.12.2026 15:00:00",
                                                                         "anna");
                                                      },
                                                      0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same for a day's absence: logged, not stored into the absence file.
TEST(KilledAfterLoggingAnAbsence, NextReaderStoresIt) {
    Folder folder;
    const std::string path = folder.Path() + "/0007_122026.csv";
    const std::string absences = folder.Path() + "/0007_122026.abw";
    StoreLoggedAbsence(path, DecemberGrid(), "03.12.2026", Absence::Urlaub, "12.12.2026 14:03:07",
                       "anna");
    const pid_t child = ::fork();
    if (child == 0) {
        SetBeforeCommitHookForTests([&](const std::string& target) {
            if (target == absences) {
                ::raise(SIGKILL);
            }
        });
        try {
            StoreLoggedAbsence(path, DecemberGrid(), "03.12.2026", Absence::Krank,
                               "12.12.2026 14:04:00", "bernd");
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadAbsences(path, 12, 2026).absences.at(3), Absence::Urlaub);

    ReadMonthUpToLog(path, DecemberGrid());
    EXPECT_EQ(ReadAbsences(path, 12, 2026).absences.at(3), Absence::Krank);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"0007_122026.abw", "0007_122026.log"}));
}

// What another program wrote into the cell since is its own: neither the old
// nor the new text of the killed one's line, so the month file stays.
TEST(KilledAfterLoggingThenChanged, AnotherProgramsValueStays) {
    Folder folder;
    const std::string path = folder.Path() + "/0007_122026.csv";
    Store(path, {1, 0, "07:30"});
    ASSERT_TRUE(StoreKilledAtTheRename(path, {1, 0, "07:45"}));
    // Written by hand, say, with the month as it stood plus another time.
    MonthGrid grid = DecemberGrid();
    std::vector<BookingDay> rows(grid.dateRows.size());
    rows[0] = grid.headings;
    rows[1].cells[0] = "09:00";
    const std::string byHand =
        EncodeMonthLines(ComposeMonthLines(grid.listEntry, grid.dateRows, rows, "0:00 "));
    PutFile(path, byHand);
    const FileRead read = ReadMonthUpToLog(path, grid).file;
    ASSERT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(read.bytes, byHand);
    EXPECT_EQ(FileBytes(path), byHand);
}

// Killed at any moment while typing: whatever the moment, after the next
// reader every cell of the month file holds what the log says last of it,
// and no change was made without seeing the one before it.
TEST(KilledWhileTyping, MonthFileEndsUpAsTheLogSays) {
    constexpr int kKills = 30;
    Folder folder;
    std::string why;
    folder.MountTmpfs("size=4m", why);  // faster where allowed; any folder will do
    const std::string path = folder.Path() + "/0007_122026.csv";
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 4000);  // microseconds
    int turn = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = turn;; ++n) {
                try {
                    Store(path, NthChange(n % 2, n));
                } catch (...) {
                    ::_exit(1);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
        turn += 37;

        ReadMonthUpToLog(path, DecemberGrid());
        ASSERT_EQ(CellsBehindTheLog(path, DecemberGrid()), "") << "kill " << kill;
        const LoggedCells logged = ReadLoggedCells(FileBytes(ChangeLogName(path)), DecemberGrid());
        ASSERT_EQ(logged.brokenChains, 0) << "kill " << kill;
    }
}

}  // namespace
}  // namespace kolvaro::faults
