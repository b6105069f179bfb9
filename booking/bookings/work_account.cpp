#include "bookings/work_account.h"

#include <algorithm>
#include <utility>

#include "data/calendar.h"
#include "data/failure.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// The months from the account's start to the one before (month, year).
template <typename Visit>
void ForEachMonthBefore(const AccountSettings& account, int month, int year, Visit visit) {
    for (int y = account.startYear, m = account.startMonth; y < year || (y == year && m < month);) {
        visit(m, y);
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
}

void Add(MonthFigures& sum, const DayFigures& day) {
    sum.target += day.target;
    sum.worked += day.worked;
    sum.credit += day.credit;
    sum.creditVacation += day.creditVacation;
    sum.creditSick += day.creditSick;
    sum.creditSpecial += day.creditSpecial;
    sum.creditHoliday += day.creditHoliday;
    sum.vacationHalves += day.vacationHalves;
    sum.sickDays += day.sick ? 1 : 0;
}

}  // namespace

std::optional<int> ParseDuration(std::string_view text, bool signedValue) {
    bool negative = false;
    if (signedValue && !text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 5 || text.size() != colon + 3) {
        return std::nullopt;
    }
    const std::string_view hours = text.substr(0, colon);
    const std::string_view minutes = text.substr(colon + 1);
    if (!AllDigits(hours) || !AllDigits(minutes) || Number(minutes) > 59) {
        return std::nullopt;
    }
    const int value = Number(hours) * 60 + Number(minutes);
    return negative ? -value : value;
}

std::string DurationText(int minutes) {
    return MinutesToTime(minutes);
}

std::string SignedDurationText(int minutes) {
    return (minutes > 0 ? "+" : "") + DurationText(minutes);
}

std::optional<int> ParseHalfDays(std::string_view text) {
    const std::size_t comma = text.find_first_of(",.");
    const std::string_view whole = text.substr(0, comma);
    if (!AllDigits(whole) || whole.size() > 4) {
        return std::nullopt;
    }
    int halves = Number(whole) * 2;
    if (comma != std::string_view::npos) {
        const std::string_view part = text.substr(comma + 1);
        if (part == "5" || part == "50") {
            halves += 1;
        } else if (part != "0" && part != "00") {
            return std::nullopt;
        }
    }
    return halves;
}

std::string HalfDaysText(int halves) {
    const int magnitude = halves < 0 ? -halves : halves;
    return (halves < 0 ? "-" : "") + std::to_string(magnitude / 2) + (magnitude % 2 ? ",5" : "");
}

AccountRead ReadAccount(const std::function<std::optional<std::string>(std::string_view)>& value) {
    AccountRead read;
    const std::optional<std::string> start = value(kAccountStartKey);
    if (!start || start->empty()) {
        return read;  // no account
    }
    const auto problem = [&](std::string_view key, const std::string& text) {
        read.problem =
            "Arbeitszeitkonto: " + std::string(key) + "=" + text + " kann nicht gelesen werden";
        return read;
    };
    AccountSettings account;
    try {
        StrToDate(*start);
    } catch (const Failure&) {
        return problem(kAccountStartKey, *start);
    }
    if (start->size() != 10) {
        return problem(kAccountStartKey, *start);
    }
    account.startDay = Number(start->substr(0, 2));
    account.startMonth = Number(start->substr(3, 2));
    account.startYear = Number(start->substr(6, 4));
    for (std::size_t weekday = 0; weekday < kTargetKeys.size(); ++weekday) {
        if (const auto text = value(kTargetKeys[weekday]); text && !text->empty()) {
            const auto minutes = ParseDuration(*text, false);
            if (!minutes || *minutes > 24 * 60) {
                return problem(kTargetKeys[weekday], *text);
            }
            account.targetMinutes[weekday] = *minutes;
        }
    }
    if (const auto text = value(kBalanceInKey); text && !text->empty()) {
        const auto minutes = ParseDuration(*text, true);
        if (!minutes) {
            return problem(kBalanceInKey, *text);
        }
        account.balanceIn = *minutes;
    }
    for (const auto& [key, target] :
         {std::pair{kVacationPerYearKey, &account.vacationPerYearHalves},
          std::pair{kVacationInKey, &account.vacationInHalves}}) {
        if (const auto text = value(key); text && !text->empty()) {
            const auto halves = ParseHalfDays(*text);
            if (!halves) {
                return problem(key, *text);
            }
            *target = *halves;
        }
    }
    read.account = account;
    return read;
}

