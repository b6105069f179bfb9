#include "bookings/payroll_hours.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bookings/month_file.h"
#include "bookings/totals.h"
#include "data/time_text.h"

namespace kolvaro {
namespace {

constexpr int H = 60;

struct DayCase {
    const char* why;
    const char* state;
    int day, month, year;  // the day the line is booked on
    const char* kommt;
    const char* pause1;
    const char* pause2;
    const char* geht;
    WorkedHours expected;  // worked, night, of it 0-4, Sunday, holiday, holiday high
    DayNote note = DayNote::None;
};

// 2026: 2 March a Monday, 8 March a Sunday, 29 March and 25 October the
// Sundays of the clock changes, 3 April Good Friday, 5 April Easter Sunday,
// 1 May a Friday, 24 and 31 December Thursdays.
const DayCase kDayCases[] = {
    {"ordinary day", "NW", 2, 3, 2026, "07:30", "12:00", "12:30", "16:00", {8 * H}},
    {"evening: 20 to 22 h is night", "NW", 2, 3, 2026, "14:00", "", "", "22:00", {8 * H, 2 * H}},
    {"early morning: 5 to 6 h is night",
     "NW",
     2,
     3,
     2026,
     "05:00",
     "",
     "",
     "13:00",
     {8 * H, 1 * H}},
    {"night shift across midnight, taken up before 0 h",
     "NW",
     2,
     3,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H}},
    {"night shift, the break after midnight is not worked",
     "NW",
     2,
     3,
     2026,
     "22:00",
     "02:00",
     "02:30",
     "06:00",
     {7 * H + 30, 7 * H + 30, 3 * H + 30}},
    {"break across midnight",
     "NW",
     2,
     3,
     2026,
     "18:00",
     "23:45",
     "00:15",
     "02:00",
     {7 * H + 30, 5 * H + 30, 1 * H + 45}},
    {"started after midnight: 0-4 h not taken up before 0 h",
     "NW",
     3,
     3,
     2026,
     "00:30",
     "",
     "",
     "06:00",
     {5 * H + 30, 5 * H + 30, 0}},
    {"no night work before 0 h: the break covers 19 to 0:30 h",
     "NW",
     2,
     3,
     2026,
     "10:00",
     "19:00",
     "00:30",
     "02:00",
     {10 * H + 30, 1 * H + 30, 0}},
    {"arrival and start of the break: the morning counts",
     "NW",
     8,
     3,
     2026,
     "08:00",
     "12:00",
     "",
     "",
     {4 * H, 0, 0, 4 * H}},
    {"a lone break cell is ignored", "NW", 2, 3, 2026, "08:00", "12:00", "", "16:00", {8 * H}},

