#include "bookings/payroll_hours.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "bookings/month_file.h"
#include "bookings/period.h"
#include "bookings/totals.h"
#include "data/calendar.h"
#include "data/failure.h"
#include "data/holidays.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

using std::chrono::sys_days;

constexpr int kDay = 1440;

bool IsSunday(int day, int month, int year) {
    const std::chrono::weekday weekday{sys_days{std::chrono::year{year} / month / day}};
    return weekday == std::chrono::Sunday;
}

// The day of the month of the last Sunday in it.
int LastSunday(int month, int year) {
    int day = DaysInMonth(month, year);
    while (!IsSunday(day, month, year)) {
        --day;
    }
    return day;
}

// Summer time in Germany since 1980: from the last Sunday in March (1980:
// 6 April) to the last Sunday in September, from 1996 in October.
ClockChange ClockChangeOf(int day, int month, int year) {
    if (year < 1980) {
        return ClockChange::None;
    }
    const int springMonth = year == 1980 ? 4 : 3;
    const int springDay = year == 1980 ? 6 : LastSunday(3, year);
    const int autumnMonth = year < 1996 ? 9 : 10;
    if (month == springMonth && day == springDay) {
        return ClockChange::Spring;
    }
    if (month == autumnMonth && day == LastSunday(autumnMonth, year)) {
        return ClockChange::Autumn;
    }
    return ClockChange::None;
}

struct Span {
    int from = 0;  // minutes from 0 h of the day the line is booked on
    int to = 0;    // exclusive
};

int Overlap(const std::vector<Span>& spans, int from, int to) {
    int minutes = 0;
    for (const Span& span : spans) {
        minutes += std::max(0, std::min(span.to, to) - std::max(span.from, from));
    }
    return minutes;
}

// A filled cell as whole minutes of the day; nothing for a cell that is no
// time of day or holds seconds (its minutes cannot be placed exactly).
std::optional<int> CellMinutes(std::string_view cell) {
    try {
        const long long seconds = std::llround(StrToTime(cell) * 86400.0);
        if (seconds % 60 != 0) {
            return std::nullopt;
        }
        return static_cast<int>(seconds / 60);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// From `from` to `to` in minutes, past midnight when `to` is earlier, as the
// day time rule measures it.
int Elapsed(int from, int to) {
    return to < from ? kDay - (from - to) : to - from;
}

// The clock times of the work of a day line, or nothing when its cells do
// not describe one shift with its break inside it.
std::optional<std::vector<Span>> PlaceWork(std::string_view kommt, std::string_view pause1,
                                           std::string_view pause2, std::string_view geht) {
    const std::array<std::string_view, 4> texts = {kommt, pause1, pause2, geht};
    std::array<std::optional<int>, 4> cells;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) {
            continue;
        }
        cells[i] = CellMinutes(texts[i]);
        if (!cells[i]) {
            return std::nullopt;
        }
    }
    const auto& [k, p1, p2, g] = cells;
    std::vector<Span> spans;
    if (k && g) {
        const int end = *k + Elapsed(*k, *g);
        if (p1 && p2) {
            // The break is placed at its first clock time after the arrival.
            const int breakStart = *k + Elapsed(*k, *p1);
            const int breakEnd = breakStart + Elapsed(*p1, *p2);
            if (breakEnd > end) {
                return std::nullopt;
            }
            spans = {{*k, breakStart}, {breakEnd, end}};
        } else {
            spans = {{*k, end}};
        }
    } else if (k && p1) {
        // The morning counts; a whole break after it would be subtracted
        // from time that lies before it.
        if (p2 && Elapsed(*p1, *p2) != 0) {
            return std::nullopt;
        }
        spans = {{*k, *k + Elapsed(*k, *p1)}};
    }
    std::erase_if(spans, [](const Span& span) { return span.to <= span.from; });
    return spans;
}

DayRank Higher(DayRank a, DayRank b) {
    return std::max(a, b);
}

void AddRanked(WorkedHours& hours, DayRank rank, int minutes) {
    switch (rank) {
        case DayRank::None:
            break;
        case DayRank::Sunday:
            hours.sunday += minutes;
            break;
        case DayRank::Holiday:
            hours.holiday += minutes;
            break;
        case DayRank::HolidayHigh:
            hours.holidayHigh += minutes;
            break;
    }
}

bool TouchesClockChange(const std::vector<Span>& spans, ClockChange change, int dayStart) {
    const int from = dayStart + 2 * 60;
    const int to = dayStart + 3 * 60;
    for (const Span& span : spans) {
        // In spring a clock time of 2 h is 3 h: only work inside the hour is
        // miscounted. In autumn a time from 2 to 3 h may be either one.
        if (change == ClockChange::Spring && span.from < to && span.to > from) {
            return true;
        }
        if (change == ClockChange::Autumn && span.from < to && span.to >= from) {
            return true;
        }
    }
    return false;
}

}  // namespace

WorkedHours& WorkedHours::operator+=(const WorkedHours& other) {
    worked += other.worked;
    night += other.night;
    night0to4 += other.night0to4;
    sunday += other.sunday;
    holiday += other.holiday;
    holidayHigh += other.holidayHigh;
    return *this;
}

