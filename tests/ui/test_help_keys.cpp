// The keys every window of the booking program shares: F1 opens the help,
// which names every right-click menu and Alt key of the window in the mode it
// is in; Enter presses the button that has the focus.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include "employeelistbox.h"
#include "helpdialog.h"
#include "kolvaro_test_main.h"
#include "maskededit.h"
#include "tkalender.h"
#include "tmain.h"
#include "window_fixture.h"

namespace {

const QByteArray kEmployee =
    window_test::Section("0007", "Anna Berg", "1111100",
                         {"07:30", "08:00", "12:00", "12:15", "12:30", "12:45", "16:00", "16:30"});
const QByteArray kGeneration = "[Global]\r\nAutoBuchung=1\r\n";

QString WithoutAmpersand(QString text) {
    return text.remove(u'&');
}

// The texts of a menu's entries and of its submenus' entries; a choice among
// values (a state) is named by its menu, not one by one.
void EntryTexts(const QMenu* menu, QStringList& texts) {
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || action->isCheckable()) {
            continue;
        }
        texts << WithoutAmpersand(action->text());
        if (action->menu() != nullptr) {
            EntryTexts(action->menu(), texts);
        }
    }
}

}  // namespace

class HelpKeysTest : public WindowTest {
    Q_OBJECT

  public:
    HelpKeysTest() : WindowTest(kolvaro::FixedReading(2008, 3, 15, 9, 30)) {}

