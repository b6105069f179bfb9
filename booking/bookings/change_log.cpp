#include "bookings/change_log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "data/cp1252.h"
#include "data/durable_file.h"
#include "data/failure.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

std::string Field(std::string_view text) {
    if (text.empty()) {
        return "-";
    }
    std::string field(text);
    for (char& c : field) {
        if (c == ';' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return field;
}

// The fields of a line, split at every ";".
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t at = line.find(';'); at != std::string_view::npos;
         at = line.find(';', start)) {
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace

std::string ChangeLogName(std::string_view monthFilePath) {
    std::string name(monthFilePath);
    if (name.ends_with(".csv")) {
        name.resize(name.size() - 4);
    }
    return name + ".log";
}

std::string ChangeLogTime(const ClockReading& reading) {
    const auto day = std::chrono::floor<std::chrono::days>(reading.local);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{reading.local - day};
    return DateText(static_cast<int>(static_cast<unsigned>(date.day())),
                    static_cast<int>(static_cast<unsigned>(date.month())),
                    static_cast<int>(date.year())) +
           " " + ZeroPad(time.hours().count(), 2) + ":" + ZeroPad(time.minutes().count(), 2) + ":" +
           ZeroPad(time.seconds().count(), 2);
}

std::string LoginName() {
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0') {
        return found->pw_name;
    }
    return std::to_string(uid);
}

std::string ComposeChangeLogLine(const ChangeLogEntry& entry) {
    std::string line;
    for (const std::string* text :
         {&entry.when, &entry.user, &entry.day, &entry.column, &entry.before, &entry.after}) {
        if (!line.empty()) {
            line += ';';
        }
        line += Field(*text);
    }
    return line;
}

ChangeLogEntry MonthStateEntry(std::string when, std::string user, bool closed) {
    ChangeLogEntry entry;
    entry.when = std::move(when);
    entry.user = std::move(user);
    entry.column = kMonthColumn;
    entry.before = closed ? kMonthOpen : kMonthClosed;
    entry.after = closed ? kMonthClosed : kMonthOpen;
    return entry;
}

namespace {

// No line the program writes comes near this: a longer one says nothing, and
// reading from the end never holds more than this of one line.
constexpr std::size_t kLongestLine = 8192;

constexpr std::string_view kLineEnds = "\r\n";

std::string TextOfField(std::string_view field) {
    return field == "-" ? std::string() : Cp1252ToUtf8(field);
}

// What one line says: nothing, the month's state, or a cell's change.
struct LineMeaning {
    bool decides = false;
    LogSummary summary;
};

LineMeaning MeaningOf(std::string_view line) {
    LineMeaning meaning;
    if (line.size() > kLongestLine) {
        return meaning;
    }
    const std::vector<std::string_view> fields = Fields(line);
    const std::size_t n = fields.size();
    if (n < 6) {
        return meaning;
    }
    // By the last five fields: a line glued onto a cut one ends as a whole
    // line does; only its time is spoilt.
    const std::string_view column = fields[n - 3];
    if (column == kMonthColumn) {
        if (fields[n - 1] == kMonthClosed || fields[n - 1] == kMonthOpen) {
            meaning.decides = true;
            meaning.summary.closed = fields[n - 1] == kMonthClosed;
        }
        return meaning;
    }
    if (!LogColumnIndex(column) && column != "Pause" && column != "Abwesenheit") {
        return meaning;
    }
    // A cell's change, or a day's absence, is logged only into an open month.
    meaning.decides = true;
    meaning.summary.lastChange = ChangeLogEntry{
        Cp1252ToUtf8(fields[n - 6]), Cp1252ToUtf8(fields[n - 5]), Cp1252ToUtf8(fields[n - 4]),
        std::string(column),         TextOfField(fields[n - 2]),  TextOfField(fields[n - 1])};
    return meaning;
}

}  // namespace

std::string_view LogColumnName(std::size_t column) {
    static constexpr std::string_view kNames[] = {"Kommt", "Pause Beginn", "Pause Ende", "Geht"};
    return column < 4 ? kNames[column] : std::string_view();
}

std::optional<std::size_t> LogColumnIndex(std::string_view name) {
    for (std::size_t column = 0; column < 4; ++column) {
        if (name == LogColumnName(column)) {
            return column;
        }
    }
    return std::nullopt;
}

LogSummary SummarizeLog(std::string_view logBytes) {
    LogSummary summary;
    std::size_t start = 0;
    while (start < logBytes.size()) {
        std::size_t end = logBytes.find_first_of(kLineEnds, start);
        if (end == std::string_view::npos) {
            end = logBytes.size();
        }
        if (end > start) {
            const LineMeaning meaning = MeaningOf(logBytes.substr(start, end - start));
            if (meaning.decides) {
                summary = meaning.summary;
            }
        }
        start = end + 1;
    }
    return summary;
}

std::optional<LogSummary> SummarizeLogFromEnd(
    std::uint64_t size,
    const std::function<std::optional<std::string>(std::uint64_t, std::size_t)>& readAt,
    std::size_t block) {
    // The pieces of the line being gathered, last piece first; a line longer
    // than any the program writes is only measured, not kept.
    std::vector<std::string> pieces;
    std::size_t gathered = 0;
    const auto finishLine = [&]() -> std::optional<LogSummary> {
        std::optional<LogSummary> decided;
        if (gathered > 0 && gathered <= kLongestLine) {
            std::string line;
            for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
                line += *piece;
            }
            const LineMeaning meaning = MeaningOf(line);
            if (meaning.decides) {
                decided = meaning.summary;
            }
        }
        pieces.clear();
        gathered = 0;
        return decided;
    };
    const auto gather = [&](std::string_view piece) {
        gathered += piece.size();
        if (gathered <= kLongestLine) {
            pieces.emplace_back(piece);
        } else {
            pieces.clear();
        }
    };
    std::uint64_t end = size;
    while (end > 0) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(block, end));
        const std::uint64_t start = end - length;
        const std::optional<std::string> chunk = readAt(start, length);
        if (!chunk || chunk->size() != length) {
            return std::nullopt;
        }
        const std::string_view bytes(*chunk);
        std::size_t lineEnd = length;  // the current line's part in this chunk ends here
        while (lineEnd > 0) {
            const std::size_t at = bytes.find_last_of(kLineEnds, lineEnd - 1);
            if (at == std::string_view::npos) {
                gather(bytes.substr(0, lineEnd));
                break;
            }
            gather(bytes.substr(at + 1, lineEnd - at - 1));
            if (const auto decided = finishLine()) {
                return decided;
            }
            lineEnd = at;
        }
        end = start;
    }
    if (const auto decided = finishLine()) {
        return decided;
    }
    return LogSummary{};
}

