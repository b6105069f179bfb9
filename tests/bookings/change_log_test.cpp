#include "bookings/change_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "bookings/month_change.h"
#include "bookings/month_file.h"
#include "bookings/period.h"
#include "data/durable_file.h"
#include "data/failure.h"
#include "temp_folder.h"

namespace kolvaro {
namespace {

using testing::FileBytes;
using testing::PutFile;
using testing::TempFolder;

std::string FailureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "(no failure)";
}

ChangeLogEntry Entry(std::string day, std::string column, std::string before, std::string after) {
    return {"12.12.2026 14:03:07", "anna",          std::move(day), std::move(column),
            std::move(before),     std::move(after)};
}

struct LineCase {
    ChangeLogEntry entry;
    const char* line;
};

TEST(ChangeLogLine, FieldsInOrderEmptyShownAsDash) {
    const std::vector<LineCase> cases = {
        {Entry("01.12.2026", "Kommt", "", "07:30"),
         "12.12.2026 14:03:07;anna;01.12.2026;Kommt;-;07:30"},
        {Entry("31.12.2026", "Geht", "16:00", ""),
         "12.12.2026 14:03:07;anna;31.12.2026;Geht;16:00;-"},
        {Entry("02.12.2026", "Pause Beginn", "12:00", "12:15"),
         "12.12.2026 14:03:07;anna;02.12.2026;Pause Beginn;12:00;12:15"},
        // A separator or line break in a text would shift the fields after it.
        {{"12.12.2026 14:03:07", "a;b\r\nc", "01.12.2026", "Kommt", "", "07:30"},
         "12.12.2026 14:03:07;a b  c;01.12.2026;Kommt;-;07:30"},
        {MonthStateEntry("12.12.2026 14:03:07", "anna", true),
         "12.12.2026 14:03:07;anna;-;Monat;offen;abgeschlossen"},
        {MonthStateEntry("12.12.2026 14:03:07", "anna", false),
         "12.12.2026 14:03:07;anna;-;Monat;abgeschlossen;offen"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(ComposeChangeLogLine(c.entry), c.line);
    }
}

TEST(ChangeLogLine, NameAndTime) {
    EXPECT_EQ(ChangeLogName("/home/a/Kolvaro/0007_122026.csv"), "/home/a/Kolvaro/0007_122026.log");
    EXPECT_EQ(ChangeLogName("/x/odd"), "/x/odd.log");
    EXPECT_EQ(ChangeLogTime(FixedReading(2026, 12, 1, 7, 5, 9)), "01.12.2026 07:05:09");
    EXPECT_EQ(ChangeLogTime(FixedReading(2027, 1, 31, 23, 59, 59)), "31.01.2027 23:59:59");
    EXPECT_FALSE(LoginName().empty());
}

TEST(ChangeLogColumns, EachBreakCellHasItsOwnName) {
    for (std::size_t column = 0; column < 4; ++column) {
        EXPECT_EQ(LogColumnIndex(LogColumnName(column)), column);
    }
    EXPECT_EQ(LogColumnName(1), "Pause Beginn");
    EXPECT_EQ(LogColumnName(2), "Pause Ende");
    // An older log's "Pause" does not say which of the two changed.
    EXPECT_FALSE(LogColumnIndex("Pause"));
    EXPECT_FALSE(LogColumnIndex("Monat"));
}

// The last line that says anything decides: a closing or reopening, or a
// cell's change (only ever logged into an open month). The reading from the
// end must answer as the reading of all lines does, whatever the size of the
// blocks it reads.
TEST(ChangeLogState, LastLineThatSaysAnythingDecides) {
    const std::string heading = std::string(kChangeLogHeading) + "\r\n";
    const std::string close = "12.12.2026 14:03:07;anna;-;Monat;offen;abgeschlossen\r\n";
    const std::string reopen = "13.12.2026 09:00:00;bernd;-;Monat;abgeschlossen;offen\r\n";
    const std::string edit = "12.12.2026 14:00:00;anna;01.12.2026;Kommt;-;07:30\r\n";
    const std::string oldBreak = "12.12.2026 14:00:00;anna;02.12.2026;Pause;12:00;-\r\n";
    const ChangeLogEntry editEntry{
        "12.12.2026 14:00:00", "anna", "01.12.2026", "Kommt", "", "07:30"};
    const ChangeLogEntry oldBreakEntry{
        "12.12.2026 14:00:00", "anna", "02.12.2026", "Pause", "12:00", ""};
    struct Case {
        const char* what;
        std::string bytes;
        LogSummary summary;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"heading only", heading, {}},
        {"a change", heading + edit, {false, editEntry}},
        {"closed after a change", heading + edit + close, {true, std::nullopt}},
        {"reopened", heading + close + reopen, {false, std::nullopt}},
        {"closed again", heading + close + reopen + close, {true, std::nullopt}},
        {"changed after reopening", heading + close + reopen + edit, {false, editEntry}},
        {"no line end after the last",
         heading + close.substr(0, close.size() - 2),
         {true, std::nullopt}},
        {"lone LF", "x;y;-;Monat;offen;abgeschlossen\n", {true, std::nullopt}},
        {"lone CR", heading + edit.substr(0, edit.size() - 2) + "\r", {false, editEntry}},
        {"an older log's break", heading + oldBreak, {false, oldBreakEntry}},
        // Not a state the program writes, nor a column: skipped.
        {"unknown state", heading + close + "x;y;-;Monat;offen;zu\r\n", {true, std::nullopt}},
        {"a note by hand", heading + close + "von Hand;\r\n\r\n", {true, std::nullopt}},
        // An earlier version glued a closing onto a cut line: 11 fields,
        // whose last five are the closing.
        {"glued closing",
         heading + "12.12.2026 14:00:00;anna;01.12.2026;Ko" + close,
         {true, std::nullopt}},
        {"a line longer than any the program writes",
         heading + close + std::string(9000, 'x') + ";a;b;Kommt;-;07:30\r\n",
         {true, std::nullopt}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SummarizeLog(c.bytes), c.summary) << c.what;
        for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7},
                                        std::size_t{4096}, std::size_t{65536}}) {
            const auto fromEnd = SummarizeLogFromEnd(
                c.bytes.size(),
                [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
                    return c.bytes.substr(static_cast<std::size_t>(offset), length);
                },
                block);
            EXPECT_EQ(fromEnd, c.summary) << c.what << ", blocks of " << block;
        }
    }
}

