#include "bookings/account_files.h"

#include "bookings/absence.h"
#include "bookings/month_file.h"
#include "bookings/totals.h"
#include "data/calendar.h"
#include "data/durable_file.h"
#include "data/holidays.h"
#include "data/time_text.h"

namespace kolvaro {

std::vector<AccountDay> AccountDaysOf(const std::optional<std::string>& monthBytes,
                                      const std::optional<std::string>& absenceBytes, int month,
                                      int year, std::string_view federalState) {
    const int days = DaysInMonth(month, year);
    std::vector<DayIdentity> dateRows;
    dateRows.reserve(static_cast<std::size_t>(days) + 1);
    dateRows.push_back({"", "Datum"});
    const int first = FirstWeekday(month, year);
    for (int day = 1; day <= days; ++day) {
        dateRows.push_back(
            {WeekdayName((first - 1 + day - 1) % 7 + 1), DateText(day, month, year)});
    }
    LoadedMonth loaded;
    if (monthBytes) {
        loaded = ParseMonthFile(*monthBytes, dateRows);
    }
    const std::map<int, Absence> absences =
        absenceBytes ? ParseAbsences(*absenceBytes, month, year) : std::map<int, Absence>{};
    std::vector<AccountDay> result;
    result.reserve(static_cast<std::size_t>(days));
    for (int day = 1; day <= days; ++day) {
        AccountDay entry;
        entry.day = day;
        entry.weekday = (first - 1 + day - 1) % 7 + 1;
        if (static_cast<std::size_t>(day) < loaded.cells.size()) {
            const auto& cells = loaded.cells[static_cast<std::size_t>(day)];
            const auto text = [&](std::size_t column) {
                return cells[column].value_or(std::string());
            };
            entry.hasTimes =
                !text(0).empty() || !text(1).empty() || !text(2).empty() || !text(3).empty();
            entry.workedMinutes =
                entry.hasTimes ? TimeToMinutes(DayTime(text(0), text(1), text(2), text(3))) : 0;
        }
        if (const auto found = absences.find(day); found != absences.end()) {
            entry.absence = found->second;
        }
        entry.holiday =
            !federalState.empty() && !HolidayName(federalState, day, month, year).empty();
        result.push_back(entry);
    }
    return result;
}

MonthInput ReadAccountMonth(const std::string& programDirectory, std::string_view number, int month,
                            int year, std::string_view federalState) {
    MonthInput input;
    const std::string monthPath = MonthFileName(programDirectory, number, DateText(1, month, year));
    const std::string absencePath = AbsenceFileName(monthPath);
    const auto bytesOf = [&](const std::string& path) -> std::optional<std::string> {
        FileRead read = ReadPlainFile(path);
        if (read.outcome == ReadOutcome::Unreadable) {
            input.unreadable.push_back(path);
        }
        if (read.outcome != ReadOutcome::Read) {
            return std::nullopt;
        }
        return std::move(read.bytes);
    };
    const std::optional<std::string> monthBytes = bytesOf(monthPath);
    const std::optional<std::string> absenceBytes = bytesOf(absencePath);
    input.days = AccountDaysOf(monthBytes, absenceBytes, month, year, federalState);
    return input;
}

AccountRead AccountOfValues(const std::vector<std::optional<std::string>>& values) {
    return ReadAccount([&values](std::string_view key) -> std::optional<std::string> {
        for (std::size_t i = 0; i < kAccountKeys.size() && i < values.size(); ++i) {
            if (kAccountKeys[i] == key) {
                return values[i];
            }
        }
        return std::nullopt;
    });
}

AccountRead ReadEmployeeAccount(const SettingsSnapshot& settings, std::string_view number) {
    return AccountOfValues(settings.ReadValues(number, kAccountKeys));
}

MonthStatement StatementFromFiles(const AccountSettings& account,
                                  const std::string& programDirectory, std::string_view number,
                                  int month, int year, std::string_view federalState) {
    const MonthSource source = [&](int m, int y) {
        return ReadAccountMonth(programDirectory, number, m, y, federalState);
    };
    const AccountCarry carry = CarryInto(account, month, year, source);
    const MonthInput shown = source(month, year);
    MonthStatement statement = StatementOf(carry, FiguresOfMonth(account, month, year, shown.days));
    statement.unreadable.insert(statement.unreadable.end(), shown.unreadable.begin(),
                                shown.unreadable.end());
    return statement;
}

std::vector<std::string> AccountBlockLines(const AccountRead& account,
                                           const std::string& programDirectory,
                                           std::string_view number, int month, int year,
                                           std::string_view federalState) {
    if (!account.problem.empty()) {
        return {"Arbeitszeitkonto", account.problem};
    }
    if (!account.account || BeforeAccount(*account.account, month, year)) {
        return {};
    }
    const MonthStatement statement =
        StatementFromFiles(*account.account, programDirectory, number, month, year, federalState);
    std::vector<std::string> lines = {"Arbeitszeitkonto", AccountLine(statement),
                                      VacationLine(statement)};
    if (!statement.unreadable.empty()) {
        std::string line = "Nicht gelesen, in den Zahlen fehlt:";
        for (const std::string& path : statement.unreadable) {
            line += " " + path.substr(path.find_last_of('/') + 1);
        }
        lines.push_back(line);
    }
    return lines;
}

YearView YearFromFiles(const AccountSettings& account, const std::string& programDirectory,
                       std::string_view number, int year, std::string_view federalState) {
    return YearOf(account, year, [&](int m, int y) {
        return ReadAccountMonth(programDirectory, number, m, y, federalState);
    });
}

}  // namespace kolvaro
