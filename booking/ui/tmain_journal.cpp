// Changes of booking cells: the one way a change goes, undo and redo, and
// closing a month. The journal month keeps the state and the flow; here it
// is shown and asked.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <algorithm>
#include <exception>

#include "bookings/grid_rules.h"
#include "bookings/journal_month.h"
#include "bookings/month_change.h"
#include "bookings/month_file.h"
#include "bookings/totals.h"
#include "data/clock.h"
#include "data/failure.h"
#include "dialogs.h"
#include "employeelistbox.h"
#include "qt_text.h"
#include "tmain.h"

namespace {

std::string Std(const QString& text) {
    return text.toStdString();
}

std::string When() {
    return kolvaro::ChangeLogTime(kolvaro::Now());
}

}  // namespace

bool TMain::MonthClosed() const {
    return !generation_ && Journal->Closed();
}

void TMain::UserChangesCell(const kolvaro::SettingsSnapshot& settings, int row, int column,
                            const QString& text) {
    if (generation_) {
        // The drawn bookings are handed over by the export alone; a change
        // lives in the grid and its history.
        history_.Record({row, column, Std(CellText(Grid, row, column)), Std(text)});
        SetCell(Grid, row, column, text);
        CalculateTotals(settings);
        return;
    }
    // The grid shows the change at once, whether or not it can be stored;
    // a failure is said by whoever called.
    SetCell(Grid, row, column, text);
    CalculateTotals(settings);
    if (!CurrentEntry()) {
        // The month file's first line names the employee chosen in the list.
        throw kolvaro::Failure(std::string(kolvaro::kListIndexMessage));
    }
    try {
        ShowStored(settings,
                   Journal->Change(static_cast<std::size_t>(row), static_cast<std::size_t>(column),
                                   Std(text), When(), kolvaro::LoginName()));
    } catch (const kolvaro::Failure&) {
        // Another program may have closed the month meanwhile: then the
        // month is shown as it is stored, and closed.
        if (Journal->ReadClosed()) {
            LoadMonthFile(settings);
        }
        throw;
    }
}

void TMain::ShowStored(const kolvaro::SettingsSnapshot& settings,
                       const kolvaro::SavedChange& saved) {
    // Another program may have written other days since the month was
    // shown: the window shows what was written.
    const int rows = std::min(Grid->rowCount(), GridDatum->rowCount());
    bool otherTimes = false;  // another program's times came with the file
    for (int r = 1; r < rows && r < static_cast<int>(saved.month.rows.size()); ++r) {
        for (int c = 0; c < 6; ++c) {
            const QString text = FromStd(
                saved.month.rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)]);
            otherTimes =
                otherTimes || (kolvaro::IsEditableColumn(c) && CellText(Grid, r, c) != text);
            SetCell(Grid, r, c, text);
        }
    }
    lbStunden->setText(FromStd(saved.month.totalCaption));
    // The notes of the grid as it was were shown with the totals already;
    // the other program's days may break limits too.
    if (otherTimes) {
        ShowDayNotes(settings);
    }
    if (saved.originalCopy) {
        // Told once the editor has closed, as a failure would be.
        TellLater(FromStd(kolvaro::OriginalKeptMessage(Journal->Path(), *saved.originalCopy)));
    }
    ShowAccount(settings);
}

bool TMain::ShowMonthAsStored(const kolvaro::SettingsSnapshot& settings) {
    const kolvaro::MonthRead stored = Journal->ReadStored();
    if (stored.file.outcome == kolvaro::ReadOutcome::Unreadable) {
        return false;  // the grid keeps what it shows; whoever asked says so
    }
    ClearCells(Grid);
    lbStunden->setText(FromStd(kolvaro::kNoTotalCaption));
    if (stored.file.outcome == kolvaro::ReadOutcome::Read) {
        const kolvaro::LoadedMonth loaded =
            kolvaro::ParseMonthFile(stored.file.bytes, Journal->Grid().dateRows);
        ShowCells(loaded.cells, loaded.totalCaption);
    }
    ShowDayNotes(settings);
    Journal->RereadAbsences();
    ShowAbsences();
    ShowAccount(settings);
    return true;
}

void TMain::GridUndo() {
    StepGrid(true);
}

void TMain::GridRedo() {
    StepGrid(false);
}

