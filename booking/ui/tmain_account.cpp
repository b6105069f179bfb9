// The working-time account and the hand-over to payroll: the employee
// list's menu, the account line beside the total, and the print button's
// payroll entries. The dialogs and the run are classes of their own.

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "account_dialog.h"
#include "bookings/account_files.h"
#include "bookings/journal_month.h"
#include "bookings/work_account.h"
#include "data/failure.h"
#include "dialogs.h"
#include "employee_editor.h"
#include "employeelistbox.h"
#include "payroll_dialog.h"
#include "payroll_run.h"
#include "qt_text.h"
#include "tmain.h"
#include "tmain_layout.h"
#include "year_dialog.h"

// Builds the employee list's menu, appends the payroll entries to the print button's menu and
// makes the account label. It dereferences PopupMenu2, lstMitarbeiter, Panel8 and lbQVX, so it
// must run after those exist.
void TMain::CreateEmployeeMenu() {
    PopupMitarbeiter = new QMenu(this);
    PopupMitarbeiter->setObjectName(QStringLiteral("PopupMitarbeiter"));
    arbeitszeitkonto1 = PopupMitarbeiter->addAction(QStringLiteral("Arbeitszeitkonto ..."));
    arbeitszeitkonto1->setObjectName(QStringLiteral("arbeitszeitkonto1"));
    arbeitszeitkonto1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    // With a widget-scoped shortcut, Ctrl+K fires only while a widget that holds the action has
    // focus. The popup menu alone would never trigger it, which is why the action is added to the
    // list as well.
    arbeitszeitkonto1->setShortcutContext(Qt::WidgetShortcut);
    // The key works where the employee is chosen, in the list.
    lstMitarbeiter->addAction(arbeitszeitkonto1);
    jahresuebersicht1 = PopupMitarbeiter->addAction(QStringLiteral("Jahresübersicht ..."));
    jahresuebersicht1->setObjectName(QStringLiteral("jahresuebersicht1"));
    connect(arbeitszeitkonto1, &QAction::triggered, this, &TMain::arbeitszeitkonto1Click);
    connect(jahresuebersicht1, &QAction::triggered, this, &TMain::jahresuebersicht1Click);

    // These entries go below the print button's own entries, after a separator.
    PopupMenu2->addSeparator();
    lohnuebergabe1 = PopupMenu2->addAction(QStringLiteral("Lohnübergabe ..."));
    lohnuebergabe1->setObjectName(QStringLiteral("lohnuebergabe1"));
    lohnuebergabeeinrichten1 = PopupMenu2->addAction(QStringLiteral("Lohnübergabe einrichten ..."));
    lohnuebergabeeinrichten1->setObjectName(QStringLiteral("lohnuebergabeeinrichten1"));
    connect(lohnuebergabe1, &QAction::triggered, this, &TMain::lohnuebergabe1Click);
    connect(lohnuebergabeeinrichten1, &QAction::triggered, this,
            &TMain::lohnuebergabeeinrichten1Click);

    // The month's account, two short lines where the publisher's line is;
    // the whole account in its tooltip.
    lbKonto = new QLabel(Panel8);
    lbKonto->setObjectName(QStringLiteral("lbKonto"));
    lbKonto->setGeometry(PlaceOf("lbKonto"));
    QFont font = lbKonto->font();
    font.setPointSize(7);
    lbKonto->setFont(font);
    lbKonto->setIndent(6);
    // In the band of the line it stands for: white on blue.
    lbKonto->setAutoFillBackground(true);
    lbKonto->setPalette(lbQVX->palette());
    // The label stays hidden until ShowAccount finds an account for the month shown.
    lbKonto->hide();
}

void TMain::lstMitarbeiterContextMenu(const QPoint& globalPosition) {
    // Both entries need a list entry and an employee number in the editor. A new, unsaved employee
    // has an empty number and gets neither entry.
    const bool chosen = CurrentEntry().has_value() && !Editor->ShownNumber().empty();
    arbeitszeitkonto1->setEnabled(chosen);
    jahresuebersicht1->setEnabled(chosen);
    PopupMitarbeiter->popup(globalPosition);
}