// A month of many changes reads its state from its last lines: the reading
// never goes back further than it must.
TEST(ChangeLogState, ReadsOnlyTheEnd) {
    std::string bytes = std::string(kChangeLogHeading) + "\r\n";
    for (int i = 0; i < 10000; ++i) {
        bytes += "12.12.2026 14:00:00;anna;01.12.2026;Kommt;-;07:30\r\n";
    }
    std::uint64_t earliest = bytes.size();
    const auto summary = SummarizeLogFromEnd(
        bytes.size(),
        [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
            earliest = std::min(earliest, offset);
            return bytes.substr(static_cast<std::size_t>(offset), length);
        },
        4096);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->closed);
    EXPECT_GE(earliest, bytes.size() - 4096);
    // A block that cannot be read is no empty log.
    EXPECT_FALSE(SummarizeLogFromEnd(
        bytes.size(), [](std::uint64_t, std::size_t) { return std::optional<std::string>(); }));
}

TEST(ChangeLogAppend, HeadingOnceThenWholeLinesInCp1252) {
    TempFolder folder;
    const std::string log = folder.File("0007_122026.log");
    AppendToChangeLog(log, {Entry("01.12.2026", "Kommt", "", "07:30")});
    AppendToChangeLog(log, {{"12.12.2026 14:03:07", "jürgen", "01.12.2026", "Kommt", "07:30", ""},
                            MonthStateEntry("12.12.2026 14:04:00", "jürgen", true)});
    EXPECT_EQ(FileBytes(log),
              "Zeitpunkt;Benutzer;Tag;Spalte;Alt;Neu\r\n"
              "12.12.2026 14:03:07;anna;01.12.2026;Kommt;-;07:30\r\n"
              "12.12.2026 14:03:07;j\xFCrgen;01.12.2026;Kommt;07:30;-\r\n"
              "12.12.2026 14:04:00;j\xFCrgen;-;Monat;offen;abgeschlossen\r\n");
    EXPECT_EQ(ReadMonthState(log), MonthState::Closed);
    EXPECT_EQ(ReadMonthState(folder.File("none.log")), MonthState::Open);
}