void TMain::StepGrid(bool undo) {
    if (!generation_) {
        StepJournal(undo);
        return;
    }
    // Generation mode: the grid alone.
    kolvaro::CellRestore restore;
    if ((undo ? history_.Undo(restore) : history_.Redo(restore)) &&
        restore.row < Grid->rowCount()) {
        SetCell(Grid, restore.row, restore.column, FromStd(restore.text));
        CalculateTotals(ReadSettings());
        Grid->setCurrentCell(restore.row, restore.column);
    }
}

void TMain::StepJournal(bool undo) {
    if (Journal->Closed() || !GridTakesInput()) {
        return;
    }
    const std::optional<kolvaro::CellStep> step = undo ? Journal->NextUndo() : Journal->NextRedo();
    if (!step || step->row >= Grid->rowCount()) {
        return;
    }
    const kolvaro::SettingsSnapshot settings = ReadSettings();
    const auto take = [&](bool overAnother) {
        return undo ? Journal->Undo(When(), kolvaro::LoginName(), overAnother)
                    : Journal->Redo(When(), kolvaro::LoginName(), overAnother);
    };
    kolvaro::SavedChange saved;
    try {
        saved = take(false);
    } catch (const kolvaro::CellChangedMeanwhile& changed) {
        // Another program wrote into the cell since this window did: taking
        // the step would throw its entry away, so only the user decides.
        const QString date = CellText(GridDatum, step->row, 1);
        const QString heading = step->column == kolvaro::JournalMonth::kAbsenceStep
                                    ? QStringLiteral("Abwesenheit")
                                    : CellText(Grid, 0, step->column);
        const QString current =
            changed.current.empty() ? QStringLiteral("leer") : FromStd(changed.current);
        const QString question =
            QStringLiteral(
                "Die Zelle \"%1\" am %2 wurde inzwischen in einem anderen Programm "
                "geändert; sie enthält jetzt: %3.\n\nWollen Sie Ihre Änderung "
                "trotzdem %4?")
                .arg(heading, date, current,
                     undo ? QStringLiteral("rückgängig machen")
                          : QStringLiteral("wiederherstellen"));
        if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question,
                                       DefaultAnswer::No)) {
            // The other program's entry stays; the window shows it.
            ShowMonthAsStored(settings);
            return;
        }
        saved = take(true);
    }
    if (step->column == kolvaro::JournalMonth::kAbsenceStep) {
        ShowAbsences();
        ShowAccount(settings);
    } else {
        SetCell(Grid, step->row, step->column, FromStd(step->text));
        CalculateTotals(settings);
        ShowStored(settings, saved);
    }
    Grid->setCurrentCell(step->row, step->column);
}

void TMain::CreateAbsenceMenu() {
    PopupAbwesenheit = new QMenu(this);
    PopupAbwesenheit->setObjectName(QStringLiteral("PopupAbwesenheit"));
    const auto add = [this](const QString& text, kolvaro::Absence absence) {
        QAction* action = PopupAbwesenheit->addAction(text);
        action->setData(static_cast<int>(absence));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, absence] { SetDayAbsence(Grid->currentRow(), static_cast<int>(absence)); });
    };
    for (const kolvaro::AbsenceKind& kind : kolvaro::kAbsenceKinds) {
        add(FromStd(kind.name) + u'\t' + QChar::fromLatin1(kind.key), kind.absence);
    }
    PopupAbwesenheit->addSeparator();
    add(QStringLiteral("keine Abwesenheit"), kolvaro::Absence::None);
}

void TMain::GridContextMenu(const QPoint& globalPosition) {
    if (generation_ || !Journal->HasEmployee() || !Grid->isEnabled()) {
        return;
    }
    // The day under the pointer becomes the current one, as a left click would.
    const QPoint at = Grid->viewport()->mapFromGlobal(globalPosition);
    const int row = Grid->rowAt(at.y());
    if (row < 1) {
        return;
    }
    Grid->setCurrentCell(row, std::max(Grid->columnAt(at.x()), 0));
    ReadMonthClosed();
    const kolvaro::Absence current = Journal->AbsenceOfRow(static_cast<std::size_t>(row));
    for (QAction* action : PopupAbwesenheit->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        action->setChecked(action->data().toInt() == static_cast<int>(current));
        action->setEnabled(!Journal->Closed());
    }
    PopupAbwesenheit->popup(globalPosition);
}

void TMain::SetDayAbsence(int row, int absence) {
    if (generation_ || row < 1 || !GridTakesInput()) {
        return;
    }
    AcceptPendingCellEdit();
    const kolvaro::SettingsSnapshot settings = ReadSettings();
    try {
        Journal->SetAbsence(static_cast<std::size_t>(row), static_cast<kolvaro::Absence>(absence),
                            When(), kolvaro::LoginName());
    } catch (const kolvaro::Failure&) {
        if (Journal->ReadClosed()) {
            LoadMonthFile(settings);
        }
        throw;
    }
    ShowAbsences();
    ShowAccount(settings);
}

