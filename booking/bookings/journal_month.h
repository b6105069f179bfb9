#pragma once

// The month shown in journal mode: whose and which month it is, whether it
// is closed, what this window changed in it, and the flow of storing,
// undoing, redoing and closing. The main window shows what this answers and
// feeds it what the user does; every answer about the files comes from
// reading them at that moment, under the folder lock where something is
// written.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bookings/absence.h"
#include "bookings/booking_day.h"
#include "bookings/edit_history.h"
#include "bookings/month_change.h"
#include "bookings/month_merge.h"

namespace kolvaro {

class JournalMonth {
  public:
    explicit JournalMonth(std::string programDirectory);

    // What showing a month found.
    struct Shown {
        ReadOutcome outcome = ReadOutcome::Missing;
        // The cells of every grid row (row 0 never set), as the file holds
        // them, "Tag" and "Summe" computed; none for a row the file has not.
        std::vector<std::array<std::optional<std::string>, 6>> cells;
        std::optional<std::string> totalCaption;
        std::optional<std::string> originalCopy;  // kept when brought up to its log
    };

    // Shows the month of the list entry `listEntry` (none: nobody's month)
    // over `dateRows` (row 0 the headings, then the days), `endDate` naming
    // the month file. Reads the month file as it is, brought up to its log,
    // and whether the month is closed; what could be undone is forgotten.
    Shown Show(std::optional<std::string> listEntry, std::vector<DayIdentity> dateRows,
               std::string endDate);

    bool HasEmployee() const { return !number_.empty(); }
    const std::string& Number() const { return number_; }
    const std::optional<std::string>& ListEntry() const { return grid_.listEntry; }
    // The month file's path; empty while nobody's month is shown.
    const std::string& Path() const { return path_; }
    const MonthGrid& Grid() const { return grid_; }
    // The month and year shown (0 while nobody's month is shown).
    int Month() const { return month_; }
    int Year() const { return year_; }
    // The absence of the day in grid row `row`; None for none or no day.
    Absence AbsenceOfRow(std::size_t row) const;
    // Reads the absences anew, as another program may have set them.
    void RereadAbsences();
    // Sets the absence of the day in grid row `row` (None clears it), stored
    // as a cell's change is and kept for undo. Throws Failure as storing does.
    void SetAbsence(std::size_t row, Absence absence, const std::string& when,
                    const std::string& user);

    // Whether the month was closed when last read.
    bool Closed() const { return closed_; }
    // Reads anew from the month's log whether it is closed (another program
    // may have closed or reopened it). A log that cannot be read does not
    // tell: the month counts as open, and a change is refused when stored.
    bool ReadClosed();

    // A change the user made, stored (see StoreLoggedCellChange) and, once
    // stored, kept for undo. Throws Failure as storing does; nothing is kept
    // for undo then.
    SavedChange Change(std::size_t row, std::size_t column, const std::string& text,
                       const std::string& when, const std::string& user);

    // The history's column of an absence: a step of it is no grid cell.
    static constexpr int kAbsenceStep = 6;
    // The step an undo or redo would take.
    std::optional<CellStep> NextUndo() const { return history_.NextUndo(); }
    std::optional<CellStep> NextRedo() const { return history_.NextRedo(); }
    // Takes back the last change (makes the last one undone again) while its
    // cell still holds what this window left there; otherwise throws
    // CellChangedMeanwhile, nothing stored and the history as it was, unless
    // `overAnother`, when the user chose to take it back all the same.
    SavedChange Undo(const std::string& when, const std::string& user, bool overAnother = false);
    SavedChange Redo(const std::string& when, const std::string& user, bool overAnother = false);

    // Closes or reopens the month; false when it was so already. What was
    // undoable is no more either way.
    bool SetClosed(bool closed, const std::string& when, const std::string& user);

    // The month file as stored now, brought up to its log, for printing.
    MonthRead ReadStored() const;

  private:
    SavedChange Step(const CellStep& step, bool undo, const std::string& when,
                     const std::string& user, bool overAnother);

    std::string directory_;
    std::string number_;
    std::string path_;
    MonthGrid grid_;
    int month_ = 0;
    int year_ = 0;
    std::map<int, Absence> absences_;
    bool closed_ = false;
    EditHistory history_;
};

}  // namespace kolvaro
