#pragma once

// Keys that act the same in every window of the wizard, watched once for the
// whole application: F1 opens the help, and Enter presses the button that
// has the focus, as on the desktop the wizard came from (Qt leaves Enter to a
// dialog's default button; the space bar works everywhere).

#include <QObject>
#include <QPointer>

#include "help_dialog.h"

class QApplication;

namespace kolvaro::setup {

class ApplicationKeys : public QObject {
    Q_OBJECT

  public:
    explicit ApplicationKeys(QObject* parent = nullptr);

    // Opens the help over the window in front, or brings it forward when it is open.
    void ShowHelp();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<HelpDialog> help_;
};

// Watches the keys for every window of `application`.
void InstallApplicationKeys(QApplication& application);

}  // namespace kolvaro::setup
