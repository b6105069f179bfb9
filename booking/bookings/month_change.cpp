#include "bookings/month_change.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include <utility>
#include <vector>

#include "bookings/month_file.h"
#include "bookings/month_journal.h"
#include "bookings/period.h"
#include "data/calendar.h"
#include "data/durable_file.h"
#include "data/failure.h"
#include "data/folder_lock.h"
#include "data/settings.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

// The log as it is now, with the lock held. A log that cannot be read can
// say neither whether the month was closed nor what it last changed, nor
// take a line safely.
LogSummary ReadLogForChange(const std::string& logPath) {
    const LogRead read = ReadChangeLog(logPath);
    if (read.outcome == ReadOutcome::Unreadable) {
        Fail(kLogUnreadableMessage, logPath);
    }
    return read.summary;
}

std::optional<std::string> BytesOf(const FileRead& read) {
    if (read.outcome == ReadOutcome::Read) {
        return read.bytes;
    }
    return std::nullopt;
}

FileRead ReadMonthForChange(const std::string& monthPath) {
    FileRead read = ReadPlainFile(monthPath);
    if (read.outcome == ReadOutcome::Unreadable) {
        Fail(kUnreadableFileMessage, monthPath);
    }
    return read;
}

// Writes the merged month, keeping the original (`current`) first where this
// program could not write it back unchanged.
SavedChange WriteMerged(const std::string& monthPath, const std::optional<std::string>& current,
                        MergedMonth merged) {
    SavedChange saved;
    saved.month = std::move(merged);
    // A text that cannot be stored fails here, before anything is written.
    EncodeMonthLines(saved.month.lines);
    if (saved.month.keepOriginal && current) {
        saved.originalCopy = KeepOriginalCopy(monthPath, *current);
    }
    SaveMonthFile(monthPath, saved.month.lines);
    return saved;
}

void WriteAbsences(const std::string& path, const std::string& bytes) {
    if (ExistsButUnreadable(path, false)) {
        Fail(kUnreadableFileMessage, path);
    }
    if (!WriteFileDurably(path, bytes)) {
        Fail(kCannotCreateMessage, path);
    }
}

}  // namespace

std::optional<CellChange> UnstoredLoggedChange(const std::optional<std::string>& monthBytes,
                                               const MonthGrid& grid, const LogSummary& log) {
    if (!log.lastChange) {
        return std::nullopt;
    }
    const ChangeLogEntry& line = *log.lastChange;
    const std::optional<std::size_t> column = LogColumnIndex(line.column);
    if (!column || line.before == line.after) {
        return std::nullopt;
    }
    for (std::size_t row = 1; row < grid.dateRows.size(); ++row) {
        if (grid.dateRows[row].date != line.day) {
            continue;
        }
        std::string now;
        if (monthBytes) {
            const LoadedMonth loaded = ParseMonthFile(*monthBytes, grid.dateRows);
            now = loaded.cells[row][*column].value_or(std::string());
        }
        if (now != line.before) {
            return std::nullopt;  // stored already, or changed by another program since
        }
        return CellChange{row, *column, line.after};
    }
    return std::nullopt;
}

std::optional<DayAbsence> UnstoredLoggedAbsence(const std::optional<std::string>& absenceBytes,
                                                const LogSummary& log) {
    if (!log.lastChange || log.lastChange->column != kAbsenceColumn) {
        return std::nullopt;
    }
    const ChangeLogEntry& line = *log.lastChange;
    const std::optional<Absence> before = AbsenceNamed(line.before);
    const std::optional<Absence> after = AbsenceNamed(line.after);
    if (!before || !after || *before == *after || line.day.size() != 10) {
        return std::nullopt;
    }
    int day = 0;
    int month = 0;
    int year = 0;
    if (std::sscanf(line.day.c_str(), "%2d.%2d.%4d", &day, &month, &year) != 3) {
        return std::nullopt;
    }
    const std::map<int, Absence> now =
        absenceBytes ? ParseAbsences(*absenceBytes, month, year) : std::map<int, Absence>{};
    const auto found = now.find(day);
    const Absence stored = found == now.end() ? Absence::None : found->second;
    if (stored != *before) {
        return std::nullopt;  // stored already, or changed by another program since
    }
    return DayAbsence{line.day, *after};
}

MonthUpToLog BringMonthUpToLog(const std::string& monthPath, const MonthGrid& grid,
                               const LogSummary& log) {
    // Nobody else writes while the lock is held: what lies under the
    // temporary names is a killed writer's.
    ::unlink(TemporaryPathOf(monthPath).c_str());
    const std::string absencePath = AbsenceFileName(monthPath);
    ::unlink(TemporaryPathOf(absencePath).c_str());
    if (log.lastChange && log.lastChange->column == kAbsenceColumn) {
        const std::optional<std::string> absences = BytesOf(ReadMonthForChange(absencePath));
        if (const auto unstored = UnstoredLoggedAbsence(absences, log)) {
            WriteAbsences(absencePath,
                          SetAbsenceInBytes(absences, unstored->date, unstored->absence));
        }
    }
    MonthUpToLog month;
    month.bytes = BytesOf(ReadMonthForChange(monthPath));
    const std::optional<CellChange> unstored = UnstoredLoggedChange(month.bytes, grid, log);
    if (!unstored) {
        return month;
    }
    const SavedChange saved =
        WriteMerged(monthPath, month.bytes, MergeCellChange(month.bytes, grid, *unstored));
    month.originalCopy = saved.originalCopy;
    month.bytes = EncodeMonthLines(saved.month.lines);
    return month;
}

