// Public holidays and the working-time limits in the windows: the state
// chosen with a right-click on the date grid, holiday lines red with their
// names, marked "Tag" cells, no bookings drawn on holidays, the remarks on the
// printed journal; and files that keep their bytes whatever the state.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "data/clock.h"
#include "employeelistbox.h"
#include "kolvaro_test_main.h"
#include "maskededit.h"
#include "scripted_dialogs.h"
#include "tmain.h"
#include "window_fixture.h"

namespace {

QByteArray Employee() {
    return "[0007]\r\nNummer=0007\r\nName=Anna Berg\r\nMo=1\r\nDi=1\r\nMi=1\r\nDo=1\r\nFr=1\r\n"
           "Sa=0\r\nSo=0\r\nBeginnVon=07:00\r\nBeginnBis=07:30\r\nPauseBeginnVon=12:00\r\n"
           "PauseBeginnBis=12:15\r\nPauseEndeVon=12:30\r\nPauseEndeBis=12:45\r\n"
           "EndeVon=16:00\r\nEndeBis=16:30\r\n";
}

using window_test::Read;

// How many pixels of the image inside `rect` are near the colour.
int PixelsLike(const QImage& image, const QRect& rect, const QColor& colour) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

class HolidaysTest : public WindowTest {
    Q_OBJECT

  public:
    HolidaysTest() : WindowTest(kolvaro::FixedReading(2024, 12, 10, 9, 30)) {}

  private:
    void Start(const QByteArray& ini) {
        QVERIFY(QDir().mkpath(Path(QStringLiteral("export"))));
        WindowTest::Start(ini);
    }

    // The row of the date grid that shows the date.
    int RowOf(const QString& date) const {
        for (int row = 1; row < main->GridDatum->rowCount(); ++row) {
            if (TMain::CellText(main->GridDatum, row, 1) == date) {
                return row;
            }
        }
        return -1;
    }

    // Writes the four times of a day into the grid, as a loaded month file
    // would; Recompute then runs the totals (Delete on an empty cell).
    // Types the day's times into the grid as a user does, each one stored.
    void Book(const QString& date, const QStringList& times) {
        const int row = RowOf(date);
        QVERIFY(row > 0);
        for (int column = 0; column < 4; ++column) {
            if (times[column].isEmpty()) {
                continue;
            }
            main->Grid->setFocus(Qt::OtherFocusReason);
            main->Grid->setCurrentCell(row, column);
            const QString digits = QString(times[column]).remove(u':');
            for (const QChar key : digits) {
                QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus != nullptr);
                QTest::keyClick(focus, key.toLatin1());
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(main->Grid->item(row, column)->text(), times[column]);
        }
    }

    void Recompute(const QString& emptyDay) {
        main->Grid->setFocus();
        main->Grid->setCurrentCell(RowOf(emptyDay), 0);
        QTest::keyClick(main->Grid, Qt::Key_Delete);
    }

    QStringList Holidays() const {
        QStringList found;
        for (int row = 1; row < main->GridDatum->rowCount(); ++row) {
            const QTableWidgetItem* item = main->GridDatum->item(row, 1);
            if (item != nullptr && item->data(TMain::HolidayRole).toBool()) {
                found << item->text() + u' ' + item->toolTip();
            }
        }
        return found;
    }

    int Mark(const QString& date) const {
        const QTableWidgetItem* item = main->Grid->item(RowOf(date), 4);
        return item != nullptr ? item->data(TMain::LimitMarkRole).toInt() : TMain::NoMark;
    }

    QString Tooltip(const QString& date) const {
        const QTableWidgetItem* item = main->Grid->item(RowOf(date), 4);
        return item != nullptr ? item->toolTip() : QString();
    }

