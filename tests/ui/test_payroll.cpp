// The hand-over to payroll from the window: the [Lohn] settings dialog, and
// the run over the month shown with its progress dialog, its files and its
// one message.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "bookings/month_file.h"
#include "bookings/period.h"
#include "bookings/totals.h"
#include "data/settings.h"
#include "kolvaro_test_main.h"
#include "payroll_dialog.h"
#include "payroll_run.h"
#include "window_fixture.h"

namespace {

// Tests the payroll hand-over for March 2026 with the clock fixed at 20 March 2026. Each test
// writes the settings through Start, creates the employees' month data, and triggers the menu
// action for the month shown. It then checks the one message, the LODAS file, the Lohn summary
// file and the exact folder listing. kLohn gives the advisor and client numbers and values for the
// keys Arbeit, Urlaub and Krank, and kStaff lists four employees. The last test edits the [Lohn]
// section through PayrollDialog and compares the settings file byte for byte.
const QByteArray kLohn =
    "[Lohn]\r\nBeraterNr=1234567\r\nMandantenNr=12345\r\nArbeit=100\r\nUrlaub=110\r\n"
    "Krank=120\r\n";
// Only Bernd has daily targets Monday to Friday and an account start date. These produce his
// negative balance in the summary.
const QByteArray kStaff =
    "[0001]\r\nNummer=0001\r\nName=Anna B\xE4"
    "cker\r\n"
    "[0002]\r\nNummer=0002\r\nName=Bernd\r\nSollMo=8:00\r\nSollDi=8:00\r\nSollMi=8:00\r\n"
    "SollDo=8:00\r\nSollFr=8:00\r\nKontoBeginn=01.03.2026\r\n"
    "[0003]\r\nNummer=0003\r\nName=Clara\r\n"
    "[0004]\r\nNummer=0004\r\nName=Dora\r\n";

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Truncate makes the bytes replace any earlier content. The file is closed when it goes out of
    // scope.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

class PayrollTest : public WindowTest {
    Q_OBJECT

  public:
    // The fixed clock puts the window's period end at 31.03.2026, which Run checks.
    PayrollTest() : WindowTest(kolvaro::FixedReading(2026, 3, 20, 9, 0, 0)) {}

  private:
    // March 2026 of an employee as the program writes it, with the days given
    // (day, Kommt, Pause, Pause, Geht).
    void WriteMarch(const char* number, const char* name,
                    const std::vector<std::array<std::string, 5>>& days) {
        const kolvaro::PeriodCheck period = kolvaro::CheckPeriod("01.03.2026", "31.03.2026");
        // A leading "Datum" heading keeps dates aligned with the rows once the headings row is
        // inserted.
        std::vector<kolvaro::DayIdentity> dates{{"", "Datum"}};
        dates.insert(dates.end(), period.days.begin(), period.days.end());
        std::vector<kolvaro::BookingDay> rows(period.days.size());
        for (const auto& day : days) {
            // The day string becomes a zero-based row index, e.g. "2" selects rows[1].
            auto& cells = rows[static_cast<std::size_t>(std::stoi(day[0]) - 1)].cells;
            std::copy(day.begin() + 1, day.end(), cells.begin());
        }
        // Totals are computed before the headings row is put in front, so only day rows count.
        const std::string caption = kolvaro::ComputeTotals(rows);
        kolvaro::BookingDay headings;
        headings.cells = {"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"};
        rows.insert(rows.begin(), headings);
        kolvaro::SaveMonthFile(
            Path(QString::fromLatin1(number) + QStringLiteral("_032026.csv")).toStdString(),
            kolvaro::ComposeMonthLines(kolvaro::ListEntry(number, name), dates, rows, caption));
    }

    // Anna has worked, Bernd was on vacation, Clara's file cannot be read,
    // Dora has nothing in March.
    void WriteMonth() {
        // 08:00 to 16:30 less the 12:00 to 12:30 pause gives the 8:00 shown in the summary.
        WriteMarch("0001", "Anna Bäcker", {{"2", "08:00", "12:00", "12:30", "16:30"}});
        WriteAll(Path(QStringLiteral("0002_032026.abw")),
                 "Tag;Abwesenheit\r\n03.03.2026;Urlaub\r\n");
        // A folder under Clara's month file name cannot be read as a file.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("0003_032026.csv")));
    }

