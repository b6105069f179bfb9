// One folder reached through two FUSE mounts, as two PCs reach a share on a
// file server: `flock` on one mount knows nothing of the other, so two
// programs typing at once would each believe they held the folder. The lock
// file holds across both: no change is lost and the month file holds what
// the log says.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bookings/change_log.h"
#include "bookings/month_change.h"
#include "bookings/month_file.h"
#include "fault_files.h"
#include "month_log_faults.h"

namespace kolvaro::faults {
namespace {

// A bindfs mount of `source` on `target`, taken down again at the end.
class BindMount {
  public:
    BindMount(const std::string& source, const std::string& target) : target_(target) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Without caches, as a share mounted for several PCs has to be.
            ::execlp("bindfs", "bindfs", "-o", "attr_timeout=0,entry_timeout=0,direct_io",
                     source.c_str(), target.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        mounted_ = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0;
    }
    ~BindMount() {
        if (mounted_) {
            ::umount2(target_.c_str(), MNT_DETACH);
        }
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool Mounted() const { return mounted_; }

  private:
    std::string target_;
    bool mounted_ = false;
};

TEST(TwoMounts, TwoProgramsLoseNoChange) {
    constexpr int kChanges = 200;
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "FUSE is not available here (/dev/fuse)";
    }
    testing::TempFolder share;
    testing::TempFolder first;
    testing::TempFolder second;
    const BindMount one(share.Path(), first.Path());
    const BindMount two(share.Path(), second.Path());
    if (!one.Mounted() || !two.Mounted()) {
        GTEST_SKIP() << "bindfs cannot mount here (is it installed, may FUSE be used?)";
    }
    const MonthGrid grid = DecemberGrid();
    const std::string name = "/0007_122026.csv";

    // Each program stores its changes through a mount of its own, at once;
    // both change the same cells, each its own times.
    std::vector<pid_t> programs;
    for (const std::string& mount : {first.Path(), second.Path()}) {
        const int writer = static_cast<int>(programs.size());
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                for (int n = 0; n < kChanges; ++n) {
                    StoreLoggedCellChange(mount + name, grid, NthChange(writer, n),
                                          "12.12.2026 14:03:07", writer == 0 ? "anna" : "bernd");
                }
            } catch (const std::exception&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        programs.push_back(child);
    }
    for (const pid_t child : programs) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program failed";
    }

    const std::string path = share.Path() + name;
    const LoggedCells logged = ReadLoggedCells(FileBytes(ChangeLogName(path)), grid);
    EXPECT_EQ(logged.changes, 2 * kChanges) << "every change has its line";
    EXPECT_EQ(logged.brokenChains, 0) << "changes made without seeing the one before";
    EXPECT_EQ(CellsBehindTheLog(path, grid), "");
    // Every change of both is in the file unless a later one replaced it.
    std::map<std::pair<std::size_t, std::size_t>, int> writes;
    for (int writer = 0; writer < 2; ++writer) {
        for (int n = 0; n < kChanges; ++n) {
            const CellChange c = NthChange(writer, n);
            ++writes[{c.row, c.column}];
        }
    }
    EXPECT_EQ(logged.last.size(), writes.size());
}

}  // namespace
}  // namespace kolvaro::faults
