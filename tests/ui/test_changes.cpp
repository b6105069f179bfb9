// Undo and redo in the grid, the change log beside the month file, and
// closed months, driven through the real widgets as a user would.

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

#include "account_dialog.h"
#include "bookings/absence.h"
#include "bookings/change_log.h"
#include "bookings/month_change.h"
#include "data/clock.h"
#include "employeelistbox.h"
#include "kolvaro_test_main.h"
#include "maskededit.h"
#include "scripted_dialogs.h"
#include "tmain.h"
#include "window_fixture.h"

namespace {

// The one employee section most tests start from; its employee number "0007" is the prefix of the
// month, log and absence file names used below.
const QByteArray kEmployee =
    window_test::Section("0007", "Anna Berg", "1111100",
                         {"07:30", "08:00", "12:00", "12:15", "12:30", "12:45", "16:00", "16:30"});
// A global section put in front of the employee section to switch the program into generation
// mode; the generation-mode test shows that no month file or log is written there.
const QByteArray kGeneration = "[Global]\r\nAutoBuchung=1\r\n";

// What a step does in the grid.
enum class Action { Type, Delete, Undo, RedoY, RedoShiftZ, OtherMonthAndBack };

// One row of the table-driven undo test: Do carries out `action`, then the test checks the month
// file bytes against `sameAs` and grid row 4 against `line`.
struct Step {
    Action action;
    int row = 0;
    int column = 0;
    // Keys typed for Action::Type only; row and column are used by Type and Delete, and ignored by
    // the undo, redo and month-switch actions.
    const char* digits = "";
    // The month file after the step: the bytes after step `sameAs` (counted
    // from 0), or new bytes (-1) that no step before had.
    int sameAs = -1;
    // The grid line of the row after the step, "|"-joined.
    const char* line = "";
};

}  // namespace

// Each test calls Start with the ini contents, then drives `main` through keys, clicks and
// context-menu events; `dialogs` records questions, messages and errors, and hands out scripted
// answers from `answers` in order.
class ChangesTest : public WindowTest {
    Q_OBJECT

  public:
    // The clock reads 15.03.2008 09:30 throughout, so every log line this window writes starts
    // with that time, which Prefix relies on.
    ChangesTest() : WindowTest(kolvaro::FixedReading(2008, 3, 15, 9, 30)) {}

  private:
    // Employee number, then month and year: "0007_022008" is February 2008; the log of the same
    // month sits beside it with the .log ending.
    QString MonthFile() const { return programDir + QStringLiteral("/0007_022008.csv"); }
    QString LogFile() const { return programDir + QStringLiteral("/0007_022008.log"); }

    // Index 1 of the month box is February here; the end date 29.02.2008 confirms it, 2008 being a
    // leap year, so row 4 of the grid is 04.02.2008, as the log lines show.
    void February() {
        main->cbxMonat->setCurrentIndex(1);
        QCOMPARE(main->edDatumBis->text(), QStringLiteral("29.02.2008"));
    }