  private:
    // Presses F1 where the focus is; the help window that came, or null.
    static HelpDialog* PressF1(QWidget* window) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window, Qt::Key_F1);
        const QList<HelpDialog*> helps = window->findChildren<HelpDialog*>();
        return helps.size() == 1 ? helps.front() : nullptr;
    }

    // Which buttons of the editor can be pressed, "1" or "0" each: neuer
    // Mitarbeiter, Speichern, Löschen, Abbrechen.
    QString ButtonState() const {
        QString state;
        for (const QPushButton* button :
             {main->btnNeu, main->btnSpeichern, main->btnLoeschen, main->btnAbbrechen}) {
            state += button->isEnabled() ? u'1' : u'0';
        }
        return state;
    }

  private slots:
    void f1OpensTheHelpOfTheModeAndEscapeClosesIt_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("mode");
        QTest::newRow("journal") << kEmployee << QStringLiteral("Journalbetrieb");
        QTest::newRow("generation")
            << kGeneration + kEmployee << QStringLiteral("Erzeugungsbetrieb");
    }
    void f1OpensTheHelpOfTheModeAndEscapeClosesIt() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, mode);
        Start(ini);
        main->lstMitarbeiter->setFocus(Qt::OtherFocusReason);
        QPointer<HelpDialog> help = PressF1(main.get());
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("Hilfe"));
        const QString text = help->txtHilfe->toPlainText();
        // The mode in use comes first and is marked; the folder is this one.
        QVERIFY2(text.indexOf(mode) >= 0 &&
                     text.indexOf(mode) < text.indexOf(QStringLiteral("(eingestellt)")),
                 qPrintable(text));
        QVERIFY(text.contains(programDir));
        // F1 again brings the same window forward rather than a second one.
        QApplication::setActiveWindow(main.get());
        QTest::keyClick(main->lstMitarbeiter, Qt::Key_F1);
        QCOMPARE(main->findChildren<HelpDialog*>().size(), 1);

        QTest::keyClick(help->txtHilfe, Qt::Key_Escape);
        QTRY_VERIFY(help == nullptr);
        QVERIFY(main->isVisible());
    }

    // Every right-click menu the window offers in its mode and every Alt key
    // of a button shown is in the help, so that a function is never only
    // where nobody looks.
    void helpNamesEveryMenuAndAltKeyOfTheWindow_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("menus");
        QTest::newRow("journal") << kEmployee
                                 << QStringList{"PopupMonat", "PopupMenu2", "PopupFeiertage",
                                                "PopupAbwesenheit", "PopupMitarbeiter"};
        QTest::newRow("generation")
            << kGeneration + kEmployee
            << QStringList{"PopupMenu1", "PopupFeiertage", "PopupMitarbeiter"};
    }
    void helpNamesEveryMenuAndAltKeyOfTheWindow() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, menus);
        Start(ini);
        // A menu of the window that no mode lists would go unchecked.
        for (const QMenu* menu : main->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(QStringList({"PopupMonat", "PopupMenu2", "PopupFeiertage", "PopupMenu1",
                                  "PopupAbwesenheit", "PopupMitarbeiter"})
                         .contains(menu->objectName()),
                     qPrintable(menu->objectName() + QStringLiteral(" belongs to no mode here")));
        }
        HelpDialog* help = PressF1(main.get());
        QVERIFY(help != nullptr);
        const QString text = help->txtHilfe->toPlainText();

        QStringList entries;
        for (const QString& name : menus) {
            const auto* menu = main->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
            QVERIFY2(menu != nullptr, qPrintable(name));
            EntryTexts(menu, entries);
        }
        QVERIFY(entries.size() >= 2);
        for (const QString& entry : entries) {
            QVERIFY2(text.contains(QStringLiteral("„") + entry + QStringLiteral("“")),
                     qPrintable(entry));
        }
        int altKeys = 0;
        for (const QPushButton* button : main->findChildren<QPushButton*>()) {
            const QString caption = button->text();
            const qsizetype at = caption.indexOf(u'&');
            // The help's own button is no button of the window.
            if (button->window() != main.get() || !button->isVisible() || at < 0) {
                continue;
            }
            const QString named = QStringLiteral("Alt+") + caption.at(at + 1).toUpper() +
                                  QStringLiteral(" „") + WithoutAmpersand(caption) +
                                  QStringLiteral("“");
            QVERIFY2(text.contains(named), qPrintable(named));
            ++altKeys;
        }
        QCOMPARE(altKeys, 6);  // the editor's four and the period's two
    }

    // Enter presses the button with the focus, the keypad's Enter too; in a
    // field it presses nothing.
    void enterPressesTheFocusedButtonOfTheMainWindow() {
        Start(kGeneration + kEmployee);
        QCOMPARE(ButtonState(), QStringLiteral("1010"));
        main->edName->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(main->edName, Qt::Key_Return);
        QCOMPARE(ButtonState(), QStringLiteral("1010"));

        main->btnNeu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(main->btnNeu, Qt::Key_Return);
        QCOMPARE(ButtonState(), QStringLiteral("0101"));
        QCOMPARE(main->edNummer->text(), QStringLiteral("0001"));

        main->btnAbbrechen->setFocus(Qt::TabFocusReason);
        QTest::keyClick(main->btnAbbrechen, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(ButtonState(), QStringLiteral("1010"));
        QCOMPARE(main->edNummer->text(), QStringLiteral("0007"));

        // Held down, it presses once.
        main->btnNeu->setFocus(Qt::TabFocusReason);
        QTest::keyEvent(QTest::Press, main->btnNeu, Qt::Key_Return);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(main->btnNeu, &repeat);
        QCOMPARE(ButtonState(), QStringLiteral("0101"));
    }

    void enterPressesTheFocusedButtonOfThePicker() {
        TKalender kalender;
        kalender.ShowMonthOf(3, 2008);
        QVERIFY(window_test::Show(kalender));
        kalender.btnMonthForward->setFocus(Qt::TabFocusReason);
        QTest::keyClick(kalender.btnMonthForward, Qt::Key_Return);
        QCOMPARE(kalender.pnJahr->text(), QStringLiteral("April 2008"));
        kalender.btnYearBack->setFocus(Qt::TabFocusReason);
        QTest::keyClick(kalender.btnYearBack, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(kalender.pnJahr->text(), QStringLiteral("April 2007"));
        // The picker stays open: Enter chose no day.
        QVERIFY(kalender.isVisible());
        QCOMPARE(kalender.Day, 0);
    }

    // The picker is modal: the help opens over it and closes without closing it.
    void f1InThePickerOpensTheHelpOverIt() {
        Start(kGeneration + kEmployee);
        bool helped = false;
        bool pickerStayed = false;
        QVERIFY(window_test::AnswerModal<TKalender>(
            [&] { QTest::mouseClick(main->btnVon, Qt::LeftButton); },
            [&](TKalender& kalender) {
                QPointer<HelpDialog> help = PressF1(&kalender);
                helped = help != nullptr && help->isVisible();
                if (help != nullptr) {
                    QTest::keyClick(help->txtHilfe, Qt::Key_Escape);
                    QTRY_VERIFY(help == nullptr);
                }
                pickerStayed = kalender.isVisible();
                kalender.reject();
            }));
        QVERIFY(helped);
        QVERIFY(pickerStayed);
    }
};

KOLVARO_UI_TEST_MAIN(HelpKeysTest)
#include "test_help_keys.moc"
