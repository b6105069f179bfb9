#pragma once

// The year view of an employee's working-time account: one line per month
// with Soll, Ist, Differenz, Saldo, vacation and sick days, computed from the
// files as they are when the year is chosen; printed on a printer or saved
// as a PDF file.

#include <QDialog>
#include <string>
#include <string_view>

#include "bookings/year_page.h"
#include "data/settings.h"

class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTableWidget;

class YearDialog : public QDialog {
    Q_OBJECT

  public:
    // `account` is the employee's account as the settings hold it.
    YearDialog(std::string programDirectory, std::string entry,
               const kolvaro::AccountSettings& account, std::string federalState, int year,
               QWidget* parent = nullptr);

    QSpinBox* spnJahr;
    QTableWidget* tblJahr;
    QLabel* lblUrlaub;
    QPushButton* btnDrucken;
    QPushButton* btnPDF;
    QPushButton* btnSchliessen;

    // The page as printing it now would make it, without its size.
    kolvaro::YearPageInput PageInput() const;
    void btnDruckenClick();
    void btnPDFClick();

  private:
    void ShowYear();

    std::string programDirectory_;
    std::string entry_;
    kolvaro::AccountSettings account_;
    std::string federalState_;
    kolvaro::YearView view_;
};

// The year page on `printer` as it is set up (a printer or a PDF file).
void PrintYearPage(QPrinter& printer, const kolvaro::YearPageInput& input);

// What the main window calls for the employee list's entry `entry` and the
// year shown: says so when the employee has no account.
void ShowYearView(QWidget* parent, const kolvaro::SettingsSnapshot& settings,
                  const std::string& programDirectory, std::string_view entry, int year);
