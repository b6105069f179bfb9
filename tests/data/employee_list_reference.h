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
    // Only a run of exactly four digits in the bytes can name a section (the
    // name is what stands between the brackets, blanks trimmed); asking for
    // every other number as well would make the fuzz target slow.
    const std::string bytes = document.Bytes();
    std::vector<bool> named(10000, false);
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
            ++end;
        }
        if (end - at == 4) {
            named[static_cast<std::size_t>(std::stoi(bytes.substr(at, 4)))] = true;
        }
        at = end == at ? at + 1 : end;
    }
    EmployeeList list;
    for (int i = 1; i <= 9999; ++i) {
        if (!named[static_cast<std::size_t>(i)]) {
            if (!list.freeNumber) {
                list.freeNumber = ZeroPad(i, 4);
            }
            continue;
        }
        const std::string section = ZeroPad(i, 4);
        const std::string nummer = document.ReadString(section, "Nummer", "");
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