    // Right-clicks the date grid through the window, so that the context
    // menu event comes as the platform makes it from the click.
    void RightClickDates() {
        const QRect cell = main->GridDatum->visualItemRect(main->GridDatum->item(3, 1));
        const QPoint at = main->GridDatum->viewport()->mapTo(main.get(), cell.center());
        QTest::mouseClick(main->windowHandle(), Qt::RightButton, {}, at);
    }

    // Right-clicks the date grid and chooses the menu entry.
    void ChooseState(const char* actionName) {
        RightClickDates();
        QVERIFY(main->PopupFeiertage->isVisible());
        auto* action = main->PopupFeiertage->findChild<QAction*>(QString::fromLatin1(actionName));
        QVERIFY(action != nullptr);
        main->PopupFeiertage->hide();
        // Delivered as an event, as a click in the menu is: a failure then
        // reaches the general error report.
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(action);
    }

    QString PrintedText() {
        const QString pdf = Path(QStringLiteral("journal.pdf"));
        QFile::remove(pdf);
        main->JournalPrinter()->setOutputFileName(pdf);
        if (!window_test::AnswerPrintDialog(
                [this] { QTest::mouseClick(main->btnDrucken, Qt::LeftButton); })) {
            return QStringLiteral("(no print dialog came)");
        }
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

  private slots:
    void rightClickOnTheDatesChoosesTheState() {
        Start(Employee());
        QCOMPARE(main->edDatumBis->text(), QStringLiteral("31.12.2024"));
        QCOMPARE(Holidays(), QStringList());

        // The menu offers the sixteen states by name and "keine", none chosen yet.
        RightClickDates();
        QVERIFY(main->PopupFeiertage->isVisible());
        const QList<QAction*> top = main->PopupFeiertage->actions();
        QCOMPARE(top.size(), 1);
        QCOMPARE(top[0]->text(), QStringLiteral("Feiertage"));
        QStringList names;
        QString checked;
        for (QAction* action : top[0]->menu()->actions()) {
            if (!action->isSeparator()) {
                names << action->text();
                if (action->isChecked()) {
                    checked = action->text();
                }
            }
        }
        QCOMPARE(names.size(), 17);
        QCOMPARE(names.first(), QStringLiteral("Baden-Württemberg"));
        QCOMPARE(names[15], QStringLiteral("Thüringen"));
        QCOMPARE(names.last(), QStringLiteral("keine"));
        QCOMPARE(checked, QStringLiteral("keine"));
        main->PopupFeiertage->hide();

        ChooseState("FeiertageBY");
        // A new section goes to the end of the file.
        QCOMPARE(Read(IniPath()), Employee() + "[Global]\r\nBundesland=BY\r\n");
        QCOMPARE(Holidays(), (QStringList{QStringLiteral("25.12.2024 1. Weihnachtstag"),
                                          QStringLiteral("26.12.2024 2. Weihnachtstag")}));
        QCOMPARE(main->GridDatum->item(RowOf(QStringLiteral("25.12.2024")), 0)->toolTip(),
                 QStringLiteral("1. Weihnachtstag"));

        // Drawn red like a weekend: Wednesday 25th is, Tuesday 24th is not.
        const QImage image = main->GridDatum->grab().toImage();
        const QColor red(255, 0, 0);
        const auto rowRect = [&](const QString& date) {
            return main->GridDatum->visualItemRect(main->GridDatum->item(RowOf(date), 1))
                .translated(main->GridDatum->viewport()->pos());
        };
        QVERIFY(PixelsLike(image, rowRect(QStringLiteral("25.12.2024")), red) > 10);
        QCOMPARE(PixelsLike(image, rowRect(QStringLiteral("24.12.2024")), red), 0);

        // The menu shows the state the file names now, even one edited by hand.
        QVERIFY(window_test::Write(IniPath(), "[Global]\r\nBundesland=sn\r\n" + Employee()));
        RightClickDates();
        QVERIFY(main->findChild<QAction*>(QStringLiteral("FeiertageSN"))->isChecked());
        main->PopupFeiertage->hide();

        ChooseState("FeiertageKeine");
        QVERIFY(Read(IniPath()).startsWith("[Global]\r\nBundesland=\r\n[0007]\r\n"));
        QCOMPARE(Holidays(), QStringList());
        QVERIFY(dialogs->errors.isEmpty());
    }

    void aSettingsFileThatCannotBeWrittenIsReported() {
        Start(Employee());
        // A read-only file is not replaced.
        QVERIFY(QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::ReadUser));
        ChooseState("FeiertageHE");
        QCOMPARE(Read(IniPath()), Employee());
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY2(dialogs->errors[0].contains(QStringLiteral("velmora.ini")),
                 qPrintable(dialogs->errors[0]));
        QCOMPARE(Holidays(), QStringList());
    }