    {"Sunday day shift",
     "NW",
     8,
     3,
     2026,
     "08:00",
     "12:00",
     "12:30",
     "16:30",
     {8 * H, 0, 0, 8 * H}},
    {"Saturday night: the hours after midnight are Sunday's",
     "NW",
     7,
     3,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 6 * H}},
    {"Sunday night: 0-4 h of Monday count as Sunday",
     "NW",
     8,
     3,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 2 * H + 4 * H}},
    {"Easter Sunday is a holiday in BB: holiday, not Sunday",
     "BB",
     5,
     4,
     2026,
     "08:00",
     "",
     "",
     "16:00",
     {8 * H, 0, 0, 0, 8 * H}},
    {"Easter Sunday is no holiday in NW: Sunday",
     "NW",
     5,
     4,
     2026,
     "08:00",
     "",
     "",
     "16:00",
     {8 * H, 0, 0, 8 * H}},
    {"25 December on a Sunday: the higher holiday only",
     "NW",
     25,
     12,
     2022,
     "08:00",
     "",
     "",
     "16:00",
     {8 * H, 0, 0, 0, 0, 8 * H}},
    {"a state's own holiday (6 January in BY)",
     "BY",
     6,
     1,
     2026,
     "08:00",
     "",
     "",
     "16:00",
     {8 * H, 0, 0, 0, 8 * H}},
    {"6 January is no holiday in NW", "NW", 6, 1, 2026, "08:00", "", "", "16:00", {8 * H}},
    {"night shift into Good Friday",
     "NW",
     2,
     4,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 0, 6 * H}},
    {"night shift out of Good Friday: 0-4 h of Saturday too",
     "NW",
     3,
     4,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 0, 2 * H + 4 * H}},
    {"night shift into 1 May",
     "NW",
     30,
     4,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 0, 0, 6 * H}},
    {"1 May counts without a state",
     "",
     1,
     5,
     2026,
     "08:00",
     "",
     "",
     "16:00",
     {8 * H, 0, 0, 0, 0, 8 * H}},
    {"Good Friday counts only with a state", "", 3, 4, 2026, "08:00", "", "", "16:00", {8 * H}},
    {"24 December from 14 h",
     "NW",
     24,
     12,
     2026,
     "10:00",
     "",
     "",
     "18:00",
     {8 * H, 0, 0, 0, 0, 4 * H}},
    {"24 December night into 25 December",
     "NW",
     24,
     12,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 0, 0, 8 * H}},
    {"31 December from 14 h",
     "NW",
     31,
     12,
     2026,
     "10:00",
     "",
     "",
     "18:00",
     {8 * H, 0, 0, 0, 4 * H}},
    {"31 December night into New Year's Day",
     "NW",
     31,
     12,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 0, 8 * H}},
    {"31 December on a Sunday: Sunday until 14 h",
     "NW",
     31,
     12,
     2023,
     "10:00",
     "",
     "",
     "18:00",
     {8 * H, 0, 0, 4 * H, 4 * H}},
    {"24 December on a Sunday: Sunday until 14 h",
     "NW",
     24,
     12,
     2023,
     "10:00",
     "",
     "",
     "18:00",
     {8 * H, 0, 0, 4 * H, 0, 4 * H}},

    // Lines whose clock times do not describe one shift: their "Tag" is in
    // the month's total, no surcharge window gets any of it.
    {"break beyond leaving",
     "NW",
     8,
     3,
     2026,
     "08:00",
     "07:00",
     "17:00",
     "10:00",
     {8 * H},
     DayNote::NotPlaced},
    {"only the break times", "NW", 8, 3, 2026, "", "12:00", "12:30", "", {30}, DayNote::NotPlaced},
    {"a whole break after the morning",
     "NW",
     8,
     3,
     2026,
     "08:00",
     "12:00",
     "12:30",
     "",
     {3 * H + 30},
     DayNote::NotPlaced},
    {"break times reversed",
     "NW",
     8,
     3,
     2026,
     "08:00",
     "12:30",
     "12:00",
     "16:00",
     {15 * H + 30},
     DayNote::NotPlaced},
    {"damaged break cell",
     "NW",
     8,
     3,
     2026,
     "08:00",
     "12:00",
     "12:6x",
     "16:00",
     {8 * H},
     DayNote::NotPlaced},
    {"a time with seconds",
     "NW",
     8,
     3,
     2026,
     "08:00:30",
     "",
     "",
     "16:00",
     {7 * H + 59},
     DayNote::NotPlaced},
    {"arrival without leaving",
     "NW",
     8,
     3,
     2026,
     "08:00",
     "",
     "",
     "",
     {0},
     DayNote::NothingCounted},
    {"arrival equal to leaving",
     "NW",
     8,
     3,
     2026,
     "08:00",
     "",
     "",
     "08:00",
     {0},
     DayNote::NothingCounted},
    {"damaged arrival", "NW", 8, 3, 2026, "25:00", "", "", "16:00", {0}, DayNote::NothingCounted},
    {"empty line", "NW", 8, 3, 2026, "", "", "", "", {0}},

    // The clocks change in the night to 29 March and to 25 October 2026:
    // the times count as booked, and the day is named.
    {"spring: the shift counts 8 hours as booked",
     "NW",
     28,
     3,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 6 * H},
     DayNote::ClockChange},
    {"autumn: the shift counts 8 hours as booked",
     "NW",
     24,
     10,
     2026,
     "22:00",
     "",
     "",
     "06:00",
     {8 * H, 8 * H, 4 * H, 6 * H},
     DayNote::ClockChange},
    {"autumn: ending at 2 h may be either 2 h",
     "NW",
     24,
     10,
     2026,
     "22:00",
     "",
     "",
     "02:00",
     {4 * H, 4 * H, 2 * H, 2 * H},
     DayNote::ClockChange},
    {"spring: ending at 2 h is whole",
     "NW",
     28,
     3,
     2026,
     "22:00",
     "",
     "",
     "02:00",
     {4 * H, 4 * H, 2 * H, 2 * H}},
    {"spring: a break over the missing hour",
     "NW",
     28,
     3,
     2026,
     "22:00",
     "01:30",
     "03:30",
     "06:00",
     {6 * H, 6 * H, 2 * H, 4 * H}},
    {"spring: a day shift on the day of the change",
     "NW",
     29,
     3,
     2026,
     "08:00",
     "",
     "",
     "16:00",
     {8 * H, 0, 0, 8 * H}},
};

