#include "bookings/employee_files.h"

#include <gtest/gtest.h>

namespace kolvaro {
namespace {

TEST(EmployeeFiles, TheNamesOfAnEmployeesFiles) {
    const struct {
        const char* name;
        bool its;  // one of the files of 0003
    } cases[] = {
        {"0003_022008.csv", true},       {"0003_022008.log", true},
        {"0003_022008.abw", true},       {"0003_022008.csv.bak", true},
        {"0003_022008.csv.bak12", true}, {"0003_022008.csv.bakx", false},
        {"0003_022008.txt", false},      {"0030_022008.csv", false},
        {"00030_22008.csv", false},      {"0003_02208.csv", false},
        {".0003_022008.csv.neu", false}, {"0003_Notizen.csv", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsEmployeeFileName(c.name, "0003"), c.its) << c.name;
    }
}

}  // namespace
}  // namespace kolvaro
