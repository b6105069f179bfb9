// Shows the setup wizard on one page for a screenshot:
//   setup_screen_driver welcome|folder|installing|finish|failure|error|help
// It works in a scratch folder under /tmp and changes nothing else.

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app_icon.h"
#include "application_keys.h"
#include "german_texts.h"
#include "tfehler.h"
#include "tmain.h"
#include "window_test.h"

using kolvaro::setup::TFehler;
using kolvaro::setup::TMain;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup - Kolvaro"));
    QApplication::setWindowIcon(kolvaro::setup::KolvaroIcon());
    kolvaro::setup::LoadGermanQtTexts(app);
    kolvaro::setup::InstallApplicationKeys(app);
    const QString page = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("welcome");

    QTemporaryDir scratch;
    const bool failing = page == QStringLiteral("failure") || page == QStringLiteral("error");
    // Without the program beside it the copy fails.
    TFehler Fehler;
    const auto prepare = [&](TMain& main) { main.SetErrorDialog(&Fehler); };
    const std::unique_ptr<TMain> started =
        failing ? window_test::Start<TMain>(scratch.path(), {}, prepare)
                : window_test::Start<TMain>(
                      scratch.path(), {{QStringLiteral("velmora.dat"), "#!/bin/sh\n"}}, prepare);
    if (!started) {
        return 1;
    }
    TMain& Main = *started;
    if (page == QStringLiteral("welcome")) {
        return app.exec();
    }
    if (page == QStringLiteral("help")) {
        QTest::keyClick(&Main, Qt::Key_F1);
        return app.exec();
    }
    Main.btnWeiterClick();
    if (page == QStringLiteral("folder")) {
        return app.exec();
    }
    Main.findChild<QLineEdit*>(QStringLiteral("edPfad"))->setText(scratch.filePath("Kolvaro"));
    // The error dialog stays open until the screenshot is taken and the
    // driver is killed; the other pages go on to their place.
    QTimer::singleShot(0, &Main, [&] {
        Main.btnWeiterClick();
        if (page == QStringLiteral("finish") || page == QStringLiteral("failure")) {
            for (int tick = 0; tick < 5; ++tick) {
                Main.TimerTimer();
            }
        } else if (page == QStringLiteral("installing")) {
            Main.TimerTimer();
        }
    });
    if (page == QStringLiteral("failure")) {
        QTimer::singleShot(300, &Main, [&] { Fehler.accept(); });
    }
    return app.exec();
}
