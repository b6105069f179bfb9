// The settings file may be edited by hand while the program runs: every
// reading must see the file as it is then, however it was changed; what one
// reading found never changes, and a write keeps what was changed by hand.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/settings.h"
#include "temp_folder.h"

namespace kolvaro {
namespace {

using testing::FileBytes;
using testing::PutFile;
using testing::TempFolder;

// Two files of the same size that list different employees.
const std::string kBefore = "[0001]\r\nNummer=0001\r\nName=Meier\r\n";
const std::string kAfter = "[0002]\r\nNummer=0002\r\nName=Maier\r\n";

// Sets the modification time of `path` back to `when`, as a copy that keeps
// time stamps would.
void SetModified(const std::string& path, const timespec& when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec Modified(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtim;
}

TEST(SettingsReread, AChangeBetweenTwoReadsIsSeen) {
    const struct {
        const char* how;
        void (*change)(const std::string& path, const std::string& folder);
    } cases[] = {
        {"replaced by another file of the same size and time stamp",
         [](const std::string& path, const std::string& folder) {
             const timespec before = Modified(path);
             const std::string other = folder + "/other.ini";
             PutFile(other, kAfter);
             SetModified(other, before);
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         }},
        {"rewritten in place, same size, time stamp set back",
         [](const std::string& path, const std::string&) {
             const timespec before = Modified(path);
             PutFile(path, kAfter);
             SetModified(path, before);
         }},
        {"grown", [](const std::string& path,
                     const std::string&) { PutFile(path, kAfter + "[0003]\r\nNummer=0003\r\n"); }},
        {"removed", [](const std::string& path,
                       const std::string&) { ASSERT_EQ(std::remove(path.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder folder;
        const std::string path = folder.File("velmora.ini");
        PutFile(path, kBefore);
        const Settings settings(path);
        ASSERT_EQ(settings.Read().LoadEmployeeList(),
                  std::vector<std::string>{"0001        Meier"});
        ASSERT_EQ(settings.Read().FindFreeNumber(), "0002");

        c.change(path, folder.File(""));
        const SettingsSnapshot now = settings.Read();
        const EmployeeEntries list = now.LoadEmployeeList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_NE(list[i], "0001        Meier");
        }
        EXPECT_EQ(now.ReadEmployee("0001").name, "");
        EXPECT_EQ(now.FindFreeNumber(), "0001");
    }
}

// One user action answers every question from its one reading; a write in
// it starts from the file as it is then, so it keeps a change by hand, and
// what it wrote answers what follows.
TEST(SettingsReread, AReadingKeepsItsAnswersAndAWriteKeepsAChangeByHand) {
    TempFolder folder;
    const std::string path = folder.File("velmora.ini");
    PutFile(path, kBefore + "[Global]\r\nAutoBuchung=0\r\n");
    const Settings settings(path);
    const SettingsSnapshot action = settings.Read();
    EXPECT_EQ(action.ReadMode(), Mode::Journal);
    PutFile(path, kBefore + "[Global]\r\nAutoBuchung=1\r\n" + kAfter);
    EXPECT_EQ(action.ReadMode(), Mode::Journal);
    EXPECT_EQ(action.LoadEmployeeList(), std::vector<std::string>{"0001        Meier"});
    EXPECT_EQ(action.FindFreeNumber(), "0002");
    EXPECT_EQ(action.ReadEmployee("0002").name, "");

    EmployeeRecord record = action.ReadEmployee("0001");
    record.name = "Müller";
    const SettingsSnapshot written = settings.WriteEmployee(record);
    EXPECT_EQ(written.ReadMode(), Mode::Generation);
    EXPECT_EQ(written.LoadEmployeeList(),
              (std::vector<std::string>{"0001        Müller", "0002        Maier"}));
    PutFile(path, kBefore);
    EXPECT_EQ(written.ReadMode(), Mode::Generation);
    EXPECT_EQ(action.ReadMode(), Mode::Journal);
    // The next action sees the file as it is now.
    EXPECT_EQ(settings.Read().ReadMode(), Mode::Journal);
    EXPECT_EQ(settings.Read().LoadEmployeeList(), std::vector<std::string>{"0001        Meier"});

    // Deleting an employee another program deleted already writes nothing
    // and answers from the file as it is.
    PutFile(path, kAfter);
    EXPECT_EQ(settings.DeleteEmployee("0001").LoadEmployeeList(),
              std::vector<std::string>{"0002        Maier"});
    EXPECT_EQ(FileBytes(path), kAfter);
}

TEST(SettingsReread, OfTwoSectionsOfTheSameNumberTheFirstCounts) {
    TempFolder folder;
    const std::string path = folder.File("velmora.ini");
    PutFile(path,
            "[0002]\r\nNummer=0002\r\nName=Erste\r\n"
            "[0001]\r\nName=ohne Nummer\r\n"
            "[0002]\r\nNummer=0002\r\nName=Zweite\r\n"
            "[0001]\r\nNummer=0001\r\nName=zu spät\r\n");
    const SettingsSnapshot settings = SettingsSnapshot::Read(path);
    EXPECT_EQ(settings.LoadEmployeeList(), std::vector<std::string>{"0002        Erste"});
    EXPECT_EQ(settings.FindFreeNumber(), "0001");
}

}  // namespace
}  // namespace kolvaro
