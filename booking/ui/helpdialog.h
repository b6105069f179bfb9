#pragma once

// The help window that F1 opens: the sections of the help text, one after the
// other, and a button that closes it. It stays open beside the window it was
// asked from, so that the user can read while working.

#include <QDialog>
#include <vector>

#include "bookings/help_text.h"

class QPushButton;
class QTextBrowser;

class HelpDialog : public QDialog {
    Q_OBJECT

  public:
    explicit HelpDialog(const std::vector<kolvaro::HelpSection>& sections,
                        QWidget* parent = nullptr);

    QTextBrowser* txtHilfe;
    QPushButton* btnSchliessen;
};
