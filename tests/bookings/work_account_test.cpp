#include "bookings/work_account.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bookings/absence.h"
#include "bookings/account_files.h"
#include "bookings/month_file.h"
#include "data/calendar.h"
#include "data/time_text.h"

namespace kolvaro {
namespace {

TEST(AccountTexts, DurationsAndHalfDays) {
    struct Case {
        const char* text;
        bool signedValue;
        std::optional<int> minutes;
    };
    const std::vector<Case> durations = {
        {"8:00", false, 480},  {"0:00", false, 0},       {"10:30", false, 630},
        {"08:15", false, 495}, {"-12:30", true, -750},   {"+1:05", true, 65},
        {"-1:00", false, {}},  {"8", false, {}},         {"8:60", false, {}},
        {"8:5", false, {}},    {"", false, {}},          {":30", false, {}},
        {"8.00", false, {}},   {"123456:00", false, {}}, {"1:00 ", false, {}},
    };
    for (const Case& c : durations) {
        EXPECT_EQ(ParseDuration(c.text, c.signedValue), c.minutes) << c.text;
    }
    EXPECT_EQ(DurationText(-750), "-12:30");
    EXPECT_EQ(DurationText(480), "8:00");

    const std::vector<std::pair<const char*, std::optional<int>>> days = {
        {"30", 60},   {"27,5", 55}, {"27.5", 55}, {"0", 0},     {"2,0", 4},
        {"2,25", {}}, {"-3", {}},   {"", {}},     {"zwei", {}},
    };
    for (const auto& [text, halves] : days) {
        EXPECT_EQ(ParseHalfDays(text), halves) << text;
    }
    EXPECT_EQ(HalfDaysText(55), "27,5");
    EXPECT_EQ(HalfDaysText(60), "30");
    EXPECT_EQ(HalfDaysText(-3), "-1,5");
}

TEST(AccountKeys, AbsentStartMeansNoAccountAndValuesReadBack) {
    std::map<std::string, std::string, std::less<>> keys;
    const auto value = [&](std::string_view key) -> std::optional<std::string> {
        const auto found = keys.find(key);
        return found == keys.end() ? std::nullopt : std::optional(found->second);
    };
    EXPECT_FALSE(ReadAccount(value).account);
    EXPECT_EQ(ReadAccount(value).problem, "");
    keys = {{"SollMo", "8:00"},      {"SollFr", "6:30"},   {"KontoBeginn", "15.03.2026"},
            {"KontoSaldo", "-3:15"}, {"UrlaubJahr", "30"}, {"UrlaubUebertrag", "24,5"}};
    const AccountRead read = ReadAccount(value);
    ASSERT_TRUE(read.account);
    EXPECT_EQ(read.account->targetMinutes[1], 480);  // Monday
    EXPECT_EQ(read.account->targetMinutes[5], 390);  // Friday
    EXPECT_EQ(read.account->targetMinutes[0], 0);    // Sunday, not given
    EXPECT_EQ(read.account->startDay, 15);
    EXPECT_EQ(read.account->startMonth, 3);
    EXPECT_EQ(read.account->balanceIn, -195);
    EXPECT_EQ(read.account->vacationPerYearHalves, 60);
    EXPECT_EQ(read.account->vacationInHalves, 49);
    // Written and read again: the same account.
    keys.clear();
    for (const auto& [key, text] : AccountKeyValues(*read.account)) {
        keys[key] = text;
    }
    EXPECT_EQ(keys.at("SollSa"), "0:00");
    EXPECT_EQ(ReadAccount(value).account, read.account);

    // A value that cannot be read leaves no account and says which.
    keys["SollDi"] = "8.00";
    EXPECT_FALSE(ReadAccount(value).account);
    EXPECT_EQ(ReadAccount(value).problem,
              "Arbeitszeitkonto: SollDi=8.00 kann nicht gelesen werden");
    keys["SollDi"] = "8:00";
    keys["KontoBeginn"] = "31.02.2026";
    EXPECT_EQ(ReadAccount(value).problem,
              "Arbeitszeitkonto: KontoBeginn=31.02.2026 kann nicht gelesen werden");
}

AccountSettings FullTime() {
    AccountSettings account;
    account.targetMinutes = {0, 480, 480, 480, 480, 480, 0};
    account.startDay = 1;
    account.startMonth = 1;
    account.startYear = 2026;
    account.vacationPerYearHalves = 60;
    account.vacationInHalves = 60;
    return account;
}

// How each absence counts on a working Monday (target 8:00) and a Sunday
// (no target), with and without times, on a holiday.
TEST(AccountDays, EachAbsenceCountsByTheTable) {
    struct Case {
        const char* what;
        AccountDay day;
        DayFigures figures;
    };
    const auto monday = [](Absence absence, int worked = 0, bool holiday = false) {
        return AccountDay{5, 2, worked, worked > 0, absence, holiday};
    };
    const auto figures = [](int target, int worked, int credit, int vacation, int sick, int special,
                            int holiday, int vacationHalves, bool isSick, bool marked) {
        return DayFigures{target,  worked,  credit,         vacation, sick,
                          special, holiday, vacationHalves, isSick,   marked};
    };
    const std::vector<Case> cases = {
        {"worked", monday(Absence::None, 500), figures(480, 500, 0, 0, 0, 0, 0, 0, false, false)},
        {"nothing booked", monday(Absence::None), figures(480, 0, 0, 0, 0, 0, 0, 0, false, false)},
        {"vacation", monday(Absence::Urlaub), figures(480, 0, 480, 480, 0, 0, 0, 2, false, false)},
        {"half vacation", monday(Absence::HalberUrlaub),
         figures(480, 0, 240, 240, 0, 0, 0, 1, false, false)},
        {"half vacation and half a day worked", monday(Absence::HalberUrlaub, 240),
         figures(480, 240, 240, 240, 0, 0, 0, 1, false, true)},
        {"sick", monday(Absence::Krank), figures(480, 0, 480, 0, 480, 0, 0, 0, true, false)},
        {"special leave", monday(Absence::Sonderurlaub),
         figures(480, 0, 480, 0, 0, 480, 0, 0, false, false)},
        // The balance pays for it: nothing credited, the target stands.
        {"time off in lieu", monday(Absence::Ueberstundenabbau),
         figures(480, 0, 0, 0, 0, 0, 0, 0, false, false)},
        {"unpaid", monday(Absence::Unbezahlt), figures(0, 0, 0, 0, 0, 0, 0, 0, false, false)},
        {"holiday", monday(Absence::None, 0, true),
         figures(480, 0, 480, 0, 0, 0, 480, 0, false, false)},
        // No vacation is taken on a holiday; sickness on it is paid as the holiday.
        {"vacation on a holiday", monday(Absence::Urlaub, 0, true),
         figures(480, 0, 480, 0, 0, 0, 480, 0, false, false)},
        {"sick on a holiday", monday(Absence::Krank, 0, true),
         figures(480, 0, 480, 0, 0, 0, 480, 0, true, false)},
        {"worked on a holiday", monday(Absence::None, 300, true),
         figures(480, 300, 480, 0, 0, 0, 480, 0, false, false)},
        {"vacation and times", monday(Absence::Urlaub, 120),
         figures(480, 120, 480, 480, 0, 0, 0, 2, false, true)},
        {"vacation on a Sunday", AccountDay{4, 1, 0, false, Absence::Urlaub, false},
         figures(0, 0, 0, 0, 0, 0, 0, 0, false, false)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FiguresOfDay(FullTime(), c.day), c.figures) << c.what;
    }
    // Half of an odd target is rounded up.
    AccountSettings odd = FullTime();
    odd.targetMinutes[2] = 465;
    EXPECT_EQ(FiguresOfDay(odd, AccountDay{6, 3, 0, false, Absence::HalberUrlaub, false}).credit,
              233);
}

// Days of a month from a table: every working day (Monday to Friday) worked
// `worked` minutes unless an absence is given for it.
std::vector<AccountDay> Month(int month, int year, int worked,
                              const std::map<int, Absence>& absences = {}) {
    std::vector<AccountDay> days;
    const int first = FirstWeekday(month, year);
    for (int day = 1; day <= DaysInMonth(month, year); ++day) {
        AccountDay entry;
        entry.day = day;
        entry.weekday = (first - 1 + day - 1) % 7 + 1;
        const bool workday = entry.weekday >= 2 && entry.weekday <= 6;
        if (const auto found = absences.find(day); found != absences.end()) {
            entry.absence = found->second;
        } else if (workday) {
            entry.workedMinutes = worked;
            entry.hasTimes = worked > 0;
        }
        days.push_back(entry);
    }
    return days;
}

// January 2026: 21 working days (1 Jan is a Thursday). February: 20.
TEST(AccountMonths, BalanceCarriesFromTheStartDate) {
    AccountSettings account = FullTime();
    account.balanceIn = -120;
    account.startDay = 15;  // a Thursday: 12 working days of January count
    const MonthSource source = [](int month, int year) {
        return MonthInput{Month(month, year, month == 1 ? 510 : 480), {}};
    };
    const MonthFigures january = FiguresOfMonth(account, 1, 2026, Month(1, 2026, 510));
    EXPECT_EQ(january.target, 12 * 480);
    EXPECT_EQ(january.difference(), 12 * 30);
    // Before the start month nothing counts.
    EXPECT_EQ(FiguresOfMonth(account, 12, 2025, Month(12, 2025, 600)), MonthFigures{});
    EXPECT_TRUE(BeforeAccount(account, 12, 2025));

    const AccountCarry carry = CarryInto(account, 3, 2026, source);
    EXPECT_EQ(carry.balance, -120 + 12 * 30 + 0);
    const MonthStatement march =
        StatementOf(carry, FiguresOfMonth(account, 3, 2026, Month(3, 2026, 450)));
    EXPECT_EQ(march.balanceBefore, 240);
    EXPECT_EQ(march.balanceAfter, 240 - 22 * 30);  // March 2026 has 22 working days
    EXPECT_EQ(AccountLine(march),
              "Soll 176:00  Ist 165:00  Differenz -11:00  Saldo Vormonat 4:00  Saldo neu -7:00");
}

// Vacation in days and half days, the start year with the days brought in,
// each later year with the yearly days and what was left.
TEST(AccountMonths, VacationOverTheYears) {
    AccountSettings account = FullTime();
    account.startMonth = 7;
    account.startYear = 2025;
    account.vacationInHalves = 30;       // 15 days left for the rest of 2025
    account.vacationPerYearHalves = 60;  // 30 a year
    const MonthSource source = [](int month, int year) {
        std::map<int, Absence> absences;
        if (year == 2025 && month == 8) {
            absences = {{4, Absence::Urlaub}, {5, Absence::Urlaub}, {6, Absence::HalberUrlaub}};
        }
        if (year == 2026 && month == 1) {
            absences = {{5, Absence::Urlaub}, {7, Absence::Krank}, {8, Absence::Krank}};
        }
        return MonthInput{Month(month, year, 480, absences), {}};
    };
    // 2025: 2.5 days taken of 15. 2026: 30 + 12.5 left over.
    const AccountCarry intoFebruary = CarryInto(account, 2, 2026, source);
    EXPECT_EQ(intoFebruary.vacationEntitlementHalves, 60 + 25);
    EXPECT_EQ(intoFebruary.vacationTakenBeforeHalves, 2);
    const AccountCarry intoJanuary = CarryInto(account, 1, 2026, source);
    const MonthStatement january =
        StatementOf(intoJanuary, FiguresOfMonth(account, 1, 2026, source(1, 2026).days));
    EXPECT_EQ(VacationLine(january),
              "Urlaub: Anspruch 42,5  genommen 1  Rest 41,5  Krankheitstage 2");
    // The start year itself: the days brought in.
    const AccountCarry intoAugust = CarryInto(account, 8, 2025, source);
    EXPECT_EQ(intoAugust.vacationEntitlementHalves, 30);
    EXPECT_EQ(intoAugust.vacationTakenBeforeHalves, 0);
    // Years later: each year adds its days to what was left.
    EXPECT_EQ(CarryInto(account, 3, 2027, source).vacationEntitlementHalves, 60 + (60 + 25 - 2));
    EXPECT_EQ(CarryInto(account, 3, 2028, source).vacationEntitlementHalves, 60 + 60 + 83);
}

TEST(AccountMonths, UnreadableFilesAreNamedNotTakenForEmpty) {
    AccountSettings account = FullTime();
    const MonthSource source = [](int month, int year) {
        MonthInput input{Month(month, year, 480), {}};
        if (month == 2) {
            input.unreadable.push_back("/k/0007_022026.csv");
        }
        return input;
    };
    EXPECT_EQ(CarryInto(account, 4, 2026, source).unreadable,
              std::vector<std::string>{"/k/0007_022026.csv"});
}

TEST(AccountYear, OneLinePerMonthFromTheStart) {
    AccountSettings account = FullTime();
    account.startMonth = 3;
    account.balanceIn = 60;
    const MonthSource source = [](int month, int year) {
        return MonthInput{Month(month, year, 490,
                                month == 5 ? std::map<int, Absence>{{4, Absence::Krank}}
                                           : std::map<int, Absence>{}),
                          {}};
    };
    const YearView view = YearOf(account, 2026, source);
    ASSERT_EQ(view.months.size(), 12u);
    EXPECT_FALSE(view.months[1].inAccount);
    EXPECT_EQ(view.months[1].balanceAfter, 60);
    EXPECT_TRUE(view.months[2].inAccount);
    EXPECT_EQ(view.months[2].figures.difference(), 22 * 10);  // March: 22 working days
    EXPECT_EQ(view.months[2].balanceAfter, 60 + 220);
    EXPECT_EQ(view.months[4].figures.sickDays, 1);
    // The year's last balance is the carry into the next January.
    EXPECT_EQ(view.months[11].balanceAfter, CarryInto(account, 1, 2027, source).balance);
}

TEST(AbsenceFile, SetOneDayKeepsEveryOtherLine) {
    const std::string heading = "Tag;Abwesenheit\r\n";
    struct Case {
        const char* what;
        std::optional<std::string> before;
        const char* date;
        Absence absence;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"a new file", std::nullopt, "03.12.2026", Absence::Urlaub,
         heading + "03.12.2026;Urlaub\r\n"},
        {"in date order", heading + "01.12.2026;Krank\r\n05.12.2026;Urlaub\r\n", "03.12.2026",
         Absence::Ueberstundenabbau,
         heading + "01.12.2026;Krank\r\n03.12.2026;\xDC"
                   "berstundenabbau\r\n05.12.2026;Urlaub\r\n"},
        {"replaced", heading + "03.12.2026;Urlaub\r\n", "03.12.2026", Absence::HalberUrlaub,
         heading + "03.12.2026;halber Urlaubstag\r\n"},
        {"removed", heading + "03.12.2026;Urlaub\r\n04.12.2026;Krank\r\n", "03.12.2026",
         Absence::None, heading + "04.12.2026;Krank\r\n"},
        // What the program cannot read stays where it is.
        {"a note and an unknown kind stay", heading + "Notiz von Hand\r\n03.12.2026;Kur\r\n",
         "03.12.2026", Absence::Krank,
         heading + "Notiz von Hand\r\n03.12.2026;Kur\r\n03.12.2026;Krank\r\n"},
        {"lone LF", std::string("Tag;Abwesenheit\n07.12.2026;Urlaub\n"), "01.12.2026",
         Absence::Sonderurlaub, heading + "01.12.2026;Sonderurlaub\r\n07.12.2026;Urlaub\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetAbsenceInBytes(c.before, c.date, c.absence), c.after) << c.what;
    }
    const std::map<int, Absence> read = ParseAbsences(
        heading +
            "03.12.2026;Urlaub\r\n03.12.2026;Krank\r\n04.11.2026;Krank\r\n05.12.2026;Kur\r\n"
            "06.12.2026;halber Urlaubstag;\r\n",
        12, 2026);
    EXPECT_EQ(read, (std::map<int, Absence>{{3, Absence::Urlaub}, {6, Absence::HalberUrlaub}}));
    EXPECT_EQ(AbsenceFileName("/k/0007_122026.csv"), "/k/0007_122026.abw");
    EXPECT_EQ(AbsenceOfKey('u'), Absence::Urlaub);
    EXPECT_EQ(AbsenceOfKey('A'), Absence::Ueberstundenabbau);
    EXPECT_FALSE(AbsenceOfKey('7'));
}

// The days from the files: the worked time is the day's "Tag" as the window
// computes it, absences and holidays beside it.
TEST(AccountFiles, DaysFromTheMonthAndAbsenceFiles) {
    std::vector<DayIdentity> dates = {{"", "Datum"}};
    std::vector<BookingDay> rows = {BookingHeadingRow()};
    for (int day = 1; day <= 31; ++day) {
        const int weekday = (FirstWeekday(12, 2026) - 1 + day - 1) % 7 + 1;
        dates.push_back({WeekdayName(weekday), DateText(day, 12, 2026)});
        rows.push_back({});
    }
    rows[1].cells = {"07:30", "12:00", "12:30", "16:00", "", ""};
    rows[2].cells = {"22:00", "", "", "06:00", "", ""};  // past midnight
    const std::string month =
        EncodeMonthLines(ComposeMonthLines("0007        Meier", dates, rows, "0:00 "));
    const std::vector<AccountDay> days = AccountDaysOf(
        month, std::string("Tag;Abwesenheit\r\n24.12.2026;Urlaub\r\n"), 12, 2026, "BY");
    ASSERT_EQ(days.size(), 31u);
    EXPECT_EQ(days[0].workedMinutes, 480);
    EXPECT_TRUE(days[0].hasTimes);
    EXPECT_EQ(days[0].weekday, 3);  // 1 Dec 2026 is a Tuesday
    EXPECT_EQ(days[1].workedMinutes, 480);
    EXPECT_FALSE(days[2].hasTimes);
    EXPECT_EQ(days[23].absence, Absence::Urlaub);
    EXPECT_TRUE(days[24].holiday);  // 25 Dec
    EXPECT_FALSE(days[23].holiday);
}

}  // namespace
}  // namespace kolvaro