    QString Lodas() const { return Path(QStringLiteral("LODAS_032026.txt")); }
    QString Summary() const { return Path(QStringLiteral("Lohn_032026.csv")); }

    // Through the print button's menu, for the month the window shows.
    void Run() {
        QCOMPARE(main->edDatumBis->text(), QStringLiteral("31.03.2026"));
        // Triggers the action directly rather than opening the menu.
        main->lohnuebergabe1->trigger();
    }

    // Nothing but what the test wrote and the results: no temporary file.
    QStringList Files() const {
        // Lists only files, hidden ones included and sorted by name, so Clara's folder never
        // appears and order matters in comparisons.
        return QDir(dir->path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

  private slots:
    void handsOverEveryoneWithAMonthFileOrAbsences() {
        Start(kLohn + kStaff);
        WriteMonth();
        Run();
        QVERIFY(!dialogs->unanswered);
        QCOMPARE(dialogs->messages.size(), 1);
        const QString message = dialogs->messages.first();
        // The message starts with both written paths, one per line, then the counts.
        QVERIFY2(message.startsWith(
                     QStringLiteral("Die Lohnübergabe für März 2026 ist "
                                    "geschrieben:\n") +
                     Lodas() + u'\n' + Summary() +
                     QStringLiteral("\n\n2 Mitarbeiter übergeben.\n1 Mitarbeiter ohne Buchungen")),
                 qPrintable(message));
        QVERIFY(message.contains(QStringLiteral(
            "Nicht übergeben:\n0003 Clara: Die Monatsdatei kann nicht gelesen werden.")));
        QVERIFY(message.contains(QStringLiteral("Ohne Lohnart nicht an LODAS übergeben")));
        // The expected message has a line for "Nacht 20-6 Uhr" and none starting "Arbeitsstunden".
        QVERIFY(message.contains(QStringLiteral("\nNacht 20-6 Uhr\n")));
        QVERIFY(!message.contains(QStringLiteral("\nArbeitsstunden")));

        const QByteArray lodas = ReadAll(Lodas());
        // The LODAS file ends with one movement line for Anna's work under 100 and one for Bernd's
        // vacation under 110, each with 8,00 hours written with a decimal comma.
        QVERIFY2(lodas.endsWith("[Bewegungsdaten]\r\n1;01.03.2026;1;100;1;8,00;\r\n"
                                "1;01.03.2026;2;110;1;8,00;\r\n"),
                 lodas.constData());
        const QList<QByteArray> summary = ReadAll(Summary()).split('\n');
        QCOMPARE(summary.size(), 4);  // heading, Anna, Bernd, nothing after the last CR LF
        QVERIFY(
            summary[1].startsWith("0001;Anna B\xE4"
                                  "cker;8:00;8,00;"));
        // Bernd's account: 21 working days from 2 March at 8 h, 8 h of them vacation.
        QVERIFY2(summary[2].startsWith("0002;Bernd;0:00;0,00;8:00;8,00;"), summary[2].constData());
        QVERIFY(summary[2].contains(";-168:00;-168,00;"));
        // Clara and Dora add no files, and velmora.ini is the settings file written by Start.
        QCOMPARE(Files(), QStringList({"0001_032026.csv", "0002_032026.abw", "LODAS_032026.txt",
                                       "Lohn_032026.csv", "velmora.ini"}));
    }

    // "Abbrechen" in the progress dialog: no file, and the message says so.
    void aCancelledRunWritesNothing() {
        Start(kLohn + kStaff);
        WriteMonth();
        // The zero timer is queued before Run, so it fires only once the run's progress dialog
        // processes events.
        QTimer::singleShot(0, this, [this] {
            if (auto* progress =
                    main->findChild<QProgressDialog*>(QStringLiteral("PayrollProgressDialog"))) {
                progress->cancel();
            }
        });
        Run();
        QCOMPARE(dialogs->messages,
                 QStringList(QStringLiteral("Die Lohnübergabe für März 2026 wurde abgebrochen. Es "
                                            "wurde keine Datei geschrieben.")));
        // A cancelled run leaves neither the LODAS file nor the summary.
        QCOMPARE(Files(), QStringList({"0001_032026.csv", "0002_032026.abw", "velmora.ini"}));
    }

    // Without the payroll office's numbers nothing runs, and the message says
    // what is missing and where to give it.
    void settingsThatCannotGiveAFile_data() {
        QTest::addColumn<QByteArray>("lohn");
        QTest::addColumn<QString>("message");
        // Each row gives the section to use and a substring the single message must contain.
        QTest::newRow("no section") << QByteArray() << "fehlen die Angaben des Lohnbüros";
        QTest::newRow("no client") << QByteArray("[Lohn]\r\nBeraterNr=1234567\r\nArbeit=100\r\n")
                                   << "Die Mandantennummer fehlt.";
        QTest::newRow("no wage type")
            << QByteArray("[Lohn]\r\nBeraterNr=1234567\r\nMandantenNr=1\r\n")
            << "Keiner Stundenart ist eine Lohnart zugeordnet.";
    }
    void settingsThatCannotGiveAFile() {
        QFETCH(QByteArray, lohn);
        QFETCH(QString, message);
        Start(lohn + kStaff);
        WriteMonth();
        Run();
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages.first().contains(message),
                 qPrintable(dialogs->messages.first()));
        // Every such message points to the settings item "Lohnübergabe einrichten".
        QVERIFY(dialogs->messages.first().contains(QStringLiteral("Lohnübergabe einrichten")));
        QVERIFY(!QFile::exists(Lodas()));
        QVERIFY(!QFile::exists(Summary()));
    }

    // Files of an earlier run are replaced only when the user says so.
    void asksBeforeReplacingAnEarlierHandOver() {
        Start(kLohn + kStaff);
        WriteMonth();
        WriteAll(Lodas(), "von Hand");
        // The scripted dialogs answer the replace question with "no" first.
        dialogs->answers = {false};
        Run();
        // The question is asked with "No" as its default answer.
        QCOMPARE(dialogs->presets.back(), DefaultAnswer::No);
        // Declining ends the run silently and keeps the earlier file as it was.
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(ReadAll(Lodas()), QByteArray("von Hand"));
        dialogs->answers = {true};
        Run();
        // Agreeing replaces the file with a new one starting with its [Allgemein] section.
        QVERIFY(ReadAll(Lodas()).startsWith("[Allgemein]\r\n"));
    }

    // The dialog writes what was changed, removes a key emptied, and refuses
    // a number payroll cannot take.
    void settingsDialogWritesWhatWasChanged() {
        // Nacht is set so that clearing it can be checked, and x=y is an unknown key that must
        // survive.
        Start(kStaff + "[Lohn]\r\nBeraterNr=1234567\r\nNacht=300\r\nx=y\r\n");
        kolvaro::Settings ini(IniPath().toStdString());
        PayrollDialog dialog(ini, ini.Read(), main.get());
        dialog.show();
        QCOMPARE(dialog.edBeraterNr->text(), QStringLiteral("1234567"));
        auto* night = dialog.findChild<QLineEdit*>(QStringLiteral("edLohnartNacht"));
        auto* work = dialog.findChild<QLineEdit*>(QStringLiteral("edLohnartArbeit"));
        QVERIFY(night != nullptr && work != nullptr);
        QTest::keyClicks(dialog.edMandantenNr, QStringLiteral("0"));
        QTest::mouseClick(dialog.btnSpeichern, Qt::LeftButton);
        // "0" is refused with one error and the dialog stays open.
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY(dialogs->errors.first().startsWith(
            QStringLiteral("'0' ist keine gültige Mandantennummer: bitte eine Zahl von 1 bis "
                           "99999 eingeben.")));
        QVERIFY(dialog.isVisible());

        dialog.edMandantenNr->setText(QStringLiteral("4711"));
        night->clear();
        QTest::keyClicks(work, QStringLiteral("100"));
        QTest::mouseClick(dialog.btnSpeichern, Qt::LeftButton);
        // Still one error, so the second save raised none and closed the dialog.
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY(!dialog.isVisible());
        // Nacht is gone, x=y keeps its place, new keys are appended after the existing ones, and
        // the staff sections are unchanged.
        QCOMPARE(
            ReadAll(IniPath()),
            kStaff + "[Lohn]\r\nBeraterNr=1234567\r\nx=y\r\nMandantenNr=4711\r\nArbeit=100\r\n");
    }
};

KOLVARO_UI_TEST_MAIN(PayrollTest)
#include "test_payroll.moc"
