#pragma once

// The wizard's help window that F1 opens: the sections of the help text and a
// button that closes it.

#include <QDialog>
#include <vector>

#include "help_text.h"

class QPushButton;
class QTextBrowser;

namespace kolvaro::setup {

class HelpDialog : public QDialog {
    Q_OBJECT

  public:
    explicit HelpDialog(const std::vector<HelpSection>& sections, QWidget* parent = nullptr);

    QTextBrowser* txtHilfe;
    QPushButton* btnSchliessen;
};

}  // namespace kolvaro::setup
