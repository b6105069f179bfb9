#pragma once

// The employee list as the settings file's own rule has it: every number from
// 0001 to 9999 asked for in turn, key by key, of the document of the file.
// The list read in one pass over the bytes must say exactly the same for any
// file; the fuzz target and the table of tricky files both hold it to that.

#include <optional>
#include <string>
#include <vector>

#include "data/profile_file.h"
#include "data/settings.h"
#include "data/time_text.h"

namespace kolvaro::reference {

struct EmployeeList {
    std::vector<std::string> entries;
    std::optional<std::string> freeNumber;
};

inline EmployeeList EmployeeListOf(const ProfileDocument& document) {
    // Only a number whose four digits stand somewhere in the bytes can name a
    // section; asking for all others as well would make the fuzz target slow.
    const std::string bytes = document.Bytes();
    std::vector<bool> named(10000, false);
    int digits = 0;
    int number = 0;
    for (const char c : bytes) {
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        number = digits == 0 ? 0 : (number * 10 + (c - '0')) % 10000;
        if (digits >= 4) {
            named[static_cast<std::size_t>(number)] = true;
        }
    }
    EmployeeList list;
    for (int i = 1; i <= 9999; ++i) {
        const std::string section = ZeroPad(i, 4);
        const std::string nummer =
            named[static_cast<std::size_t>(i)] ? document.ReadString(section, "Nummer", "") : "";
        if (nummer.empty()) {
            if (!list.freeNumber) {
                list.freeNumber = section;
            }
            continue;
        }
        list.entries.push_back(ListEntry(nummer, document.ReadString(section, "Name", "")));
    }
    return list;
}

}  // namespace kolvaro::reference