    void limitsAreMarkedAndTheMonthFileKeepsItsBytes() {
        Start(Employee());
        const QString monthFile = Path(QStringLiteral("0007_122024.csv"));
        // Sunday 1st, Monday 2nd with a short break, Tuesday 3rd too early
        // after Monday, Wednesday 25th.
        Book(QStringLiteral("01.12.2024"), {"10:00", "", "", "12:00"});
        Book(QStringLiteral("02.12.2024"), {"07:00", "12:00", "12:15", "21:00"});
        Book(QStringLiteral("03.12.2024"), {"07:00", "12:00", "12:30", "15:00"});
        Book(QStringLiteral("25.12.2024"), {"08:00", "", "", "12:00"});
        Recompute(QStringLiteral("04.12.2024"));
        const QByteArray withoutState = Read(monthFile);
        QVERIFY(!withoutState.isEmpty());

        QCOMPARE(Mark(QStringLiteral("01.12.2024")), int(TMain::NoteMark));
        QCOMPARE(Tooltip(QStringLiteral("01.12.2024")),
                 QStringLiteral("Arbeit am Sonntag (§ 9 ArbZG)"));
        QCOMPARE(Mark(QStringLiteral("02.12.2024")), int(TMain::BreachMark));
        QCOMPARE(Tooltip(QStringLiteral("02.12.2024")),
                 QStringLiteral("13:45 Arbeitszeit: mehr als 10 Stunden (§ 3 ArbZG)\n"
                                "13:45 Arbeitszeit, 15 Minuten Pause: nötig sind 45 Minuten "
                                "(§ 4 ArbZG)\n8:45 Stunden ohne Pause (12:15 bis 21:00): mehr "
                                "als 6 Stunden am Stück (§ 4 ArbZG)"));
        QCOMPARE(Mark(QStringLiteral("03.12.2024")), int(TMain::BreachMark));
        QCOMPARE(Tooltip(QStringLiteral("03.12.2024")),
                 QStringLiteral("10:00 Ruhezeit (Geht 21:00 am Vortag, Kommt 07:00): nötig sind "
                                "11 Stunden (§ 5 ArbZG)"));
        QCOMPARE(Mark(QStringLiteral("04.12.2024")), int(TMain::NoMark));
        QCOMPARE(Tooltip(QStringLiteral("04.12.2024")), QString());
        // Without a state the 25th is a working day like any other.
        QCOMPARE(Mark(QStringLiteral("25.12.2024")), int(TMain::NoMark));

        // The mark is drawn: an orange frame on the 2nd, nothing on the 4th.
        const QImage image = main->Grid->grab().toImage();
        const auto tagRect = [&](const QString& date) {
            return main->Grid->visualItemRect(main->Grid->item(RowOf(date), 4))
                .translated(main->Grid->viewport()->pos());
        };
        const QColor orange(255, 140, 0);
        QVERIFY(PixelsLike(image, tagRect(QStringLiteral("02.12.2024")), orange) > 40);
        QCOMPARE(PixelsLike(image, tagRect(QStringLiteral("04.12.2024")), orange), 0);
        QVERIFY(PixelsLike(image, tagRect(QStringLiteral("01.12.2024")), orange) > 5);

        // A state changes what is shown, not what is stored.
        ChooseState("FeiertageNW");
        QCOMPARE(Read(monthFile), withoutState);
        QCOMPARE(Mark(QStringLiteral("25.12.2024")), int(TMain::NoteMark));
        QCOMPARE(Tooltip(QStringLiteral("25.12.2024")),
                 QStringLiteral("Arbeit am Feiertag 1. Weihnachtstag (§ 9 ArbZG)"));
        Recompute(QStringLiteral("04.12.2024"));
        QCOMPARE(Read(monthFile), withoutState);

        // The same month with the state from the start, loaded from its file.
        main.reset();
        Start("[Global]\r\nBundesland=NW\r\n" + Employee());
        QCOMPARE(Mark(QStringLiteral("02.12.2024")), int(TMain::BreachMark));
        QCOMPARE(Mark(QStringLiteral("25.12.2024")), int(TMain::NoteMark));
        Recompute(QStringLiteral("04.12.2024"));
        QCOMPARE(Read(monthFile), withoutState);
        QVERIFY(dialogs->errors.isEmpty());
    }

