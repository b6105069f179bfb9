#pragma once

// The files an employee's number names in the program folder: the month
// files ("0007_022008.csv"), their change logs (".log"), the absence files
// (".abw") and the kept copies of originals (".csv.bak", ".csv.bak2", ...).
// They outlive the employee's section in the settings file: a number that
// still has them is not given to a new employee, and an employee who gets
// another number takes them along.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kolvaro {

// True for the name (without folder) of one of the files of `number`.
bool IsEmployeeFileName(std::string_view name, std::string_view number);

// The names (without folder) of the files of `number` in `folder`, sorted.
std::vector<std::string> EmployeeFileNames(const std::string& folder, std::string_view number);

// The numbers that have any of these files in `folder`, ascending.
std::vector<int> NumbersWithFiles(const std::string& folder);

// The employees the month files of `number` name in their first line, as
// the list showed them ("0007        Anna Berg"), each once, sorted. A file
// that cannot be read names nobody.
std::vector<std::string> EntriesInMonthFiles(const std::string& folder, std::string_view number);

// Renames the files of `from` in `folder` to the number `to`. The caller holds
// the folder lock. When the new number has any file already, nothing is
// renamed and Failure names it; when a rename fails, the files renamed before
// are renamed back and Failure names the file. Returns the renames made
// (old path, new path), for UndoRenames.
using Renames = std::vector<std::pair<std::string, std::string>>;
Renames RenameEmployeeFiles(const std::string& folder, std::string_view from, std::string_view to);
// Renames back what RenameEmployeeFiles did; best effort.
void UndoRenames(const Renames& renames);

}  // namespace kolvaro
