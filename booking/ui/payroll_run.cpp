/*
 * Builds the monthly payroll hand-over for every employee of the list. MakePayrollJob collects the
 * export folder, the employee list, the federal state, the payroll numbers and the account keys
 * from one settings snapshot. RunPayroll reads each employee's month file (brought up to its log)
 * and absence file, turns them into records and writes the LODAS file and a summary while holding
 * a folder lock. PayrollHandOver checks the date and the settings, asks before replacing files
 * from an earlier hand-over, and drives RunPayroll through the shared progress dialog before
 * showing the tally.
 */
#include "payroll_run.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStringList>
#include <algorithm>

#include "bookings/absence.h"
#include "bookings/lodas_file.h"
#include "bookings/month_change.h"
#include "bookings/month_file.h"
#include "bookings/month_journal.h"
#include "bookings/payroll_summary.h"
#include "data/durable_file.h"
#include "data/failure.h"
#include "data/folder_lock.h"
#include "data/time_text.h"
#include "dialogs.h"
#include "month_end_run.h"
#include "qt_text.h"

namespace {

// Missing and Unreadable both become nullopt. Unreadable files are skipped before this is called,
// so nullopt here stands for a missing file.
std::optional<std::string> BytesOf(kolvaro::FileRead read) {
    if (read.outcome != kolvaro::ReadOutcome::Read) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

// A failed durable write is reported through Fail with the cannot-create message and the path.
void WriteWhole(const std::string& path, const std::string& bytes) {
    if (!kolvaro::WriteFileDurably(path, bytes)) {
        kolvaro::Fail(kolvaro::kCannotCreateMessage, path);
    }
}

}  // namespace

PayrollJob MakePayrollJob(const kolvaro::SettingsSnapshot& settings,
                          const std::string& programDirectory, int month, int year) {
    PayrollJob job;
    job.programDirectory = programDirectory;
    job.targetDirectory = settings.ReadExportDirectory(programDirectory);
    job.month = month;
    job.year = year;
    const kolvaro::EmployeeEntries entries = settings.LoadEmployeeList();
    job.entries.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        job.entries.emplace_back(entries[i]);
    }
    job.federalState = settings.ReadFederalState().value_or(std::string());
    // The settings are read through a callback into the payroll section; the lambda holds the
    // snapshot by reference only for this call.
    job.payroll = kolvaro::ReadPayrollSettings([&settings](std::string_view key) {
        return settings.ReadValue(kolvaro::kPayrollSection, key);
    });
    job.accounts = settings.ReadValuesOfSections(kolvaro::kAccountKeys);
    return job;
}

kolvaro::PayrollTally RunPayroll(const PayrollJob& job, const PayrollProgress& progress) {
    kolvaro::PayrollTally tally;
    tally.month = job.month;
    tally.year = job.year;
    const kolvaro::PayrollCalendar calendar =
        kolvaro::MakePayrollCalendar(job.federalState, job.month, job.year);
    // Day 1 of the month names the month files here, as the end date does for printing.
    const std::string firstDate = kolvaro::DateText(1, job.month, job.year);
    std::vector<kolvaro::PayrollRecord> records;
    const int count = static_cast<int>(job.entries.size());
    for (int i = 0; i < count; ++i) {
        const std::string& entry = job.entries[static_cast<std::size_t>(i)];
        const std::string number = kolvaro::NumberOfEntry(entry);
        const std::string shortEntry = kolvaro::ShortEntry(entry);
        // The name is the short entry without the number and one separator character after it; a
        // short entry no longer than number + 1 gives an empty name.
        const std::string name = shortEntry.size() > number.size() + 1
                                     ? shortEntry.substr(number.size() + 1)
                                     : std::string();
        // Stopping returns at once: no file is written and the records built so far are dropped.
        if (progress && !progress(i + 1, count,
                                  QStringLiteral("Lohnübergabe %1 von %2: %3")
                                      .arg(i + 1)
                                      .arg(count)
                                      .arg(FromStd(shortEntry)))) {
            tally.cancelled = true;
            return tally;
        }
        const std::string monthPath =
            kolvaro::MonthFileName(job.programDirectory, number, firstDate);
        // A change logged but not stored yet is stored first, as for printing.
        kolvaro::FileRead monthRead =
            kolvaro::ReadMonthUpToLog(monthPath,
                                      kolvaro::WholeMonthGrid(entry, job.month, job.year))
                .file;
        kolvaro::FileRead absenceRead = kolvaro::ReadPlainFile(kolvaro::AbsenceFileName(monthPath));
        // Only when both files are missing is the employee counted as without data. If just one is
        // missing, the record is built with nullopt for it.
        if (monthRead.outcome == kolvaro::ReadOutcome::Missing &&
            absenceRead.outcome == kolvaro::ReadOutcome::Missing) {
            ++tally.withoutData;
            continue;
        }
        // The month file is checked before the absence file, so an employee gets one reason even
        // when both files are unreadable.
        if (monthRead.outcome == kolvaro::ReadOutcome::Unreadable) {
            tally.leftOut.push_back({number, name, "Die Monatsdatei kann nicht gelesen werden."});
            continue;
        }
        if (absenceRead.outcome == kolvaro::ReadOutcome::Unreadable) {
            tally.leftOut.push_back(
                {number, name, "Die Datei der Abwesenheiten kann nicht gelesen werden."});
            continue;
        }
        std::optional<kolvaro::AccountSettings> account;
        if (const auto found = job.accounts.find(number); found != job.accounts.end()) {
            const kolvaro::AccountRead read =
                kolvaro::ReadAccount([&found](std::string_view key) -> std::optional<std::string> {
                    for (std::size_t k = 0; k < kolvaro::kAccountKeys.size(); ++k) {
                        if (kolvaro::kAccountKeys[k] == key) {
                            return found->second[k];
                        }
                    }
                    return std::nullopt;
                });
            if (!read.problem.empty()) {
                // Without the account the credited hours would be handed over as 0.
                tally.leftOut.push_back({number, name, read.problem + "."});
                continue;
            }
            account = read.account;
        }
        // PayrollRecordOf fills `notes`; if the composed text is non-empty, it becomes one entry
        // of tally.notes.
        std::vector<kolvaro::DayNoteAt> notes;
        records.push_back(kolvaro::PayrollRecordOf(
            calendar, job.federalState, number, name, BytesOf(std::move(monthRead)),
            BytesOf(std::move(absenceRead)), account, &notes));
        if (const std::string text =
                kolvaro::PayrollNotesText(shortEntry, job.month, job.year, notes);
            !text.empty()) {
            tally.notes.push_back(text);
        }
    }
    // Without any record, no file is written and no folder lock is taken; the tally holds only the
    // counts and reasons.
    if (records.empty()) {
        return tally;
    }

    const kolvaro::LodasFile lodas =
        kolvaro::ComposeLodasFile(job.payroll, job.month, job.year, records);
    const std::string lodasBytes = kolvaro::EncodePayrollLines(lodas.lines);
    const std::string summaryBytes =
        kolvaro::EncodePayrollLines(kolvaro::ComposePayrollSummary(records));
    // Composing the LODAS file can leave out further employees and categories; these join the
    // tally beside the ones skipped above.
    tally.leftOut.insert(tally.leftOut.end(), lodas.employeesLeftOut.begin(),
                         lodas.employeesLeftOut.end());
    tally.categoriesLeftOut = lodas.categoriesLeftOut;
    tally.handedOver = static_cast<int>(records.size());

    // The file name is appended to targetDirectory as it stands, without a separator being added.
    const std::string lodasPath = job.targetDirectory + kolvaro::LodasFileName(job.month, job.year);
    const std::string summaryPath =
        job.targetDirectory + kolvaro::PayrollSummaryFileName(job.month, job.year);
    // The lock lives until the function returns, so it covers both writes.
    const kolvaro::FolderLock turn(lodasPath);
    WriteWhole(lodasPath, lodasBytes);
    tally.files.push_back(lodasPath);
    try {
        // The LODAS file stays written when the summary fails, and the rethrown message says so.
        WriteWhole(summaryPath, summaryBytes);
    } catch (const kolvaro::Failure& failure) {
        throw kolvaro::Failure(std::string(failure.what()) + "\n\nDie Datei " + lodasPath +
                               " ist geschrieben.");
    }
    tally.files.push_back(summaryPath);
    return tally;
}

