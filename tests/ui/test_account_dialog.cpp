// "Arbeitszeitkonto ...": what the fields show of the stored keys, and that a
// save writes exactly the keys the user changed, refuses what is no value and
// asks before anything typed or stored is dropped.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "account_dialog.h"
#include "data/failure.h"
#include "kolvaro_test_main.h"
#include "maskededit.h"
#include "window_fixture.h"

namespace {

const QByteArray kEmployee = "[0007]\r\nNummer=0007\r\nName=Meier\r\nMo=1\r\n";
const QByteArray kAccount =
    "SollMo=8:00\r\nSollDi=8:00\r\nSollMi=8:00\r\nSollDo=8:00\r\nSollFr=6:30\r\nSollSa=0:00\r\n"
    "SollSo=0:00\r\nKontoBeginn=01.01.2026\r\nKontoSaldo=-12:30\r\nUrlaubJahr=30\r\n"
    "UrlaubUebertrag=2,5\r\n";
const QByteArray kOther = "[0008]\r\nNummer=0008\r\nName=Schulz\r\n";

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Types into a masked field as the user does: from its first position.
void Type(MaskedEdit* field, const QString& keys) {
    field->setFocus();
    field->setText(QString());
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, keys);
}

}  // namespace

class AccountDialogTest : public WindowTest {
    Q_OBJECT

  public:
    AccountDialogTest() : WindowTest(kolvaro::FixedReading(2026, 3, 15, 9, 0, 0)) {}

  private:
    std::unique_ptr<kolvaro::Settings> ini;
    std::unique_ptr<AccountDialog> dialog;

