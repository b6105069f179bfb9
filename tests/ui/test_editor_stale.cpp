// The employee editor against a folder that changes under it and against
// changes the user has not saved yet: what is written is only what the user
// changed, and nothing typed is dropped without a question. The settings
// file and the employees' files are compared byte for byte.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "employeelistbox.h"
#include "kolvaro_test_main.h"
#include "maskededit.h"
#include "scripted_dialogs.h"
#include "tmain.h"
#include "window_fixture.h"

namespace {

const QByteArray kGeneration = "[Global]\r\nAutoBuchung=1\r\n";

QByteArray Section(const char* number, const QByteArray& name, const char* days = "1111100") {
    return window_test::Section(
        number, name, days,
        {"07:30", "08:00", "12:00", "12:15", "12:30", "12:45", "16:00", "16:30"});
}

// The first line of a month file names the employee as the list showed it.
QByteArray MonthFile(const char* number, const QByteArray& name) {
    return QByteArray(";") + number + "        " + name + "\r\n\r\nTag;Datum\r\n";
}

}  // namespace

class EditorStaleTest : public WindowTest {
    Q_OBJECT

  public:
    EditorStaleTest() : WindowTest(kolvaro::FixedReading(2008, 3, 15, 9, 30)) {}

  private:
    QByteArray IniBytes() const { return window_test::Read(IniPath()); }
    void WriteIni(const QByteArray& bytes) { QVERIFY(window_test::Write(IniPath(), bytes)); }

    // The editor buttons as (Neu, Speichern, Löschen, Abbrechen) enabled flags.
    QString ButtonState() const {
        QString state;
        for (const QPushButton* button :
             {main->btnNeu, main->btnSpeichern, main->btnLoeschen, main->btnAbbrechen}) {
            state += button->isEnabled() ? u'1' : u'0';
        }
        return state;
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Replaces the field's text as the user would.
    static void Retype(QLineEdit* field, const QString& text) {
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // The files of the folder but the settings file and the lock, with their bytes.
    QMap<QString, QByteArray> Files() const {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(programDir).entryList(QDir::Files | QDir::Hidden)) {
            if (name != QStringLiteral("velmora.ini")) {
                files.insert(name, window_test::Read(programDir + u'/' + name));
            }
        }
        return files;
    }

    void WriteFiles(const QMap<QString, QByteArray>& files) {
        for (auto it = files.begin(); it != files.end(); ++it) {
            QVERIFY(window_test::Write(Path(it.key()), it.value()));
        }
    }

  private slots:
    void init() { WindowTest::init(); }
    void cleanup() { WindowTest::cleanup(); }

    // Another program unchecked Friday after the window showed the employee;
    // renaming here must not bring Friday back.
    void saveWritesOnlyTheKeysTheUserChanged() {
        Start(kGeneration + Section("0001", "Albers", "1111100") + Section("0002", "Brandt"));
        const QByteArray other =
            kGeneration + Section("0001", "Albers", "1111000") + Section("0002", "Brandt");
        WriteIni(other);
        Retype(main->edName, QStringLiteral("Albrecht"));
        Click(main->btnSpeichern);
        QVERIFY(dialogs->questions.isEmpty());
        QCOMPARE(IniBytes(),
                 kGeneration + Section("0001", "Albrecht", "1111000") + Section("0002", "Brandt"));
        // The editor shows the employee as stored now.
        QVERIFY(!main->chkFr->isChecked());
        QCOMPARE(ButtonState(), QStringLiteral("1010"));
    }

    // Both changed the same key: the user is asked, and No keeps the other
    // program's value while the user's other changes are saved.
    void keyChangedByAnotherProgramToo_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps theirs") << false;
        QTest::newRow("Yes takes mine") << true;
    }