void PayrollHandOver(QWidget* parent, const kolvaro::Settings& ini,
                     const std::string& programDirectory, const QString& endDate) {
    kolvaro::StrToDate(endDate.toStdString());  // says so when the field holds no date
    // The date is DD.MM.YYYY: characters 3–4 give the month and 6–9 the year.
    const int month = endDate.mid(3, 2).toInt();
    const int year = endDate.mid(6, 4).toInt();
    const kolvaro::SettingsSnapshot settings = ini.Read();
    PayrollJob job = MakePayrollJob(settings, programDirectory, month, year);

    // This flag is true only when neither number key is present and every wage type is empty. It
    // is used only to shape the settings message.
    const bool sectionMissing =
        !settings.ReadValue(kolvaro::kPayrollSection, kolvaro::kConsultantKey) &&
        !settings.ReadValue(kolvaro::kPayrollSection, kolvaro::kClientKey) &&
        std::all_of(job.payroll.wageTypes.begin(), job.payroll.wageTypes.end(),
                    [](const std::string& wageType) { return wageType.empty(); });
    const std::vector<std::string> problems = kolvaro::PayrollSettingsProblems(job.payroll);
    if (!problems.empty()) {
        CurrentDialogs().ShowMessage(
            parent, FromStd(kolvaro::PayrollSettingsMessage(problems, sectionMissing)));
        return;
    }

    // Files of an earlier hand-over of this month are replaced only when the user says so.
    QStringList existing;
    // Both file names are checked, and every existing file is listed in one question.
    for (const std::string& name :
         {kolvaro::LodasFileName(month, year), kolvaro::PayrollSummaryFileName(month, year)}) {
        const QString path = FromStd(job.targetDirectory + name);
        if (QFileInfo::exists(path)) {
            existing << path;
        }
    }
    if (!existing.isEmpty() &&
        !CurrentDialogs().AskYesNo(parent, QStringLiteral("Lohnübergabe"),
                                   QStringLiteral("Es gibt schon\n\n") + existing.join(u'\n') +
                                       QStringLiteral("\n\nWollen Sie ersetzen, was dort steht?"),
                                   DefaultAnswer::No)) {
        return;
    }

    const int count = static_cast<int>(job.entries.size());
    QProgressDialog progress(parent);
    ShowRunProgress(progress, QStringLiteral("PayrollProgressDialog"),
                    QStringLiteral("Lohnübergabe"), count);
    // The step holds `progress` by reference, and the dialog lives on this stack frame for the
    // whole run.
    const PayrollProgress step = RunProgressStep(progress);
    kolvaro::PayrollTally tally;
    try {
        tally = RunPayroll(job, step);
    } catch (...) {
        // The dialog is closed before any exception passes on to the caller.
        progress.close();
        throw;
    }
    // Each step shows position − 1, so the bar is set to full here before the dialog closes.
    progress.setValue(count);
    progress.close();
    CurrentDialogs().ShowMessage(parent, FromStd(kolvaro::PayrollMessage(tally)));
}