void TMain::arbeitszeitkonto1Click() {
    const auto entry = CurrentEntry();
    // The check is repeated because Ctrl+K reaches this handler without the menu having set the
    // enabled state.
    if (!entry || Editor->ShownNumber().empty()) {
        return;
    }
    // Any time still open in the cell editor is stored first, so the account read from the files
    // afterwards includes it.
    AcceptPendingCellEdit();
    // EditAccount yields a settings reading only when it wrote something. That reading is handed
    // on, as the header's rule asks, instead of reading the file again.
    if (const auto written = EditAccount(this, *Ini, *entry)) {
        NoteModeOf(*written);
        ShowAccount(*written);
    }
}

void TMain::jahresuebersicht1Click() {
    const auto entry = CurrentEntry();
    if (!entry || Editor->ShownNumber().empty()) {
        return;
    }
    AcceptPendingCellEdit();
    // The year of the period shown.
    ShowYearView(this, ReadSettings(), ProgramDirectory, *entry,
                 edDatumBis->text().right(4).toInt());
}

void TMain::lohnuebergabe1Click() {
    AcceptPendingCellEdit();
    PayrollHandOver(this, *Ini, ProgramDirectory, edDatumBis->text());
}

void TMain::lohnuebergabeeinrichten1Click() {
    // The mode is noted only when the dialog wrote the settings.
    if (const auto written = EditPayrollSettings(this, *Ini)) {
        NoteModeOf(*written);
    }
}

std::vector<std::string> TMain::AccountBlockOfWindow(
    const kolvaro::SettingsSnapshot& settings) const {
    // The result is empty in generation mode or while nobody's month is shown, so the printed
    // journal then carries no account block.
    if (generation_ || !Journal->HasEmployee()) {
        return {};
    }
    return kolvaro::AccountBlockLines(kolvaro::ReadEmployeeAccount(settings, Journal->Number()),
                                      ProgramDirectory, Journal->Number(), Journal->Month(),
                                      Journal->Year(),
                                      settings.ReadFederalState().value_or(std::string()));
}

void TMain::ShowPublisherLine() {
    lbKonto->hide();
    lbQVX->setVisible(!generation_);
}

void TMain::ShowAccount(const kolvaro::SettingsSnapshot& settings) {
    // The label is first reset to the publisher's line, so every early return below leaves that
    // line showing.
    ShowPublisherLine();
    if (generation_ || !Journal->HasEmployee()) {
        return;
    }
    const kolvaro::AccountRead read = kolvaro::ReadEmployeeAccount(settings, Journal->Number());
    const int month = Journal->Month();
    const int year = Journal->Year();
    // A read problem replaces the figures. Its text is repeated as the tooltip so that a long
    // message can still be read in full.
    if (!read.problem.empty()) {
        lbKonto->setText(QStringLiteral("Arbeitszeitkonto: ") + FromStd(read.problem));
        lbKonto->setToolTip(lbKonto->text());
    } else if (!read.account || kolvaro::BeforeAccount(*read.account, month, year)) {
        return;  // no account, or not yet: the publisher's line stays
    } else {
        const kolvaro::MonthStatement statement =
            kolvaro::StatementFromFiles(*read.account, ProgramDirectory, Journal->Number(), month,
                                        year, settings.ReadFederalState().value_or(std::string()));
        const kolvaro::MonthFigures& f = statement.figures;
        // "Ist" counts worked time plus credited time. "Saldo" is the balance after this month.
        std::string first = "Soll " + kolvaro::DurationText(f.target) + "  Ist " +
                            kolvaro::DurationText(f.worked + f.credit) + "  Diff. " +
                            kolvaro::SignedDurationText(f.difference()) + "  Saldo " +
                            kolvaro::SignedDurationText(statement.balanceAfter);
        std::string second = "Urlaub: Rest " + kolvaro::HalfDaysText(statement.vacationRestHalves) +
                             " von " + kolvaro::HalfDaysText(statement.vacationEntitlementHalves) +
                             "  Krankheitstage " + std::to_string(f.sickDays);
        // If some files could not be read, the figures are marked incomplete, and each such file
        // is named in the tooltip.
        if (!statement.unreadable.empty()) {
            second += "  (unvollständig)";
        }
        lbKonto->setText(FromStd(first) + u'\n' + FromStd(second));
        QString tip = FromStd(kolvaro::AccountLine(statement)) + u'\n' +
                      FromStd(kolvaro::VacationLine(statement));
        for (const std::string& file : statement.unreadable) {
            tip += QStringLiteral("\nnicht lesbar: ") + FromStd(file);
        }
        lbKonto->setToolTip(tip);
    }
    // This point is reached from both the problem branch and the statement branch, and the account
    // label then takes the publisher's place.
    lbQVX->hide();
    lbKonto->show();
}
