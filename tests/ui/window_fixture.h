#pragma once

// What the main window's tests share: a base class that gives every test a
// scratch folder, dialogs that answer as the test lined up, a fixed clock and
// the main window started there; an employee's section of the settings file;
// and the answers to Qt's print dialog.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>

#include "data/clock.h"
#include "scripted_dialogs.h"
#include "tmain.h"
#include "window_test.h"

namespace window_test {

// One employee's section as the program writes it (Windows-1252, CR LF):
// `days` holds Mo … So as "1" or "0", `times` BeginnVon … EndeBis.
QByteArray Section(const char* number, const QByteArray& name, const char* days,
                   const std::array<const char*, 8>& times);

// The main window started in `folder` with `ini` as its settings file (none
// when `ini` is null); null when it does not show.
std::unique_ptr<TMain> StartMain(const QString& folder, const QByteArray& ini);

// Clicks the entry in row `row` of the employee list.
void ClickEntry(TMain& main, int row);

// Runs `open`, which shows Qt's print dialog, and prints (`accept`) or
// cancels there as the user would; false when no print dialog came.
bool AnswerPrintDialog(const std::function<void()>& open, bool accept = true);

}  // namespace window_test

// The base of a test class of the main window. Each test function gets a
// fresh scratch folder, fresh ScriptedDialogs and the clock at `now`; after
// it the window is closed, the folder left and removed, and a question that
// came without an answer lined up fails the test.
class WindowTest : public QObject {
    Q_OBJECT

  protected:
    explicit WindowTest(kolvaro::ClockReading now) : now_(now) {}

    // The window started in `folder` (the scratch folder by default) with
    // this settings file (none when null), shown and active.
    void Start(const QByteArray& ini, const QString& folder = QString());

    QString Path(const QString& name) const { return dir->filePath(name); }
    // The settings file of the folder the window was started in.
    QString IniPath() const { return programDir + QStringLiteral("/velmora.ini"); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TMain> main;
    QString programDir;  // where the window was started

  protected slots:
    // A test class with more to set up or take down declares its own slot of
    // the same name and calls these.
    void init();
    void cleanup();

  private:
    kolvaro::ClockReading now_;
};