    void keyChangedByAnotherProgramToo() {
        QFETCH(bool, yes);
        Start(kGeneration + Section("0001", "Albers"));
        WriteIni(kGeneration + Section("0001", "Clausen"));
        Retype(main->edName, QStringLiteral("Albrecht"));
        main->chkSa->setFocus(Qt::MouseFocusReason);
        main->chkSa->click();
        dialogs->answers.push_back(yes);
        Click(main->btnSpeichern);
        QCOMPARE(dialogs->questions,
                 QStringList(QStringLiteral(
                     "Achtung|'Name' des Mitarbeiters\n\n'0001        Albers'\n\nwurde inzwischen "
                     "von einem anderen Programm geändert.\n\nIn der Datei: 'Clausen'\nIhre "
                     "Eingabe: 'Albrecht'\n\nWollen Sie den Wert in der Datei durch Ihre Eingabe "
                     "ersetzen?")));
        QCOMPARE(dialogs->presets, std::vector<DefaultAnswer>{DefaultAnswer::No});
        QCOMPARE(IniBytes(),
                 kGeneration + Section("0001", yes ? "Albrecht" : "Clausen", "1111110"));
        QCOMPARE(main->edName->text(),
                 yes ? QStringLiteral("Albrecht") : QStringLiteral("Clausen"));
    }

    void employeeDeletedMeanwhileIsNotBroughtBackUnasked() {
        Start(kGeneration + Section("0001", "Albers") + Section("0002", "Brandt"));
        WriteIni(kGeneration + Section("0002", "Brandt"));
        Retype(main->edName, QStringLiteral("Albrecht"));
        dialogs->answers.push_back(false);
        Click(main->btnSpeichern);
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(dialogs->questions[0].contains(QStringLiteral("gelöscht")));
        QCOMPARE(IniBytes(), kGeneration + Section("0002", "Brandt"));
        QCOMPARE(ButtonState(), QStringLiteral("0101"));
    }

    // Changed fields and another employee or closing the window. ("Neu"
    // cannot be clicked while the fields are being edited.)
    void changedFieldsAskBeforeTheyAreLeft_data() {
        QTest::addColumn<int>("leave");  // 0 another employee, 2 closing
        QTest::addColumn<int>("answer");
        const char* const leaves[] = {"another employee", "Neu", "closing"};
        const char* const answers[] = {"Ja", "Nein", "Abbrechen"};
        for (const int leave : {0, 2}) {
            for (int answer = 0; answer < 3; ++answer) {
                QTest::newRow(QByteArray(leaves[leave]) + ", " + answers[answer])
                    << leave << answer;
            }
        }
    }

    void changedFieldsAskBeforeTheyAreLeft() {
        QFETCH(int, leave);
        QFETCH(int, answer);
        const QByteArray before =
            kGeneration + Section("0001", "Albers") + Section("0002", "Brandt");
        Start(before);
        Retype(main->edName, QStringLiteral("Albrecht"));
        QVERIFY(!main->btnNeu->isEnabled());
        dialogs->choices.push_back(static_cast<Answer>(answer));
        switch (leave) {
            case 0:
                window_test::ClickEntry(*main, 1);
                break;
            default:
                main->close();
                break;
        }
        QCOMPARE(
            dialogs->questions,
            QStringList(QStringLiteral("Achtung|Änderungen an '0001        Albers' speichern?")));
        QCOMPARE(dialogs->presets, std::vector<DefaultAnswer>{DefaultAnswer::Yes});
        const bool saved = static_cast<Answer>(answer) == Answer::Yes;
        const bool stayed = static_cast<Answer>(answer) == Answer::Cancel;
        QCOMPARE(
            IniBytes(),
            saved ? kGeneration + Section("0001", "Albrecht") + Section("0002", "Brandt") : before);
        if (stayed) {
            QCOMPARE(main->edName->text(), QStringLiteral("Albrecht"));
            QCOMPARE(main->lstMitarbeiter->currentRow(), 0);
            QCOMPARE(ButtonState(), QStringLiteral("0101"));
            QVERIFY(main->isVisible());
            return;
        }
        switch (leave) {
            case 0:
                QCOMPARE(main->edName->text(), QStringLiteral("Brandt"));
                QCOMPARE(main->lstMitarbeiter->currentRow(), 1);
                QCOMPARE(ButtonState(), QStringLiteral("1010"));
                break;
            default:
                QVERIFY(!main->isVisible());
                break;
        }
    }

