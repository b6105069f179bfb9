#pragma once

// The change log of a month: every change that is stored into a month file,
// and every closing and reopening of the month, one line each, in a file
// beside the month file ("0007_122026.log" beside "0007_122026.csv").
// Windows-1252 with CR LF like the other files. The log is only ever
// appended to, so that what it says about the past cannot be lost by a later
// write; the month file's own format stays as it is.
//
// A line: when;who;day;column;old;new, an empty text shown as "-". The
// columns of the booking cells are "Kommt", "Pause Beginn", "Pause Ende" and
// "Geht" (logs of earlier versions name both break cells "Pause"); a day's
// absence is a line of the column "Abwesenheit" with the kinds' names. Closing
// and reopening are lines of the column "Monat" with the texts "offen" and
// "abgeschlossen".
//
// The log is written ahead: a change goes into it, flushed, before the month
// file is replaced. So its last line tells everything that matters now:
// a line of "Monat" whether the month is closed, and a cell's line (written
// only into an open month) the change that the month file must hold, which a
// program killed between the two writes may not have stored yet. Both are
// read from the end of the log, however long it has grown.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/clock.h"
#include "data/durable_file.h"

namespace kolvaro {

inline constexpr std::string_view kChangeLogHeading = "Zeitpunkt;Benutzer;Tag;Spalte;Alt;Neu";
inline constexpr std::string_view kMonthColumn = "Monat";
inline constexpr std::string_view kMonthOpen = "offen";
inline constexpr std::string_view kMonthClosed = "abgeschlossen";

inline constexpr std::string_view kLogNotWrittenMessage =
    "Das Änderungsprotokoll %s kann nicht geschrieben werden. Die Änderung wurde nicht "
    "gespeichert.";
inline constexpr std::string_view kLogUnreadableMessage =
    "Das Änderungsprotokoll %s kann nicht gelesen werden. Die Änderung wurde nicht gespeichert.";
inline constexpr std::string_view kMonthClosedMessage =
    "Der Monat der Datei %s ist abgeschlossen. Die Änderung wurde nicht gespeichert.";

struct ChangeLogEntry {
    std::string when;    // "DD.MM.YYYY HH:MM:SS"
    std::string user;    // login name
    std::string day;     // the day's date DD.MM.YYYY; empty for the whole month
    std::string column;  // a booking cell's column name, or "Monat"
    std::string before;
    std::string after;
    bool operator==(const ChangeLogEntry&) const = default;
};

// The log's name of booking column 0 to 3: "Kommt", "Pause Beginn",
// "Pause Ende", "Geht".
std::string_view LogColumnName(std::size_t column);
// And back; none for any other name, also for the "Pause" of older logs,
// which does not say which of the two break cells changed.
std::optional<std::size_t> LogColumnIndex(std::string_view name);

// "0007_122026.csv" -> "0007_122026.log" (any other name gets ".log" added).
std::string ChangeLogName(std::string_view monthFilePath);

// The moment of a reading as the log writes it: "12.12.2026 14:03:07".
std::string ChangeLogTime(const ClockReading& reading);

// The login name of the user this program runs as; the user number where the
// system knows no name for it.
std::string LoginName();

// The line without its line end. A ";" or line break inside a text would
// move the fields after it; such characters are shown as blanks.
std::string ComposeChangeLogLine(const ChangeLogEntry& entry);

// The line of a closing (`closed`) or a reopening of the month.
ChangeLogEntry MonthStateEntry(std::string when, std::string user, bool closed);

// What the end of a log says: whether the month is closed, and the change
// of a booking cell that was logged last, when the last line that says
// anything is one. Lines are read by their last five fields, so that a line
// glued onto a cut one of an earlier version still counts; lines of no
// column the program writes, and lines longer than any it writes, say nothing.
struct LogSummary {
    bool closed = false;
    std::optional<ChangeLogEntry> lastChange;
    bool operator==(const LogSummary&) const = default;
};

// From all of the log's bytes, line by line: the simple reading.
LogSummary SummarizeLog(std::string_view logBytes);

// The same, reading the log from its end only as far back as needed:
// `readAt(offset, length)` gives that many bytes from there, or none when
// they cannot be read. None when a read failed.
std::optional<LogSummary> SummarizeLogFromEnd(
    std::uint64_t size,
    const std::function<std::optional<std::string>(std::uint64_t, std::size_t)>& readAt,
    std::size_t block = 65536);

struct LogRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    LogSummary summary;  // of the log when Read; the empty log's otherwise
};

// The log at `logPath`, read from its end. A log that is a link, a pipe or
// a device is unreadable: never followed and never waited for.
LogRead ReadChangeLog(const std::string& logPath);

// What the log says of the month, read now.
enum class MonthState { Open, Closed, Unknown };
// Unknown when the log is there but cannot be read. No log: Open.
MonthState ReadMonthState(const std::string& logPath);

// Appends the lines (and, to a log that is new or empty, the heading first)
// in one write, then flushes the log to disk. A log whose last line has no
// line end (cut by a copy, an editor, a full disk) gets one first, so that
// every line starts on a line of its own. Whoever calls this holds the
// folder lock. Throws Failure naming the log when it cannot be opened,
// written or flushed, when it is read-only, or when it is a link, a pipe or
// a device; a line written only in part is taken back, so that the log
// ends with a whole line. Returns the log's
// size before, for TakeBackFromChangeLog.
long long AppendToChangeLog(const std::string& logPath, const std::vector<ChangeLogEntry>& entries);

// Cuts the log back to `size`, the size AppendToChangeLog found, when the
// change it logged could not be stored after all; still under the same
// folder lock, so nobody has appended since. Best effort.
void TakeBackFromChangeLog(const std::string& logPath, long long size);

}  // namespace kolvaro
