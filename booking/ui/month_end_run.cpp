/*
 * Prints the journal of one month for each employee of a list, to a printer or into a PDF file,
 * and writes single journal pages as PDF files. RunMonthEnd walks the list once and, for each
 * employee, reads the month file brought up to its log and draws one page with the painter it
 * shares across the run. RunMonthEndToPdf and WriteJournalPdf point the printer at a PdfFile's
 * temporary path and call Commit only after drawing has run through. ShowRunProgress and
 * RunProgressStep set up the progress dialog and the callback that these runs call before each
 * employee.
 */
#include "month_end_run.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>

#include "bookings/account_files.h"
#include "bookings/month_change.h"
#include "bookings/month_file.h"
#include "data/durable_file.h"
#include "data/failure.h"
#include "data/settings.h"
#include "journal_printer.h"
#include "pdf_file.h"
#include "qt_text.h"

void WriteJournalPdf(const QString& path, const kolvaro::JournalInput& input,
                     const QString& title) {
    PdfFile file(path);
    QPrinter printer(QPrinter::HighResolution);
    SetUpJournalPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printer writes to the temporary path, never to `path` directly, so nothing is committed
    // before EndJournalDocument has run.
    printer.setOutputFileName(file.TemporaryPath());
    printer.setDocName(title);
    try {
        QPainter painter;
        BeginJournalDocument(painter, printer);
        DrawJournalPage(painter, printer, input);
        EndJournalDocument(painter, printer);
    } catch (const kolvaro::Failure&) {
        // The temporary name means nothing to the user.
        kolvaro::Fail(kolvaro::kCannotCreateMessage, path.toStdString());
    }
    file.Commit();
}

namespace {

// The month of one employee as the window would show it, for bringing its
// file up to its log before it is printed.
kolvaro::MonthGrid MonthGridOf(const MonthEndJob& job, const std::string& entry) {
    // The first row is the heading "Datum" with an empty identity; after it comes one row per line
    // of the frame, in the frame's order.
    kolvaro::MonthGrid grid;
    grid.listEntry = entry;
    grid.dateRows.push_back({"", "Datum"});
    for (const kolvaro::JournalLine& line : job.frame.lines) {
        grid.dateRows.push_back(line.identity);
    }
    grid.headings = kolvaro::BookingHeadingRow();
    return grid;
}

}  // namespace

kolvaro::MonthEndTally RunMonthEnd(const MonthEndJob& job, QPrinter& printer,
                                   const MonthEndProgress& progress) {
    kolvaro::MonthEndTally tally;
    QPainter painter;
    const int count = static_cast<int>(job.entries.size());
    for (int i = 0; i < count; ++i) {
        const std::string& entry = job.entries[static_cast<std::size_t>(i)];
        // The callback gets the 1-based position before the employee's file is read. A false
        // answer breaks the loop, and the code after the loop still ends a begun document, so the
        // pages drawn so far stay.
        if (progress &&
            !progress(i + 1, count, FromStd(kolvaro::MonthEndProgressText(i + 1, count, entry)))) {
            tally.cancelled = true;
            break;
        }
        const std::string path = kolvaro::MonthFileName(job.programDirectory,
                                                        kolvaro::NumberOfEntry(entry), job.endDate);
        const kolvaro::FileRead content =
            kolvaro::ReadMonthUpToLog(path, MonthGridOf(job, entry)).file;
        // Missing and unreadable files are listed by their short entry and get no page; they
        // neither begin the document nor add a page break.
        if (content.outcome == kolvaro::ReadOutcome::Missing) {
            tally.missing.push_back(kolvaro::ShortEntry(entry));
            continue;
        }
        if (content.outcome == kolvaro::ReadOutcome::Unreadable) {
            tally.unreadable.push_back(kolvaro::ShortEntry(entry));
            continue;
        }
        // The document is begun at the first page actually drawn and every later page starts with
        // newPage. If newPage fails, the document is ended before throwing, so the painter is not
        // left active.
        if (painter.isActive()) {
            if (!printer.newPage()) {
                EndJournalDocument(painter, printer);
                throw kolvaro::Failure("Der Drucker ist nicht bereit.");
            }
        } else {
            BeginJournalDocument(painter, printer);
        }
        // The month before is read for the first day's rest; without it that
        // one check is left out.
        const std::vector<kolvaro::LimitDay> before = kolvaro::ReadLimitDaysBefore(
            job.programDirectory, kolvaro::NumberOfEntry(entry), job.frame.dateFrom);
        kolvaro::JournalInput page =
            kolvaro::MonthJournal(job.frame, entry, content.bytes, job.federalState, before);
        if (const auto found = job.accounts.find(kolvaro::NumberOfEntry(entry));
            found != job.accounts.end()) {
            // The end date names the month, as it names the month files.
            const int month = std::stoi(job.endDate.substr(3, 2));
            const int year = std::stoi(job.endDate.substr(6, 4));
            page.account = kolvaro::AccountBlockLines(
                kolvaro::AccountOfValues(found->second), job.programDirectory,
                kolvaro::NumberOfEntry(entry), month, year, job.federalState);
        }
        DrawJournalPage(painter, printer, std::move(page));
        // Only drawn pages are counted; RunMonthEndToPdf commits the file only when this count is
        // above zero.
        ++tally.pages;
    }
    if (painter.isActive()) {
        EndJournalDocument(painter, printer);
    }
    return tally;
}

kolvaro::MonthEndTally RunMonthEndToPdf(const MonthEndJob& job, QPrinter& printer,
                                        const QString& path, const MonthEndProgress& progress) {
    PdfFile file(path);
    // The printer's former output file is saved so that it can be set back both after a Failure
    // and after a normal run.
    const QString before = printer.outputFileName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file.TemporaryPath());
    kolvaro::MonthEndTally tally;
    try {
        tally = RunMonthEnd(job, printer, progress);
    } catch (const kolvaro::Failure&) {
        printer.setOutputFileName(before);
        // The temporary name means nothing to the user.
        kolvaro::Fail(kolvaro::kCannotCreateMessage, path.toStdString());
    }
    printer.setOutputFileName(before);
    tally.toFile = true;
    tally.file = path.toStdString();
    // A stopped run, or one where every file was missing or unreadable, is never committed.
    if (!tally.cancelled && tally.pages > 0) {
        file.Commit();
    }
    return tally;
}

// autoClose and autoReset are off, so reaching the maximum neither hides nor resets the dialog and
// the caller closes it. A minimum duration of 0 shows it at once.
void ShowRunProgress(QProgressDialog& progress, const QString& name, const QString& title,
                     int count) {
    progress.setObjectName(name);
    progress.setWindowTitle(title);
    progress.setCancelButtonText(QStringLiteral("Abbrechen"));
    progress.setRange(0, count);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumWidth(360);
    progress.show();
}

MonthEndProgress RunProgressStep(QProgressDialog& progress) {
    // The lambda holds the dialog by reference, so the dialog must outlive the returned function.
    // The value is position − 1, the number of employees already done: position 1 of 5 shows 0,
    // and the caller sets the full count after the run. processEvents lets a click on "Abbrechen"
    // arrive before wasCanceled is read.
    return [&progress](int position, int, const QString& text) {
        progress.setLabelText(text);
        progress.setValue(position - 1);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
}