    // Renumbering: Ja moves the employee with its files, Nein keeps a copy
    // under the old number, Abbrechen saves nothing.
    void renumbering_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Ja: moved") << static_cast<int>(Answer::Yes);
        QTest::newRow("Nein: a copy") << static_cast<int>(Answer::No);
        QTest::newRow("Abbrechen") << static_cast<int>(Answer::Cancel);
    }

    void renumbering() {
        QFETCH(int, answer);
        // A key this program does not know goes along with the employee.
        const QByteArray before =
            kGeneration + Section("0003", "Clausen") + "Soll=8\r\n" + Section("0030", "Dorn");
        const QMap<QString, QByteArray> files = {
            {"0003_022008.csv", MonthFile("0003", "Clausen")},
            {"0003_022008.log", "log\r\n"},
            {"0003_022008.abw", "abw\r\n"},
            {"0003_022008.csv.bak", "bak\r\n"},
            {"0003_022008.csv.bak2", "bak2\r\n"},
            {"0003_032008.csv", MonthFile("0003", "Clausen") + "x"},
            {"0030_022008.csv", MonthFile("0030", "Dorn")},
            {"0003_Notizen.txt", "not the employee's\r\n"},
        };
        WriteFiles(files);
        Start(before);
        Retype(main->edNummer, QStringLiteral("0007"));
        dialogs->choices.push_back(static_cast<Answer>(answer));
        Click(main->btnSpeichern);
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(dialogs->questions[0].contains(QStringLiteral("statt 0003 die Nummer 0007")));
        QCOMPARE(dialogs->presets, std::vector<DefaultAnswer>{DefaultAnswer::Cancel});
        QVERIFY(dialogs->errors.isEmpty());
        switch (static_cast<Answer>(answer)) {
            case Answer::Yes: {
                QCOMPARE(IniBytes(), kGeneration + Section("0030", "Dorn") +
                                         Section("0007", "Clausen") + "Soll=8\r\n");
                QMap<QString, QByteArray> moved;
                for (auto it = files.begin(); it != files.end(); ++it) {
                    const bool its = it.key().startsWith(QStringLiteral("0003_0"));
                    moved.insert(its ? QStringLiteral("0007") + it.key().mid(4) : it.key(),
                                 it.value());
                }
                QCOMPARE(Files(), moved);
                QCOMPARE(main->edNummer->text(), QStringLiteral("0007"));
                QCOMPARE(main->lstMitarbeiter->count(), 2);
                break;
            }
            case Answer::No:
                QCOMPARE(IniBytes(), before + Section("0007", "Clausen"));
                QCOMPARE(Files(), files);
                QCOMPARE(main->lstMitarbeiter->count(), 3);
                break;
            default:
                QCOMPARE(IniBytes(), before);
                QCOMPARE(Files(), files);
                QCOMPARE(ButtonState(), QStringLiteral("0101"));
                break;
        }
    }

    // A file of the new number is never replaced, and two people's months
    // are never mixed under one number: nothing moves.
    void renumberingOntoFilesThatAreThereIsRefused_data() {
        QTest::addColumn<QString>("inTheWay");
        QTest::newRow("the same month") << QStringLiteral("0007_032008.csv");
        QTest::newRow("another month") << QStringLiteral("0007_012008.log");
    }

    void renumberingOntoFilesThatAreThereIsRefused() {
        QFETCH(QString, inTheWay);
        const QByteArray before = kGeneration + Section("0003", "Clausen");
        const QMap<QString, QByteArray> files = {
            {"0003_022008.csv", MonthFile("0003", "Clausen")},
            {"0003_032008.csv", MonthFile("0003", "Clausen")},
            {inTheWay, MonthFile("0007", "Dorn")},
        };
        WriteFiles(files);
        Start(before);
        Retype(main->edNummer, QStringLiteral("0007"));
        dialogs->choices.push_back(Answer::Yes);
        Click(main->btnSpeichern);
        QCOMPARE(dialogs->errors,
                 QStringList(QStringLiteral("Die Datei ") + programDir + u'/' + inTheWay +
                             QStringLiteral(" gibt es schon. Es wurde nichts "
                                            "umbenannt und nichts gespeichert.")));
        QCOMPARE(IniBytes(), before);
        QCOMPARE(Files(), files);
        QCOMPARE(ButtonState(), QStringLiteral("0101"));
    }

    // A deleted employee's number still has its files: a new employee gets
    // the next number without any.
    void newEmployeeSkipsNumbersThatHaveFiles() {
        WriteFiles({{"0002_022008.csv", MonthFile("0002", "Brandt")},
                    {"0003_012008.log", "log\r\n"},
                    {"0004_022008.abw", "abw\r\n"},
                    {"0005_Notizen.txt", "x"}});
        Start(kGeneration + Section("0001", "Albers"));
        Click(main->btnNeu);
        QCOMPARE(main->edNummer->text(), QStringLiteral("0005"));
    }

    // Saving onto a number whose month files name somebody else asks first.
    void numberWhoseMonthFilesNameAnotherAsks_data() {
        QTest::addColumn<QByteArray>("inFile");  // the name the month file gives
        QTest::addColumn<bool>("yes");
        QTest::newRow("another, No") << QByteArray("Anna Berg") << false;
        QTest::newRow("another, Yes") << QByteArray("Anna Berg") << true;
        QTest::newRow("the same name: no question") << QByteArray("Meier") << true;
    }

    void numberWhoseMonthFilesNameAnotherAsks() {
        QFETCH(QByteArray, inFile);
        QFETCH(bool, yes);
        WriteFiles({{"0005_022008.csv", MonthFile("0005", inFile)}});
        const QByteArray before = kGeneration + Section("0001", "Albers");
        Start(before);
        Click(main->btnNeu);
        QTest::keyClicks(main->edName, QStringLiteral("Meier"));
        Retype(main->edNummer, QStringLiteral("0005"));
        const bool asked = inFile != "Meier";
        if (asked) {
            dialogs->answers.push_back(yes);
        }
        Click(main->btnSpeichern);
        if (asked) {
            QCOMPARE(dialogs->questions,
                     QStringList(QStringLiteral(
                         "Achtung|Unter der Nummer 0005 liegen noch Monatsdateien von\n\n'0005   "
                         "     Anna Berg'\n\nSie würden dann dem Mitarbeiter 'Meier' zugeordnet. "
                         "Wollen Sie trotzdem unter dieser Nummer speichern?")));
            QCOMPARE(dialogs->presets, std::vector<DefaultAnswer>{DefaultAnswer::No});
        } else {
            QVERIFY(dialogs->questions.isEmpty());
        }
        const QByteArray saved =
            before + window_test::Section(
                         "0005", "Meier", "0000000",
                         {"00:00", "00:00", "00:00", "00:00", "00:00", "00:00", "00:00", "00:00"});
        QCOMPARE(IniBytes(), yes ? saved : before);
    }

    // The month files are Windows-1252: a name they cannot hold is refused
    // also where the settings file could hold it.
    void namesTheMonthFilesCannotHold_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refused");  // the characters named; empty: saved
        QTest::newRow("Ł") << QStringLiteral("Łukasz") << QStringLiteral("\"Ł\".");
        QTest::newRow("two, each once")
            << QStringLiteral("Łódź Łeba") << QStringLiteral("\"Ł\" und \"ź\".");
        QTest::newRow("Windows-1252 has ë and €") << QStringLiteral("Zoë €") << QString();
    }

    void namesTheMonthFilesCannotHold() {
        QFETCH(QString, name);
        QFETCH(QString, refused);
        const QByteArray bom = "\xEF\xBB\xBF";
        const QByteArray before = bom + kGeneration + Section("0001", "Albers");
        Start(before);
        main->edName->setFocus(Qt::MouseFocusReason);
        main->edName->selectAll();
        QTest::sendKeyEvent(QTest::Click, main->edName, Qt::Key_unknown, name, Qt::NoModifier);
        QCOMPARE(main->edName->text(), name);
        Click(main->btnSpeichern);
        if (refused.isEmpty()) {
            QVERIFY(dialogs->errors.isEmpty());
            QCOMPARE(IniBytes(), bom + kGeneration + Section("0001", name.toUtf8()));
            return;
        }
        QCOMPARE(dialogs->errors,
                 QStringList(QStringLiteral("Der Name '") + name +
                             QStringLiteral("' enthält Zeichen, die in den Monatsdateien nicht "
                                            "gespeichert werden können: ") +
                             refused));
        QCOMPARE(IniBytes(), before);
        QCOMPARE(ButtonState(), QStringLiteral("0101"));
    }
};

KOLVARO_UI_TEST_MAIN(EditorStaleTest)
#include "test_editor_stale.moc"
