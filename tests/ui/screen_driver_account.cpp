// Shows the dialogs of the working-time account and of the hand-over with
// sample data and saves a picture of each, and writes a journal page with the
// account's block as a PDF file; not a test.
//   account_screen_driver OUTPUT_FOLDER

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include "account_dialog.h"
#include "bookings/account_files.h"
#include "bookings/month_file.h"
#include "bookings/month_journal.h"
#include "bookings/period.h"
#include "bookings/totals.h"
#include "data/settings.h"
#include "month_end_run.h"
#include "payroll_dialog.h"
#include "payroll_run.h"
#include "scripted_dialogs.h"
#include "year_dialog.h"

namespace {

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}

void Shoot(QWidget& widget, const QString& path) {
    widget.show();
    widget.raise();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    widget.grab().save(path);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    const QString folder = out + QStringLiteral("/data");
    QDir().mkpath(folder);
    WriteAll(folder + QStringLiteral("/velmora.ini"),
             "[Global]\r\nBundesland=BY\r\n[0007]\r\nNummer=0007\r\nName=Sch\xE4"
             "fer\r\nSollMo=8:00\r\nSollDi=8:00\r\nSollMi=8:00\r\nSollDo=8:00\r\nSollFr=6:30\r\n"
             "SollSa=0:00\r\nSollSo=0:00\r\nKontoBeginn=01.01.2026\r\nKontoSaldo=-12:30\r\n"
             "UrlaubJahr=30\r\nUrlaubUebertrag=2,5\r\n"
             "[Lohn]\r\nBeraterNr=1234567\r\nMandantenNr=12345\r\nArbeit=100\r\nUrlaub=110\r\n"
             "Krank=120\r\nDifferenz=200\r\nNacht=300\r\nNacht0bis4=310\r\nSonntag=400\r\n");
    WriteAll(folder + QStringLiteral("/0007_032026.abw"),
             "Tag;Abwesenheit\r\n02.03.2026;Urlaub\r\n03.03.2026;Krank\r\n09.03.2026;halber "
             "Urlaubstag\r\n");
    const kolvaro::Settings ini((folder + QStringLiteral("/velmora.ini")).toStdString());
    const kolvaro::SettingsSnapshot settings = ini.Read();

    AccountDialog account(ini, settings, "0007", "Schäfer");
    Shoot(account, out + QStringLiteral("/account_dialog.png"));
    PayrollDialog payroll(ini, settings);
    Shoot(payroll, out + QStringLiteral("/payroll_dialog.png"));
    const kolvaro::AccountRead read = kolvaro::ReadEmployeeAccount(settings, "0007");
    YearDialog year(folder.toStdString(), "0007        Schäfer", *read.account, "BY", 2026);
    Shoot(year, out + QStringLiteral("/year_dialog.png"));

    kolvaro::JournalInput page;
    page.dateFrom = "01.03.2026";
    page.dateTo = "31.03.2026";
    page.printDate = "01.04.2026";
    page.printTime = "08:00";
    page.headings = {"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"};
    page.lines = kolvaro::EmptyJournalLines(kolvaro::CheckPeriod("01.03.2026", "31.03.2026").days);
    page = kolvaro::MonthJournal(page, "0007        Schäfer", "", "BY");
    page.account = kolvaro::AccountBlockLines(read, folder.toStdString(), "0007", 3, 2026, "BY");
    WriteJournalPdf(out + QStringLiteral("/journal_account.pdf"), page,
                    QStringLiteral("Kolvaro 0007 Schäfer"));
    ScriptedDialogs dialogs;
    dialogs.files = {out + QStringLiteral("/year.pdf")};
    year.btnPDFClick();

    // A sample hand-over: Schäfer's March with a week of work, a night shift
    // into a Sunday and her absences, into LODAS_032026.txt and Lohn_032026.csv.
    const kolvaro::PeriodCheck period = kolvaro::CheckPeriod("01.03.2026", "31.03.2026");
    std::vector<kolvaro::DayIdentity> dates{{"", "Datum"}};
    dates.insert(dates.end(), period.days.begin(), period.days.end());
    std::vector<kolvaro::BookingDay> rows(period.days.size());
    for (int day : {4, 5, 6, 10, 11, 12}) {
        rows[static_cast<std::size_t>(day - 1)].cells = {"07:30", "12:00", "12:30",
                                                         "16:00", "",      ""};
    }
    rows[13].cells = {"21:00", "", "", "05:30", "", ""};  // Saturday into Sunday
    const std::string caption = kolvaro::ComputeTotals(rows);
    rows.insert(rows.begin(), {{"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"}});
    kolvaro::SaveMonthFile(kolvaro::MonthFileName(folder.toStdString(), "0007", "31.03.2026"),
                           kolvaro::ComposeMonthLines("0007        Schäfer", dates, rows, caption));
    const kolvaro::PayrollTally tally =
        RunPayroll(MakePayrollJob(ini.Read(), folder.toStdString(), 3, 2026), {});
    std::printf("%s\n", kolvaro::PayrollMessage(tally).c_str());
    return 0;
}