    // Focus is read again for every key, so keys after the first reach the cell editor if the
    // first one opened it.
    static void Type(const QString& keys) {
        for (const QChar key : keys) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus != nullptr);
            QTest::keyClick(focus, key.toLatin1());
        }
    }

    // Focus comes first so that key clicks sent afterwards reach the grid and its editor.
    void GoTo(int row, int column) {
        main->Grid->setFocus(Qt::OtherFocusReason);
        main->Grid->setCurrentCell(row, column);
    }

    // Return ends the edit; the tests read the month file right after, so the change is stored by
    // then.
    void EnterTime(int row, int column, const QString& digits) {
        GoTo(row, column);
        Type(digits);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Joins columns 0 to 5 of a row with "|"; for example "07:30|||16:00|08:30|8:30" has columns 0
    // and 3 typed, and 07:30 to 16:00 gives 8:30 in columns 4 and 5.
    QString Line(int row) const {
        QStringList cells;
        for (int column = 0; column < 6; ++column) {
            cells << TMain::CellText(main->Grid, row, column);
        }
        return cells.join(u'|');
    }

    // Undo and redo keys go to the grid at its current cell, which is why those steps leave row
    // and column at 0.
    void Do(const Step& step) {
        switch (step.action) {
            case Action::Type:
                EnterTime(step.row, step.column, QLatin1String(step.digits));
                break;
            case Action::Delete:
                GoTo(step.row, step.column);
                QTest::keyClick(main->Grid, Qt::Key_Delete);
                break;
            case Action::Undo:
                QTest::keyClick(main->Grid, Qt::Key_Z, Qt::ControlModifier);
                break;
            case Action::RedoY:
                QTest::keyClick(main->Grid, Qt::Key_Y, Qt::ControlModifier);
                break;
            case Action::RedoShiftZ:
                QTest::keyClick(main->Grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                break;
            // Leaves February for index 2 and comes back, which loads the month again; focus
            // returns to the grid so the next key click reaches it.
            case Action::OtherMonthAndBack:
                main->cbxMonat->setCurrentIndex(2);
                main->cbxMonat->setCurrentIndex(1);
                main->Grid->setFocus(Qt::OtherFocusReason);
                break;
        }
    }

    // Opens the month's menu with a right click on the month and chooses `item`.
    void ChooseFromMonthMenu(QAction* item) {
        // The event carries the same point locally and globally, as a real right click on the
        // month box at (10, 10) would.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                                main->cbxMonat->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(main->cbxMonat, &click);
        // QTRY polls until the popup shows or the timeout fails the test.
        QTRY_VERIFY(main->PopupMonat->isVisible());
        // Only what fits the month is offered.
        QVERIFY(item->isEnabled());
        // Close and reopen exclude each other: when `item` is close, reopen must be disabled, and
        // otherwise close must be.
        QVERIFY(!(item == main->monatabschliessen1 ? main->monatwiederoeffnen1
                                                   : main->monatabschliessen1)
                     ->isEnabled());
        QTest::mouseClick(main->PopupMonat, Qt::LeftButton, {},
                          main->PopupMonat->actionGeometry(item).center());
        // Waits for the menu to close before the caller checks what the chosen item did.
        QTRY_VERIFY(!main->PopupMonat->isVisible());
    }

    // The log's lines without the time and user fields, which the clock and
    // the system give.
    QStringList LogLines() const {
        // The header line is kept, so a log holding one change has two lines. The time and user
        // fields also stay in each line, and the tests match them with Prefix.
        QStringList lines;
        const QByteArray bytes = window_test::Read(LogFile());
        for (const QByteArray& line : bytes.split('\n')) {
            // Splitting after the final CR LF leaves an empty last piece, which is skipped here.
            if (line.isEmpty()) {
                continue;
            }
            if (!line.endsWith('\r')) {
                // One line without CR turns the whole result into this single marker, so any
                // comparison against the expected lines fails and shows why.
                return {QStringLiteral("a line without CR LF")};
            }
            lines << QString::fromLatin1(line.chopped(1));
        }
        return lines;
    }

    // The first two fields of every log line this window writes: the fixed clock's time and the
    // login name.
    QString Prefix() const {
        return QStringLiteral("15.03.2008 09:30:00;") +
               QString::fromStdString(kolvaro::LoginName());
    }

  private slots:
    // No error report is expected here unless the test already failed.
    void cleanup() {
        // The errors are copied before the base cleanup runs. Tests that expect an error clear
        // `dialogs->errors` themselves, so only unexpected ones reach this check.
        const QStringList errors = dialogs->errors;
        WindowTest::cleanup();
        QVERIFY2(errors.isEmpty() || QTest::currentTestFailed(), qPrintable(errors.join(u'\n')));
    }

    // A table of steps on 04.02.2008, each followed by a check of the month file and row 4; steps
    // 8 to 13 show that switching months drops the undo history.
    void undoAndRedoRewriteTheMonthFileAndTheLog() {
        Start(kEmployee);
        February();
        const std::vector<Step> steps = {
            {Action::Type, 4, 0, "0730", -1, "07:30||||00:00|0:00"},               // 0
            {Action::Type, 4, 3, "1600", -1, "07:30|||16:00|08:30|8:30"},          // 1
            {Action::Undo, 0, 0, "", 0, "07:30||||00:00|0:00"},                    // 2
            {Action::RedoY, 0, 0, "", 1, "07:30|||16:00|08:30|8:30"},              // 3
            {Action::Delete, 4, 0, "", -1, "|||16:00|00:00|0:00"},                 // 4
            {Action::Undo, 0, 0, "", 1, "07:30|||16:00|08:30|8:30"},               // 5
            {Action::RedoShiftZ, 0, 0, "", 4, "|||16:00|00:00|0:00"},              // 6
            {Action::Undo, 0, 0, "", 1, "07:30|||16:00|08:30|8:30"},               // 7
            {Action::OtherMonthAndBack, 0, 0, "", 1, "07:30|||16:00|08:30|8:30"},  // 8
            // A new history: nothing of before is undone.
            {Action::Undo, 0, 0, "", 1, "07:30|||16:00|08:30|8:30"},            // 9
            {Action::RedoY, 0, 0, "", 1, "07:30|||16:00|08:30|8:30"},           // 10
            {Action::Type, 4, 1, "1200", -1, "07:30|12:00||16:00|08:30|8:30"},  // 11
            {Action::Undo, 0, 0, "", 1, "07:30|||16:00|08:30|8:30"},            // 12
            {Action::Undo, 0, 0, "", 1, "07:30|||16:00|08:30|8:30"},            // 13
        };
        // The month file bytes after each step, indexed by step number, so `sameAs` can name any
        // earlier step.
        std::vector<QByteArray> files;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            Do(step);
            const QByteArray bytes = window_test::Read(MonthFile());
            // With `sameAs` -1 the bytes are compared with themselves and pass; for example, step
            // 2 (undo) must give back exactly the bytes after step 0.
            const QByteArray expected =
                step.sameAs >= 0 ? files[static_cast<std::size_t>(step.sameAs)] : bytes;
            QVERIFY2(bytes == expected, qPrintable(QStringLiteral("step %1").arg(i)));
            // New bytes must differ from every earlier snapshot, so a step marked -1 really
            // changed the file.
            if (step.sameAs < 0) {
                for (const QByteArray& earlier : files) {
                    QVERIFY2(bytes != earlier, qPrintable(QStringLiteral("step %1").arg(i)));
                }
            }
            QCOMPARE(Line(4), QLatin1String(step.line));
            files.push_back(bytes);
        }
        // The stored day record and the month total after step 1, with CR LF line ends.
        QVERIFY(files[1].contains("Mo;04.02.2008;07:30;;;16:00;08:30;8:30;\r\n"));
        QVERIFY(files[1].contains(";;;;;;Summe:;8:30 ;\r\n"));

        // Steps 8, 9, 10 and 13 add no log line: the month switch, the undo and redo with nothing
        // in the new history, and the second undo after step 12, which finds only step 11 to take
        // back.
        const QString p = Prefix();
        QCOMPARE(LogLines(), QStringList({
                                 "Zeitpunkt;Benutzer;Tag;Spalte;Alt;Neu",
                                 p + ";04.02.2008;Kommt;-;07:30",         // 0
                                 p + ";04.02.2008;Geht;-;16:00",          // 1
                                 p + ";04.02.2008;Geht;16:00;-",          // 2 undo
                                 p + ";04.02.2008;Geht;-;16:00",          // 3 redo
                                 p + ";04.02.2008;Kommt;07:30;-",         // 4 Delete
                                 p + ";04.02.2008;Kommt;-;07:30",         // 5 undo
                                 p + ";04.02.2008;Kommt;07:30;-",         // 6 redo
                                 p + ";04.02.2008;Kommt;-;07:30",         // 7 undo
                                 p + ";04.02.2008;Pause Beginn;-;12:00",  // 11
                                 p + ";04.02.2008;Pause Beginn;12:00;-",  // 12 undo
                             }));
        QVERIFY(dialogs->errors.isEmpty());
    }

    void undoInGenerationModeWritesNothing() {
        Start(kGeneration + kEmployee);
        // The period is narrowed to the first week of February before typing, with the end date
        // set before the start date.
        main->edDatumBis->setText(QStringLiteral("07.02.2008"));
        main->edDatumVon->setText(QStringLiteral("01.02.2008"));
        EnterTime(4, 0, QStringLiteral("0730"));
        EnterTime(4, 3, QStringLiteral("1500"));
        QCOMPARE(Line(4), QStringLiteral("07:30|||15:00|07:30|7:30"));
        QTest::keyClick(main->Grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Line(4), QStringLiteral("07:30||||00:00|0:00"));
        // The period total follows the undo as well as the row does.
        QCOMPARE(main->lbStunden->text(), QStringLiteral("0:00 "));
        QTest::keyClick(main->Grid, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Line(4), QStringLiteral("07:30|||15:00|07:30|7:30"));
        // Another period: nothing to undo.
        main->edDatumVon->setText(QStringLiteral("02.02.2008"));
        QTest::keyClick(main->Grid, Qt::Key_Z, Qt::ControlModifier);
        // Only the ini file is in the folder: neither the entries, the undo nor the redo wrote a
        // month file or a log.
        QCOMPARE(QDir(programDir).entryList(QDir::Files), QStringList("velmora.ini"));
    }

    void closedMonthTakesNoChangeUntilReopened() {
        Start(kEmployee);
        February();
        EnterTime(4, 0, QStringLiteral("0730"));
        const QByteArray stored = window_test::Read(MonthFile());
        QVERIFY(main->lbAbgeschlossen->isHidden());

        // "No" leaves the month open and the log as it was.
        dialogs->answers = {false};
        ChooseFromMonthMenu(main->monatabschliessen1);
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(dialogs->questions[0].startsWith(
            QStringLiteral("Achtung|Wollen Sie den Monat Februar 2008 für\n\n'0007 Anna Berg'\n\n"
                           "abschließen?")));
        QCOMPARE(dialogs->presets.back(), DefaultAnswer::No);
        // Header plus the one 07:30 entry: declining to close adds nothing to the log.
        QCOMPARE(LogLines().size(), 2);
        QVERIFY(main->lbAbgeschlossen->isHidden());

        dialogs->answers = {true};
        ChooseFromMonthMenu(main->monatabschliessen1);
        QVERIFY(main->lbAbgeschlossen->isVisible());
        QCOMPARE(main->lbAbgeschlossen->text(), QStringLiteral("abgeschlossen"));
        // Closing is logged with "-" as the day and "Monat" as the column, going from "offen" to
        // "abgeschlossen".
        QCOMPARE(LogLines().last(), Prefix() + ";-;Monat;offen;abgeschlossen");

        // No editor, no Delete, no undo; the file stays as it was. A key
        // typed says once that the month is closed, and how to reopen it.
        const QString closedMessage =
            QStringLiteral(
                "Der Monat Februar 2008 ist abgeschlossen; seine Buchungen können "
                "nicht geändert werden.\n\nZum Ändern öffnen Sie ihn wieder: rechte "
                "Maustaste auf Monat und Jahr, dann „") +
            main->monatwiederoeffnen1->text() + QStringLiteral("“.");
        // Only messages from here on are checked, so earlier ones do not count.
        const qsizetype messagesBefore = dialogs->messages.size();
        GoTo(4, 0);
        Type(QStringLiteral("0"));
        QVERIFY(main->meGridEdit->isHidden());
        QCOMPARE(dialogs->messages.mid(messagesBefore), QStringList{closedMessage});
        // A double click on a cell of the closed month opens no editor either, and adds no
        // message; the count stays at one.
        QTest::mouseDClick(main->Grid->viewport(), Qt::LeftButton, {},
                           main->Grid->visualRect(main->Grid->model()->index(4, 1)).center());
        QVERIFY(main->meGridEdit->isHidden());
        GoTo(4, 0);
        QTest::keyClick(main->Grid, Qt::Key_Delete);
        // Delete shows the same message a second time: it is shown once for each refused attempt,
        // not once per month.
        QCOMPARE(dialogs->messages.mid(messagesBefore), QStringList(2, closedMessage));
        // Ctrl+Z does not take back the 07:30 typed before closing.
        QTest::keyClick(main->Grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Line(4), QStringLiteral("07:30||||00:00|0:00"));
        QCOMPARE(window_test::Read(MonthFile()), stored);
        // Header, the 07:30 entry and the closing line.
        QCOMPARE(LogLines().size(), 3);

        // Shown closed again after another month, and only reopening is offered.
        main->cbxMonat->setCurrentIndex(2);
        QVERIFY(main->lbAbgeschlossen->isHidden());
        main->cbxMonat->setCurrentIndex(1);
        QVERIFY(main->lbAbgeschlossen->isVisible());

        dialogs->answers = {true};
        ChooseFromMonthMenu(main->monatwiederoeffnen1);
        QVERIFY(dialogs->questions.last().startsWith(
            QStringLiteral("Achtung|Wollen Sie den abgeschlossenen Monat Februar 2008 für")));
        QVERIFY(main->lbAbgeschlossen->isHidden());
        QCOMPARE(LogLines().last(), Prefix() + ";-;Monat;abgeschlossen;offen");

        // After reopening, Delete works again, is logged with the old value, and changes the file.
        GoTo(4, 0);
        QTest::keyClick(main->Grid, Qt::Key_Delete);
        QCOMPARE(Line(4), QStringLiteral("||||00:00|0:00"));
        QCOMPARE(LogLines().last(), Prefix() + ";04.02.2008;Kommt;07:30;-");
        QVERIFY(window_test::Read(MonthFile()) != stored);
    }

    // Another program closed the month while this one shows it open.
    void monthClosedElsewhereRefusesTheChange() {
        Start(kEmployee);
        February();
        EnterTime(4, 0, QStringLiteral("0730"));
        const QByteArray stored = window_test::Read(MonthFile());
        QFile log(LogFile());
        // Appending a closing line to the log by hand closes the month on disk while this window
        // still shows it open.
        QVERIFY(log.open(QIODevice::Append));
        log.write("15.03.2008 09:31:00;bernd;-;Monat;offen;abgeschlossen\r\n");
        log.close();

        EnterTime(4, 3, QStringLiteral("1600"));
        // The refusal is reported as an error naming the month file; QTRY lets it arrive through
        // the event loop.
        QTRY_COMPARE(dialogs->errors,
                     QStringList(QStringLiteral("Der Monat der Datei ") + MonthFile() +
                                 QStringLiteral(" ist abgeschlossen. Die Änderung wurde nicht "
                                                "gespeichert.")));
        // Cleared here because this error is expected, so cleanup does not report it.
        dialogs->errors.clear();
        // Shown as stored, and closed.
        QCOMPARE(Line(4), QStringLiteral("07:30||||00:00|0:00"));
        QVERIFY(main->lbAbgeschlossen->isVisible());
        QCOMPARE(window_test::Read(MonthFile()), stored);
    }

    // Another program typed into the cell since this window did: the undo
    // would throw that entry away, so it asks first, and "No" is preset.
    void undoOverAnotherProgramsEntryAsks_data() {
        QTest::addColumn<bool>("takeBack");
        QTest::newRow("No keeps the other entry") << false;
        QTest::newRow("Yes takes it back") << true;
    }

    void undoOverAnotherProgramsEntryAsks() {
        QFETCH(bool, takeBack);
        Start(kEmployee);
        February();
        EnterTime(4, 0, QStringLiteral("0730"));
        // Stores 08:00 in the same cell as another user a minute later, writing to the month file
        // outside this window, the way a second program would.
        const kolvaro::MonthGrid grid =
            kolvaro::WholeMonthGrid(std::string(*main->CurrentEntry()), 2, 2008);
        kolvaro::StoreLoggedCellChange(MonthFile().toStdString(), grid, {4, 0, "08:00"},
                                       "15.03.2008 09:31:00", "bernd");
        const QByteArray afterOther = window_test::Read(MonthFile());

        dialogs->answers = {takeBack};
        // The undo of the 07:30 entry finds 08:00 in the cell now and asks before overwriting it;
        // the question names the current value.
        QTest::keyClick(main->Grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY2(dialogs->questions[0].contains(QStringLiteral("enthält jetzt: 08:00")),
                 qPrintable(dialogs->questions[0]));
        QCOMPARE(dialogs->presets.back(), DefaultAnswer::No);
        if (takeBack) {
            // Yes clears the cell, and the log records 08:00, the value actually thrown away, as
            // the old one.
            QCOMPARE(Line(4), QStringLiteral("||||00:00|0:00"));
            QCOMPARE(LogLines().last(), Prefix() + QStringLiteral(";04.02.2008;Kommt;08:00;-"));
        } else {
            // The window shows the other entry, and the file keeps it.
            QCOMPARE(Line(4), QStringLiteral("08:00||||00:00|0:00"));
            QCOMPARE(window_test::Read(MonthFile()), afterOther);
        }
    }

    // The mode changed in the file while a journal window is open: the window
    // goes on storing in the mode it shows and says once that the change
    // takes effect at the next start.
    void modeChangedWhileRunningIsSaidOnce() {
        Start(kEmployee);
        February();
        // The ini is rewritten into generation mode after the window has started.
        QVERIFY(window_test::Write(IniPath(), kGeneration + kEmployee));
        EnterTime(4, 0, QStringLiteral("0730"));
        EnterTime(4, 3, QStringLiteral("1600"));
        // One message only, though two entries were stored after the change.
        QTRY_COMPARE(dialogs->messages.size(), 1);
        QVERIFY(dialogs->messages[0].contains(QStringLiteral("gilt nach einem Neustart")));
        // Both entries still went to the month file and the log, as in journal mode.
        QVERIFY(
            window_test::Read(MonthFile()).contains("Mo;04.02.2008;07:30;;;16:00;08:30;8:30;\r\n"));
        QCOMPARE(LogLines().size(), 3);
        // Export still opens the month file; nothing goes to the export file.
        QTest::mouseClick(main->btnExport, Qt::LeftButton);
        QVERIFY(!QFile::exists(programDir + QStringLiteral("/DADuzo.buc")));
        QCOMPARE(dialogs->messages.size(), 1);
    }

    // The month of every employee closed at once: one question, one log
    // line per month file closed, and one message naming who was not.
    void closeTheMonthOfAll() {
        // Three employees: the first gets an open month with an entry, the second gets an entry
        // and is closed on its own, and the third never gets a month file.
        Start(kEmployee +
              window_test::Section(
                  "0008", "Bernd Carl", "1111100",
                  {"07:30", "08:00", "12:00", "12:15", "12:30", "12:45", "16:00", "16:30"}) +
              window_test::Section(
                  "0009", "Clara Dorn", "1111100",
                  {"07:30", "08:00", "12:00", "12:15", "12:30", "12:45", "16:00", "16:30"}));
        February();
        EnterTime(4, 0, QStringLiteral("0730"));
        // Selects the second employee in the list; ClickEntry(*main, 0) below goes back to the
        // first.
        window_test::ClickEntry(*main, 1);
        EnterTime(5, 0, QStringLiteral("0800"));
        dialogs->answers = {true};
        ChooseFromMonthMenu(main->monatabschliessen1);
        window_test::ClickEntry(*main, 0);
        const QString secondLog = programDir + QStringLiteral("/0008_022008.log");
        // Kept to show that closing all does not write again to the log of a month already closed.
        const QByteArray secondLogged = window_test::Read(secondLog);

        dialogs->answers = {true};
        // The menu is opened by hand rather than through ChooseFromMonthMenu, whose check would
        // require close to be disabled, while the first employee's month is still open.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                                main->cbxMonat->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(main->cbxMonat, &click);
        QTRY_VERIFY(main->PopupMonat->isVisible());
        QVERIFY(main->monatfueralleabschliessen1->isEnabled());
        QTest::mouseClick(
            main->PopupMonat, Qt::LeftButton, {},
            main->PopupMonat->actionGeometry(main->monatfueralleabschliessen1).center());
        QTRY_VERIFY(!main->PopupMonat->isVisible());
        QVERIFY(dialogs->questions.last().startsWith(
            QStringLiteral("Achtung|Wollen Sie den Monat Februar 2008 für alle 3 Mitarbeiter "
                           "abschließen?")));
        QCOMPARE(dialogs->presets.back(), DefaultAnswer::No);
        // One message sorts the three employees: one closed now, one closed before, and one with
        // no month file.
        QCOMPARE(dialogs->messages,
                 QStringList(QStringLiteral("Der Monat Februar 2008 wurde für 1 Mitarbeiter "
                                            "abgeschlossen.\n1 Mitarbeiter waren schon "
                                            "abgeschlossen:\n0008 Bernd Carl\n1 Mitarbeiter ohne "
                                            "Monatsdatei:\n0009 Clara Dorn")));
        // LogFile is the first employee's log, the only month closed by this action.
        QCOMPARE(LogLines().last(), Prefix() + ";-;Monat;offen;abgeschlossen");
        QCOMPARE(window_test::Read(secondLog), secondLogged);
        QVERIFY(main->lbAbgeschlossen->isVisible());
    }

    // The absence of a day (weekday cell of the date grid), 0 for none.
    int AbsenceShown(int row) const {
        // The absence is kept as data under AbsenceRole on the weekday cell; a cell without it
        // yields 0 through toInt.
        return main->GridDatum->item(row, 0)->data(TMain::AbsenceRole).toInt();
    }

    // Absences set by a letter on the day's row and from the day's
    // right-click menu, cleared, undone; a second program on the folder sets
    // another day meanwhile, and nothing is lost.
    void absencesByKeyAndMenu() {
        Start(kEmployee);
        February();
        const QString file = programDir + QStringLiteral("/0007_022008.abw");
        GoTo(4, 0);
        // The letter U on a day's row sets Urlaub, shown at once and written to the .abw file
        // beside the month file, with a header line.
        QTest::keyClick(main->Grid, Qt::Key_U);
        QCOMPARE(AbsenceShown(4), int(kolvaro::Absence::Urlaub));
        QCOMPARE(window_test::Read(file), QByteArray("Tag;Abwesenheit\r\n04.02.2008;Urlaub\r\n"));

        // Another program on the same folder marks the 5th as sick.
        {
            // A second window on the same folder; it is closed inside this block, and the
            // unique_ptr deletes it when the block ends.
            const std::unique_ptr<TMain> other = window_test::StartMain(programDir, nullptr);
            QVERIFY(other != nullptr);
            other->cbxMonat->setCurrentIndex(1);
            other->Grid->setFocus(Qt::OtherFocusReason);
            other->Grid->setCurrentCell(5, 0);
            // K on row 5 marks 05.02.2008 as Krank from the other window.
            QTest::keyClick(other->Grid, Qt::Key_K);
            other->close();
        }

        // The menu of the 6th: special leave; the window now shows the 5th too.
        const QRect cell = main->Grid->visualRect(main->Grid->model()->index(6, 1));
        QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(),
                                main->Grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(main->Grid->viewport(), &click);
        QTRY_VERIFY(main->PopupAbwesenheit->isVisible());
        QAction* special = nullptr;
        // The action is found by the start of its text; if several match, the last one is taken.
        for (QAction* action : main->PopupAbwesenheit->actions()) {
            if (action->text().startsWith(QStringLiteral("Sonderurlaub"))) {
                special = action;
            }
        }
        QVERIFY(special != nullptr);
        QTest::mouseClick(main->PopupAbwesenheit, Qt::LeftButton, {},
                          main->PopupAbwesenheit->actionGeometry(special).center());
        QTRY_VERIFY(!main->PopupAbwesenheit->isVisible());
        QCOMPARE(AbsenceShown(6), int(kolvaro::Absence::Sonderurlaub));
        // After the menu choice this window also shows the other window's day 5, and the file
        // holds all three days in date order, so storing day 6 kept day 5.
        QCOMPARE(AbsenceShown(5), int(kolvaro::Absence::Krank));
        QCOMPARE(window_test::Read(file),
                 QByteArray("Tag;Abwesenheit\r\n04.02.2008;Urlaub\r\n05.02.2008;Krank\r\n"
                            "06.02.2008;Sonderurlaub\r\n"));

        // The same letter again clears the day; undo brings it back.
        GoTo(4, 0);
        // The same letter on a day that already has that absence clears it; Ctrl+Z brings it back.
        QTest::keyClick(main->Grid, Qt::Key_U);
        QCOMPARE(AbsenceShown(4), 0);
        QTest::keyClick(main->Grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(AbsenceShown(4), int(kolvaro::Absence::Urlaub));
        QVERIFY(window_test::Read(file).contains("04.02.2008;Urlaub\r\n"));
        // mid(1) skips the header; the other window's line has the same time and user fields as
        // Prefix.
        QCOMPARE(
            LogLines().mid(1),
            QStringList({Prefix() + ";04.02.2008;Abwesenheit;-;Urlaub",
                         "15.03.2008 09:30:00;" + QString::fromStdString(kolvaro::LoginName()) +
                             ";05.02.2008;Abwesenheit;-;Krank",
                         Prefix() + ";06.02.2008;Abwesenheit;-;Sonderurlaub",
                         Prefix() + ";04.02.2008;Abwesenheit;Urlaub;-",
                         Prefix() + ";04.02.2008;Abwesenheit;-;Urlaub"}));

        // A closed month takes no absence.
        dialogs->answers = {true};
        ChooseFromMonthMenu(main->monatabschliessen1);
        const QByteArray closed = window_test::Read(file);
        GoTo(7, 0);
        // K on a day of the closed month sets nothing, and the file stays as it was when closed.
        QTest::keyClick(main->Grid, Qt::Key_K);
        QCOMPARE(AbsenceShown(7), 0);
        QCOMPARE(window_test::Read(file), closed);
        dialogs->messages.clear();
    }

    // The month's account beside the total follows every change: a typed
    // time and an absence; an employee without an account keeps the
    // publisher's line.
    void accountLineFollowsTheChanges() {
        // Weekday targets of 8:00 and an account from 01.02.2008 are appended to the employee
        // section.
        Start(kEmployee +
              "SollMo=8:00\r\nSollDi=8:00\r\nSollMi=8:00\r\nSollDo=8:00\r\nSollFr=8:00\r\n"
              "KontoBeginn=01.02.2008\r\nKontoSaldo=0:00\r\nUrlaubJahr=30\r\n"
              "UrlaubUebertrag=30\r\n");
        February();
        QVERIFY(main->lbKonto->isVisible());
        QVERIFY(main->lbQVX->isHidden());
        // February 2008 has 21 weekdays, so Soll is 21 × 8:00 = 168:00; with Saldo starting at
        // 0:00, Saldo equals Diff.
        QCOMPARE(main->lbKonto->text(),
                 QStringLiteral("Soll 168:00  Ist 0:00  Diff. -168:00  Saldo -168:00\n"
                                "Urlaub: Rest 30 von 30  Krankheitstage 0"));
        GoTo(4, 0);
        QTest::keyClick(main->Grid, Qt::Key_U);
        EnterTime(5, 0, QStringLiteral("0800"));
        EnterTime(5, 3, QStringLiteral("1600"));
        // The Urlaub day counts 8:00 and 08:00 to 16:00 adds 8:00, so Ist is 16:00, Diff is 16:00
        // − 168:00 = −152:00, and one day leaves 29 of 30.
        QCOMPARE(main->lbKonto->text(),
                 QStringLiteral("Soll 168:00  Ist 16:00  Diff. -152:00  Saldo -152:00\n"
                                "Urlaub: Rest 29 von 30  Krankheitstage 0"));
        // January lies before the account: the publisher's line is back.
        main->cbxMonat->setCurrentIndex(0);
        QVERIFY(main->lbKonto->isHidden());
        QVERIFY(main->lbQVX->isVisible());
    }

    // Ctrl+K in the employee list opens the account's dialog; an account
    // switched on there shows its line at once.
    void accountFromTheEmployeeList() {
        Start(kEmployee);
        February();
        QVERIFY(main->lbKonto->isHidden());
        main->lstMitarbeiter->setFocus(Qt::OtherFocusReason);
        // AnswerModal runs the first function to open the dialog and the second to fill it in;
        // `answered` tells whether the dialog was reached.
        const bool answered = window_test::AnswerModal<AccountDialog>(
            [&] { QTest::keyClick(main->lstMitarbeiter, Qt::Key_K, Qt::ControlModifier); },
            [](AccountDialog& dialog) {
                dialog.chkKonto->setChecked(true);
                dialog.edKontoBeginn->setFocus(Qt::OtherFocusReason);
                // The date field is emptied and the cursor put at its start, so the eight digits
                // fill it from the first position.
                dialog.edKontoBeginn->setText(QString());
                QTest::keyClick(dialog.edKontoBeginn, Qt::Key_Home);
                QTest::keyClicks(dialog.edKontoBeginn, QStringLiteral("01022008"));
                QTest::mouseClick(dialog.btnSpeichern, Qt::LeftButton);
            });
        QVERIFY(answered);
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        // The account start is saved into the employee's section of the ini.
        QVERIFY(window_test::Read(IniPath()).contains("KontoBeginn=01.02.2008\r\n"));
        QVERIFY(main->lbKonto->isVisible());
        QVERIFY2(main->lbKonto->text().startsWith(QStringLiteral("Soll ")),
                 qPrintable(main->lbKonto->text()));
    }

    // A log that cannot be written stops the change: nothing is stored.
    void unwritableLogStoresNothing() {
        Start(kEmployee);
        February();
        EnterTime(4, 0, QStringLiteral("0730"));
        const QByteArray stored = window_test::Read(MonthFile());
        const QByteArray logged = window_test::Read(LogFile());
        // The log becomes read-only for owner and group, so the next write to it fails.
        QVERIFY(QFile::setPermissions(LogFile(), QFile::ReadOwner | QFile::ReadGroup));
        const QString message = QStringLiteral("Das Änderungsprotokoll ") + LogFile() +
                                QStringLiteral(
                                    " kann nicht geschrieben werden. Die Änderung "
                                    "wurde nicht gespeichert.");

        EnterTime(4, 3, QStringLiteral("1600"));
        // The change is refused with an error naming the log.
        QTRY_COMPARE(dialogs->errors, QStringList(message));
        dialogs->errors.clear();
        GoTo(4, 0);
        // Delete is refused the same way: the error comes again with each attempt.
        QTest::keyClick(main->Grid, Qt::Key_Delete);
        QCOMPARE(dialogs->errors, QStringList(message));
        dialogs->errors.clear();
        // Neither file changed, so the month file is not written when the log write fails.
        QCOMPARE(window_test::Read(MonthFile()), stored);
        QCOMPARE(window_test::Read(LogFile()), logged);
    }
};

// The test's main runs ChangesTest; the moc include below is needed because the Q_OBJECT class is
// declared in this .cpp file.
KOLVARO_UI_TEST_MAIN(ChangesTest)
#include "test_changes.moc"
