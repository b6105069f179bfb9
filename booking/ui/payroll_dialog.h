#pragma once

// "Lohnübergabe einrichten ...": the payroll office's numbers for the
// hand-over - consultant and client number, and the company's own wage type
// for each category - in the [Lohn] section of velmora.ini. A save writes only
// the fields the user changed; a field emptied removes its key, and the
// category is then not handed over.

#include <QDialog>
#include <array>
#include <optional>

#include "bookings/payroll_record.h"
#include "data/settings.h"

class QLineEdit;
class QPushButton;

class PayrollDialog : public QDialog {
    Q_OBJECT

  public:
    PayrollDialog(const kolvaro::Settings& ini, const kolvaro::SettingsSnapshot& settings,
                  QWidget* parent = nullptr);

    QLineEdit* edBeraterNr;
    QLineEdit* edMandantenNr;
    // One per category, in the order of kPayrollCategories: "edLohnart" + its key.
    std::array<QLineEdit*, kolvaro::kPayrollCategoryCount> edLohnart;
    QPushButton* btnSpeichern;
    QPushButton* btnAbbrechen;

    const std::optional<kolvaro::SettingsSnapshot>& Written() const { return written_; }
    void btnSpeichernClick();
    bool Changed() const;

  protected:
    void reject() override;

  private:
    std::array<QLineEdit*, 2 + kolvaro::kPayrollCategoryCount> Fields() const;

    const kolvaro::Settings& ini_;
    std::array<QString, 2 + kolvaro::kPayrollCategoryCount> shownAtStart_;
    std::optional<kolvaro::SettingsSnapshot> written_;
};

// What the main window calls from the print button's menu.
std::optional<kolvaro::SettingsSnapshot> EditPayrollSettings(QWidget* parent,
                                                             const kolvaro::Settings& ini);
