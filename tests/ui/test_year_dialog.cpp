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

#include "bookings/account_files.h"
#include "kolvaro_test_main.h"
#include "window_fixture.h"
#include "year_dialog.h"

namespace {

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
    YearDialogTest() : WindowTest(kolvaro::FixedReading(2026, 5, 4, 10, 15, 0)) {}

  private:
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

        dialog->spnJahr->setValue(2025);
        QCOMPARE(cell(2, 1), QString());
        QCOMPARE(cell(12, 4), QString());
    }

    void savesThePageAsPdf() {
        const auto dialog = Open();
        const QString pdf = Path(QStringLiteral("jahr.pdf"));
        dialogs->files = {pdf};
        QTest::mouseClick(dialog->btnPDF, Qt::LeftButton);
        QVERIFY(dialogs->errors.isEmpty());
        QCOMPARE(dialogs->saves.size(), 1);
        QVERIFY(dialogs->saves.first().endsWith(QStringLiteral("/0007_2026.pdf")));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("ARBEITSZEITKONTO")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Jahr 2026")));
        QVERIFY(text.contains(QStringLiteral("gedruckt 04.05.2026 10:15")));
        QVERIFY(QRegularExpression(QStringLiteral("März +176:00 +16:00 +-160:00 +-159:00 +1 +1"))
                    .match(text)
                    .hasMatch());
        QVERIFY(text.contains(QStringLiteral("Urlaub 2026: Anspruch 25")));
    }
};

KOLVARO_UI_TEST_MAIN(YearDialogTest)
#include "test_year_dialog.moc"