// What another program wrote stays; a line always starts on a line of its
// own, also after a log that was cut in the middle of its last line.
TEST(ChangeLogAppend, KeepsWhatIsThereAndStartsOnALineOfItsOwn) {
    const std::string line = "12.12.2026 14:03:07;anna;01.12.2026;Kommt;-;07:30\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"von Hand;\r\n", "von Hand;\r\n" + line},
        {"von Hand;\n", "von Hand;\n" + line},
        {"von Hand;\r", "von Hand;\r" + line},
        {"12.12.2026 14:00:00;anna;01.12.2026;Ge",
         "12.12.2026 14:00:00;anna;01.12.2026;Ge\r\n" + line},
    };
    for (const auto& [before, after] : cases) {
        TempFolder folder;
        const std::string log = folder.File("0007_122026.log");
        PutFile(log, before);
        AppendToChangeLog(log, {Entry("01.12.2026", "Kommt", "", "07:30")});
        EXPECT_EQ(FileBytes(log), after);
    }
    // Closing a month whose log was cut writes a whole line of six fields,
    // and the month is closed.
    TempFolder folder;
    const std::string log = folder.File("0007_122026.log");
    PutFile(log, "12.12.2026 14:00:00;anna;01.12.2026;Ge");
    AppendToChangeLog(log, {MonthStateEntry("12.12.2026 15:00:00", "anna", true)});
    EXPECT_EQ(ReadMonthState(log), MonthState::Closed);
}

// A log that is a link is neither followed nor appended to: the lines would
// go into a file outside the folder.
TEST(ChangeLogAppend, LinkInPlaceOfTheLogIsUnreadableAndNotWritten) {
    TempFolder folder;
    TempFolder outside;
    const std::string target = outside.File("anderswo.log");
    PutFile(target, std::string(kChangeLogHeading) + "\r\n");
    const std::string log = folder.File("0007_122026.log");
    ASSERT_EQ(::symlink(target.c_str(), log.c_str()), 0);
    EXPECT_EQ(ReadChangeLog(log).outcome, ReadOutcome::Unreadable);
    EXPECT_EQ(ReadMonthState(log), MonthState::Unknown);
    EXPECT_EQ(
        FailureOf([&] { AppendToChangeLog(log, {Entry("01.12.2026", "Kommt", "", "07:30")}); }),
        FormatMessage(kLogNotWrittenMessage, log));
    EXPECT_EQ(FileBytes(target), std::string(kChangeLogHeading) + "\r\n");
}

MonthGrid December() {
    MonthGrid grid;
    grid.listEntry = "0007        Anna Berg";
    grid.dateRows.push_back({"", "Datum"});
    for (const DayIdentity& day : CheckPeriod("01.12.2026", "31.12.2026").days) {
        grid.dateRows.push_back(day);
    }
    grid.headings = BookingHeadingRow();
    return grid;
}