PayrollDay NextDay(const DayCase& c) {
    const PayrollCalendar calendar = MakePayrollCalendar(c.state, c.month, c.year);
    return calendar.days.at(static_cast<std::size_t>(c.day));
}

TEST(PayrollHoursTest, DayTable) {
    for (const DayCase& c : kDayCases) {
        const DayHours got =
            CountDayHours(c.kommt, c.pause1, c.pause2, c.geht,
                          PayrollDayOf(c.state, c.day, c.month, c.year), NextDay(c));
        const WorkedHours& e = c.expected;
        const WorkedHours& g = got.hours;
        EXPECT_EQ(g.worked, e.worked) << c.why;
        EXPECT_EQ(g.night, e.night) << c.why;
        EXPECT_EQ(g.night0to4, e.night0to4) << c.why;
        EXPECT_EQ(g.sunday, e.sunday) << c.why;
        EXPECT_EQ(g.holiday, e.holiday) << c.why;
        EXPECT_EQ(g.holidayHigh, e.holidayHigh) << c.why;
        EXPECT_EQ(got.note, c.note) << c.why;
        // Whatever the line, its worked hours are its "Tag".
        EXPECT_EQ(g.worked, TimeToMinutes(DayTime(c.kommt, c.pause1, c.pause2, c.geht))) << c.why;
    }
}

struct CalendarDayCase {
    const char* why;
    int day, month, year;
    PayrollDay expected;
};

TEST(PayrollHoursTest, CalendarDays) {
    using R = DayRank;
    using C = ClockChange;
    const CalendarDayCase cases[] = {
        {"a Monday", 2, 3, 2026, {R::None, R::None, C::None}},
        {"a Sunday", 8, 3, 2026, {R::Sunday, R::Sunday, C::None}},
        {"Christmas Eve", 24, 12, 2026, {R::None, R::HolidayHigh, C::None}},
        {"New Year's Eve on a Sunday", 31, 12, 2023, {R::Sunday, R::Holiday, C::None}},
        {"Easter Monday", 6, 4, 2026, {R::Holiday, R::Holiday, C::None}},
        {"spring change 2026", 29, 3, 2026, {R::Sunday, R::Sunday, C::Spring}},
        {"autumn change 2026", 25, 10, 2026, {R::Sunday, R::Sunday, C::Autumn}},
        {"a week before the autumn change", 18, 10, 2026, {R::Sunday, R::Sunday, C::None}},
        {"autumn change 1995: in September", 24, 9, 1995, {R::Sunday, R::Sunday, C::Autumn}},
        {"autumn change 1996: in October", 27, 10, 1996, {R::Sunday, R::Sunday, C::Autumn}},
        {"spring change 1980: 6 April", 6, 4, 1980, {R::Sunday, R::Sunday, C::Spring}},
        {"no summer time in 1979", 25, 3, 1979, {R::Sunday, R::Sunday, C::None}},
    };
    for (const CalendarDayCase& c : cases) {
        EXPECT_EQ(PayrollDayOf("NW", c.day, c.month, c.year), c.expected) << c.why;
    }
}

