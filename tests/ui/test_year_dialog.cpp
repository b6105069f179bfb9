// The year view: the months of the account from the files, the year chosen
// anew, and the page as a PDF file read back.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <QPrinter>

#include "bookings/account_files.h"
#include "bookings/month_file.h"
#include "bookings/month_journal.h"
#include "bookings/period.h"
#include "bookings/totals.h"
#include "journal_printer.h"
#include "kolvaro_test_main.h"
#include "month_end_run.h"
#include "window_fixture.h"
#include "year_dialog.h"

namespace {

// Truncate replaces any earlier contents of the file. A failed open records the failure and
// returns from this helper only, so the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString PdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class YearDialogTest : public WindowTest {
    Q_OBJECT

  public:
    // Fixes the clock at 4 May 2026 10:15, which the PDF prints as "gedruckt 04.05.2026 10:15".
    YearDialogTest() : WindowTest(kolvaro::FixedReading(2026, 5, 4, 10, 15, 0)) {}

  private:
    // The account starts on 1 March 2026 with 480 minutes (8 h) of target on the five middle
    // weekdays and an opening balance of 60 minutes. Its 50 halves give the 25 days of entitlement
    // shown for 2026.
    std::unique_ptr<YearDialog> Open() {
        kolvaro::AccountSettings account;
        account.targetMinutes = {0, 480, 480, 480, 480, 480, 0};
        account.startDay = 1;
        account.startMonth = 3;
        account.startYear = 2026;
        account.balanceIn = 60;
        account.vacationPerYearHalves = 60;
        account.vacationInHalves = 50;  // what is left for the start's year
        // Vacation on Monday 2 March, sick on Tuesday 3 March; an absence
        // file of April that cannot be read.
        WriteAll(Path(QStringLiteral("0007_032026.abw")),
                 "Tag;Abwesenheit\r\n02.03.2026;Urlaub\r\n03.03.2026;Krank\r\n");
        QDir(dir->path()).mkdir(QStringLiteral("0007_042026.abw"));
        auto dialog = std::make_unique<YearDialog>(dir->path().toStdString(), "0007        Meier",
                                                   account, std::string(), 2026);
        dialog->show();
        return dialog;
    }

  private slots:
    // There are twelve month rows plus the year row "Jahr", so 13 in all. January lies before the
    // account's start, so its cells stay empty.
    void showsOneLinePerMonth() {
        const auto dialog = Open();
        QTableWidget* table = dialog->tblJahr;
        const auto cell = [table](int row, int column) { return table->item(row, column)->text(); };
        QCOMPARE(table->rowCount(), 13);
        QCOMPARE(cell(0, 0), QStringLiteral("Januar"));
        QCOMPARE(cell(0, 1), QString());  // before the account
        // March: 22 working days of 8 h, 16 h of them credited, nothing worked.
        QCOMPARE(cell(2, 1), QStringLiteral("176:00"));
        QCOMPARE(cell(2, 2), QStringLiteral("16:00"));
        QCOMPARE(cell(2, 3), QStringLiteral("-160:00"));
        QCOMPARE(cell(2, 4), QStringLiteral("-159:00"));
        QCOMPARE(cell(2, 5), QStringLiteral("1"));
        QCOMPARE(cell(2, 6), QStringLiteral("1"));
        QCOMPARE(cell(12, 0), QStringLiteral("Jahr"));
        QVERIFY(dialog->lblUrlaub->text().startsWith(
            QStringLiteral("Urlaub 2026: Anspruch 25  genommen 1  Rest 24")));
        QVERIFY2(dialog->lblUrlaub->text().contains(QStringLiteral("0007_042026.abw")),
                 qPrintable(dialog->lblUrlaub->text()));

        // Changing the year rebuilds the table. 2025 lies wholly before the account, so the March
        // and year balance cells are empty.
        dialog->spnJahr->setValue(2025);
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(cell(12, 4), QString());
    }

    void savesThePageAsPdf() {
        const auto dialog = Open();
        const QString pdf = Path(QStringLiteral("jahr.pdf"));
        // Supplies the path the save dialog answers with. saves then records the suggested name,
        // built from the entry number and year.
        dialogs->files = {pdf};
        QTest::mouseClick(dialog->btnPDF, Qt::LeftButton);
        QVERIFY(dialogs->errors.isEmpty());
        QCOMPARE(dialogs->saves.size(), 1);
        QVERIFY(dialogs->saves.first().endsWith(QStringLiteral("/0007_2026.pdf")));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("ARBEITSZEITKONTO")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Jahr 2026")));
        QVERIFY(text.contains(QStringLiteral("gedruckt 04.05.2026 10:15")));
        // The " +" separators absorb the varying padding that -layout puts between columns.
        QVERIFY(QRegularExpression(QStringLiteral("März +176:00 +16:00 +-160:00 +-159:00 +1 +1"))
                    .match(text)
                    .hasMatch());
        QVERIFY(text.contains(QStringLiteral("Urlaub 2026: Anspruch 25")));
    }