// The month file and its log after a cell change, for the cases where the
// change must not be stored.
class StoreRefused : public ::testing::Test {
  protected:
    TempFolder folder;
    std::string month = folder.File("0007_122026.csv");
    std::string log = folder.File("0007_122026.log");
    // A month of this program's with one time, as the window wrote it.
    std::string stored = [] {
        MonthGrid grid = December();
        std::vector<BookingDay> rows(grid.dateRows.size());
        rows[0] = grid.headings;
        rows[2].cells[0] = "08:00";
        return EncodeMonthLines(ComposeMonthLines(grid.listEntry, grid.dateRows, rows, "0:00 "));
    }();

    std::string Store() {
        return FailureOf([&] {
            StoreLoggedCellChange(month, December(), {1, 0, "07:30"}, "12.12.2026 14:03:07",
                                  "anna");
        });
    }
    bool Wrote() const { return FileBytes(month) != stored; }
};

TEST_F(StoreRefused, ReadOnlyLog) {
    PutFile(month, stored);
    PutFile(log, std::string(kChangeLogHeading) + "\r\n");
    ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
    EXPECT_EQ(Store(), FormatMessage(kLogNotWrittenMessage, log));
    EXPECT_FALSE(Wrote());
    EXPECT_EQ(FileBytes(log), std::string(kChangeLogHeading) + "\r\n");
}

TEST_F(StoreRefused, FolderInPlaceOfTheLog) {
    PutFile(month, stored);
    ASSERT_EQ(::mkdir(log.c_str(), 0755), 0);
    // It cannot be read, so whether the month was closed is not known either.
    EXPECT_EQ(Store(), FormatMessage(kLogUnreadableMessage, log));
    EXPECT_FALSE(Wrote());
}

// A link in place of the month file is not followed: it is unreadable, and
// the file it points to stays as it is.
TEST_F(StoreRefused, LinkInPlaceOfTheMonthFile) {
    TempFolder outside;
    const std::string target = outside.File("0007_122026.csv");
    PutFile(target, stored);
    ASSERT_EQ(::symlink(target.c_str(), month.c_str()), 0);
    EXPECT_EQ(Store(), FormatMessage(kUnreadableFileMessage, month));
    EXPECT_EQ(FileBytes(target), stored);
    EXPECT_EQ(ReadMonthUpToLog(month, December()).file.outcome, ReadOutcome::Unreadable);
    EXPECT_EQ(::access(log.c_str(), F_OK), -1) << "nothing logged";
}

TEST_F(StoreRefused, PipeInPlaceOfTheLogIsNotWaitedFor) {
    PutFile(month, stored);
    ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
    // Read first, the pipe already stops the change.
    EXPECT_EQ(Store(), FormatMessage(kLogUnreadableMessage, log));
    EXPECT_FALSE(Wrote());
    // Appending on its own does not wait for a reader either. Should it wait
    // all the same, a reader opened after a few seconds frees it, and the
    // test fails instead of hanging.
    auto append = std::async(std::launch::async, [&] {
        return FailureOf(
            [&] { AppendToChangeLog(log, {Entry("01.12.2026", "Kommt", "", "07:30")}); });
    });
    if (append.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        const int reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ADD_FAILURE() << "appending waited for a reader of the pipe";
        append.wait();
        ::close(reader);
    }
    EXPECT_EQ(append.get(), FormatMessage(kLogNotWrittenMessage, log));
}

TEST_F(StoreRefused, ClosedMonthThenReopened) {
    PutFile(month, stored);
    EXPECT_TRUE(SetMonthClosed(month, December(), true, "12.12.2026 15:00:00", "anna"));
    // Closed already, by another program meanwhile.
    EXPECT_FALSE(SetMonthClosed(month, December(), true, "12.12.2026 15:00:01", "bernd"));
    EXPECT_EQ(Store(), FormatMessage(kMonthClosedMessage, month));
    EXPECT_FALSE(Wrote());

    EXPECT_TRUE(SetMonthClosed(month, December(), false, "12.12.2026 15:10:00", "bernd"));
    EXPECT_EQ(Store(), "(no failure)");
    EXPECT_TRUE(Wrote());
    EXPECT_EQ(FileBytes(log),
              "Zeitpunkt;Benutzer;Tag;Spalte;Alt;Neu\r\n"
              "12.12.2026 15:00:00;anna;-;Monat;offen;abgeschlossen\r\n"
              "12.12.2026 15:10:00;bernd;-;Monat;abgeschlossen;offen\r\n"
              "12.12.2026 14:03:07;anna;01.12.2026;Kommt;-;07:30\r\n");
}