TEST(PayrollHoursTest, CalendarHoldsTheNextMonthsFirstDay) {
    const PayrollCalendar december = MakePayrollCalendar("NW", 12, 2026);
    ASSERT_EQ(december.days.size(), 32u);
    EXPECT_EQ(december.days[31], PayrollDayOf("NW", 1, 1, 2027));  // New Year's Day
    ASSERT_EQ(december.dateRows.size(), 32u);
    EXPECT_EQ(december.dateRows[31].date, "31.12.2026");
    EXPECT_EQ(MakePayrollCalendar("NW", 2, 2028).days.size(), 30u);
    EXPECT_THROW(MakePayrollCalendar("NW", 13, 2026), std::invalid_argument);
    EXPECT_THROW(MakePayrollCalendar("NW", 0, 2026), std::invalid_argument);
    EXPECT_THROW(MakePayrollCalendar("NW", 3, 26), std::invalid_argument);
}

BookingDay Line(const char* k, const char* p1, const char* p2, const char* g) {
    return BookingDay{{k, p1, p2, g, "", ""}};
}

// March 2026 in NW: ordinary days, a Sunday, a line that cannot be placed,
// the night of the clock change and a night shift on the last day that ends
// in April.
std::vector<BookingDay> March2026() {
    std::vector<BookingDay> days(31);
    days[1] = Line("07:30", "12:00", "12:30", "16:00");  // Mo 2.: 8:00
    days[2] = Line("22:00", "02:00", "02:30", "06:00");  // Di 3.: 7:30 night
    days[7] = Line("08:00", "", "", "12:00");            // So 8.: 4:00 Sunday
    days[8] = Line("", "12:00", "12:30", "");            // Mo 9.: 0:30 not placed
    days[9] = Line("08:00", "", "", "");                 // Di 10.: nothing counted
    days[27] = Line("22:00", "", "", "06:00");           // Sa 28.: clock change
    days[30] = Line("22:00", "", "", "06:00");           // Di 31.: into April
    return days;
}

TEST(PayrollHoursTest, MonthAddsItsDaysAndMatchesTheTotalShown) {
    const PayrollCalendar calendar = MakePayrollCalendar("NW", 3, 2026);
    std::vector<BookingDay> days = March2026();
    const MonthHours month = CountMonthHours(calendar, days);

    WorkedHours expected;
    expected.worked = 8 * H + 7 * H + 30 + 4 * H + 30 + 8 * H + 8 * H;
    expected.night = 7 * H + 30 + 8 * H + 8 * H;
    expected.night0to4 = 3 * H + 30 + 4 * H + 4 * H;
    expected.sunday = 4 * H + 6 * H;
    EXPECT_EQ(month.hours, expected);
    const std::vector<DayNoteAt> notes = {
        {9, DayNote::NotPlaced}, {10, DayNote::NothingCounted}, {28, DayNote::ClockChange}};
    EXPECT_EQ(month.notes, notes);

    // The worked hours are the month's total as the window shows it.
    const std::string caption = ComputeTotals(days);
    EXPECT_EQ(caption, MinutesToTime(month.hours.worked) + " ");

    days.pop_back();
    EXPECT_THROW(CountMonthHours(calendar, days), std::invalid_argument);
}

TEST(PayrollHoursTest, MonthFromItsFile) {
    const PayrollCalendar calendar = MakePayrollCalendar("NW", 3, 2026);
    std::vector<BookingDay> days = March2026();
    const std::string caption = ComputeTotals(days);
    std::vector<BookingDay> rows = {BookingHeadingRow()};
    rows.insert(rows.end(), days.begin(), days.end());
    const std::string bytes =
        EncodeMonthLines(ComposeMonthLines("0007        Meier", calendar.dateRows, rows, caption));

    EXPECT_EQ(CountMonthFileHours(calendar, bytes).hours,
              CountMonthHours(calendar, March2026()).hours);
    // A month without a file has no hours.
    EXPECT_EQ(CountMonthFileHours(calendar, "").hours, WorkedHours{});
}

TEST(PayrollHoursTest, NightShiftOfNewYearsEveCountsTheNextYearsHoliday) {
    const PayrollCalendar calendar = MakePayrollCalendar("NW", 12, 2026);
    std::vector<BookingDay> days(31);
    days[30] = Line("22:00", "", "", "06:00");
    const MonthHours month = CountMonthHours(calendar, days);
    EXPECT_EQ(month.hours.holiday, 8 * H);
    EXPECT_EQ(month.hours.worked, 8 * H);
}

}  // namespace
}  // namespace kolvaro