    // The marks belong to the month shown: choosing another employee shows
    // that one's, not the last one's.
    void marksFollowTheEmployeeChosen() {
        const QByteArray second = QByteArray(Employee())
                                      .replace("[0007]", "[0008]")
                                      .replace("Nummer=0007", "Nummer=0008")
                                      .replace("Anna Berg", "Bernd Carl");
        Start(Employee() + second);
        Book(QStringLiteral("02.12.2024"), {"07:00", "", "", "19:00"});
        QCOMPARE(Mark(QStringLiteral("02.12.2024")), int(TMain::BreachMark));
        window_test::ClickEntry(*main, 1);
        QCOMPARE(main->edNummer->text(), QStringLiteral("0008"));
        QCOMPARE(Mark(QStringLiteral("02.12.2024")), int(TMain::NoMark));
        Book(QStringLiteral("03.12.2024"), {"06:00", "", "", "18:00"});
        window_test::ClickEntry(*main, 0);
        QCOMPARE(Mark(QStringLiteral("02.12.2024")), int(TMain::BreachMark));
        QCOMPARE(Mark(QStringLiteral("03.12.2024")), int(TMain::NoMark));
    }

    void journalRemarks() {
        Start("[Global]\r\nBundesland=BY\r\n" + Employee());
        Book(QStringLiteral("02.12.2024"), {"07:00", "12:00", "12:15", "17:00"});
        Book(QStringLiteral("25.12.2024"), {"08:00", "", "", "12:00"});
        Recompute(QStringLiteral("04.12.2024"));

        const QString withState = PrintedText();
        for (const QString& expected : {QStringLiteral("Pause 15 statt 45 Min."),
                                        QStringLiteral("1. Weihnachtstag, Feiertagsarbeit"),
                                        QStringLiteral("2. Weihnachtstag")}) {
            QVERIFY2(withState.contains(expected), qPrintable(expected + u'\n' + withState));
        }
        // The remarks stand on their day's line.
        const QStringList lines = withState.split(u'\n');
        bool onItsLine = false;
        for (const QString& line : lines) {
            onItsLine = onItsLine || (line.contains(QStringLiteral("02.12.2024")) &&
                                      line.contains(QStringLiteral("Pause 15 statt 45")));
        }
        QVERIFY2(onItsLine, qPrintable(withState));

        ChooseState("FeiertageKeine");
        const QString withoutState = PrintedText();
        QVERIFY(withoutState.contains(QStringLiteral("Pause 15 statt 45 Min.")));
        QVERIFY(!withoutState.contains(QStringLiteral("Weihnachtstag")));
        QVERIFY(dialogs->errors.isEmpty());
    }