TEST_F(StoreRefused, MonthFileNotWrittenTakesTheLineBack) {
    PutFile(log, std::string(kChangeLogHeading) + "\r\n");
    // A month file its owner made read-only: it is read, but not replaced.
    PutFile(month, stored);
    ASSERT_EQ(::chmod(month.c_str(), 0444), 0);
    EXPECT_EQ(Store(), FormatMessage(kCannotCreateMessage, month));
    EXPECT_FALSE(Wrote());
    EXPECT_EQ(FileBytes(log), std::string(kChangeLogHeading) + "\r\n");
}

// A day's absence is stored as a cell's change is: logged first, refused in
// a closed month and while its file cannot be read; another program's
// absences on other days stay.
TEST_F(StoreRefused, AbsencesAreLoggedAndRefusedLikeCells) {
    const std::string absences = folder.File("0007_122026.abw");
    const auto set = [&](const char* date, Absence absence, const char* user = "anna") {
        return StoreLoggedAbsence(month, December(), date, absence, "12.12.2026 14:03:07", user);
    };
    EXPECT_EQ(set("03.12.2026", Absence::Urlaub), (std::map<int, Absence>{{3, Absence::Urlaub}}));
    // Another program's day, written since.
    PutFile(absences, FileBytes(absences) + "04.12.2026;Krank\r\n");
    EXPECT_EQ(set("03.12.2026", Absence::HalberUrlaub, "bernd"),
              (std::map<int, Absence>{{3, Absence::HalberUrlaub}, {4, Absence::Krank}}));
    EXPECT_EQ(set("03.12.2026", Absence::HalberUrlaub), set("03.12.2026", Absence::HalberUrlaub));
    EXPECT_EQ(set("04.12.2026", Absence::None),
              (std::map<int, Absence>{{3, Absence::HalberUrlaub}}));
    EXPECT_EQ(FileBytes(absences), "Tag;Abwesenheit\r\n03.12.2026;halber Urlaubstag\r\n");
    EXPECT_EQ(FileBytes(log),
              "Zeitpunkt;Benutzer;Tag;Spalte;Alt;Neu\r\n"
              "12.12.2026 14:03:07;anna;03.12.2026;Abwesenheit;-;Urlaub\r\n"
              "12.12.2026 14:03:07;bernd;03.12.2026;Abwesenheit;Urlaub;halber Urlaubstag\r\n"
              "12.12.2026 14:03:07;anna;04.12.2026;Abwesenheit;Krank;-\r\n");
    EXPECT_EQ(ReadAbsences(month, 12, 2026).absences,
              (std::map<int, Absence>{{3, Absence::HalberUrlaub}}));

    ASSERT_TRUE(SetMonthClosed(month, December(), true, "12.12.2026 15:00:00", "anna"));
    EXPECT_EQ(FailureOf([&] { set("05.12.2026", Absence::Krank); }),
              FormatMessage(kMonthClosedMessage, month));
    ASSERT_TRUE(SetMonthClosed(month, December(), false, "12.12.2026 15:01:00", "anna"));
    ::unlink(absences.c_str());
    ASSERT_EQ(::mkfifo(absences.c_str(), 0644), 0);
    EXPECT_EQ(FailureOf([&] { set("05.12.2026", Absence::Krank); }),
              FormatMessage(kUnreadableFileMessage, absences));
    EXPECT_EQ(ReadAbsences(month, 12, 2026).outcome, ReadOutcome::Unreadable);
}

