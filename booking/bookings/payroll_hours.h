#pragma once

// The hours of a day and of a month that payroll pays differently: worked
// hours, night hours, Sunday hours and holiday hours, in the time windows
// of the income tax law on tax-free surcharges (§ 3b EStG):
//
// - night: 20 to 6 h; of it, 0 to 4 h of a night's work taken up before
//   midnight;
// - Sunday: 0 to 24 h of a Sunday;
// - holiday: 0 to 24 h of a public holiday of the state, and 31 December
//   from 14 h;
// - the higher holiday class: 24 December from 14 h, 25 and 26 December and
//   1 May;
// - a night's work taken up before midnight of a Sunday or holiday also
//   counts 0 to 4 h of the following day as Sunday or holiday work.
//
// A minute counts in at most one of Sunday, holiday and the higher holiday
// class, the highest that applies (a Sunday that is a holiday is a holiday);
// night hours are counted beside them. The percentages are payroll's.
//
// A day line is read as the day time rule reads it (booking/totals.h): a
// shift whose "Geht" is earlier than its "Kommt" runs past midnight and is
// booked on the day it starts, so its worked hours belong to that day and
// that month; the clock times after midnight fall on the next calendar day
// for the Sunday and holiday windows. The clock times count as booked, also
// in the night of a clock change: the hours of a month are the month's total
// as the program shows it.

#include <string>
#include <string_view>
#include <vector>

#include "bookings/booking_day.h"

namespace kolvaro {

// What the Sunday and holiday windows make of a minute; a higher rank wins.
enum class DayRank {
    None,
    Sunday,
    Holiday,      // a public holiday of the state; 31 December from 14 h
    HolidayHigh,  // 24 December from 14 h, 25 and 26 December, 1 May
};

// The night the clocks change (Central European Time): 2 to 3 h is missing
// in spring and comes twice in autumn.
enum class ClockChange { None, Spring, Autumn };

// One calendar day as the surcharges see it.
struct PayrollDay {
    DayRank rank = DayRank::None;        // from 0 h
    DayRank rankFrom14 = DayRank::None;  // from 14 h; never below `rank`
    ClockChange clockChange = ClockChange::None;
    friend bool operator==(const PayrollDay&, const PayrollDay&) = default;
};

// The day in the state (a code as FederalStateCode reads it; empty or
// unknown for none). 24, 25, 26 and 31 December and 1 May rank as the law
// names them also without a state; the state's other holidays only with one.
PayrollDay PayrollDayOf(std::string_view state, int day, int month, int year);

// The calendar of one month in one state, built once for every employee.
struct PayrollCalendar {
    int month = 1;
    int year = 0;
    // The date grid of the month as the window holds it: the heading row
    // first, then one row per day.
    std::vector<DayIdentity> dateRows;
    // One entry per day of the month, and one more for the first day of the
    // next month (a night shift of the last day reaches into it).
    std::vector<PayrollDay> days;
};

// Throws std::invalid_argument for a month outside 1..12 or a year outside
// 100..9998 (a date text reads a two-digit year in this century).
PayrollCalendar MakePayrollCalendar(std::string_view state, int month, int year);

// Minutes per category.
struct WorkedHours {
    int worked = 0;       // the "Tag" of the day time rule
    int night = 0;        // 20 to 6 h
    int night0to4 = 0;    // of `night`: 0 to 4 h of a night taken up before 0 h
    int sunday = 0;       // Sunday, not a holiday
    int holiday = 0;      // DayRank::Holiday
    int holidayHigh = 0;  // DayRank::HolidayHigh
    WorkedHours& operator+=(const WorkedHours& other);
    friend bool operator==(const WorkedHours&, const WorkedHours&) = default;
};

// What a day line holds that payroll should look at.
enum class DayNote {
    None,
    // Its hours count as worked (the month's total has them), but its times
    // do not describe one shift whose clock times could be placed: a break
    // outside the shift, only break times, a time with seconds, a damaged
    // cell. No surcharge window gets any of its minutes.
    NotPlaced,
    // Times are filled in, but they count no hours (an arrival without a
    // leaving, arrival equal to leaving).
    NothingCounted,
    // The worked time touches the hour of a clock change: counted as booked.
    ClockChange,
};

struct DayHours {
    WorkedHours hours;
    DayNote note = DayNote::None;
};

// The hours of one day line (Kommt, Pause, Pause, Geht as the grid holds
// them) booked on a day `today`, `tomorrow` being the calendar day after it.
// Never throws.
DayHours CountDayHours(std::string_view kommt, std::string_view pause1, std::string_view pause2,
                       std::string_view geht, const PayrollDay& today, const PayrollDay& tomorrow);

struct DayNoteAt {
    int day = 1;  // day of the month
    DayNote note = DayNote::None;
    friend bool operator==(const DayNoteAt&, const DayNoteAt&) = default;
};

struct MonthHours {
    WorkedHours hours;
    std::vector<DayNoteAt> notes;  // days with a note, in day order
};

// The month from its day lines (one per day of the month, day 1 first).
// Throws std::invalid_argument when their number is not the month's.
MonthHours CountMonthHours(const PayrollCalendar& calendar, const std::vector<BookingDay>& days);

// The month from the bytes of its month file, read as the window reads it.
MonthHours CountMonthFileHours(const PayrollCalendar& calendar, std::string_view monthFileBytes);

}  // namespace kolvaro