MonthRead ReadMonthUpToLog(const std::string& monthPath, const MonthGrid& grid) {
    MonthRead month;
    FileRead& read = month.file;
    read = ReadPlainFile(monthPath);
    if (read.outcome == ReadOutcome::Unreadable) {
        return month;
    }
    const std::string logPath = ChangeLogName(monthPath);
    const LogRead log = ReadChangeLog(logPath);
    const bool leftover = ::access(TemporaryPathOf(monthPath).c_str(), F_OK) == 0 ||
                          ::access(TemporaryPathOf(AbsenceFileName(monthPath)).c_str(), F_OK) == 0;
    bool behind = false;
    if (log.outcome == ReadOutcome::Read && log.summary.lastChange) {
        if (log.summary.lastChange->column == kAbsenceColumn) {
            const FileRead absences = ReadPlainFile(AbsenceFileName(monthPath));
            behind = absences.outcome != ReadOutcome::Unreadable &&
                     UnstoredLoggedAbsence(BytesOf(absences), log.summary).has_value();
        } else {
            behind = UnstoredLoggedChange(BytesOf(read), grid, log.summary).has_value();
        }
    }
    if (!leftover && !behind) {
        return month;
    }
    try {
        const FolderLock turn(monthPath);
        month.originalCopy =
            BringMonthUpToLog(monthPath, grid, ReadLogForChange(logPath)).originalCopy;
    } catch (const Failure&) {
        // Shown as it is; the next change of the month tries again.
    }
    read = ReadPlainFile(monthPath);
    return month;
}

SavedChange StoreLoggedCellChange(const std::string& monthPath, const MonthGrid& grid,
                                  const CellChange& change, const std::string& when,
                                  const std::string& user,
                                  const std::optional<std::string>& onlyIf) {
    const std::string logPath = ChangeLogName(monthPath);
    const FolderLock turn(monthPath);
    const LogSummary log = ReadLogForChange(logPath);
    if (log.closed) {
        Fail(kMonthClosedMessage, monthPath);
    }
    const MonthUpToLog upToLog = BringMonthUpToLog(monthPath, grid, log);
    const std::optional<std::string>& current = upToLog.bytes;

    MergedMonth merged = MergeCellChange(current, grid, change);
    if (onlyIf && merged.before != *onlyIf) {
        throw CellChangedMeanwhile("Der Eintrag " + std::string(LogColumnName(change.column)) +
                                       " vom " + grid.dateRows[change.row].date +
                                       " wurde inzwischen von einem anderen Programm "
                                       "geändert. Es wurde nichts gespeichert.",
                                   merged.before);
    }
    EncodeMonthLines(merged.lines);  // a text that cannot be stored fails before the log
    if (merged.before == change.text) {
        // The same text again: nothing to log, and the file is written as
        // before, which keeps a copy of a file in a form of its own.
        SavedChange saved = WriteMerged(monthPath, current, std::move(merged));
        saved.originalCopy = saved.originalCopy ? saved.originalCopy : upToLog.originalCopy;
        return saved;
    }
    if (!turn.StillHeld()) {
        Fail(kFolderInUseMessage, monthPath);
    }
    const long long logged = AppendToChangeLog(
        logPath, {{when, user, grid.dateRows[change.row].date,
                   std::string(LogColumnName(change.column)), merged.before, change.text}});
    try {
        SavedChange saved = WriteMerged(monthPath, current, std::move(merged));
        // Kept when the month was brought up to its log, it is told now.
        saved.originalCopy = saved.originalCopy ? saved.originalCopy : upToLog.originalCopy;
        return saved;
    } catch (...) {
        // The log names only what the month file holds; a lock that another
        // program took over meanwhile is not ours to cut its log back under.
        if (turn.StillHeld()) {
            TakeBackFromChangeLog(logPath, logged);
        }
        throw;
    }
}