LogRead ReadChangeLog(const std::string& logPath) {
    LogRead result;
    const int fd = ::open(logPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.outcome =
            errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable;
        return result;
    }
    result.outcome = ReadOutcome::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto summary = SummarizeLogFromEnd(
            static_cast<std::uint64_t>(st.st_size),
            [fd](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
                std::string bytes(length, '\0');
                std::size_t done = 0;
                while (done < length) {
                    const ssize_t n = ::pread(fd, bytes.data() + done, length - done,
                                              static_cast<off_t>(offset + done));
                    if (n < 0 && errno == EINTR) {
                        continue;
                    }
                    if (n <= 0) {
                        return std::nullopt;
                    }
                    done += static_cast<std::size_t>(n);
                }
                return bytes;
            });
        if (summary) {
            result.outcome = ReadOutcome::Read;
            result.summary = *summary;
        }
    }
    ::close(fd);
    return result;
}

MonthState ReadMonthState(const std::string& logPath) {
    const LogRead read = ReadChangeLog(logPath);
    switch (read.outcome) {
        case ReadOutcome::Missing:
            return MonthState::Open;
        case ReadOutcome::Unreadable:
            return MonthState::Unknown;
        case ReadOutcome::Read:
            break;
    }
    return read.summary.closed ? MonthState::Closed : MonthState::Open;
}

long long AppendToChangeLog(const std::string& logPath,
                            const std::vector<ChangeLogEntry>& entries) {
    std::string lines;
    for (const ChangeLogEntry& entry : entries) {
        auto encoded = Utf8ToCp1252(ComposeChangeLogLine(entry));
        if (!encoded) {
            // Only a login name can hold such a character; the log keeps it
            // readable for the programs that share these files.
            std::string plain;
            for (const unsigned char c : ComposeChangeLogLine(entry)) {
                plain += c < 0x80 ? static_cast<char>(c) : '?';
            }
            encoded = plain;
        }
        lines += *encoded;
        lines += "\r\n";
    }

    // A log that someone made read-only is left so, also for root.
    struct stat st {};
    if (::stat(logPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
        Fail(kLogNotWrittenMessage, logPath);
    }
    // Without waiting: a pipe under the log's name would otherwise hold the
    // program until some other program reads it. A link is not followed:
    // lines go into the folder's own log, nowhere else.
    const int fd = ::open(logPath.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail(kLogNotWrittenMessage, logPath);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(kLogNotWrittenMessage, logPath);
    }
    const off_t size = st.st_size;
    if (size == 0) {
        lines = std::string(kChangeLogHeading) + "\r\n" + lines;
    } else {
        // A log cut in the middle of a line (a copy, an editor, a full disk)
        // would have the next line glued onto it.
        char last = '\n';
        if (::pread(fd, &last, 1, size - 1) != 1) {
            ::close(fd);
            Fail(kLogNotWrittenMessage, logPath);
        }
        if (last != '\n' && last != '\r') {
            lines = "\r\n" + lines;
        }
    }
    if (!WriteAll(fd, lines) || ::fsync(fd) != 0) {
        // Whatever reached the file of these lines is taken back, so that the
        // log never ends in a broken line nor names a change that was not
        // stored. The folder lock keeps every other writer out meanwhile.
        if (::ftruncate(fd, size) == 0) {
            ::fsync(fd);
        }
        ::close(fd);
        Fail(kLogNotWrittenMessage, logPath);
    }
    ::close(fd);
    if (size == 0) {
        // A new log must also be found after a power cut.
        SyncFolder(FolderOf(logPath));
    }
    return static_cast<long long>(size);
}

void TakeBackFromChangeLog(const std::string& logPath, long long size) {
    const int fd = ::open(logPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0) {
        ::fsync(fd);
    }
    ::close(fd);
}

}  // namespace kolvaro