// The month closed for every employee at once: one line in each month's log,
// and one message that names who was not closed and why.
TEST(CloseMonthOfAll, ClosesEachMonthFileAndNamesTheRest) {
    TempFolder folder;
    const std::vector<std::string> entries = {"0001        Anna", "0002        Bernd",
                                              "0003        Clara", "0004        Dora"};
    const auto month = [&](const char* number) {
        return folder.File(std::string(number) + "_122026.csv");
    };
    for (const char* number : {"0001", "0002", "0004"}) {
        StoreLoggedCellChange(month(number), WholeMonthGrid(entries[0], 12, 2026), {1, 0, "07:30"},
                              "12.12.2026 14:00:00", "anna");
    }
    ASSERT_TRUE(SetMonthClosed(month("0002"), WholeMonthGrid(entries[1], 12, 2026), true,
                               "12.12.2026 14:30:00", "bernd"));
    const std::string unreadableLog = ChangeLogName(month("0004"));
    ::unlink(unreadableLog.c_str());
    ASSERT_EQ(::mkdir(unreadableLog.c_str(), 0755), 0);

    const MonthClosingTally tally =
        CloseMonthOfAll(folder.Path(), entries, 12, 2026, "31.12.2026 16:00:00", "anna");
    EXPECT_EQ(tally.closed, 1);
    EXPECT_EQ(ReadMonthState(ChangeLogName(month("0001"))), MonthState::Closed);
    EXPECT_EQ(FileBytes(ChangeLogName(month("0001")))
                  .ends_with("31.12.2026 16:00:00;anna;-;Monat;offen;abgeschlossen\r\n"),
              true);
    EXPECT_EQ(MonthClosingMessage(tally, "Dezember 2026"),
              "Der Monat Dezember 2026 wurde für 1 Mitarbeiter abgeschlossen.\n"
              "1 Mitarbeiter waren schon abgeschlossen:\n0002 Bernd\n"
              "1 Mitarbeiter ohne Monatsdatei:\n0003 Clara\n"
              "Nicht abgeschlossen (1 Mitarbeiter):\n0004 Dora: " +
                  FormatMessage(kLogUnreadableMessage, unreadableLog));
}

