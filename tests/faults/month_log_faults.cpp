#include "month_log_faults.h"

#include "bookings/change_log.h"
#include "bookings/month_file.h"
#include "bookings/period.h"
#include "data/time_text.h"
#include "fault_files.h"

namespace kolvaro::faults {

MonthGrid DecemberGrid() {
    MonthGrid grid;
    grid.listEntry = "0007        Müller";
    grid.dateRows.push_back({"", "Datum"});
    for (const DayIdentity& day : CheckPeriod("01.12.2026", "31.12.2026").days) {
        grid.dateRows.push_back(day);
    }
    grid.headings = BookingHeadingRow();
    return grid;
}

CellChange NthChange(int writer, int n) {
    CellChange change;
    change.row = static_cast<std::size_t>(1 + n % 31);
    change.column = static_cast<std::size_t>((n / 31) % 4);
    change.text = ZeroPad(6 + writer, 2) + ":" + ZeroPad(n % 60, 2);
    return change;
}

LoggedCells ReadLoggedCells(const std::string& logBytes, const MonthGrid& grid) {
    LoggedCells cells;
    std::size_t start = 0;
    while (start < logBytes.size()) {
        std::size_t end = logBytes.find("\r\n", start);
        if (end == std::string::npos) {
            end = logBytes.size();
        }
        const LogSummary line = SummarizeLog(logBytes.substr(start, end - start));
        start = end + 2;
        if (!line.lastChange) {
            continue;
        }
        const auto column = LogColumnIndex(line.lastChange->column);
        for (std::size_t row = 1; column && row < grid.dateRows.size(); ++row) {
            if (grid.dateRows[row].date != line.lastChange->day) {
                continue;
            }
            ++cells.changes;
            std::string& last = cells.last[{row, *column}];
            if (line.lastChange->before != last) {
                ++cells.brokenChains;
            }
            last = line.lastChange->after;
        }
    }
    return cells;
}

std::string CellsBehindTheLog(const std::string& path, const MonthGrid& grid) {
    const LoggedCells logged = ReadLoggedCells(FileBytes(ChangeLogName(path)), grid);
    const LoadedMonth month = ParseMonthFile(FileBytes(path), grid.dateRows);
    std::string behind;
    for (const auto& [cell, text] : logged.last) {
        const std::string inFile = month.cells[cell.first][cell.second].value_or("");
        if (inFile != text) {
            behind += std::to_string(cell.first) + "/" + std::to_string(cell.second) + ": file '" +
                      inFile + "', log '" + text + "'\n";
        }
    }
    return behind;
}

}  // namespace kolvaro::faults
