// The change log when the disk fails it, and when two programs log changes
// of the same month at once: no change is stored without its line, and no
// line is lost or torn.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "bookings/change_log.h"
#include "bookings/month_change.h"
#include "data/durable_file.h"
#include "fault_files.h"
#include "month_log_faults.h"

namespace kolvaro::faults {
namespace {

// Stores one change of a booking cell as the window does.
std::string StoreChange(const std::string& month, int n, const char* user = "anna") {
    return FailureOf([&] {
        StoreLoggedCellChange(month, DecemberGrid(), NthChange(0, n), "12.12.2026 14:03:07", user);
    });
}

std::string LineOf(int n) {
    const CellChange change = NthChange(0, n);
    return ComposeChangeLogLine({"12.12.2026 14:03:07", "anna",
                                 DecemberGrid().dateRows[change.row].date,
                                 std::string(LogColumnName(change.column)), "", change.text}) +
           "\r\n";
}

// A log of exactly one page, so that the next line needs a page more.
std::string OnePageLog() {
    std::string bytes = std::string(kChangeLogHeading) + "\r\n";
    bytes += std::string(4096 - bytes.size() - 2, 'x') + "\r\n";
    return bytes;
}

TEST(ChangeLogFault, FullDiskStoresNothing) {
    Folder folder;
    std::string why;
    if (!folder.MountTmpfs("size=64k", why)) {
        GTEST_SKIP() << why;
    }
    const std::string month = folder.Path() + "/0007_122026.csv";
    const std::string log = ChangeLogName(month);
    StoreChange(month, 0);
    const std::string before = FileBytes(month);
    PutFile(log, OnePageLog());
    const std::string filler = folder.Path() + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int full = errno;
    ::close(fd);
    ASSERT_EQ(full, ENOSPC);

    EXPECT_EQ(StoreChange(month, 1), FormatMessage(kLogNotWrittenMessage, log));
    EXPECT_EQ(FileBytes(month), before);
    EXPECT_EQ(FileBytes(log), OnePageLog()) << "no part of a line may stay";

    ASSERT_EQ(::unlink(filler.c_str()), 0);
    EXPECT_EQ(StoreChange(month, 1), "(no failure)");
    EXPECT_NE(FileBytes(month), before);
    EXPECT_EQ(FileBytes(log), OnePageLog() + LineOf(1));
}

TEST(ChangeLogFault, ReadOnlyDiskStoresNothing) {
    Folder folder;
    std::string why;
    if (!folder.MountTmpfs("size=256k", why)) {
        GTEST_SKIP() << why;
    }
    const std::string month = folder.Path() + "/0007_122026.csv";
    const std::string log = ChangeLogName(month);
    PutFile(month, "alt\r\n");
    if (!folder.RemountReadOnly(why)) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(StoreChange(month, 1), FormatMessage(kLogNotWrittenMessage, log));
    EXPECT_EQ(FileBytes(month), "alt\r\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"0007_122026.csv"});
}

// Two programs storing changes of the same cells at once: every change has
// its whole line, each was made on the cell as the other left it, and the
// month file holds what the log says last.
TEST(ChangeLogFault, TwoProgramsLoseNoLine) {
    constexpr int kChanges = 300;
    Folder folder;
    std::string why;
    folder.MountTmpfs("size=4m", why);  // no waiting for the disk where allowed
    const std::string month = folder.Path() + "/0007_122026.csv";
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        children[writer] = ::fork();
        if (children[writer] == 0) {
            try {
                for (int n = 0; n < kChanges; ++n) {
                    StoreLoggedCellChange(month, DecemberGrid(), NthChange(writer, n),
                                          "12.12.2026 14:03:07", writer == 0 ? "anna" : "bernd");
                }
            } catch (const Failure&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::string bytes = FileBytes(ChangeLogName(month));
    ASSERT_TRUE(bytes.starts_with(std::string(kChangeLogHeading) + "\r\n"));
    ASSERT_TRUE(bytes.ends_with("\r\n")) << "the last line is torn";
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1 + 2 * kChanges);
    const LoggedCells logged = ReadLoggedCells(bytes, DecemberGrid());
    EXPECT_EQ(logged.changes, 2 * kChanges);
    EXPECT_EQ(logged.brokenChains, 0);
    EXPECT_EQ(CellsBehindTheLog(month, DecemberGrid()), "");
}

}  // namespace
}  // namespace kolvaro::faults