    // "alle Mitarbeiter ...": the page of an employee with an account has its
    // block, the page of one without has none.
    void monthEndPagesCarryTheAccount() {
        // Writes a March month file for two entries. Row 3 is 4 March, with 08:00–12:00 and
        // 12:30–16:30, so 8 h are worked. The caption is computed before the heading row is
        // inserted, so the totals cover only day rows. The leading {"", "Datum"} date pairs with
        // that heading row.
        const auto dialog = Open();
        const kolvaro::PeriodCheck period = kolvaro::CheckPeriod("01.03.2026", "31.03.2026");
        std::vector<kolvaro::DayIdentity> dates{{"", "Datum"}};
        dates.insert(dates.end(), period.days.begin(), period.days.end());
        std::vector<kolvaro::BookingDay> rows(period.days.size());
        rows[3].cells = {"08:00", "12:00", "12:30", "16:30", "", ""};
        const std::string caption = kolvaro::ComputeTotals(rows);
        rows.insert(rows.begin(), {{"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"}});
        for (const char* entry : {"0007        Meier", "0008        Schulz"}) {
            kolvaro::SaveMonthFile(
                kolvaro::MonthFileName(dir->path().toStdString(), kolvaro::NumberOfEntry(entry),
                                       "31.03.2026"),
                kolvaro::ComposeMonthLines(entry, dates, rows, caption));
        }
        // Only 0007 gets targets and an account start. 0008 has neither, so its page must lack the
        // account block.
        WriteAll(Path(QStringLiteral("velmora.ini")),
                 "[0007]\r\nNummer=0007\r\nName=Meier\r\nSollMo=8:00\r\nSollDi=8:00\r\n"
                 "SollMi=8:00\r\nSollDo=8:00\r\nSollFr=8:00\r\nKontoBeginn=01.03.2026\r\n"
                 "[0008]\r\nNummer=0008\r\nName=Schulz\r\n");
        MonthEndJob job;
        job.programDirectory = dir->path().toStdString();
        job.endDate = "31.03.2026";
        job.entries = {"0007        Meier", "0008        Schulz"};
        job.frame.dateFrom = "01.03.2026";
        job.frame.dateTo = "31.03.2026";
        job.frame.headings = {"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"};
        job.frame.lines = kolvaro::EmptyJournalLines(period.days);
        job.accounts =
            kolvaro::SettingsSnapshot::Read(Path(QStringLiteral("velmora.ini")).toStdString())
                .ReadValuesOfSections(kolvaro::kAccountKeys);
        QPrinter printer(QPrinter::HighResolution);
        SetUpJournalPrinter(printer);
        const QString pdf = Path(QStringLiteral("alle.pdf"));
        // The run produces one page per entry.
        QCOMPARE(RunMonthEndToPdf(job, printer, pdf, {}).pages, 2);
        const QStringList pages = PdfText(pdf).split(u'\f');
        QVERIFY(pages.size() >= 2);
        // 22 working days of 8 h; 8 h worked, 16 h credited for vacation and sickness.
        QVERIFY2(pages[0].contains(QStringLiteral("Arbeitszeitkonto")), qPrintable(pages[0]));
        // Ist is 8 h worked plus 16 h credited, which is 24:00. 24:00 − 176:00 = −152:00. The ini
        // gives no opening balance, so the previous balance is 0:00 and the new balance equals the
        // difference.
        QVERIFY(QRegularExpression(QStringLiteral("Soll 176:00 +Ist 24:00 +Differenz -152:00 +"
                                                  "Saldo Vormonat 0:00 +Saldo neu -152:00"))
                    .match(pages[0])
                    .hasMatch());
        QVERIFY(pages[0].contains(QStringLiteral("Krankheitstage 1")));
        // Without account keys, Schulz's page must lack both the heading and the Soll line.
        QVERIFY(!pages[1].contains(QStringLiteral("Arbeitszeitkonto")));
        QVERIFY(!pages[1].contains(QStringLiteral("Soll ")));
    }
};

KOLVARO_UI_TEST_MAIN(YearDialogTest)
#include "test_year_dialog.moc"
