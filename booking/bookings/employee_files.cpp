#include "employee_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bookings/month_file.h"
#include "data/durable_file.h"
#include "data/failure.h"

namespace kolvaro {

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "NNNN_MMYYYY" and what follows it, for any number.
bool SplitName(std::string_view name, std::string_view& number, std::string_view& suffix) {
    if (name.size() < 11 || name[4] != '_' || !AllDigits(name.substr(0, 4)) ||
        !AllDigits(name.substr(5, 6))) {
        return false;
    }
    number = name.substr(0, 4);
    suffix = name.substr(11);
    return true;
}

bool IsMonthOrLog(std::string_view suffix) {
    return suffix == ".csv" || suffix == ".log";
}

bool IsAnyEmployeeFile(std::string_view suffix) {
    if (IsMonthOrLog(suffix) || suffix == ".abw" || suffix == ".csv.bak") {
        return true;
    }
    return suffix.starts_with(".csv.bak") && AllDigits(suffix.substr(8));
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string PathIn(const std::string& folder, std::string_view name) {
    return (folder == "/" ? std::string() : folder) + "/" + std::string(name);
}

}  // namespace

bool IsEmployeeFileName(std::string_view name, std::string_view number) {
    std::string_view its;
    std::string_view suffix;
    return SplitName(name, its, suffix) && its == number && IsAnyEmployeeFile(suffix);
}

std::vector<std::string> EmployeeFileNames(const std::string& folder, std::string_view number) {
    std::vector<std::string> names = NamesIn(folder);
    std::erase_if(names,
                  [number](const std::string& name) { return !IsEmployeeFileName(name, number); });
    return names;
}

std::vector<int> NumbersWithFiles(const std::string& folder) {
    std::vector<int> numbers;
    for (const std::string& name : NamesIn(folder)) {
        std::string_view number;
        std::string_view suffix;
        if (SplitName(name, number, suffix) && IsAnyEmployeeFile(suffix)) {
            numbers.push_back(std::stoi(std::string(number)));
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::vector<std::string> EntriesInMonthFiles(const std::string& folder, std::string_view number) {
    std::vector<std::string> entries;
    for (const std::string& name : EmployeeFileNames(folder, number)) {
        if (!name.ends_with(".csv")) {
            continue;
        }
        const FileRead read = ReadPlainFile(PathIn(folder, name));
        if (read.outcome != ReadOutcome::Read) {
            continue;
        }
        const std::vector<std::string> lines = SplitMonthFile(read.bytes);
        // The first line is ";" and the list entry the file was written for.
        if (lines.empty() || !lines.front().starts_with(';') || lines.front().size() < 2) {
            continue;
        }
        entries.push_back(lines.front().substr(1));
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

Renames RenameEmployeeFiles(const std::string& folder, std::string_view from, std::string_view to) {
    Renames planned;
    for (const std::string& name : EmployeeFileNames(folder, from)) {
        const std::string target = std::string(to) + name.substr(4);
        planned.emplace_back(PathIn(folder, name), PathIn(folder, target));
    }
    // All targets are looked at first: a file of the new number is never
    // replaced, and then nothing is moved at all. Files of another month of
    // the new number would mix two people's months under one number, so any
    // file of it refuses the move.
    std::vector<std::string> inTheWay = EmployeeFileNames(folder, to);
    for (const auto& [source, target] : planned) {
        std::error_code error;
        if (std::filesystem::symlink_status(target, error).type() !=
            std::filesystem::file_type::not_found) {
            inTheWay.insert(inTheWay.begin(), target.substr(target.rfind('/') + 1));
        }
    }
    if (!inTheWay.empty()) {
        Fail("Die Datei %s gibt es schon. Es wurde nichts umbenannt und nichts gespeichert.",
             PathIn(folder, inTheWay.front()));
    }
    Renames done;
    for (const auto& [source, target] : planned) {
        if (std::rename(source.c_str(), target.c_str()) != 0) {
            UndoRenames(done);
            Fail("Die Datei %s kann nicht umbenannt werden. Es wurde nichts gespeichert.", source);
        }
        done.emplace_back(source, target);
    }
    if (!done.empty()) {
        SyncFolder(folder);
    }
    return done;
}

void UndoRenames(const Renames& renames) {
    for (auto it = renames.rbegin(); it != renames.rend(); ++it) {
        // Renaming back what was just renamed in the same folder under the
        // lock; should even that fail, the failure that led here is reported.
        (void)std::rename(it->second.c_str(), it->first.c_str());
    }
    if (!renames.empty()) {
        SyncFolder(FolderOf(renames.front().first));
    }
}

}  // namespace kolvaro