    // Open and implausible days get a note, the first day's rest is measured
    // from the month before when its file can be read, and the month file
    // keeps its bytes.
    void openDaysAndTheMonthBefore() {
        const QString november = Path(QStringLiteral("0007_112024.csv"));
        const QString monthFile = Path(QStringLiteral("0007_122024.csv"));
        QVERIFY(window_test::Write(november, "Sa;30.11.2024;14:00;18:00;18:30;23:00\r\n"));
        Start(Employee());
        Book(QStringLiteral("01.12.2024"), {"06:00", "", "", "10:00"});
        Book(QStringLiteral("03.12.2024"), {"08:00", "", "", ""});
        Book(QStringLiteral("04.12.2024"), {"", "12:00", "12:30", ""});
        const QByteArray stored = Read(monthFile);

        QCOMPARE(Mark(QStringLiteral("01.12.2024")), int(TMain::BreachMark));
        QCOMPARE(Tooltip(QStringLiteral("01.12.2024")),
                 QStringLiteral("7:00 Ruhezeit (Geht 23:00 am Vortag, Kommt 06:00): nötig sind 11 "
                                "Stunden (§ 5 ArbZG)\nArbeit am Sonntag (§ 9 ArbZG)"));
        QCOMPARE(Mark(QStringLiteral("03.12.2024")), int(TMain::NoteMark));
        QCOMPARE(Tooltip(QStringLiteral("03.12.2024")),
                 QStringLiteral("Buchung unvollständig: Geht fehlt"));
        QCOMPARE(Mark(QStringLiteral("04.12.2024")), int(TMain::NoteMark));
        QCOMPARE(Tooltip(QStringLiteral("04.12.2024")),
                 QStringLiteral("Buchung unplausibel: Pause ohne Kommt und Geht"));

        const QString printed = PrintedText();
        for (const QString& expected :
             {QStringLiteral("Ruhezeit 7:00, Sonntagsarbeit"), QStringLiteral("Geht fehlt"),
              QStringLiteral("unplausibel")}) {
            QVERIFY2(printed.contains(expected), qPrintable(expected + u'\n' + printed));
        }

        // A month before that cannot be read leaves day 1's rest unchecked,
        // without a word: it is no failure of this month.
        QVERIFY(QFile::remove(november));
        QVERIFY(QDir().mkpath(november));
        Recompute(QStringLiteral("05.12.2024"));
        QCOMPARE(Mark(QStringLiteral("01.12.2024")), int(TMain::NoteMark));
        QCOMPARE(Tooltip(QStringLiteral("01.12.2024")),
                 QStringLiteral("Arbeit am Sonntag (§ 9 ArbZG)"));
        QCOMPARE(Read(monthFile), stored);
        QVERIFY(dialogs->errors.isEmpty());
        QVERIFY(dialogs->messages.isEmpty());
    }

