#include "bookings/payroll_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookings/payroll_hours.h"
#include "data/failure.h"

namespace kolvaro {
namespace {

constexpr int H = 60;

TEST(PayrollRecordTest, HoursAsText) {
    struct Case {
        long long minutes;
        const char* decimal;
        const char* duration;
    };
    const Case cases[] = {
        {0, "0,00", "0:00"},
        {1, "0,02", "0:01"},
        {20, "0,33", "0:20"},
        {40, "0,67", "0:40"},
        {450, "7,50", "7:30"},
        {9600, "160,00", "160:00"},
        {10085, "168,08", "168:05"},
        {-210, "-3,50", "-3:30"},
        {-1, "-0,02", "-0:01"},
        {-20, "-0,33", "-0:20"},
        {6000000, "100000,00", "100000:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalHours(c.minutes), c.decimal) << c.minutes;
        EXPECT_EQ(SignedDuration(c.minutes), c.duration) << c.minutes;
    }
}

TEST(PayrollRecordTest, RecordTakesTheBookedHoursAndLeavesTheAccountsToFill) {
    WorkedHours hours;
    hours.worked = 1;
    hours.night = 2;
    hours.night0to4 = 3;
    hours.sunday = 4;
    hours.holiday = 5;
    hours.holidayHigh = 6;
    const PayrollRecord record = MakePayrollRecord("0007", "Meier", hours);
    const std::array<int, kPayrollCategoryCount> expected = {1, 0, 0, 0, 0, 0, 2, 3, 4, 5, 6};
    EXPECT_EQ(record.minutes, expected);
    EXPECT_EQ(record.number, "0007");
    EXPECT_EQ(record.name, "Meier");
}

TEST(PayrollSummaryTest, TextFields) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"Meier", "Meier"},
        {"0007", "0007"},
        {"", ""},
        {"Meier; Anna", "\"Meier; Anna\""},
        {"Schön \"Joe\"", "\"Schön \"\"Joe\"\"\""},
        // Text a spreadsheet would run as a formula opens as text.
        {"=1+1", "'=1+1"},
        {"+49", "'+49"},
        {"-Anna", "'-Anna"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"Anna-Lena", "Anna-Lena"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SummaryTextField(c.text), c.field) << c.text;
    }
}

BookingDay Line(const char* k, const char* p1, const char* p2, const char* g) {
    return BookingDay{{k, p1, p2, g, "", ""}};
}

// May 2026 in NW for two employees: Meier works two ordinary days, the
// night into 1 May and a Sunday; Schäfer works 1 May and the evening of the
// Friday after it. Schäfer's vacation comes from the account.
TEST(PayrollSummaryTest, SampleMonth) {
    const PayrollCalendar calendar = MakePayrollCalendar("NW", 5, 2026);
    std::vector<BookingDay> meier(31);
    meier[3] = Line("07:30", "12:00", "12:30", "16:00");  // Mo 4.: 8:00
    meier[4] = Line("07:30", "12:00", "12:30", "16:20");  // Di 5.: 8:20
    meier[29] = Line("22:00", "", "", "06:00");           // Sa 30.: into Sunday 31.
    std::vector<BookingDay> schaefer(31);
    schaefer[0] = Line("06:00", "", "", "14:00");  // Fr 1.: 8:00, 1 May
    schaefer[7] = Line("15:00", "", "", "23:15");  // Fr 8.: 8:15, 3:15 night

    PayrollRecord first =
        MakePayrollRecord("0007", "Meier", CountMonthHours(calendar, meier).hours);
    PayrollRecord second =
        MakePayrollRecord("0012", "Schäfer", CountMonthHours(calendar, schaefer).hours);
    second[PayrollCategory::Vacation] = 16 * H;
    second[PayrollCategory::Overtime] = -(2 * H + 45);

    const std::vector<std::string> lines = ComposePayrollSummary({first, second});
    const std::vector<std::string> expected = {
        "Nr.;Name;Arbeitsstunden H:MM;Arbeitsstunden dezimal;Urlaub H:MM;Urlaub dezimal;"
        "Krankheit H:MM;Krankheit dezimal;Sonderurlaub H:MM;Sonderurlaub dezimal;"
        "Feiertage H:MM;Feiertage dezimal;Differenz H:MM;Differenz dezimal;"
        "Nacht 20-6 Uhr H:MM;Nacht 20-6 Uhr dezimal;davon 0-4 Uhr H:MM;davon 0-4 Uhr dezimal;"
        "Sonntag H:MM;Sonntag dezimal;Feiertagsarbeit H:MM;Feiertagsarbeit dezimal;"
        "Feiertagsarbeit 24.12. ab 14 Uhr, 25./26.12., 1.5. H:MM;"
        "Feiertagsarbeit 24.12. ab 14 Uhr, 25./26.12., 1.5. dezimal",
        "0007;Meier;24:20;24,33;0:00;0,00;0:00;0,00;0:00;0,00;0:00;0,00;0:00;0,00;"
        "8:00;8,00;4:00;4,00;6:00;6,00;0:00;0,00;0:00;0,00",
        "0012;Schäfer;16:15;16,25;16:00;16,00;0:00;0,00;0:00;0,00;0:00;0,00;-2:45;-2,75;"
        "3:15;3,25;0:00;0,00;0:00;0,00;0:00;0,00;8:00;8,00",
    };
    EXPECT_EQ(lines, expected);

    const std::string bytes = EncodePayrollLines(lines);
    EXPECT_NE(bytes.find("0012;Sch\xe4"
                         "fer;"),
              std::string::npos)
        << "Windows-1252";
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(PayrollSummaryFileName(5, 2026), "Lohn_052026.csv");
}

TEST(PayrollSummaryTest, NameWithoutWindows1252FormIsRefused) {
    PayrollRecord record{"0007", "Łukasz", {}};
    try {
        EncodePayrollLines(ComposePayrollSummary({record}));
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_TRUE(std::string(failure.what()).ends_with("nicht gespeichert werden können: \"Ł\""))
            << failure.what();
    }
}

}  // namespace
}  // namespace kolvaro
