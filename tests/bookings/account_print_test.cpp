// The working-time account where it is printed and handed over: the block of
// the journal page, the year table, the account block read from files, and
// the payroll record of a month with an account.

#include <gtest/gtest.h>

#include <fstream>

#include "bookings/account_files.h"
#include "bookings/journal_page.h"
#include "bookings/payroll_month.h"
#include "bookings/year_page.h"
#include "temp_folder.h"

namespace kolvaro {
namespace {

class FakeMeasurer : public JournalMeasurer {
  public:
    int TextWidth(const JournalFont& font, std::string_view text) override {
        return static_cast<int>(text.size()) * font.pointSize;
    }
    int LineHeight() override { return 50; }
};

JournalInput Page() {
    JournalInput input;
    input.dateFrom = "01.03.2026";
    input.dateTo = "31.03.2026";
    input.employee = "0007        Meier";
    input.headings = {"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"};
    for (int day = 1; day <= 31; ++day) {
        input.lines.push_back({{"Mo", std::to_string(day) + ".03.2026"}, {}, {}});
    }
    input.totalCaption = "0:00 ";
    input.pageWidth = 4800;
    input.pageHeight = 6800;
    return input;
}

AccountSettings FullTime(int day, int month, int year) {
    AccountSettings account;
    account.targetMinutes = {0, 480, 480, 480, 480, 480, 0};
    account.startDay = day;
    account.startMonth = month;
    account.startYear = year;
    account.vacationPerYearHalves = 60;
    return account;
}

void Write(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The block is the only change of a page with an account: its lines stand
// before the footer, the first in bold, one free line below the total.
TEST(AccountPrintTest, BlockIsAddedBeforeTheFooterAndNothingElseMoves) {
    FakeMeasurer measurer;
    JournalInput input = Page();
    const std::vector<DrawOp> plain = JournalPage(input, measurer);
    input.account = {"Arbeitszeitkonto", "Soll 176:00", "Urlaub: Anspruch 30"};
    const std::vector<DrawOp> with = JournalPage(input, measurer);
    ASSERT_EQ(with.size(), plain.size() + 3);
    const std::size_t footer = plain.size() - 3;  // the bar and its two texts
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::size_t j = i < footer ? i : i + 3;
        EXPECT_EQ(plain[i].index(), with[j].index()) << i;
    }
    const int totalLine = 10 + 31 + 1;
    for (int k = 0; k < 3; ++k) {
        const auto& text = std::get<TextOp>(with[footer + static_cast<std::size_t>(k)]);
        EXPECT_EQ(text.text, input.account[static_cast<std::size_t>(k)]);
        EXPECT_EQ(text.y, (totalLine + 2 + k) * 50);
        EXPECT_EQ(text.font.bold, k == 0);
    }
}

TEST(AccountPrintTest, YearTableLeavesMonthsBeforeTheStartEmptyAndSums) {
    YearView view;
    for (int month = 1; month <= 12; ++month) {
        YearLine line;
        line.month = month;
        line.inAccount = month >= 11;
        if (line.inAccount) {
            line.figures.target = 9600;
            line.figures.worked = 9000 + month;
            line.figures.credit = 480;
            line.figures.vacationHalves = 3;
            line.figures.sickDays = month - 10;
        }
        line.balanceAfter = month == 11 ? -109 : -207;
        view.months.push_back(line);
    }
    const auto rows = YearTable(view);
    ASSERT_EQ(rows.size(), 13u);
    const std::array<std::string, 7> january = {"Januar", "", "", "", "", "", ""};
    const std::array<std::string, 7> november = {"November", "160:00", "158:11", "-1:49",
                                                 "-1:49",    "1,5",    "1"};
    const std::array<std::string, 7> year = {"Jahr",  "320:00", "316:23", "-3:37",
                                             "-3:27", "3",      "3"};
    EXPECT_EQ(rows[0], january);
    EXPECT_EQ(rows[10], november);
    EXPECT_EQ(rows[12], year);
}

class AccountFilesTest : public ::testing::Test {
  protected:
    testing::TempFolder folder;
};

// No account, a month before it, keys that cannot be read, and a month with
// an unreadable file: the block says what it can and never hides a problem.
TEST_F(AccountFilesTest, BlockLinesOfEachKindOfAccount) {
    EXPECT_TRUE(AccountBlockLines({}, folder.Path(), "0007", 3, 2026, "").empty());
    AccountRead before;
    before.account = FullTime(1, 4, 2026);
    EXPECT_TRUE(AccountBlockLines(before, folder.Path(), "0007", 3, 2026, "").empty());
    AccountRead broken;
    broken.problem = "Arbeitszeitkonto: SollMo=acht kann nicht gelesen werden";
    EXPECT_EQ(AccountBlockLines(broken, folder.Path(), "0007", 3, 2026, ""),
              (std::vector<std::string>{"Arbeitszeitkonto", broken.problem}));

    AccountRead account;
    account.account = FullTime(1, 2, 2026);
    account.account->vacationInHalves = 41;  // the start year has what was left then
    Write(folder.File("0007_032026.abw"), "Tag;Abwesenheit\r\n06.03.2026;Krank\r\n");
    folder.Sub("0007_022026.abw");  // February cannot be read
    EXPECT_EQ(AccountBlockLines(account, folder.Path(), "0007", 3, 2026, ""),
              (std::vector<std::string>{
                  "Arbeitszeitkonto",
                  "Soll 176:00  Ist 8:00  Differenz -168:00  Saldo Vormonat -160:00  Saldo neu "
                  "-328:00",
                  "Urlaub: Anspruch 20,5  genommen 0  Rest 20,5  Krankheitstage 1",
                  "Nicht gelesen, in den Zahlen fehlt: 0007_022026.abw"}));
}

// The account reads from the employee's keys in the order of kAccountKeys.
TEST_F(AccountFilesTest, AccountOfValuesReadsTheKeysInTheirOrder) {
    std::vector<std::optional<std::string>> values(kAccountKeys.size());
    values[0] = "7:00";        // SollMo
    values[7] = "15.03.2026";  // KontoBeginn
    values[8] = "-1:30";       // KontoSaldo
    values[10] = "2,5";        // UrlaubUebertrag
    const AccountRead read = AccountOfValues(values);
    ASSERT_TRUE(read.account);
    EXPECT_EQ(read.account->targetMinutes[1], 420);
    EXPECT_EQ(read.account->startDay, 15);
    EXPECT_EQ(read.account->balanceIn, -90);
    EXPECT_EQ(read.account->vacationInHalves, 5);
    values[7].reset();
    EXPECT_FALSE(AccountOfValues(values).account);
}

// Credited hours and the difference come from the account, only from its
// start; without one they stay 0.
TEST(PayrollMonthTest, RecordOfAMonthWithAndWithoutAnAccount) {
    const PayrollCalendar calendar = MakePayrollCalendar("BY", 3, 2026);
    const std::string absences =
        "Tag;Abwesenheit\r\n02.03.2026;Urlaub\r\n03.03.2026;Krank\r\n04.03.2026;Sonderurlaub\r\n"
        "20.03.2026;Urlaub\r\n";
    struct Case {
        const char* name;
        std::optional<AccountSettings> account;
        std::array<int, 5> expected;  // Urlaub, Krank, Sonderurlaub, Feiertag, Differenz
    };
    const Case cases[] = {
        {"none", std::nullopt, {0, 0, 0, 0, 0}},
        {"whole month", FullTime(1, 1, 2026), {960, 480, 480, 0, 1920 - 176 * 60}},
        {"from the 16th", FullTime(16, 3, 2026), {480, 0, 0, 0, 480 - 12 * 480}},
        {"after the month", FullTime(1, 4, 2026), {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PayrollRecord record =
            PayrollRecordOf(calendar, "BY", "0007", "Meier", std::nullopt, absences, c.account);
        EXPECT_EQ(record[PayrollCategory::Vacation], c.expected[0]) << c.name;
        EXPECT_EQ(record[PayrollCategory::Sickness], c.expected[1]) << c.name;
        EXPECT_EQ(record[PayrollCategory::SpecialLeave], c.expected[2]) << c.name;
        EXPECT_EQ(record[PayrollCategory::PublicHoliday], c.expected[3]) << c.name;
        EXPECT_EQ(record[PayrollCategory::Overtime], c.expected[4]) << c.name;
        EXPECT_EQ(record[PayrollCategory::Worked], 0) << c.name;
    }
}

TEST(PayrollMonthTest, SettingsAreReadTrimmedAndNothingIsGuessed) {
    const std::map<std::string, std::string, std::less<>> section = {
        {"BeraterNr", " 1234567 "}, {"MandantenNr", "42"}, {"Urlaub", "110"}, {"Nacht", ""}};
    const PayrollSettings settings = ReadPayrollSettings([&](std::string_view key) {
        const auto found = section.find(key);
        return found == section.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
    EXPECT_EQ(settings.consultantNumber, "1234567");
    EXPECT_EQ(settings.clientNumber, "42");
    EXPECT_EQ(settings.wageType(PayrollCategory::Vacation), "110");
    EXPECT_EQ(settings.wageType(PayrollCategory::Night), "");
    EXPECT_EQ(settings.wageType(PayrollCategory::Worked), "");
}

}  // namespace
}  // namespace kolvaro