void TMain::ShowAbsences() {
    for (int row = 1; row < GridDatum->rowCount(); ++row) {
        const kolvaro::Absence absence = generation_
                                             ? kolvaro::Absence::None
                                             : Journal->AbsenceOfRow(static_cast<std::size_t>(row));
        QTableWidgetItem* weekday = GridDatum->item(row, 0);
        if (weekday == nullptr) {
            continue;
        }
        weekday->setData(AbsenceRole, static_cast<int>(absence));
        weekday->setToolTip(absence == kolvaro::Absence::None
                                ? QString()
                                : FromStd(kolvaro::AbsenceName(absence)) + QStringLiteral(" (") +
                                      weekday->text() + u')');
    }
    GridDatum->viewport()->update();
}

void TMain::ReadMonthClosed() {
    // A log that cannot be read does not tell; the month is shown open, and
    // a change is refused with the log's name when it is stored.
    lbAbgeschlossen->setVisible(!generation_ && Journal->ReadClosed());
}

void TMain::pnZeitraumContextMenu(const QPoint& globalPosition) {
    if (generation_) {
        return;
    }
    // What the log says now: another program may have closed or reopened it.
    ReadMonthClosed();
    const bool month = Journal->HasEmployee() && Grid->isEnabled();
    monatabschliessen1->setEnabled(month && !Journal->Closed());
    monatwiederoeffnen1->setEnabled(month && Journal->Closed());
    monatfueralleabschliessen1->setEnabled(Grid->isEnabled() && lstMitarbeiter->count() > 0);
    PopupMonat->popup(globalPosition);
}

void TMain::monatabschliessen1Click() {
    SetMonthClosed(true);
}

void TMain::monatwiederoeffnen1Click() {
    SetMonthClosed(false);
}

void TMain::monatfueralleabschliessen1Click() {
    if (generation_) {
        return;
    }
    AcceptPendingCellEdit();
    const kolvaro::SettingsSnapshot settings = ReadSettings();
    const kolvaro::EmployeeEntries listed = settings.LoadEmployeeList();
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        entries.emplace_back(listed[i]);
    }
    if (entries.empty()) {
        return;
    }
    const QString month = cbxMonat->currentText() + QStringLiteral(" ") + edJahr->text();
    const QString question = QStringLiteral(
                                 "Wollen Sie den Monat %1 für alle %2 Mitarbeiter abschließen?\n\n"
                                 "Danach können ihre Buchungen nicht mehr geändert werden.")
                                 .arg(month)
                                 .arg(entries.size());
    if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question, DefaultAnswer::No)) {
        return;
    }
    const kolvaro::MonthClosingTally tally =
        kolvaro::CloseMonthOfAll(ProgramDirectory, entries, cbxMonat->currentIndex() + 1,
                                 edJahr->text().toInt(), When(), kolvaro::LoginName());
    ReadMonthClosed();
    CurrentDialogs().ShowMessage(this, FromStd(kolvaro::MonthClosingMessage(tally, Std(month))));
}

void TMain::SetMonthClosed(bool closed) {
    if (generation_ || !Journal->HasEmployee()) {
        return;
    }
    const QString month = cbxMonat->currentText() + QStringLiteral(" ") + edJahr->text();
    const auto& entry = Journal->ListEntry();
    const QString employee =
        entry ? FromStd(*entry).simplified() : QString::fromStdString(Journal->Number());
    const QString question =
        closed ? QStringLiteral(
                     "Wollen Sie den Monat %1 für\n\n'%2'\n\nabschließen?\n\nDanach "
                     "können seine Buchungen nicht mehr geändert werden.")
                     .arg(month, employee)
               : QStringLiteral(
                     "Wollen Sie den abgeschlossenen Monat %1 für\n\n'%2'\n\nwieder "
                     "öffnen?\n\nDas Öffnen wird im Änderungsprotokoll vermerkt.")
                     .arg(month, employee);
    if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question, DefaultAnswer::No)) {
        return;
    }
    try {
        // Closed or opened by this program or, meanwhile, by another: the
        // month then shows what the log says, and what was undoable is no more.
        Journal->SetClosed(closed, When(), kolvaro::LoginName());
    } catch (const std::exception&) {
        ReadMonthClosed();
        throw;
    }
    ReadMonthClosed();
}
