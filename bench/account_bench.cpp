// The working-time account and the hand-over to payroll:
// - the balance of one employee over ten years of month and absence files,
//   read cold (the files' pages dropped from the cache before each round);
// - "alle Mitarbeiter ..." for 500 employees with five years of files each
//   and an account, per page, against the same run without accounts;
// - the hand-over of 9999 employees with a month file each, against reading
//   all their month files.

#include <fcntl.h>
#include <unistd.h>

#include <QPrinter>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bookings/account_files.h"
#include "bookings/month_file.h"
#include "bookings/month_journal.h"
#include "bookings/period.h"
#include "bookings/totals.h"
#include "data/calendar.h"
#include "data/durable_file.h"
#include "data/settings.h"
#include "data/time_text.h"
#include "fixtures.h"
#include "journal_printer.h"
#include "month_end.h"
#include "month_end_run.h"
#include "payroll_run.h"
#include "summary.h"

namespace bench {

namespace {

// Repetition count passed to Configure for the ten-year balance and the two payroll benchmarks;
// the two month-end benchmarks here pass 5 instead.
constexpr int kRepetitions = 9;

// Every working day of the month booked, a little different per seed.
std::string MonthBytes(const std::string& entry, int month, int year, int seed) {
    const std::string first = kolvaro::DateText(1, month, year);
    const std::string last = kolvaro::DateText(kolvaro::DaysInMonth(month, year), month, year);
    const kolvaro::PeriodCheck period = kolvaro::CheckPeriod(first, last);
    std::vector<kolvaro::DayIdentity> dates{{"", "Datum"}};
    std::vector<kolvaro::BookingDay> days;
    for (const kolvaro::DayIdentity& day : period.days) {
        dates.push_back(day);
        kolvaro::BookingDay line;
        // Weekend days still get a line, left empty, so that days keeps one entry per calendar
        // day.
        if (day.weekday != "Sa" && day.weekday != "So") {
            // The shift cycles through 0 to 8 with the day index plus seed. For example, seed 3 on
            // the third day (days.size() is 2) gives 5, so the day reads 07:35 to 16:25, and the
            // largest shift, 8, gives 07:38 to 16:34.
            const int shift = static_cast<int>((days.size() + static_cast<std::size_t>(seed)) % 9);
            line.cells = {"07:" + kolvaro::ZeroPad(30 + shift, 2),     "12:00", "12:30",
                          "16:" + kolvaro::ZeroPad(10 + shift * 3, 2), "",      ""};
        }
        days.push_back(line);
    }
    // Totals are computed before the heading row is inserted, so the headings never enter the sum.
    const std::string caption = kolvaro::ComputeTotals(days);
    days.insert(days.begin(), {{"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"}});
    return kolvaro::EncodeMonthLines(kolvaro::ComposeMonthLines(entry, dates, days, caption));
}

// Two absences per month, on the 5th and the 12th, with the same CRLF line ends as the other
// files.
std::string AbsenceBytes(int month, int year) {
    return "Tag;Abwesenheit\r\n" + kolvaro::DateText(5, month, year) + ";Urlaub\r\n" +
           kolvaro::DateText(12, month, year) + ";Krank\r\n";
}

// Added to every employee's section by SettingsWithAccounts, which appends KontoBeginn after these
// keys for each call.
const char* const kAccountKeys =
    "SollMo=8:00\r\nSollDi=8:00\r\nSollMi=8:00\r\nSollDo=8:00\r\nSollFr=6:00\r\n"
    "UrlaubJahr=30\r\nKontoSaldo=-3:15\r\n";

// The months from `month`/`year` back `count` months, the given one last.
std::vector<std::pair<int, int>> MonthsUpTo(int month, int year, int count) {
    std::vector<std::pair<int, int>> months;
    for (int i = count - 1; i >= 0; --i) {
        // Counts months from year zero. For MonthsUpTo(1, 2025, 3), the first index is 2025*12 + 0
        // - 2 = 24298, and 24298 % 12 + 1 = 11 with 24298 / 12 = 2024. The result is Nov 2024, Dec
        // 2024, Jan 2025.
        const int index = year * 12 + (month - 1) - i;
        months.emplace_back(index % 12 + 1, index / 12);
    }
    return months;
}

// The settings of `count` employees, each with an account from `start`.
std::string SettingsWithAccounts(int count, const std::string& start) {
    std::string keys = kAccountKeys;
    keys += "KontoBeginn=";
    keys += start;
    keys += "\r\n";
    const std::string bytes = SettingsFileBytes(count);
    // One pass: the sections come in the order of their numbers.
    std::string out;
    out.reserve(bytes.size() + static_cast<std::size_t>(count) * keys.size());
    std::size_t from = 0;
    for (int n = 1; n <= count; ++n) {
        std::string key = "Nummer=";
        key += kolvaro::ZeroPad(n, 4);
        key += "\r\n";
        // Searching from the previous hit keeps this a single linear pass. The account keys are
        // spliced in right after the Nummer line of section n.
        const std::size_t at = bytes.find(key, from) + key.size();
        out.append(bytes, from, at - from);
        out += keys;
        from = at;
    }
    // Copies whatever follows the last employee's Nummer line.
    out.append(bytes, from, std::string::npos);
    return out;
}

struct Folder {
    // Owns the temporary folder. The Folders below live in function statics, so their fixtures
    // stay on disk for the whole process.
    std::unique_ptr<TempFolder> root;
    std::string folder;
    // DropFromCache and ReadMonthFiles walk this list.
    std::vector<std::string> files;  // the month and absence files
    std::vector<std::string> entries;
};

std::vector<std::string> EntriesOf(const std::string& folder) {
    const kolvaro::EmployeeEntries list =
        kolvaro::SettingsSnapshot::Read(folder + "/velmora.ini").LoadEmployeeList();
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        entries.emplace_back(list[i]);
    }
    return entries;
}

// `count` employees with an account from the first of the months and a
// month file and an absence file for each month.
Folder MakeFolder(const char* name, int count, int months, int month, int year, bool absences) {
    Folder f;
    f.root = std::make_unique<TempFolder>(WorkFolder());
    f.folder = f.root->Sub(name);
    const std::vector<std::pair<int, int>> span = MonthsUpTo(month, year, months);
    WriteFile(f.folder + "/velmora.ini",
              SettingsWithAccounts(count, kolvaro::DateText(1, span[0].first, span[0].second)));
    int seed = 0;
    for (const kolvaro::EmployeeRecord& record : MakeEmployees(count)) {
        const std::string entry = kolvaro::ListEntry(record.number, record.name);
        for (const auto& [m, y] : span) {
            const std::string path =
                kolvaro::MonthFileName(f.folder, record.number, kolvaro::DateText(1, m, y));
            // The seed rises with every file, so no two months of the fixture are booked alike.
            WriteFile(path, MonthBytes(entry, m, y, ++seed));
            f.files.push_back(path);
            if (absences) {
                // Derives the absence file's name by replacing the month file name's last four
                // characters with ".abw".
                const std::string absencePath = path.substr(0, path.size() - 4) + ".abw";
                WriteFile(absencePath, AbsenceBytes(m, y));
                f.files.push_back(absencePath);
            }
        }
    }
    // The entries are read back from the written settings, so they match what LoadEmployeeList
    // returns.
    f.entries = EntriesOf(f.folder);
    return f;
}

// Drops the files' pages from the cache, so that the next read is from the disk.
void DropFromCache(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        // Files that cannot be opened are skipped without an error.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

void BalanceTenYears(benchmark::State& state) {
    // Built once, on the first call: one employee, 120 months ending 12/2024, and both month and
    // absence files.
    static const Folder f = MakeFolder("account-10-years", 1, 120, 12, 2024, true);
    const kolvaro::SettingsSnapshot settings =
        kolvaro::SettingsSnapshot::Read(f.folder + "/velmora.ini");
    // The settings and the account are read outside the timed region. The benchmark stops early if
    // employee 0001 has no account.
    const kolvaro::AccountRead account = kolvaro::ReadEmployeeAccount(settings, "0001");
    if (!account.account) {
        state.SkipWithError("no account");
        return;
    }
    for (auto _ : state) {
        // The cache is dropped before the clock starts, so only the cold read and the computation
        // are timed.
        DropFromCache(f.files);
        const auto start = std::chrono::steady_clock::now();
        const kolvaro::MonthStatement statement =
            kolvaro::StatementFromFiles(*account.account, f.folder, "0001", 12, 2024, "");
        benchmark::DoNotOptimize(statement.balanceAfter);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

const Folder& MonthEndFolder() {
    // This fixture holds 500 employees with 60 months each, plus an absence file per month, giving
    // 60000 files. They are written once, on first use.
    static const Folder made = MakeFolder("account-month-end", 500, 60, 1, 2025, true);
    return made;
}

// "alle Mitarbeiter ..." of January 2025, with or without the accounts' blocks.
void MonthEnd(benchmark::State& state, bool accounts) {
    const Folder& f = MonthEndFolder();
    MonthEndJob job;
    job.programDirectory = f.folder;
    job.endDate = "31.01.2025";
    job.entries = f.entries;
    job.frame.dateFrom = "01.01.2025";
    job.frame.dateTo = job.endDate;
    job.frame.printDate = "03.02.2025";
    job.frame.printTime = "08:05";
    job.frame.headings = {"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"};
    job.frame.lines =
        kolvaro::EmptyJournalLines(kolvaro::CheckPeriod(job.frame.dateFrom, job.endDate).days);
    QPrinter printer(QPrinter::HighResolution);
    SetUpJournalPrinter(printer);
    const QString path = QString::fromStdString(f.folder + "/Journal_012025.pdf");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Reading the account keys is inside the timed region, so the run with accounts also pays
        // for one settings read. Without accounts, job.accounts keeps its default.
        if (accounts) {
            // As the window does it: the keys of every employee in one reading.
            job.accounts = kolvaro::SettingsSnapshot::Read(f.folder + "/velmora.ini")
                               .ReadValuesOfSections(kolvaro::kAccountKeys);
        }
        const kolvaro::MonthEndTally tally = RunMonthEndToPdf(job, printer, path, {});
        const auto end = std::chrono::steady_clock::now();
        // Every employee must yield exactly one page. Otherwise the per-page figure would be
        // meaningless, so the benchmark fails instead.
        if (tally.pages != static_cast<int>(f.entries.size())) {
            state.SkipWithError("not every employee printed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / tally.pages);
    }
}

const Folder& PayrollFolder() {
    static const Folder made = [] {
        // 9999 employees, only January 2025, and no absence files, so f.files holds just the 9999
        // month files.
        Folder f = MakeFolder("payroll-9999", 9999, 1, 1, 2025, false);
        // Rewrites the settings written by MakeFolder with the same accounts, then appends a
        // [Lohn] section that the payroll job reads.
        std::string bytes = SettingsWithAccounts(9999, "01.01.2025");
        bytes +=
            "[Lohn]\r\nBeraterNr=1234567\r\nMandantenNr=12345\r\nArbeit=100\r\nUrlaub=110\r\n"
            "Krank=120\r\nDifferenz=200\r\nNacht=300\r\nSonntag=400\r\n";
        WriteFile(f.folder + "/velmora.ini", bytes);
        return f;
    }();
    return made;
}

void ReadMonthFiles(benchmark::State& state) {
    const Folder& f = PayrollFolder();
    // Serves as the baseline for the hand-over. It reads the same month files with nothing else
    // done, and the byte count keeps the reads from being optimized away.
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& file : f.files) {
            total += kolvaro::ReadWholeFile(file).bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

void HandOver(benchmark::State& state) {
    const Folder& f = PayrollFolder();
    for (auto _ : state) {
        // Building the job from a fresh settings read is part of each timed iteration under
        // Timing::Clock.
        PayrollJob job = MakePayrollJob(kolvaro::SettingsSnapshot::Read(f.folder + "/velmora.ini"),
                                        f.folder, 1, 2025);
        job.targetDirectory = f.folder + "/";  // the fixture's export folder is an office's
        const kolvaro::PayrollTally tally = RunPayroll(job, {});
        // The hand-over counts only if all 9999 employees went through.
        if (tally.handedOver != 9999) {
            state.SkipWithError("not every employee handed over");
            break;
        }
    }
}

}  // namespace

void RegisterAccountBenchmarks() {
    // Five iterations per repetition, each starting from a dropped cache and timed by hand.
    Configure(benchmark::RegisterBenchmark("account/balance_10_years_cold", BalanceTenYears),
              kRepetitions, Timing::Manual)
        ->Iterations(5);
    Configure(benchmark::RegisterBenchmark("account/month_end_500_with_account", MonthEnd, true), 5,
              Timing::Manual)
        ->Iterations(1);
    Configure(benchmark::RegisterBenchmark("account/month_end_500_without", MonthEnd, false), 5,
              Timing::Manual)
        ->Iterations(1);
    // The same-run pair is compared against a limit of 1.5, as named by the two benchmark names.
    AddRatio({"month-end per page, 500 employees with 5 years of account / without account",
              "account/month_end_500_with_account", "account/month_end_500_without", 1.5, true});
    // Timing::Clock lets the library time the whole loop body, unlike the hand-timed account and
    // month-end runs.
    Configure(benchmark::RegisterBenchmark("payroll/read_9999_month_files", ReadMonthFiles),
              kRepetitions, Timing::Clock)
        ->Iterations(1);
    Configure(benchmark::RegisterBenchmark("payroll/hand_over_9999", HandOver), kRepetitions,
              Timing::Clock)
        ->Iterations(1);
    AddRatio({"hand-over to payroll, 9999 employees / reading their month files",
              "payroll/hand_over_9999", "payroll/read_9999_month_files", 1.5, true});
}

}  // namespace bench
