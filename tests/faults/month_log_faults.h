#pragma once

// A month to store changes into, and what its log says of every cell.

#include <map>
#include <string>
#include <utility>

#include "bookings/month_merge.h"

namespace kolvaro::faults {

// December 2026 of employee 0007, as the window shows it.
MonthGrid DecemberGrid();

// The n-th of a stream of changes by program `writer`: every cell of the
// month in turn, each time another time, never one of the other program's.
CellChange NthChange(int writer, int n);

// What a log's lines say, read forwards line by line.
struct LoggedCells {
    int changes = 0;  // cell change lines
    // The last new text of each cell, by (row, column).
    std::map<std::pair<std::size_t, std::size_t>, std::string> last;
    // Lines whose old text is not the new text of the cell's line before:
    // a change made by a program that did not see the one before it.
    int brokenChains = 0;
};
LoggedCells ReadLoggedCells(const std::string& logBytes, const MonthGrid& grid);

// The cells of the month file at `path` that differ from what the log says
// last of them, as "row/column: file 'x', log 'y'" lines; empty when none.
std::string CellsBehindTheLog(const std::string& path, const MonthGrid& grid);

}  // namespace kolvaro::faults
