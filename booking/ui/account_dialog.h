#pragma once

// "Arbeitszeitkonto ...": one employee's working-time account as the keys of
// the employee's section hold it - the target time of each weekday, the date
// the account runs from, the balance brought in then, the yearly vacation and
// the days brought in. The fields are masked as in the employee editor. A
// save writes only the keys the user changed, under the folder lock; turning
// the account off removes its keys, and without them everything counts as it
// did before there was an account.

#include <QDialog>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/settings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class MaskedEdit;

class AccountDialog : public QDialog {
    Q_OBJECT

  public:
    // The account of employee `number` ("0007") as `settings` holds it.
    AccountDialog(const kolvaro::Settings& ini, const kolvaro::SettingsSnapshot& settings,
                  std::string number, std::string_view name, QWidget* parent = nullptr);

    QCheckBox* chkKonto;                // the account is kept
    std::array<MaskedEdit*, 7> edSoll;  // Monday to Sunday: edSollMo ... edSollSo
    MaskedEdit* edKontoBeginn;          // TT.MM.JJJJ
    MaskedEdit* edKontoSaldo;           // signed H:MM
    MaskedEdit* edUrlaubJahr;           // days, halves allowed
    MaskedEdit* edUrlaubUebertrag;      // days, halves allowed
    QLabel* lblHinweis;                 // what could not be read from the file
    QPushButton* btnSpeichern;
    QPushButton* btnAbbrechen;

    // The settings as written by the last save; none while nothing was written.
    const std::optional<kolvaro::SettingsSnapshot>& Written() const { return written_; }

    void btnSpeichernClick();
    // Whether anything differs from what the dialog was opened with.
    bool Changed() const;

  protected:
    // Closing with changes asks first: typed input is never dropped unasked.
    void reject() override;

  private:
    void chkKontoClick(bool on);
    std::array<MaskedEdit*, 11> Fields() const;  // in the order of kAccountFieldKeys

    const kolvaro::Settings& ini_;
    std::string number_;
    bool hadAccount_ = false;
    std::array<QString, 11> shownAtStart_;
    // A stored value the field cannot show: kept as stored while untouched.
    std::array<bool, 11> unshown_{};
    std::optional<kolvaro::SettingsSnapshot> written_;
};

// What the main window calls from the employee list's menu and its key: the
// dialog for the list entry `entry` on the settings as they are now. Returns
// the settings written, none when nothing was.
std::optional<kolvaro::SettingsSnapshot> EditAccount(QWidget* parent, const kolvaro::Settings& ini,
                                                     std::string_view entry);
