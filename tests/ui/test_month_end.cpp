// Month-end from the print button's right-click menu: the journal shown as a
// PDF file, and every employee's journal of the month in one run, read back
// with the poppler tools.

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "bookings/month_change.h"
#include "bookings/month_file.h"
#include "bookings/period.h"
#include "bookings/totals.h"
#include "data/clock.h"
#include "employeelistbox.h"
#include "kolvaro_test_main.h"
#include "scripted_dialogs.h"
#include "tmain.h"
#include "window_fixture.h"

namespace {

// Sets up three employees in a settings file and March 2008 month files made with the program's
// own bookings code. It then drives the print button's right-click menu to save the shown journal
// as a PDF, or to run every employee's journal into one PDF. Results are read back with pdfinfo
// and pdftotext, and page counts and page text are compared. A scripted dialog helper supplies
// file names and records the messages, errors and save captions. Tests write their month files
// before Start, and most end by checking that no hidden PDF is left in the folder.
struct Employee {
    const char* number;
    const char* name;  // Windows-1252 in the settings file
    const char* shown;
};

// The name bytes go raw into the settings file, and the shown text is what the list and PDFs
// display. WriteTwoMonths writes nothing for 0002, so the runs skip Bernd.
const Employee kEmployees[] = {{"0001",
                                "Anna B\xE4"
                                "cker",
                                "Anna Bäcker"},
                               {"0002", "Bernd Gro\xDF", "Bernd Groß"},
                               {"0003", "Clara \xD6z", "Clara Öz"}};

// Builds a list entry as the number, eight spaces and the shown name, e.g. "0001        Anna
// Bäcker". It is used as the month file's entry and as the expected PDF title.
QString Entry(const Employee& employee) {
    return QString::fromLatin1(employee.number) + QStringLiteral("        ") +
           QString::fromUtf8(employee.shown);
}

// Returns the tool's standard output decoded as UTF-8. It returns an empty string when the tool
// does not finish within 30 s or exits non-zero, so a missing or failing tool shows up in callers
// as empty text.
QString Poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo and returns -1 when there is none, e.g. when pdfinfo failed
// and returned empty text.
int Pages(const QString& pdf) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages: +(\\d+)\n"))
                                              .match(Poppler(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of each page, in order.
QStringList PageTexts(const QString& pdf) {
    // With "-" as the output file, pdftotext writes to stdout and ends each page with a form feed,
    // so splitting on it gives one element per page.
    QStringList pages =
        Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .split(u'\f');
    // The form feed after the last page leaves a blank final element, which is dropped so the
    // count equals the page count. Empty output gives one blank element and so an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

}  // namespace

// The fixed clock reading of 15 March 2008 09:41:27 makes the window's period end on 31.03.2008.
// It also makes the print stamp read "gedruckt 15.03.2008 09:41".
class MonthEndTest : public WindowTest {
    Q_OBJECT

  public:
    MonthEndTest() : WindowTest(kolvaro::FixedReading(2008, 3, 15, 9, 41, 27)) {}

  private:
    // This is the file the all-employees run is expected to write for March 2008.
    QString RunPdf() const { return Path(QStringLiteral("Journal_032008.pdf")); }

    // The folder holds only what the test put there and the named results:
    // no temporary file is left behind.
    QStringList Leftovers() const {
        // Matches hidden names ending in "pdf" only. An empty result means no hidden PDF is left
        // behind.
        return QDir(dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .filter(QRegularExpression(QStringLiteral("^\\..*pdf$")));
    }

    void Start() {
        // One CRLF-terminated section per employee, holding Nummer and the raw Name bytes.
        QByteArray ini;
        for (const Employee& employee : kEmployees) {
            ini += QByteArray("[") + employee.number + "]\r\nNummer=" + employee.number +
                   "\r\nName=" + employee.name + "\r\n";
        }
        WindowTest::Start(ini);
        QVERIFY(main != nullptr);
        QCOMPARE(main->lstMitarbeiter->count(), 3);
        // The period end comes from the fixed clock, not from any file.
        QCOMPARE(main->edDatumBis->text(), QStringLiteral("31.03.2008"));
    }

    // A month file of March 2008 as the program writes it: the bookings of
    // the days given (day, Kommt, Pause, Pause, Geht), the totals computed.
    void WriteMarch(const Employee& employee, const std::vector<std::array<std::string, 5>>& days) {
        const kolvaro::PeriodCheck period = kolvaro::CheckPeriod("01.03.2008", "31.03.2008");
        // The first date row is the "Datum" heading, so that dates and rows line up index by index
        // once the headings row is put in front of the rows.
        std::vector<kolvaro::DayIdentity> dates{{"", "Datum"}};
        dates.insert(dates.end(), period.days.begin(), period.days.end());
        std::vector<kolvaro::BookingDay> rows(period.days.size());
        for (const auto& day : days) {
            // The day string becomes a zero-based row, e.g. "10" selects rows[9]. The four times
            // fill the first four cells.
            auto& cells = rows[static_cast<std::size_t>(std::stoi(day[0]) - 1)].cells;
            std::copy(day.begin() + 1, day.end(), cells.begin());
        }
        // Totals are computed over the day rows only, before the headings row is inserted.
        const std::string caption = kolvaro::ComputeTotals(rows);
        kolvaro::BookingDay headings;
        headings.cells = {"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"};
        rows.insert(rows.begin(), headings);
        kolvaro::SaveMonthFile(
            Path(QString::fromLatin1(employee.number) + QStringLiteral("_032008.csv"))
                .toStdString(),
            kolvaro::ComposeMonthLines(Entry(employee).toStdString(), dates, rows, caption));
    }

    void WriteTwoMonths() {
        // Anna works on day 3 from 7:30 to 16:00 with a half-hour pause, 8:00 in all. Clara works
        // days 10 and 11 from 8:00 to 17:00 with an hour's pause, 16:00 in all. No file is written
        // for Bernd.
        WriteMarch(kEmployees[0], {{"3", "07:30", "12:00", "12:30", "16:00"}});
        WriteMarch(kEmployees[2], {{"10", "08:00", "12:00", "13:00", "17:00"},
                                   {"11", "08:00", "12:00", "13:00", "17:00"}});
    }

    // Opens the print button's menu as a right click does and clicks the item.
    void Choose(QAction* action) {
        const QPoint at(5, 5);
        // The button uses a custom context menu, so a context-menu event carrying the local point
        // and its global position is sent to it directly. The window's handler is expected to show
        // PopupMenu2.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, main->btnDrucken->mapToGlobal(at));
        QApplication::sendEvent(main->btnDrucken, &event);
        QVERIFY(main->PopupMenu2->isVisible());
        // Clicks the centre of the item's geometry in the open menu.
        QTest::mouseClick(main->PopupMenu2, Qt::LeftButton, {},
                          main->PopupMenu2->actionGeometry(action).center());
    }

    // Chooses "alle Mitarbeiter ..." and prints in the print dialog of the
    // run; `then` runs once the run is going.
    void RunForAll(const std::function<void()>& then = {}) {
        // The first lambda opens the modal print dialog and the second answers it. singleShot
        // copies `then`, so the reference capture only has to live until accept.
        QVERIFY(window_test::AnswerModal<QPrintDialog>([this] { Choose(main->alleMitarbeiter1); },
                                                       [this, &then](QPrintDialog& dialog) {
                                                           if (then) {
                                                               QTimer::singleShot(0, this, then);
                                                           }
                                                           dialog.accept();
                                                       }));
    }

    // Saves the journal shown through "als PDF speichern ..." under `path`.
    void SavePdf(const QString& path) {
        // Queues the path as the answer to the next file dialog before the item opens that dialog.
        // Queuing std::nullopt instead cancels it.
        dialogs->files.push_back(path);
        Choose(main->alsPDFspeichern1);
    }

    void PrintThroughDialog(const QString& path) {
        // Setting an output file name on the journal printer makes the accepted print dialog write
        // a file rather than print to a device.
        main->JournalPrinter()->setOutputFileName(path);
        QVERIFY(window_test::AnswerPrintDialog(
            [this] { QTest::mouseClick(main->btnDrucken, Qt::LeftButton); }));
    }

  private slots:
    void menuOnlyInJournalMode() {
        Start();
        // The menu belongs to the print button only through the custom context menu policy.
        QCOMPARE(main->btnDrucken->contextMenuPolicy(), Qt::CustomContextMenu);
        QStringList items;
        for (const QAction* action : main->PopupMenu2->actions()) {
            items << action->text();
        }
        // The empty string is the separator's text, and the order of the items is checked as well.
        QCOMPARE(items, QStringList({QStringLiteral("als PDF speichern ..."),
                                     QStringLiteral("alle Mitarbeiter ..."), QString(),
                                     QStringLiteral("Lohnübergabe ..."),
                                     QStringLiteral("Lohnübergabe einrichten ...")}));
    }

    void pdfIsThePrintedPage() {
        WriteTwoMonths();
        Start();
        // The shown journal of the first employee, with a time that another
        // program stored since it was shown: the page is the month as stored.
        kolvaro::StoreLoggedCellChange(
            Path(QStringLiteral("0001_032008.csv")).toStdString(),
            kolvaro::WholeMonthGrid(std::string(*main->CurrentEntry()), 3, 2008), {31, 0, "09:00"},
            "15.03.2008 09:40:00", "bernd");
        const QString printed = Path(QStringLiteral("printed.pdf"));
        PrintThroughDialog(printed);
        const QString saved = Path(QStringLiteral("0001_032008.pdf"));
        SavePdf(saved);
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        // Each save records the dialog caption and the chosen path joined by "|".
        QCOMPARE(dialogs->saves, QStringList(QStringLiteral("Journal als PDF speichern|") + saved));

        QCOMPARE(Pages(saved), 1);
        QCOMPARE(Pages(printed), 1);
        const QStringList text = PageTexts(saved);
        // Saving and printing must give the same text on every page.
        QCOMPARE(text, PageTexts(printed));
        QVERIFY(text.constFirst().contains(QStringLiteral("gedruckt 15.03.2008 09:41")));
        QVERIFY(text.constFirst().contains(QStringLiteral("09:00")));
        QVERIFY(Poppler(QStringLiteral("pdfinfo"), {saved})
                    .contains(QStringLiteral("Title:           Kolvaro ") + Entry(kEmployees[0])));
        QCOMPARE(Leftovers(), QStringList());

        // A cancelled save dialog writes nothing.
        dialogs->files.push_back(std::nullopt);
        // The earlier save is removed, so the check below sees only what the cancelled save would
        // write.
        QFile::remove(saved);
        Choose(main->alsPDFspeichern1);
        QVERIFY(!QFile::exists(saved));
    }

    void unwritableTargetIsReportedWithItsPath_data() {
        QTest::addColumn<QString>("name");
        // The kind column picks how the target becomes unwritable.
        QTest::addColumn<int>("kind");  // 0 a folder in its place, 1 no folder, 2 read-only file
        QTest::newRow("folder") << QStringLiteral("0001_032008.pdf") << 0;
        QTest::newRow("missing folder") << QStringLiteral("weg/0001_032008.pdf") << 1;
        QTest::newRow("read-only file") << QStringLiteral("0001_032008.pdf") << 2;
    }

    void unwritableTargetIsReportedWithItsPath() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        Start();
        const QString target = Path(name);
        if (kind == 0) {
            QVERIFY(QDir().mkdir(target));
        } else if (kind == 2) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("older");
            file.close();
            // Only read permission is left, so opening the file for writing fails.
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup));
        }
        SavePdf(target);
        // The error names the full target path in every case.
        QCOMPARE(dialogs->errors, QStringList(QStringLiteral("Datei ") + target +
                                              QStringLiteral(" kann nicht erstellt werden")));
        if (kind == 2) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A failed save leaves the existing target untouched and does not truncate it.
            QCOMPARE(file.readAll(), QByteArray("older"));
        }
        QCOMPARE(Leftovers(), QStringList());
    }

    void allEmployeesInOneDocument() {
        WriteTwoMonths();
        Start();
        RunForAll();
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        // Bernd has no March file, so two pages are written and he is named as skipped.
        QCOMPARE(dialogs->messages,
                 QStringList(QStringLiteral("2 Seiten in die Datei ") + RunPdf() +
                             QStringLiteral(" geschrieben.\n"
                                            "1 Mitarbeiter ohne Monatsdatei übersprungen:\n"
                                            "0002 Bernd Groß")));
        QCOMPARE(Pages(RunPdf()), 2);
        const QStringList pages = PageTexts(RunPdf());
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Anna Bäcker")));
        // Anna: 7:30 to 16:00 less the 12:00 to 12:30 pause gives 8:00.
        QVERIFY(pages[0].contains(QRegularExpression(QStringLiteral("Gesamt-Summe: +8:00\n"))));
        QVERIFY(pages[1].contains(QStringLiteral("Clara Öz")));
        // Clara: two days of 8:00 to 17:00, each less an hour's pause, give 16:00.
        QVERIFY(pages[1].contains(QRegularExpression(QStringLiteral("Gesamt-Summe: +16:00\n"))));
        QVERIFY(!pages.join(QString()).contains(QStringLiteral("Bernd")));
        QCOMPARE(Leftovers(), QStringList());
        // When the environment variable is set, a copy of the run's PDF is kept at that path for
        // inspection.
        if (const QString keep = qEnvironmentVariable("KOLVARO_KEEP_MONTH_END"); !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(RunPdf(), keep);
        }

        // Each page is the single journal of that employee, stamp included.
        main->lstMitarbeiter->setCurrentRow(2);
        // After setting the row, the click handler is called directly to show row 2, which is
        // Clara.
        main->lstMitarbeiterClick();
        const QString single = Path(QStringLiteral("0003_032008.pdf"));
        SavePdf(single);
        // The single journal must equal the second page of the run, print stamp included.
        QCOMPARE(PageTexts(single), QStringList(pages[1]));
    }

    // Day 1's rest counts from the month before, read from its file when it
    // can be; the run and the single journal agree.
    void theFirstDayCountsFromTheMonthBefore() {
        WriteMarch(kEmployees[0], {{"1", "06:00", "", "", "10:00"}});
        WriteMarch(kEmployees[1], {{"1", "06:00", "", "", "10:00"}});
        QFile february(Path(QStringLiteral("0001_022008.csv")));
        QVERIFY(february.open(QIODevice::WriteOnly));
        // Anna's February ends at 23:00 on the 29th and March 1 starts at 06:00, so the rest is
        // 7:00.
        february.write("Fr;29.02.2008;14:00;18:00;18:30;23:00\r\n");
        february.close();
        // Bernd's February file is a folder, so it cannot be read; his page shows no rest time and
        // no error is reported.
        QVERIFY(QDir().mkdir(Path(QStringLiteral("0002_022008.csv"))));
        Start();
        RunForAll();
        QCOMPARE(dialogs->messages,
                 QStringList(QStringLiteral("2 Seiten in die Datei ") + RunPdf() +
                             QStringLiteral(" geschrieben.\n"
                                            "1 Mitarbeiter ohne Monatsdatei übersprungen:\n"
                                            "0003 Clara Öz")));
        const QStringList pages = PageTexts(RunPdf());
        QCOMPARE(pages.size(), 2);
        QVERIFY2(pages[0].contains(QStringLiteral("Ruhezeit 7:00")), qPrintable(pages[0]));
        QVERIFY2(!pages[1].contains(QStringLiteral("Ruhezeit")), qPrintable(pages[1]));

        main->lstMitarbeiter->setCurrentRow(0);
        main->lstMitarbeiterClick();
        const QString single = Path(QStringLiteral("0001_032008.pdf"));
        SavePdf(single);
        QCOMPARE(PageTexts(single), QStringList(pages[0]));
        QVERIFY(dialogs->errors.isEmpty());
    }

    void unreadableMonthFileIsSkippedAndNamed() {
        WriteTwoMonths();
        // A folder in place of Bernd's March file makes it unreadable, which is reported with a
        // different wording from a missing file.
        QVERIFY(QDir().mkdir(Path(QStringLiteral("0002_032008.csv"))));
        Start();
        RunForAll();
        QCOMPARE(dialogs->messages,
                 QStringList(QStringLiteral("2 Seiten in die Datei ") + RunPdf() +
                             QStringLiteral(" geschrieben.\n1 Mitarbeiter übersprungen, "
                                            "Monatsdatei nicht lesbar:\n0002 Bernd Groß")));
        QCOMPARE(Pages(RunPdf()), 2);
    }

    void cancelledRunLeavesNoFile() {
        WriteTwoMonths();
        Start();
        QString label;
        RunForAll([this, &label] {
            // The progress dialog is looked up by object name. If it is not found, nothing is
            // cancelled and the checks below fail.
            auto* progress = main->findChild<QProgressDialog*>(QStringLiteral("ProgressDialog"));
            if (progress != nullptr) {
                label = progress->labelText();
                progress->cancel();
            }
        });
        // The run counts all three list entries, Bernd included, and the label is read before the
        // cancel.
        QCOMPARE(label, QStringLiteral("Journal 1 von 3: 0001 Anna Bäcker"));
        QCOMPARE(dialogs->messages,
                 QStringList(QStringLiteral("Abgebrochen: die Datei ") + RunPdf() +
                             QStringLiteral(" wurde nicht geschrieben.\n"
                                            "Kein Mitarbeiter übersprungen.")));
        // A cancelled run writes neither the PDF nor a hidden temporary file.
        QVERIFY(!QFile::exists(RunPdf()));
        QCOMPARE(Leftovers(), QStringList());
    }
};

KOLVARO_UI_TEST_MAIN(MonthEndTest)
#include "test_month_end.moc"
