#pragma once

// The year view of an employee's working-time account: one line per month
// with Soll, Ist, Differenz, Saldo, vacation and sick days, as the dialog
// shows it and as a printed page in drawing operations.

#include <array>
#include <string>
#include <vector>

#include "bookings/journal_page.h"
#include "bookings/work_account.h"

namespace kolvaro {

inline constexpr std::array<const char*, 7> kYearHeadings = {
    "Monat", "Soll", "Ist", "Differenz", "Saldo", "Urlaubstage", "Krankheitstage"};

// The cells of the twelve month lines; a month before the account's start
// shows its name alone. Then a line of the year's sums (the Saldo at the end
// of the year).
std::vector<std::array<std::string, 7>> YearTable(const YearView& view);

// "Urlaub 2026: Anspruch 30  genommen 12,5  Rest 17,5".
std::string YearVacationLine(const YearView& view, int year);

struct YearPageInput {
    std::string employee;  // the list entry
    int year = 2000;
    YearView view;
    std::string printDate;  // DD.MM.YYYY
    std::string printTime;  // HH:MM
    int pageWidth = 0;
    int pageHeight = 0;
};

// The page: a title frame, the table with its rules, the vacation line, the
// files that could not be read, and the footer of the journal.
std::vector<DrawOp> YearPage(const YearPageInput& input, JournalMeasurer& measurer);

}  // namespace kolvaro