PayrollDay PayrollDayOf(std::string_view state, int day, int month, int year) {
    PayrollDay result;
    if (IsSunday(day, month, year)) {
        result.rank = DayRank::Sunday;
    }
    if (!state.empty() && !HolidayName(state, day, month, year).empty()) {
        result.rank = DayRank::Holiday;
    }
    if ((month == 12 && (day == 25 || day == 26)) || (month == 5 && day == 1)) {
        result.rank = DayRank::HolidayHigh;
    }
    result.rankFrom14 = result.rank;
    if (month == 12 && day == 24) {
        result.rankFrom14 = DayRank::HolidayHigh;
    }
    if (month == 12 && day == 31) {
        result.rankFrom14 = Higher(result.rank, DayRank::Holiday);
    }
    result.clockChange = ClockChangeOf(day, month, year);
    return result;
}

PayrollCalendar MakePayrollCalendar(std::string_view state, int month, int year) {
    if (month < 1 || month > 12 || year < 100 || year > 9998) {
        throw std::invalid_argument("no month of the calendar");
    }
    PayrollCalendar calendar;
    calendar.month = month;
    calendar.year = year;
    const MonthPeriod period = MonthDates(month, std::to_string(year));
    calendar.dateRows.push_back(DayIdentity{"", "Datum"});
    for (const DayIdentity& day : CheckPeriod(period.start, period.end).days) {
        calendar.dateRows.push_back(day);
    }
    const int days = DaysInMonth(month, year);
    for (int day = 1; day <= days; ++day) {
        calendar.days.push_back(PayrollDayOf(state, day, month, year));
    }
    calendar.days.push_back(month == 12 ? PayrollDayOf(state, 1, 1, year + 1)
                                        : PayrollDayOf(state, 1, month + 1, year));
    return calendar;
}

DayHours CountDayHours(std::string_view kommt, std::string_view pause1, std::string_view pause2,
                       std::string_view geht, const PayrollDay& today, const PayrollDay& tomorrow) {
    DayHours result;
    WorkedHours& hours = result.hours;
    hours.worked = TimeToMinutes(DayTime(kommt, pause1, pause2, geht));
    const bool anyFilled = !kommt.empty() || !pause1.empty() || !pause2.empty() || !geht.empty();

    const std::optional<std::vector<Span>> placed = PlaceWork(kommt, pause1, pause2, geht);
    int placedMinutes = 0;
    if (placed) {
        for (const Span& span : *placed) {
            placedMinutes += span.to - span.from;
        }
    }
    // Only where the clock times account for exactly the day's time do the
    // windows get minutes: the surcharges never exceed the hours worked.
    if (!placed || placedMinutes != hours.worked) {
        result.note = hours.worked > 0 ? DayNote::NotPlaced
                      : anyFilled      ? DayNote::NothingCounted
                                       : DayNote::None;
        return result;
    }
    if (hours.worked == 0) {
        result.note = anyFilled ? DayNote::NothingCounted : DayNote::None;
        return result;
    }
    const std::vector<Span>& spans = *placed;

    hours.night = Overlap(spans, 0, 6 * 60) + Overlap(spans, 20 * 60, kDay + 6 * 60) +
                  Overlap(spans, kDay + 20 * 60, 2 * kDay);
    const bool takenUpBeforeMidnight =
        Overlap(spans, 20 * 60, kDay) > 0 && Overlap(spans, kDay, 2 * kDay) > 0;
    if (takenUpBeforeMidnight) {
        hours.night0to4 = Overlap(spans, kDay, kDay + 4 * 60);
    }

    const DayRank endOfToday = Higher(today.rank, today.rankFrom14);
    AddRanked(hours, today.rank, Overlap(spans, 0, 14 * 60));
    AddRanked(hours, endOfToday, Overlap(spans, 14 * 60, kDay));
    AddRanked(hours, takenUpBeforeMidnight ? Higher(tomorrow.rank, endOfToday) : tomorrow.rank,
              Overlap(spans, kDay, kDay + 4 * 60));
    AddRanked(hours, tomorrow.rank, Overlap(spans, kDay + 4 * 60, kDay + 14 * 60));
    AddRanked(hours, Higher(tomorrow.rank, tomorrow.rankFrom14),
              Overlap(spans, kDay + 14 * 60, 2 * kDay));

    if (TouchesClockChange(spans, today.clockChange, 0) ||
        TouchesClockChange(spans, tomorrow.clockChange, kDay)) {
        result.note = DayNote::ClockChange;
    }
    return result;
}

MonthHours CountMonthHours(const PayrollCalendar& calendar, const std::vector<BookingDay>& days) {
    if (days.size() + 1 != calendar.days.size()) {
        throw std::invalid_argument("day lines and calendar differ");
    }
    MonthHours month;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto& c = days[i].cells;
        const DayHours day =
            CountDayHours(c[0], c[1], c[2], c[3], calendar.days[i], calendar.days[i + 1]);
        month.hours += day.hours;
        if (day.note != DayNote::None) {
            month.notes.push_back(DayNoteAt{static_cast<int>(i) + 1, day.note});
        }
    }
    return month;
}

MonthHours CountMonthFileHours(const PayrollCalendar& calendar, std::string_view monthFileBytes) {
    const LoadedMonth loaded = ParseMonthFile(monthFileBytes, calendar.dateRows);
    std::vector<BookingDay> days(calendar.dateRows.size() - 1);
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (i + 1 >= loaded.cells.size()) {
            break;
        }
        for (std::size_t column = 0; column < 4; ++column) {
            if (const auto& value = loaded.cells[i + 1][column]) {
                days[i].cells[column] = *value;
            }
        }
    }
    return CountMonthHours(calendar, days);
}

}  // namespace kolvaro
