// The employee list and the fields of the employee shown.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>

#include "bookings/generator.h"
#include "bookings/journal_month.h"
#include "data/failure.h"
#include "dialogs.h"
#include "employee_editor.h"
#include "employeelistbox.h"
#include "maskededit.h"
#include "tmain.h"

void TMain::SetEditorState(bool editing) {
    // Enable first, so that a button losing its enabled state hands the focus on
    // to one that can take it.
    for (QPushButton* button : {btnNeu, btnSpeichern, btnLoeschen, btnAbbrechen}) {
        const bool enabled = (button == btnSpeichern || button == btnAbbrechen) == editing;
        if (enabled) {
            button->setEnabled(true);
        }
    }
    for (QPushButton* button : {btnNeu, btnSpeichern, btnLoeschen, btnAbbrechen}) {
        const bool enabled = (button == btnSpeichern || button == btnAbbrechen) == editing;
        if (!enabled) {
            button->setEnabled(false);
        }
    }
}

void TMain::LoadEmployeeList(const kolvaro::SettingsSnapshot& settings) {
    kolvaro::EmployeeEntries entries = settings.LoadEmployeeList();
    // A button that loses its enabled state may hand the focus to the list,
    // which then picks an entry of its own; the caller decides what is selected.
    const QSignalBlocker blocker(lstMitarbeiter);
    lstMitarbeiter->SetEntries(std::move(entries));
    if (lstMitarbeiter->count() > 0) {
        SetEditorState(false);
    }
}

std::optional<std::string_view> TMain::CurrentEntry() const {
    const int row = lstMitarbeiter->currentRow();
    const kolvaro::EmployeeEntries& entries = lstMitarbeiter->Entries();
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) {
        return std::nullopt;
    }
    return entries[static_cast<std::size_t>(row)];
}

void TMain::SelectEntry(int row) {
    const QSignalBlocker blocker(lstMitarbeiter);
    lstMitarbeiter->setCurrentRow(row);
}

void TMain::ClearEditor() {
    Editor->Clear();
    if (!generation_) {
        // The grid shows nobody's month until one is loaded.
        Journal->Show(std::nullopt, {}, std::string());
        ClearBookings();
        ReadMonthClosed();
    }
}

bool TMain::EditorMayBeLeft() {
    return true;
}

void TMain::lstMitarbeiterClick() {
    ShowEmployee(ReadSettings());
}

void TMain::ShowEmployee(const kolvaro::SettingsSnapshot& settings) {
    Editor->Clear();
    // After saving a number the list never shows (0000) nothing is selected;
    // the editor then stays empty.
    if (const auto entry = CurrentEntry()) {
        Editor->Show(settings.ReadEmployee(kolvaro::NumberOfEntry(*entry)));
    }
    if (generation_) {
        ForgetBookingsOfAnother();
        history_.Reset();  // another employee
    } else {
        LoadMonthFile(settings);
    }
}

void TMain::ForgetBookingsOfAnother() {
    // Bookings drawn from one employee's pattern must never go out under
    // another's number.
    if (Editor->ShownNumber() != generatedNumber_) {
        btnExport->setEnabled(false);
    }
}

void TMain::lstMitarbeiterItemClicked(int row) {
    // A click on the entry already selected shows it again as stored; a click
    // on another entry was shown when the selection moved.
    if (row == rowBeforePress_) {
        lstMitarbeiterClick();
    }
}

void TMain::btnNeuClick() {
    const kolvaro::SettingsSnapshot settings = ReadSettings();
    if (const std::optional<std::string> number = settings.FindFreeNumber()) {
        ClearEditor();
        Editor->New(*number);
        edName->setFocus(Qt::OtherFocusReason);
        if (generation_) {
            ForgetBookingsOfAnother();
        }
    }
    SetEditorState(true);
}