    // In generation mode the editor says when the windows let the generation
    // book a day against the law, and saves all the same; the grid marks an
    // open day as in journal mode.
    void generationWindowsAgainstTheLaw() {
        const QByteArray generation = "[Global]\r\nAutoBuchung=1\r\n";
        Start(generation + Employee());
        main->edName->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(main->edName, QStringLiteral("x"));
        QTest::mouseClick(main->btnSpeichern, Qt::LeftButton);
        QVERIFY(Read(IniPath()).contains("Name=Anna Bergx\r\n"));
        QCOMPARE(dialogs->messages,
                 QStringList{QStringLiteral(
                     "Gespeichert. Mit diesen Zeitfenstern kann die Erzeugung Tage buchen, die das "
                     "Arbeitszeitgesetz nicht einhalten, etwa Kommt 07:00, Pause 12:14 bis 12:30, "
                     "Geht 16:29:\n9:13 Arbeitszeit, 16 Minuten Pause: nötig sind 45 Minuten "
                     "(§ 4 ArbZG)")});

        // A break start fixed at 12:00 leaves at least 30 minutes: nothing to say.
        main.reset();
        dialogs->messages.clear();
        QByteArray lawful = Employee();
        lawful.replace("PauseBeginnBis=12:15", "PauseBeginnBis=12:01");
        Start(generation + lawful);
        main->edName->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(main->edName, QStringLiteral("x"));
        QTest::mouseClick(main->btnSpeichern, Qt::LeftButton);
        QVERIFY(Read(IniPath()).contains("Name=Anna Bergx\r\n"));
        QCOMPARE(dialogs->messages, QStringList());

        main->edDatumVon->setText(QStringLiteral("17.03.2008"));
        main->edDatumBis->setText(QStringLiteral("21.03.2008"));
        QTest::mouseClick(main->btnBuchungenErzeugen, Qt::LeftButton);
        const QString day = QStringLiteral("18.03.2008");
        QCOMPARE(Mark(day), int(TMain::NoMark));
        main->Grid->setFocus();
        main->Grid->setCurrentCell(RowOf(day), 3);
        QTest::keyClick(main->Grid, Qt::Key_Delete);
        QCOMPARE(Mark(day), int(TMain::NoteMark));
        QCOMPARE(Tooltip(day), QStringLiteral("Buchung unvollständig: Geht fehlt"));
        QVERIFY(dialogs->errors.isEmpty());
    }

    void noBookingsAreDrawnOnHolidays() {
        kolvaro::SetClock([] { return kolvaro::FixedReading(2008, 3, 20, 10, 15, 30); });
        const QByteArray exportSection =
            "[Export]\r\nPfad=" + Path(QStringLiteral("export")).toUtf8() + "/\r\n";
        const QByteArray generation = "[Global]\r\nAutoBuchung=1\r\n";
        const QString exportFile = Path(QStringLiteral("export/DADuzo.buc"));
        // Monday 17.03.2008 to Friday 28.03.2008: Karfreitag is the 21st,
        // Ostermontag the 24th.
        const auto generate = [&](const QByteArray& ini) {
            main.reset();
            Start(ini + exportSection + Employee());
            main->edDatumVon->setText(QStringLiteral("17.03.2008"));
            main->edDatumBis->setText(QStringLiteral("28.03.2008"));
            QTest::mouseClick(main->btnBuchungenErzeugen, Qt::LeftButton);
            QTest::mouseClick(main->btnExport, Qt::LeftButton);
            return Read(exportFile);
        };

        const QByteArray plain = generate(generation);
        QCOMPARE(plain.size(), 40 * 81 + 2);
        QVERIFY(!TMain::CellText(main->Grid, RowOf(QStringLiteral("21.03.2008")), 0).isEmpty());
        // An empty or unknown state is no state: the same bytes.
        QCOMPARE(generate(generation + "Bundesland=\r\n"), plain);
        QCOMPARE(generate(generation + "Bundesland=Bayern\r\n"), plain);

        const QByteArray bavarian = generate(generation + "Bundesland=by\r\n");
        QCOMPARE(Holidays(), (QStringList{QStringLiteral("21.03.2008 Karfreitag"),
                                          QStringLiteral("24.03.2008 Ostermontag")}));
        for (const char* date : {"21.03.2008", "24.03.2008"}) {
            const int row = RowOf(QString::fromLatin1(date));
            for (int column = 0; column < 4; ++column) {
                QVERIFY(TMain::CellText(main->Grid, row, column).isEmpty());
            }
            QCOMPARE(TMain::CellText(main->Grid, row, 4), QStringLiteral("00:00"));
        }
        QCOMPARE(bavarian.size(), 32 * 81 + 2);
        QVERIFY(!bavarian.contains("210308"));
        QVERIFY(!bavarian.contains("240308"));
        QVERIFY(bavarian.contains("250308"));
        QVERIFY(dialogs->errors.isEmpty());
    }
};

KOLVARO_UI_TEST_MAIN(HolidaysTest)
#include "test_holidays.moc"