std::vector<std::pair<std::string, std::string>> AccountKeyValues(const AccountSettings& account) {
    std::vector<std::pair<std::string, std::string>> keys;
    // Monday first, as a week is read.
    for (const int weekday : {2, 3, 4, 5, 6, 7, 1}) {
        keys.emplace_back(
            kTargetKeys[static_cast<std::size_t>(weekday - 1)],
            DurationText(account.targetMinutes[static_cast<std::size_t>(weekday - 1)]));
    }
    keys.emplace_back(kAccountStartKey,
                      DateText(account.startDay, account.startMonth, account.startYear));
    keys.emplace_back(kBalanceInKey, DurationText(account.balanceIn));
    keys.emplace_back(kVacationPerYearKey, HalfDaysText(account.vacationPerYearHalves));
    keys.emplace_back(kVacationInKey, HalfDaysText(account.vacationInHalves));
    return keys;
}

const std::array<AbsenceRule, 7>& AbsenceRules() {
    // Vacation, sickness and special leave are paid as the day would have
    // been worked; time off in lieu is paid by the balance, so it credits
    // nothing; unpaid leave is a day without a target.
    static const std::array<AbsenceRule, 7> rules = {{
        {Absence::None, 0, false, 0},
        {Absence::Urlaub, 2, false, 2},
        {Absence::HalberUrlaub, 1, false, 1},
        {Absence::Krank, 2, false, 0},
        {Absence::Sonderurlaub, 2, false, 0},
        {Absence::Ueberstundenabbau, 0, false, 0},
        {Absence::Unbezahlt, 0, true, 0},
    }};
    return rules;
}

DayFigures FiguresOfDay(const AccountSettings& account, const AccountDay& day) {
    DayFigures figures;
    figures.worked = day.workedMinutes;
    const AbsenceRule& rule = AbsenceRules()[static_cast<std::size_t>(day.absence)];
    const int target =
        rule.targetFallsAway ? 0 : account.targetMinutes[static_cast<std::size_t>(day.weekday - 1)];
    figures.target = target;
    figures.sick = day.absence == Absence::Krank;
    figures.timesAndAbsence = day.hasTimes && day.absence != Absence::None;
    if (day.holiday && !rule.targetFallsAway) {
        // A public holiday is paid as such; vacation is not taken on it, and
        // sickness on it is paid as the holiday.
        figures.credit = target;
        figures.creditHoliday = target;
        return figures;
    }
    // Half of an odd number of minutes is rounded up.
    figures.credit = (target * rule.creditHalves + 1) / 2;
    // Vacation is taken only on a day that would be worked.
    figures.vacationHalves = target > 0 ? rule.vacationHalves : 0;
    switch (day.absence) {
        case Absence::Urlaub:
        case Absence::HalberUrlaub:
            figures.creditVacation = figures.credit;
            break;
        case Absence::Krank:
            figures.creditSick = figures.credit;
            break;
        case Absence::Sonderurlaub:
            figures.creditSpecial = figures.credit;
            break;
        default:
            break;
    }
    return figures;
}

bool BeforeAccount(const AccountSettings& account, int month, int year) {
    return year < account.startYear || (year == account.startYear && month < account.startMonth);
}

MonthFigures FiguresOfMonth(const AccountSettings& account, int month, int year,
                            const std::vector<AccountDay>& days) {
    MonthFigures sum;
    if (BeforeAccount(account, month, year)) {
        return sum;
    }
    const bool startMonth = year == account.startYear && month == account.startMonth;
    for (const AccountDay& day : days) {
        if (!startMonth || day.day >= account.startDay) {
            Add(sum, FiguresOfDay(account, day));
        }
    }
    return sum;
}

