#include "window_fixture.h"

#include <QDir>
#include <QPrintDialog>
#include <QTest>

#include "employeelistbox.h"

namespace window_test {

QByteArray Section(const char* number, const QByteArray& name, const char* days,
                   const std::array<const char*, 8>& times) {
    static const char* const kDayKeys[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    static const char* const kTimeKeys[] = {"BeginnVon",      "BeginnBis",    "PauseBeginnVon",
                                            "PauseBeginnBis", "PauseEndeVon", "PauseEndeBis",
                                            "EndeVon",        "EndeBis"};
    QByteArray bytes =
        QByteArray("[") + number + "]\r\nNummer=" + number + "\r\nName=" + name + "\r\n";
    for (int i = 0; i < 7; ++i) {
        bytes += QByteArray(kDayKeys[i]) + "=" + days[i] + "\r\n";
    }
    for (std::size_t i = 0; i < times.size(); ++i) {
        bytes += QByteArray(kTimeKeys[i]) + "=" + times[i] + "\r\n";
    }
    return bytes;
}

std::unique_ptr<TMain> StartMain(const QString& folder, const QByteArray& ini) {
    if (ini.isNull()) {
        return Start<TMain>(folder);
    }
    return Start<TMain>(folder, {{QStringLiteral("velmora.ini"), ini}});
}

void ClickEntry(TMain& main, int row) {
    const QRect rect = main.lstMitarbeiter->visualItemRect(row);
    QTest::mouseClick(main.lstMitarbeiter->viewport(), Qt::LeftButton, {}, rect.center());
}

bool AnswerPrintDialog(const std::function<void()>& open, bool accept) {
    return AnswerModal<QPrintDialog>(open, [accept](QPrintDialog& dialog) {
        if (accept) {
            dialog.accept();
        } else {
            dialog.reject();
        }
    });
}

}  // namespace window_test

void WindowTest::Start(const QByteArray& ini, const QString& folder) {
    programDir = folder.isEmpty() ? dir->path() : folder;
    main = window_test::StartMain(programDir, ini);
    QVERIFY2(main != nullptr, "the main window did not start");
}

void WindowTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    programDir = dir->path();
    dialogs = std::make_unique<ScriptedDialogs>();
    kolvaro::SetClock([now = now_] { return now; });
}

void WindowTest::cleanup() {
    main.reset();
    // Out of the folder before it is removed.
    QDir::setCurrent(QDir::tempPath());
    dir.reset();
    kolvaro::SetClock({});
    const bool unanswered = dialogs->unanswered;
    dialogs.reset();
    QVERIFY2(!unanswered, "a question came that the test had no answer for");
}