    void Open(const QByteArray& bytes) {
        WriteAll(IniPath(), bytes);
        ini = std::make_unique<kolvaro::Settings>(IniPath().toStdString());
        dialog = std::make_unique<AccountDialog>(*ini, ini->Read(), "0007", "Meier");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

  private slots:
    void init() {
        WindowTest::init();
        programDir = dir->path();
    }
    void cleanup() {
        dialog.reset();
        WindowTest::cleanup();
    }

    void showsTheStoredKeysInTheirFields() {
        Open(kEmployee + kAccount + kOther);
        QVERIFY(dialog->chkKonto->isChecked());
        QCOMPARE(dialog->edSoll[0]->text(), QStringLiteral(" 8:00"));
        QCOMPARE(dialog->edSoll[4]->text(), QStringLiteral(" 6:30"));
        QCOMPARE(dialog->edKontoBeginn->text(), QStringLiteral("01.01.2026"));
        QCOMPARE(dialog->edKontoSaldo->text(), QStringLiteral("-  12:30"));
        QCOMPARE(dialog->edUrlaubJahr->text(), QStringLiteral(" 30, "));
        QCOMPARE(dialog->edUrlaubUebertrag->text(), QStringLiteral("  2,5"));
        QVERIFY(!dialog->lblHinweis->isVisible());
        QVERIFY(!dialog->Changed());
    }

    // Only the key typed over is written, into the file as it is at the save:
    // what another program changed meanwhile stays.
    void writesOnlyTheChangedKeys() {
        Open(kEmployee + kAccount + kOther);
        Type(dialog->edSoll[2], QStringLiteral("0600"));
        Type(dialog->edUrlaubUebertrag, QStringLiteral("4"));
        QByteArray meanwhile = kEmployee + kAccount + kOther;
        meanwhile.replace("SollMo=8:00", "SollMo=7:00");
        WriteAll(IniPath(), meanwhile);

        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QByteArray expected = meanwhile;
        expected.replace("SollMi=8:00", "SollMi=6:00");
        expected.replace("UrlaubUebertrag=2,5", "UrlaubUebertrag=4");
        QCOMPARE(ReadAll(IniPath()), expected);
        QVERIFY(!dialog->isVisible());
        QVERIFY(dialogs->errors.isEmpty());
    }

    void savingNothingChangedWritesNothing() {
        Open(kEmployee + kAccount);
        QFile::remove(IniPath());
        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QVERIFY(!QFile::exists(IniPath()));
        QVERIFY(!dialog->Written());
    }

    // Each kind of field refuses what is no value of its kind, names it, and
    // keeps the dialog open with the text typed; nothing is written.
    void refusesBadInput_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message");
        QTest::newRow("target over a day") << "edSollMo"
                                           << "2500"
                                           << "'25:00' ist keine gültige Sollzeit für Montag";
        QTest::newRow("minutes over 59") << "edSollSa"
                                         << "0875"
                                         << "'08:75' ist keine gültige Sollzeit für Samstag";
        QTest::newRow("no such date") << "edKontoBeginn"
                                      << "31022026"
                                      << "'31.02.2026' ist kein gültiges Datum";
        QTest::newRow("incomplete date") << "edKontoBeginn"
                                         << "0103"
                                         << "'01.03.' ist kein gültiges Datum";
        QTest::newRow("minutes of balance over 59") << "edKontoSaldo"
                                                    << "-12:75"
                                                    << "'-12:75' ist kein gültiger Saldo";
        QTest::newRow("a fifth of a day") << "edUrlaubJahr"
                                          << "10,2"
                                          << "'10,2' ist keine gültige Zahl von Tagen";
    }
    void refusesBadInput() {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, message);
        const QByteArray bytes = kEmployee + kAccount;
        Open(bytes);
        auto* edit = dialog->findChild<MaskedEdit*>(field);
        QVERIFY(edit != nullptr);
        Type(edit, keys);
        const QString typed = edit->text();
        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY2(dialogs->errors.first().contains(message), qPrintable(dialogs->errors.first()));
        QVERIFY(dialog->isVisible());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(ReadAll(IniPath()), bytes);
    }

    // Without a start date there is no account; turning it on proposes a
    // week, asks for the start and then writes every key.
    void switchesTheAccountOn() {
        Open(kEmployee + kOther);
        QVERIFY(!dialog->chkKonto->isChecked());
        QVERIFY(!dialog->edSoll[0]->isEnabled());
        dialog->chkKonto->click();
        QCOMPARE(dialog->edSoll[0]->text(), QStringLiteral(" 8:00"));
        QCOMPARE(dialog->edSoll[6]->text(), QStringLiteral(" 0:00"));
        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY(
            dialogs->errors.first().contains(QStringLiteral("Bitte den Tag, ab dem das Konto")));
        QCOMPARE(ReadAll(IniPath()), kEmployee + kOther);

        Type(dialog->edKontoBeginn, QStringLiteral("01032026"));
        Type(dialog->edUrlaubJahr, QStringLiteral("27,5"));
        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QCOMPARE(dialogs->errors.size(), 1);
        QCOMPARE(ReadAll(IniPath()),
                 kEmployee +
                     "SollMo=8:00\r\nSollDi=8:00\r\nSollMi=8:00\r\nSollDo=8:00\r\nSollFr=8:00\r\n"
                     "SollSa=0:00\r\nSollSo=0:00\r\nKontoBeginn=01.03.2026\r\nKontoSaldo=0:00\r\n"
                     "UrlaubJahr=27,5\r\nUrlaubUebertrag=0\r\n" +
                     kOther);
    }

    // Turning it off removes the account's keys and nothing else, after a
    // question whose default is No.
    void switchesTheAccountOff() {
        Open(kEmployee + kAccount + kOther);
        dialog->chkKonto->click();
        dialogs->answers = {false};
        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QCOMPARE(dialogs->presets.back(), DefaultAnswer::No);
        QVERIFY(dialog->isVisible());
        QCOMPARE(ReadAll(IniPath()), kEmployee + kAccount + kOther);
        dialogs->answers = {true};
        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QCOMPARE(ReadAll(IniPath()), kEmployee + kOther);
    }

    // A stored value the field cannot show is said, and kept while untouched.
    void keepsAStoredValueItCannotShow() {
        QByteArray bytes = kEmployee + kAccount;
        bytes.replace("SollFr=6:30", "SollFr=halb");
        Open(bytes);
        QVERIFY(dialog->lblHinweis->isVisible());
        QVERIFY(dialog->lblHinweis->text().contains(QStringLiteral("SollFr=halb")));
        QCOMPARE(dialog->edSoll[4]->text(), QStringLiteral("  :  "));
        Type(dialog->edSoll[0], QStringLiteral("0730"));
        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QVERIFY(dialogs->errors.isEmpty());
        QByteArray expected = bytes;
        expected.replace("SollMo=8:00", "SollMo=7:30");
        QCOMPARE(ReadAll(IniPath()), expected);
    }

    // Closing with changes asks; No keeps the dialog and what was typed.
    void cancellingAsksBeforeDroppingInput() {
        Open(kEmployee + kAccount);
        Type(dialog->edSoll[1], QStringLiteral("0400"));
        dialogs->answers = {false};
        QTest::mouseClick(dialog->btnAbbrechen, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->edSoll[1]->text(), QStringLiteral("04:00"));
        dialogs->answers = {true};
        QTest::mouseClick(dialog->btnAbbrechen, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(ReadAll(IniPath()), kEmployee + kAccount);
    }

    // Another program deleted the employee meanwhile: no stray section is made.
    void refusesAnEmployeeDeletedMeanwhile() {
        Open(kEmployee + kAccount + kOther);
        Type(dialog->edSoll[0], QStringLiteral("0700"));
        WriteAll(IniPath(), kOther);
        QTest::mouseClick(dialog->btnSpeichern, Qt::LeftButton);
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY(dialogs->errors.first().contains(QStringLiteral("nicht mehr gespeichert")));
        QCOMPARE(ReadAll(IniPath()), kOther);
        QVERIFY(dialog->isVisible());
    }
};

KOLVARO_UI_TEST_MAIN(AccountDialogTest)
#include "test_account_dialog.moc"
