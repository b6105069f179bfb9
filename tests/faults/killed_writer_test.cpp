// A writer killed at a random moment while it rewrites a file over and over,
// alternating two contents: the file is always one of the two, byte for byte.
// A killed writer can leave its temporary file and its folder lock behind
// (it dies between making them and the end of the write); the next write
// takes the dead writer's lock over and replaces the temporary file, which
// under the lock has one known name, and leaves every other file alone.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/durable_file.h"
#include "data/folder_lock.h"
#include "fault_files.h"

namespace kolvaro::faults {
namespace {

constexpr int kKills = 40;

class KilledWriter : public ::testing::TestWithParam<WrittenFile> {
  protected:
    // A writer killed between creating its lock and writing who it is (as
    // a kill at the end of the creating system call does often) leaves a
    // lock that names nobody; no living program is about here to be taken
    // for its maker, so it need not be waited out for seconds.
    void SetUp() override { FolderLock::SetHalfWrittenAfterForTests(std::chrono::milliseconds(0)); }
    void TearDown() override {
        FolderLock::SetHalfWrittenAfterForTests(FolderLock::kHalfWrittenAfter);
    }
};

TEST_P(KilledWriter, LeavesTheOldOrTheNewFile) {
    const WrittenFile& file = GetParam();
    Folder folder;
    std::string why;
    folder.MountTmpfs("size=4m", why);  // faster where allowed; any folder will do
    const std::string path = file.path(folder.Path());
    const std::string name = path.substr(path.rfind('/') + 1);
    file.write(folder.Path(), 1);
    const std::string one = FileBytes(path);
    file.write(folder.Path(), 0);
    const std::string zero = FileBytes(path);
    ASSERT_NE(one, zero);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 3000);  // microseconds
    int leftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int version = 1;; version = 1 - version) {
                file.write(folder.Path(), version);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";

        const std::string now = FileBytes(path);
        ASSERT_TRUE(now == zero || now == one) << "kill " << kill << ": a mixed or cut file";
        std::vector<std::string> others;
        for (const std::string& entry : folder.Names()) {
            if (entry != name) {
                others.push_back(entry);
            }
        }
        for (const std::string& other : others) {
            ASSERT_TRUE(other == ".velmora.lock" || IsTemporaryOf(other, name)) << other;
        }
        if (!others.empty()) {
            ++leftovers;
            file.write(folder.Path(), 0);
            ASSERT_EQ(folder.Names(), std::vector<std::string>{name});
        }
    }
    RecordProperty("LeftoverTemporaryFiles", leftovers);
}

INSTANTIATE_TEST_SUITE_P(Files, KilledWriter, ::testing::ValuesIn(WrittenFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// A write replaces only its own temporary file, found by its one name;
// whatever else lies in the folder stays, also files named as earlier
// versions named their temporary files, which may be another program's.
TEST(LeftoverTemporaryFiles, OnlyTheOneOfTheFileWrittenIsReplaced) {
    const WrittenFile& settings = WrittenFiles()[0];
    Folder folder;
    const std::vector<std::string> kept = {
        ".velmora.ini.bak",
        ".velmora.ini.Ab12Cd",   // an earlier version's name, perhaps still in use
        ".0007_022008.csv.neu",  // another file's
        "velmora.ini.neu",       // no leading dot
    };
    for (const std::string& entry : kept) {
        PutFile(folder.Path() + "/" + entry, "x");
    }
    PutFile(folder.Path() + "/.velmora.ini.neu", "halb");
    settings.write(folder.Path(), 1);
    std::vector<std::string> expected = kept;
    expected.push_back("velmora.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
}

}  // namespace
}  // namespace kolvaro::faults
