#pragma once

// Storing a change of a month in journal mode: under the folder lock, the
// month is checked to be open, the change goes into the month's change log,
// flushed, and only then into the month file. So the log holds every change
// the month file ever received, also when two programs work on the same
// folder, and a month that one of them closed takes no change from the other.
//
// A program killed between the two writes leaves a change that the log names
// and the month file lacks. Whoever reads the month next, to change, show or
// print it, stores that change first (BringMonthUpToLog), so that the month
// file holds what the log says.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bookings/absence.h"

#include "bookings/change_log.h"
#include "bookings/month_merge.h"
#include "data/durable_file.h"
#include "data/failure.h"

namespace kolvaro {

// The change the log names last that the month file (`monthBytes`, none
// when there is no file) does not hold yet: its cell still holds the line's
// old text. None when the file holds the new text, or neither (another
// program changed the cell since, which is left as it is), when the last
// line is no cell's change, or when it names no cell of `grid` (a day not
// shown, or the "Pause" of an older log, which does not say which one).
std::optional<CellChange> UnstoredLoggedChange(const std::optional<std::string>& monthBytes,
                                               const MonthGrid& grid, const LogSummary& log);

// The same for an absence the log names last that the absence file
// (`absenceBytes`) lacks: the day and the absence to store.
struct DayAbsence {
    std::string date;
    Absence absence = Absence::None;
};
std::optional<DayAbsence> UnstoredLoggedAbsence(const std::optional<std::string>& absenceBytes,
                                                const LogSummary& log);

struct MonthUpToLog {
    std::optional<std::string> bytes;         // the month file then; none without a file
    std::optional<std::string> originalCopy;  // the copy kept of another program's file
};

// With the folder lock held: stores the change UnstoredLoggedChange finds,
// and removes the month file's temporary file that a killed writer left.
// Throws Failure when the month file is there but cannot be read, or cannot
// be written.
MonthUpToLog BringMonthUpToLog(const std::string& monthPath, const MonthGrid& grid,
                               const LogSummary& log);

struct MonthRead {
    FileRead file;
    std::optional<std::string> originalCopy;  // made when it was brought up to its log
};

// The month file for showing or printing, brought up to its log first where
// needed (taking the folder lock only then). When that cannot be done now
// (another program holds the folder, the disk fails) the file is read as it
// is; the next change brings it up.
MonthRead ReadMonthUpToLog(const std::string& monthPath, const MonthGrid& grid);

// A change made only while its cell holds a text (`onlyIf` of
// StoreLoggedCellChange) found another text there: nothing was stored.
// `current` is what the cell holds.
class CellChangedMeanwhile : public Failure {
  public:
    CellChangedMeanwhile(const std::string& message, std::string current)
        : Failure(message), current(std::move(current)) {}
    std::string current;
};

// One change of a booking cell in the shown month, stored: under the folder
// lock the month file is read as it is now, the change applied to it
// (MergeCellChange), its log line written (the cell's text in the file
// before, the new text; none when they are the same), and then the original
// kept where needed and the month file written. Throws Failure and stores
// nothing when the lock is not had in time, the log cannot be read or
// written, the month is closed, or the month file is there but cannot be
// read. When the month file cannot be written after the line was logged,
// the line is taken back and the failure passes on. With `onlyIf`, the change
// is made only while the cell holds that text (an undo or redo takes back
// only what this window wrote, never what another program wrote since), and
// CellChangedMeanwhile is thrown otherwise.
SavedChange StoreLoggedCellChange(const std::string& monthPath, const MonthGrid& grid,
                                  const CellChange& change, const std::string& when,
                                  const std::string& user,
                                  const std::optional<std::string>& onlyIf = std::nullopt);

// Sets the absence of the day `date` of the shown month (None clears it),
// stored as a cell's change is: under the folder lock, refused in a closed
// month, first a line of the column "Abwesenheit" in the log, then the
// absence file. Returns the month's absences as stored then (another
// program's among them). Throws Failure as StoreLoggedCellChange does, also
// when the absence file is there but cannot be read.
// With `onlyIf`, the absence is set only while the day holds that one (an
// undo takes back only what this window set), and CellChangedMeanwhile is
// thrown otherwise.
std::map<int, Absence> StoreLoggedAbsence(const std::string& monthPath, const MonthGrid& grid,
                                          std::string_view date, Absence absence,
                                          const std::string& when, const std::string& user,
                                          std::optional<Absence> onlyIf = std::nullopt);

// The month's absences as stored, three ways: none when there is no file.
struct AbsencesRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::map<int, Absence> absences;
};
AbsencesRead ReadAbsences(const std::string& monthPath, int month, int year);

// Closes (`closed`) or reopens the month of the file at `monthPath` by a line
// in its log. False when it was so already (another program did it
// meanwhile) and nothing was written. Throws Failure as StoreLoggedCellChange
// does.
bool SetMonthClosed(const std::string& monthPath, const MonthGrid& grid, bool closed,
                    const std::string& when, const std::string& user);

// The grid of a whole month of the list entry `listEntry` as the window shows
// it: the heading row, then one row per day.
MonthGrid WholeMonthGrid(std::string listEntry, int month, int year);

// Closing the month for every employee at once.
struct MonthClosingTally {
    int closed = 0;                    // month files closed now
    std::vector<std::string> already;  // short entries of months closed before
    std::vector<std::string> noMonth;  // short entries without a month file
    std::vector<std::pair<std::string, std::string>> failed;  // short entry, the reason
};

// Closes the month `month`/`year` of every list entry that has a month file,
// one log line each, as SetMonthClosed does; one that cannot be closed is
// named with the reason, and the others are closed all the same.
MonthClosingTally CloseMonthOfAll(const std::string& programDirectory,
                                  const std::vector<std::string>& entries, int month, int year,
                                  const std::string& when, const std::string& user);

// The one message at the end: how many were closed, who was not and why.
std::string MonthClosingMessage(const MonthClosingTally& tally, std::string_view monthName);

}  // namespace kolvaro