std::map<int, Absence> StoreLoggedAbsence(const std::string& monthPath, const MonthGrid& grid,
                                          std::string_view date, Absence absence,
                                          const std::string& when, const std::string& user,
                                          std::optional<Absence> onlyIf) {
    int day = 0;
    int month = 0;
    int year = 0;
    if (date.size() != 10 ||
        std::sscanf(std::string(date).c_str(), "%2d.%2d.%4d", &day, &month, &year) != 3) {
        throw std::invalid_argument("no date of a day");
    }
    const std::string logPath = ChangeLogName(monthPath);
    const std::string absencePath = AbsenceFileName(monthPath);
    const FolderLock turn(monthPath);
    const LogSummary log = ReadLogForChange(logPath);
    if (log.closed) {
        Fail(kMonthClosedMessage, monthPath);
    }
    BringMonthUpToLog(monthPath, grid, log);
    const std::optional<std::string> current = BytesOf(ReadMonthForChange(absencePath));
    std::map<int, Absence> absences =
        current ? ParseAbsences(*current, month, year) : std::map<int, Absence>{};
    const auto found = absences.find(day);
    const Absence before = found == absences.end() ? Absence::None : found->second;
    if (onlyIf && before != *onlyIf) {
        throw CellChangedMeanwhile("Die Abwesenheit vom " + std::string(date) +
                                       " wurde inzwischen von einem anderen Programm "
                                       "geändert. Es wurde nichts gespeichert.",
                                   std::string(AbsenceName(before)));
    }
    if (before == absence) {
        return absences;
    }
    if (!turn.StillHeld()) {
        Fail(kFolderInUseMessage, monthPath);
    }
    const long long logged = AppendToChangeLog(
        logPath, {{when, user, std::string(date), std::string(kAbsenceColumn),
                   std::string(AbsenceName(before)), std::string(AbsenceName(absence))}});
    try {
        WriteAbsences(absencePath, SetAbsenceInBytes(current, date, absence));
    } catch (...) {
        if (turn.StillHeld()) {
            TakeBackFromChangeLog(logPath, logged);
        }
        throw;
    }
    if (absence == Absence::None) {
        absences.erase(day);
    } else {
        absences[day] = absence;
    }
    return absences;
}

AbsencesRead ReadAbsences(const std::string& monthPath, int month, int year) {
    AbsencesRead read;
    const FileRead file = ReadPlainFile(AbsenceFileName(monthPath));
    read.outcome = file.outcome;
    if (file.outcome == ReadOutcome::Read) {
        read.absences = ParseAbsences(file.bytes, month, year);
    }
    return read;
}

bool SetMonthClosed(const std::string& monthPath, const MonthGrid& grid, bool closed,
                    const std::string& when, const std::string& user) {
    const std::string logPath = ChangeLogName(monthPath);
    const FolderLock turn(monthPath);
    const LogSummary log = ReadLogForChange(logPath);
    // A change the log names goes into the month file before the month is
    // closed over it.
    BringMonthUpToLog(monthPath, grid, log);
    if (log.closed == closed) {
        return false;
    }
    AppendToChangeLog(logPath, {MonthStateEntry(when, user, closed)});
    return true;
}

MonthGrid WholeMonthGrid(std::string listEntry, int month, int year) {
    MonthGrid grid;
    grid.listEntry = std::move(listEntry);
    grid.dateRows.push_back({"", "Datum"});
    const PeriodCheck days =
        CheckPeriod(DateText(1, month, year), DateText(DaysInMonth(month, year), month, year));
    grid.dateRows.insert(grid.dateRows.end(), days.days.begin(), days.days.end());
    grid.headings = BookingHeadingRow();
    return grid;
}

MonthClosingTally CloseMonthOfAll(const std::string& programDirectory,
                                  const std::vector<std::string>& entries, int month, int year,
                                  const std::string& when, const std::string& user) {
    MonthClosingTally tally;
    for (const std::string& entry : entries) {
        const std::string shortEntry = ShortEntry(entry);
        const std::string path =
            MonthFileName(programDirectory, NumberOfEntry(entry), DateText(1, month, year));
        if (ReadPlainFile(path).outcome == ReadOutcome::Missing) {
            tally.noMonth.push_back(shortEntry);
            continue;
        }
        try {
            if (SetMonthClosed(path, WholeMonthGrid(entry, month, year), true, when, user)) {
                ++tally.closed;
            } else {
                tally.already.push_back(shortEntry);
            }
        } catch (const Failure& failure) {
            tally.failed.emplace_back(shortEntry, failure.what());
        }
    }
    return tally;
}

std::string MonthClosingMessage(const MonthClosingTally& tally, std::string_view monthName) {
    std::string message = "Der Monat " + std::string(monthName) + " wurde für " +
                          std::to_string(tally.closed) + " Mitarbeiter abgeschlossen.";
    // No more names than a message box can show.
    constexpr std::size_t kNamed = 10;
    const auto named = [&](const std::vector<std::string>& entries, std::string_view what) {
        if (entries.empty()) {
            return;
        }
        message +=
            "\n" + std::to_string(entries.size()) + " Mitarbeiter " + std::string(what) + ":";
        for (std::size_t i = 0; i < entries.size() && i < kNamed; ++i) {
            message += "\n" + entries[i];
        }
        if (entries.size() > kNamed) {
            message += "\nund " + std::to_string(entries.size() - kNamed) + " weitere";
        }
    };
    named(tally.already, "waren schon abgeschlossen");
    named(tally.noMonth, "ohne Monatsdatei");
    if (!tally.failed.empty()) {
        message +=
            "\nNicht abgeschlossen (" + std::to_string(tally.failed.size()) + " Mitarbeiter):";
        for (const auto& [entry, reason] : tally.failed) {
            message += "\n" + entry + ": " + reason;
        }
    }
    return message;
}

}  // namespace kolvaro