AccountCarry CarryInto(const AccountSettings& account, int month, int year,
                       const MonthSource& source) {
    AccountCarry carry;
    carry.balance = account.balanceIn;
    // Vacation: the start's year has the days brought in; each later year
    // the yearly days and what was left of the year before.
    int entitlement = account.vacationInHalves;
    int taken = 0;
    int entitlementYear = account.startYear;
    ForEachMonthBefore(account, month, year, [&](int m, int y) {
        if (y != entitlementYear) {
            entitlement = account.vacationPerYearHalves + (entitlement - taken);
            taken = 0;
            entitlementYear = y;
        }
        MonthInput input = source(m, y);
        carry.unreadable.insert(carry.unreadable.end(), input.unreadable.begin(),
                                input.unreadable.end());
        const MonthFigures figures = FiguresOfMonth(account, m, y, input.days);
        carry.balance += figures.difference();
        taken += figures.vacationHalves;
    });
    while (entitlementYear < year) {
        entitlement = account.vacationPerYearHalves + (entitlement - taken);
        taken = 0;
        ++entitlementYear;
    }
    carry.vacationEntitlementHalves = entitlement;
    carry.vacationTakenBeforeHalves = taken;
    return carry;
}

MonthStatement StatementOf(const AccountCarry& carry, const MonthFigures& month) {
    MonthStatement statement;
    statement.figures = month;
    statement.balanceBefore = carry.balance;
    statement.balanceAfter = carry.balance + month.difference();
    statement.vacationEntitlementHalves = carry.vacationEntitlementHalves;
    statement.vacationTakenHalves = carry.vacationTakenBeforeHalves + month.vacationHalves;
    statement.vacationRestHalves =
        statement.vacationEntitlementHalves - statement.vacationTakenHalves;
    statement.unreadable = carry.unreadable;
    return statement;
}

YearView YearOf(const AccountSettings& account, int year, const MonthSource& source) {
    YearView view;
    // The carry into January, or into the start month when it lies in this year.
    const bool startsThisYear = account.startYear == year;
    const int firstMonth = startsThisYear ? account.startMonth : 1;
    AccountCarry carry;
    if (year >= account.startYear) {
        carry = CarryInto(account, firstMonth, year, source);
    }
    view.unreadable = carry.unreadable;
    view.vacationEntitlementHalves = carry.vacationEntitlementHalves;
    int balance = carry.balance;
    for (int month = 1; month <= 12; ++month) {
        YearLine line;
        line.month = month;
        line.inAccount = !BeforeAccount(account, month, year);
        if (line.inAccount) {
            MonthInput input = source(month, year);
            view.unreadable.insert(view.unreadable.end(), input.unreadable.begin(),
                                   input.unreadable.end());
            line.figures = FiguresOfMonth(account, month, year, input.days);
            balance += line.figures.difference();
            view.vacationTakenHalves += line.figures.vacationHalves;
        }
        line.balanceAfter = balance;
        view.months.push_back(line);
    }
    return view;
}

std::string AccountLine(const MonthStatement& statement) {
    const MonthFigures& f = statement.figures;
    return "Soll " + DurationText(f.target) + "  Ist " + DurationText(f.worked + f.credit) +
           "  Differenz " + SignedDurationText(f.difference()) + "  Saldo Vormonat " +
           DurationText(statement.balanceBefore) + "  Saldo neu " +
           DurationText(statement.balanceAfter);
}

std::string VacationLine(const MonthStatement& statement) {
    return "Urlaub: Anspruch " + HalfDaysText(statement.vacationEntitlementHalves) + "  genommen " +
           HalfDaysText(statement.vacationTakenHalves) + "  Rest " +
           HalfDaysText(statement.vacationRestHalves) + "  Krankheitstage " +
           std::to_string(statement.figures.sickDays);
}

}  // namespace kolvaro
