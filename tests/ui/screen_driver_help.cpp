// Shows the main window with its help window (F1) open, for a screenshot:
//   help_screen_driver journal|generation [end]
// With "end" the help is scrolled to its last lines.
// It works in a scratch folder under /tmp and changes nothing else.

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "helpdialog.h"
#include "kolvaroapplication.h"
#include "tmain.h"
#include "window_fixture.h"

int main(int argc, char* argv[]) {
    KolvaroApplication app(argc, argv);
    app.LoadQtTranslations();
    const bool generation = argc > 1 && QByteArray(argv[1]) == "generation";
    QTemporaryDir scratch;
    const QByteArray ini =
        QByteArray("[Global]\r\nAutoBuchung=") + (generation ? "1" : "0") + "\r\n" +
        window_test::Section(
            "0007", "Anna Berg", "1111100",
            {"07:30", "08:00", "12:00", "12:15", "12:30", "12:45", "16:00", "16:30"});
    const std::unique_ptr<TMain> started = window_test::StartMain(scratch.path(), ini);
    if (!started) {
        return 1;
    }
    QTest::keyClick(started.get(), Qt::Key_F1);
    if (argc > 2 && QByteArray(argv[2]) == "end") {
        QScrollBar* bar = started->findChild<HelpDialog*>()->txtHilfe->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
    return app.exec();
}