// The change the log names last and the month file lacks: a program was
// killed between the two writes. Only a cell that still holds the line's old
// text lacks it; another text is another program's, and stays.
TEST(UnstoredLoggedChange, OnlyWhereTheCellStillHoldsTheOldText) {
    const MonthGrid grid = December();
    const auto month = [&](const char* kommtOnThe1st) {
        std::vector<BookingDay> rows(grid.dateRows.size());
        rows[0] = grid.headings;
        rows[1].cells[0] = kommtOnThe1st;
        return EncodeMonthLines(ComposeMonthLines(grid.listEntry, grid.dateRows, rows, "0:00 "));
    };
    const auto lastLine = [](std::string day, std::string column, std::string before,
                             std::string after) {
        LogSummary log;
        log.lastChange =
            Entry(std::move(day), std::move(column), std::move(before), std::move(after));
        return log;
    };
    struct Case {
        const char* what;
        std::optional<std::string> file;
        LogSummary log;
        std::optional<CellChange> unstored;
    };
    const std::vector<Case> cases = {
        {"logged, not stored", month("07:00"), lastLine("01.12.2026", "Kommt", "07:00", "07:30"),
         CellChange{1, 0, "07:30"}},
        {"a deletion", month("07:00"), lastLine("01.12.2026", "Kommt", "07:00", ""),
         CellChange{1, 0, ""}},
        {"the month's first time, no file yet", std::nullopt,
         lastLine("01.12.2026", "Kommt", "", "07:30"), CellChange{1, 0, "07:30"}},
        {"stored", month("07:30"), lastLine("01.12.2026", "Kommt", "07:00", "07:30"), std::nullopt},
        {"changed by another program since", month("09:00"),
         lastLine("01.12.2026", "Kommt", "07:00", "07:30"), std::nullopt},
        {"an older log's break", month("07:00"), lastLine("01.12.2026", "Pause", "", "12:00"),
         std::nullopt},
        {"a day of another month", month("07:00"),
         lastLine("01.11.2026", "Kommt", "07:00", "07:30"), std::nullopt},
        {"closed last", month("07:00"), LogSummary{true, std::nullopt}, std::nullopt},
        {"no log", month("07:00"), LogSummary{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto unstored = UnstoredLoggedChange(c.file, grid, c.log);
        ASSERT_EQ(unstored.has_value(), c.unstored.has_value()) << c.what;
        if (unstored) {
            EXPECT_EQ(unstored->row, c.unstored->row) << c.what;
            EXPECT_EQ(unstored->column, c.unstored->column) << c.what;
            EXPECT_EQ(unstored->text, c.unstored->text) << c.what;
        }
    }
}

// A cell change applied to the month file as it is now: the log's old text is
// what the file held, also when another program wrote it.
TEST(StoreLoggedCellChange, OldTextFromTheFileAsItIsNow) {
    TempFolder folder;
    const std::string month = folder.File("0007_022008.csv");
    MonthGrid grid;
    grid.listEntry = "0007        Anna Berg";
    grid.dateRows.push_back({"", "Datum"});
    for (const DayIdentity& day : CheckPeriod("01.02.2008", "29.02.2008").days) {
        grid.dateRows.push_back(day);
    }
    grid.headings = BookingHeadingRow();
    const auto store = [&](std::size_t column, const char* text, const char* user) {
        return StoreLoggedCellChange(month, grid, {4, column, text}, "15.03.2008 09:30:00", user);
    };
    store(0, "07:30", "anna");
    store(0, "07:45", "bernd");  // the other program
    store(0, "07:45", "anna");   // the same text again: no line
    const SavedChange last = store(3, "16:00", "anna");
    EXPECT_EQ(last.month.rows[4].cells[0], "07:45");
    EXPECT_EQ(FileBytes(month), EncodeMonthLines(last.month.lines));
    EXPECT_EQ(FileBytes(ChangeLogName(month)),
              "Zeitpunkt;Benutzer;Tag;Spalte;Alt;Neu\r\n"
              "15.03.2008 09:30:00;anna;04.02.2008;Kommt;-;07:30\r\n"
              "15.03.2008 09:30:00;bernd;04.02.2008;Kommt;07:30;07:45\r\n"
              "15.03.2008 09:30:00;anna;04.02.2008;Geht;-;16:00\r\n");

    // Taking back only what this window wrote: the cell holds another's text.
    try {
        StoreLoggedCellChange(month, grid, {4, 0, ""}, "15.03.2008 09:30:00", "anna",
                              std::string("07:30"));
        ADD_FAILURE() << "stored over another program's text";
    } catch (const CellChangedMeanwhile& changed) {
        EXPECT_EQ(changed.current, "07:45");
        EXPECT_EQ(std::string(changed.what()),
                  "Der Eintrag Kommt vom 04.02.2008 wurde inzwischen von einem anderen Programm "
                  "geändert. Es wurde nichts gespeichert.");
    }
    EXPECT_EQ(StoreLoggedCellChange(month, grid, {4, 0, ""}, "15.03.2008 09:30:00", "anna",
                                    std::string("07:45"))
                  .month.rows[4]
                  .cells[0],
              "");

    ASSERT_TRUE(SetMonthClosed(month, grid, true, "15.03.2008 10:00:00", "anna"));
    const std::string stored = FileBytes(month);
    EXPECT_EQ(FailureOf([&] { store(0, "", "anna"); }), FormatMessage(kMonthClosedMessage, month));
    EXPECT_EQ(FileBytes(month), stored);
}

}  // namespace
}  // namespace kolvaro
