#pragma once

// The working-time account of an employee: the target time of each day, what
// absences credit, the month's difference, the balance carried from the
// account's start, and vacation counted in days and half days.
//
// An employee has an account when the section holds a valid start date
// ("KontoBeginn"); without one everything behaves as it always did. The
// figures are computed from the month files and the absence files as they
// are now, never stored: a change in an earlier month shows at once.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookings/absence.h"

namespace kolvaro {

// The keys of the account in the employee's section.
inline constexpr std::array<std::string_view, 7> kTargetKeys = {
    "SollSo", "SollMo", "SollDi", "SollMi", "SollDo", "SollFr", "SollSa"};  // by weekday 1..7
inline constexpr std::string_view kAccountStartKey = "KontoBeginn";
inline constexpr std::string_view kBalanceInKey = "KontoSaldo";
inline constexpr std::string_view kVacationPerYearKey = "UrlaubJahr";
inline constexpr std::string_view kVacationInKey = "UrlaubUebertrag";

// Every key of the account, the week from Monday first.
inline constexpr std::array<std::string_view, 11> kAccountKeys = {
    "SollMo", "SollDi",      "SollMi",     "SollDo",     "SollFr",         "SollSa",
    "SollSo", "KontoBeginn", "KontoSaldo", "UrlaubJahr", "UrlaubUebertrag"};

struct AccountSettings {
    std::array<int, 7> targetMinutes{};  // by weekday 1 (Sunday) .. 7 (Saturday), index - 1
    int startDay = 1;
    int startMonth = 1;
    int startYear = 2000;
    int balanceIn = 0;              // minutes brought in on the start date, may be negative
    int vacationPerYearHalves = 0;  // the yearly entitlement in half days
    int vacationInHalves = 0;       // the days left for the start date's year, in half days
    friend bool operator==(const AccountSettings&, const AccountSettings&) = default;
};

// A duration "H:MM" (hours any number of digits, minutes 00-59), with a sign
// where `signedValue`; none for anything else.
std::optional<int> ParseDuration(std::string_view text, bool signedValue);
// "8:00", "-12:30".
std::string DurationText(int minutes);
// A difference or a balance: "+2:30", "-1:15", "0:00".
std::string SignedDurationText(int minutes);
// Days as the account keys write them: "30", "27,5" (halves only).
std::optional<int> ParseHalfDays(std::string_view text);
std::string HalfDaysText(int halves);

struct AccountRead {
    std::optional<AccountSettings> account;  // none: no account (no start date)
    std::string problem;                     // a key that holds no valid value, in words
};

// The account from the section's values (`value(key)`, none for a key that is
// not there). Missing targets are 0:00, missing numbers 0. A start date that
// is there but no date, or any value that cannot be read, leaves no account
// and says why in `problem`.
AccountRead ReadAccount(const std::function<std::optional<std::string>(std::string_view)>& value);

// The keys and values that store an account, in the order written.
std::vector<std::pair<std::string, std::string>> AccountKeyValues(const AccountSettings& account);

// What a day brings into the account.
struct AccountDay {
    int day = 1;
    int weekday = 1;  // 1 = Sunday .. 7 = Saturday
    int workedMinutes = 0;
    bool hasTimes = false;
    Absence absence = Absence::None;
    bool holiday = false;  // a public holiday of the state
};

// How each absence counts: the share of the day's target it credits (in
// halves: 2 the whole target, 1 half of it, 0 nothing), whether the day's
// target falls away, and the vacation it takes (in half days).
struct AbsenceRule {
    Absence absence;
    int creditHalves;
    bool targetFallsAway;
    int vacationHalves;
};
const std::array<AbsenceRule, 7>& AbsenceRules();  // one per kind, None included

struct DayFigures {
    int target = 0;
    int worked = 0;
    int credit = 0;  // minutes credited without work
    // The credit by its reason, for payroll.
    int creditVacation = 0;
    int creditSick = 0;
    int creditSpecial = 0;
    int creditHoliday = 0;
    int vacationHalves = 0;
    bool sick = false;
    bool timesAndAbsence = false;  // worked on a day marked absent: both count, and it is marked
    friend bool operator==(const DayFigures&, const DayFigures&) = default;
};

// The figures of one day in the account (the day lies on or after the start).
DayFigures FiguresOfDay(const AccountSettings& account, const AccountDay& day);

struct MonthFigures {
    int target = 0;
    int worked = 0;
    int credit = 0;
    int creditVacation = 0;
    int creditSick = 0;
    int creditSpecial = 0;
    int creditHoliday = 0;
    int vacationHalves = 0;
    int sickDays = 0;
    int difference() const { return worked + credit - target; }
    friend bool operator==(const MonthFigures&, const MonthFigures&) = default;
};

// The sum of the month's days that lie in the account (from its start).
MonthFigures FiguresOfMonth(const AccountSettings& account, int month, int year,
                            const std::vector<AccountDay>& days);

// What the months before the one shown carry into it.
struct AccountCarry {
    int balance = 0;                      // the balance at the end of the month before
    int vacationEntitlementHalves = 0;    // the month's year: the yearly days and what was left
    int vacationTakenBeforeHalves = 0;    // taken in the month's year before the month
    std::vector<std::string> unreadable;  // files that could not be read: the figures lack them
};

// The days of one month as the files hold them, or the files that could not
// be read.
struct MonthInput {
    std::vector<AccountDay> days;
    std::vector<std::string> unreadable;
};
using MonthSource = std::function<MonthInput(int month, int year)>;

// Whether the month lies wholly before the account's start.
bool BeforeAccount(const AccountSettings& account, int month, int year);

// The carry into `month`/`year`, from the start to the month before, each
// month read through `source`.
AccountCarry CarryInto(const AccountSettings& account, int month, int year,
                       const MonthSource& source);

// The account of the month shown, as the window and the journal show it.
struct MonthStatement {
    MonthFigures figures;
    int balanceBefore = 0;
    int balanceAfter = 0;
    int vacationEntitlementHalves = 0;
    int vacationTakenHalves = 0;  // this year, up to the end of the month
    int vacationRestHalves = 0;
    std::vector<std::string> unreadable;
};
MonthStatement StatementOf(const AccountCarry& carry, const MonthFigures& month);

// One line of the year view.
struct YearLine {
    int month = 1;
    bool inAccount = false;
    MonthFigures figures;
    int balanceAfter = 0;
};
struct YearView {
    std::vector<YearLine> months;  // January to December
    int vacationEntitlementHalves = 0;
    int vacationTakenHalves = 0;
    std::vector<std::string> unreadable;
};
YearView YearOf(const AccountSettings& account, int year, const MonthSource& source);

// The text of the month's account for the window and the printed page:
// "Soll 160:00  Ist 162:30  Differenz +2:30  Saldo Vormonat 10:00  Saldo neu 12:30"
// and "Urlaub: Anspruch 30  genommen 12,5  Rest 17,5  Krankheitstage 2".
std::string AccountLine(const MonthStatement& statement);
std::string VacationLine(const MonthStatement& statement);

}  // namespace kolvaro