void TMain::btnSpeichernClick() {
    // A click can reach the button before the refused field has taken the
    // focus back; an incomplete time is never saved.
    if (MaskedEdit* field = Editor->RefusedField()) {
        // By the mouse the field was left and says so itself; by Alt+S the
        // focus never moved, so it is said here.
        if (field->hasFocus()) {
            field->Refuse();
        }
        return;
    }
    const std::string number = kolvaro::NormalizeNumber(edNummer->text().toStdString());
    if (number == "0000") {
        // Section 0000 is never listed: the employee would vanish, and the
        // next such save would overwrite it.
        throw kolvaro::Failure("Bitte eine Nummer von 0001 bis 9999 eingeben.");
    }
    if (number != Editor->ShownNumber()) {
        // A new employee, or a new number for this one: another employee's
        // record under that number would be replaced.
        const kolvaro::EmployeeRecord holder = ReadSettings().ReadEmployee(number);
        if (!holder.number.empty()) {
            const QString question = QStringLiteral("Die Nummer ") +
                                     QString::fromStdString(number) +
                                     QStringLiteral(" gehört bereits dem Mitarbeiter\n\n'") +
                                     QString::fromStdString(holder.number) + QStringLiteral("  ") +
                                     QString::fromStdString(holder.name) +
                                     QStringLiteral("'\n\nWollen Sie ihn wirklich ersetzen?");
            if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question,
                                           DefaultAnswer::No)) {
                return;
            }
        }
    }
    edNummer->setText(QString::fromStdString(number));

    const kolvaro::EmployeeRecord record = Editor->Record();
    // A failure (a name the file cannot hold, a file that cannot be written)
    // leaves the fields and the editing state as they are. What follows is
    // answered from the bytes written, with whatever another program had
    // changed before.
    const kolvaro::SettingsSnapshot settings = Ini->WriteEmployee(record);
    NoteModeOf(settings);

    LoadEmployeeList(settings);
    int row = -1;
    const kolvaro::EmployeeEntries& entries = lstMitarbeiter->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (kolvaro::NumberOfEntry(entries[i]) == record.number) {
            row = static_cast<int>(i);
            break;
        }
    }
    SelectEntry(row);
    ShowEmployee(settings);
    SetEditorState(false);

    // The windows are the generation's; a pattern that lets it book days
    // against the Working Hours Act is said, not refused.
    if (generation_) {
        const auto& t = record.times;
        const std::string warning = kolvaro::WindowWarning(
            {kolvaro::BookingWindow{t[0], t[1]}, kolvaro::BookingWindow{t[2], t[3]},
             kolvaro::BookingWindow{t[4], t[5]}, kolvaro::BookingWindow{t[6], t[7]}});
        if (!warning.empty()) {
            CurrentDialogs().ShowMessage(this, QString::fromStdString(warning));
        }
    }
}

void TMain::btnAbbrechenClick() {
    lstMitarbeiterClick();
    SetEditorState(false);
}

void TMain::btnLoeschenClick() {
    // Without a selected entry the fields show nobody who could be deleted.
    if (!CurrentEntry()) {
        return;
    }
    const QString question = QStringLiteral("Wollen Sie den Mitarbeiter\n\n'") + edNummer->text() +
                             QStringLiteral("  ") + edName->text() +
                             QStringLiteral("'\n\nwirklich löschen?");
    if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question, DefaultAnswer::Yes)) {
        return;
    }
    const kolvaro::SettingsSnapshot settings = Ini->DeleteEmployee(edNummer->text().toStdString());
    NoteModeOf(settings);
    ClearEditor();
    LoadEmployeeList(settings);
    if (lstMitarbeiter->count() > 0) {
        SelectEntry(0);
        ShowEmployee(settings);
    }
}

void TMain::edNummerChange() {
    // Only what the user types counts; the program fills the fields while the
    // focus is elsewhere.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return;
    }
    const auto texts = Editor->TextFields();
    const auto& boxes = Editor->FieldsOf().days;
    if (std::find(texts.begin(), texts.end(), focus) != texts.end() ||
        std::find(boxes.begin(), boxes.end(), focus) != boxes.end()) {
        SetEditorState(true);
    }
}
