/*
 * Holds the journal month now shown: whose file it is, its month and year, its absences and closed
 * state, and an undo history of this window's changes. Show resets everything and reads the files.
 * Change, SetAbsence, Undo, Redo and SetClosed write through the month-file functions first and
 * update the history only once writing has succeeded. Any Failure thrown while writing therefore
 * leaves the history as it was.
 */
#include "bookings/journal_month.h"

#include <cstdlib>
#include <utility>

#include "bookings/change_log.h"
#include "bookings/month_file.h"
#include "data/settings.h"

namespace kolvaro {

// Only the folder is kept; until Show is called the number is empty, so HasEmployee is false and
// the absence and closed reads do nothing.
JournalMonth::JournalMonth(std::string programDirectory)
    : directory_(std::move(programDirectory)) {}

// The order matters here: number_ and path_ are set before ReadClosed, which reads them. The
// absences, month and year are cleared before the early return, so showing nobody leaves no state
// from the previous month.
JournalMonth::Shown JournalMonth::Show(std::optional<std::string> listEntry,
                                       std::vector<DayIdentity> dateRows, std::string endDate) {
    history_.Reset();
    grid_.listEntry = std::move(listEntry);
    grid_.dateRows = std::move(dateRows);
    grid_.headings = BookingHeadingRow();
    number_ = grid_.listEntry ? NumberOfEntry(*grid_.listEntry) : std::string();
    path_ = number_.empty() ? std::string() : MonthFileName(directory_, number_, endDate);
    Shown shown;
    ReadClosed();
    absences_.clear();
    month_ = 0;
    year_ = 0;
    if (number_.empty()) {
        return shown;
    }
    // The month and year from the end date "DD.MM.YYYY".
    if (endDate.size() == 10) {
        month_ = std::atoi(endDate.substr(3, 2).c_str());
        year_ = std::atoi(endDate.substr(6, 4).c_str());
    }
    absences_ = ReadAbsences(path_, month_, year_).absences;
    // The cells are parsed only when the file was read; for any other outcome the cells stay empty
    // and the total caption stays unset.
    const MonthRead read = ReadMonthUpToLog(path_, grid_);
    shown.outcome = read.file.outcome;
    shown.originalCopy = read.originalCopy;
    if (read.file.outcome == ReadOutcome::Read) {
        LoadedMonth loaded = ParseMonthFile(read.file.bytes, grid_.dateRows);
        shown.cells = std::move(loaded.cells);
        shown.totalCaption = std::move(loaded.totalCaption);
    }
    return shown;
}

bool JournalMonth::ReadClosed() {
    // Only a log that reports Closed makes the month closed; any other state, and having no
    // employee, counts as open.
    closed_ = !number_.empty() && ReadMonthState(ChangeLogName(path_)) == MonthState::Closed;
    return closed_;
}

SavedChange JournalMonth::Change(std::size_t row, std::size_t column, const std::string& text,
                                 const std::string& when, const std::string& user) {
    // The store comes first: if it throws, Record is never reached. The previous value the history
    // keeps is the one the store found, saved.month.before.
    SavedChange saved = StoreLoggedCellChange(path_, grid_, {row, column, text}, when, user);
    history_.Record({static_cast<int>(row), static_cast<int>(column), saved.month.before, text});
    return saved;
}

void JournalMonth::RereadAbsences() {
    if (!number_.empty()) {
        absences_ = ReadAbsences(path_, month_, year_).absences;
    }
}

Absence JournalMonth::AbsenceOfRow(std::size_t row) const {
    // Row 0 is the headings row, and rows past the end have no day; both report None.
    if (row == 0 || row >= grid_.dateRows.size()) {
        return Absence::None;
    }
    const std::string& date = grid_.dateRows[row].date;
    // The day is taken from the first two characters of "DD.MM.YYYY", so "07.03.2026" gives day 7;
    // a date of another length gives 0.
    const int day = date.size() == 10 ? std::atoi(date.substr(0, 2).c_str()) : 0;
    const auto found = absences_.find(day);
    return found == absences_.end() ? Absence::None : found->second;
}

void JournalMonth::SetAbsence(std::size_t row, Absence absence, const std::string& when,
                              const std::string& user) {
    // Rows with no day are ignored silently: nothing is stored and nothing is recorded.
    if (row == 0 || row >= grid_.dateRows.size()) {
        return;
    }
    // The previous absence is read before absences_ is replaced by the store's result.
    const Absence before = AbsenceOfRow(row);
    absences_ = StoreLoggedAbsence(path_, grid_, grid_.dateRows[row].date, absence, when, user);
    // Setting the absence a day already has is still stored but adds no undo step. The step keeps
    // absence names as its texts, which Step turns back with AbsenceNamed.
    if (before != absence) {
        history_.Record({static_cast<int>(row), kAbsenceStep, std::string(AbsenceName(before)),
                         std::string(AbsenceName(absence))});
    }
}

SavedChange JournalMonth::Step(const CellStep& step, bool undo, const std::string& when,
                               const std::string& user, bool overAnother) {
    // Absence steps are told apart by their column, kAbsenceStep. An unknown name becomes None,
    // and the expected absence is checked unless `overAnother` is set.
    if (step.column == kAbsenceStep) {
        const auto row = static_cast<std::size_t>(step.row);
        absences_ = StoreLoggedAbsence(path_, grid_, grid_.dateRows.at(row).date,
                                       AbsenceNamed(step.text).value_or(Absence::None), when, user,
                                       overAnother ? std::nullopt : AbsenceNamed(step.expected));
        // The history moves only after the store returned, so a throw from the store leaves the
        // step where it was.
        CellRestore taken;
        if (undo) {
            history_.Undo(taken);
        } else {
            history_.Redo(taken);
        }
        // Absence steps have no cell change to report, so they return an empty SavedChange.
        return {};
    }
    // With `overAnother` no expected value is passed, so the store writes even if the cell changed
    // meanwhile.
    SavedChange saved = StoreLoggedCellChange(
        path_, grid_,
        {static_cast<std::size_t>(step.row), static_cast<std::size_t>(step.column), step.text},
        when, user, overAnother ? std::nullopt : std::optional<std::string>(step.expected));
    CellRestore taken;
    if (undo) {
        history_.Undo(taken);
    } else {
        history_.Redo(taken);
    }
    return saved;
}

SavedChange JournalMonth::Undo(const std::string& when, const std::string& user, bool overAnother) {
    // Dereferences the next step, so a step must exist; callers check NextUndo first, and Redo
    // needs the same check with NextRedo.
    return Step(*history_.NextUndo(), true, when, user, overAnother);
}

SavedChange JournalMonth::Redo(const std::string& when, const std::string& user, bool overAnother) {
    return Step(*history_.NextRedo(), false, when, user, overAnother);
}

bool JournalMonth::SetClosed(bool closed, const std::string& when, const std::string& user) {
    // The history is reset whether or not the state changed. ReadClosed then takes the state from
    // the log instead of from `closed`.
    const bool changed = SetMonthClosed(path_, grid_, closed, when, user);
    history_.Reset();
    ReadClosed();
    return changed;
}

MonthRead JournalMonth::ReadStored() const {
    // Without an employee there is no path, so an empty MonthRead is returned and no file is read.
    if (number_.empty()) {
        return {};
    }
    return ReadMonthUpToLog(path_, grid_);
}

}  // namespace kolvaro
