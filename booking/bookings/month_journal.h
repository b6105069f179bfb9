#pragma once

// The month-end run: every employee's journal of one month, one page each,
// drawn from the month files rather than from the window. What a page shows
// is built here; the window only feeds the run and draws the pages.

#include <string>
#include <string_view>
#include <vector>

#include "bookings/booking_day.h"
#include "bookings/journal_page.h"
#include "bookings/work_limits.h"

namespace kolvaro {

// The page of one employee's month as the window shows it after choosing that
// employee: the day lines of `frame` (weekday and date set, the cells empty)
// filled from the month file with the same parsing the window uses, "Tag",
// "Summe" and the total recomputed from the times, and the remarks of each
// day (the holiday of `federalState`, empty for none, and the working-time
// limits the day breaks) worked out as the window works them out. Everything
// else (period, headings, stamp, page size) comes from `frame` as it is.
// `daysBefore` are the days of the month before (see LimitDaysBefore), from
// whose last leaving the first day's rest is measured; a night shift of the
// last day may run into a holiday of the next month.
JournalInput MonthJournal(const JournalInput& frame, std::string_view employee,
                          std::string_view monthFileBytes, std::string_view federalState = {},
                          const std::vector<LimitDay>& daysBefore = {});

// The days before the one `firstDate` names (DD.MM.YYYY) in its month, as the
// limits see them, read from the bytes of that month's file (for the first
// of a month, the month before). Empty when `firstDate` is no date.
std::vector<LimitDay> LimitDaysBefore(std::string_view firstDate, std::string_view monthFileBytes);

// The same, read from employee `number`'s month file in `programDirectory`.
// A file that is missing or cannot be read gives no days: the first day's
// rest then goes unchecked, and nothing fails.
std::vector<LimitDay> ReadLimitDaysBefore(const std::string& programDirectory,
                                          std::string_view number, std::string_view firstDate);

// The day lines of a period, with the weekday and the date and empty cells.
std::vector<JournalLine> EmptyJournalLines(const std::vector<DayIdentity>& days);

// The list entry with the blanks between number and name closed up to one:
// "0007        Meier" -> "0007 Meier".
std::string ShortEntry(std::string_view entry);

// "Journal 12 von 48: 0007 Meier": the place of the employee in the list and
// its short entry.
std::string MonthEndProgressText(int position, int count, std::string_view entry);

// The tally of a run, for the one message at its end.
struct MonthEndTally {
    int pages = 0;                        // pages printed or written
    std::vector<std::string> missing;     // short entries of those without a month file
    std::vector<std::string> unreadable;  // short entries whose month file could not be read
    bool cancelled = false;
    bool toFile = false;  // a PDF file rather than a printer
    std::string file;     // the PDF file, when one was written
};

// The message at the end of a run, one statement a line.
std::string MonthEndMessage(const MonthEndTally& tally);

}  // namespace kolvaro
