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

#include "bookings/employee_files.h"
#include "bookings/generator.h"
#include "bookings/journal_month.h"
#include "data/failure.h"
#include "dialogs.h"
#include "employee_editor.h"
#include "employeelistbox.h"
#include "maskededit.h"
#include "tmain.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A value as the user knows it from the field.
QString ShownValue(std::size_t key, const std::string& value) {
    if (key >= 2 && key < 2 + kolvaro::kDayKeys.size()) {
        return value == "1" ? QStringLiteral("angekreuzt") : QStringLiteral("nicht angekreuzt");
    }
    return u'\'' + Q(value) + u'\'';
}

}  // namespace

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
        ShowPublisherLine();
    }
}

bool TMain::EditorMayBeLeft() {
    if (!btnSpeichern->isEnabled() || !Editor->Changed()) {
        return true;
    }
    const QString who =
        Editor->Shown()
            ? QStringLiteral("'") +
                  Q(kolvaro::ListEntry(Editor->Shown()->number, Editor->Shown()->name)) + u'\''
            : QStringLiteral("den neuen Mitarbeiter '") + edNummer->text() + QStringLiteral("  ") +
                  edName->text() + u'\'';
    switch (CurrentDialogs().AskYesNoCancel(
        this, QStringLiteral("Achtung"),
        QStringLiteral("Änderungen an ") + who + QStringLiteral(" speichern?"),
        DefaultAnswer::Yes)) {
        case Answer::No:
            return true;
        case Answer::Cancel:
            return false;
        case Answer::Yes:
            break;
    }
    try {
        return SaveEditor();
    } catch (const std::exception& failure) {
        // Not saved: the user stays with the fields and is told why.
        CurrentDialogs().ShowError(this, QString::fromUtf8(failure.what()));
        return false;
    }
}

void TMain::lstMitarbeiterClick() {
    AcceptPendingCellEdit();
    // The list has moved its selection already; the employee it moved to is
    // found again by number, since saving the one shown may add a row.
    std::optional<std::string> wanted;
    if (const auto entry = CurrentEntry()) {
        wanted = kolvaro::NumberOfEntry(*entry);
    }
    if (!EditorMayBeLeft()) {
        SelectEntry(rowShown_);
        return;
    }
    if (wanted) {
        const kolvaro::EmployeeEntries& entries = lstMitarbeiter->Entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (kolvaro::NumberOfEntry(entries[i]) == *wanted) {
                SelectEntry(static_cast<int>(i));
                break;
            }
        }
    }
    ShowEmployee(ReadSettings());
    // Another employee is shown as stored: nothing to save or cancel.
    if (lstMitarbeiter->count() > 0) {
        SetEditorState(false);
    }
}

void TMain::ShowEmployee(const kolvaro::SettingsSnapshot& settings) {
    Editor->Clear();
    rowShown_ = lstMitarbeiter->currentRow();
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
    AcceptPendingCellEdit();
    if (!EditorMayBeLeft()) {
        return;
    }
    const kolvaro::SettingsSnapshot settings = ReadSettings();
    // A number whose month files, change logs or absences are still there
    // would show another person's months under the new name.
    const std::vector<int> withFiles = kolvaro::NumbersWithFiles(ProgramDirectory);
    if (const std::optional<std::string> number = settings.FindFreeNumber(withFiles)) {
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
    SaveEditor();
}

std::vector<std::size_t> TMain::KeysAfterQuestions(const kolvaro::EmployeeRecord& edited,
                                                   const kolvaro::EmployeeRecord& now) {
    std::vector<std::size_t> keys = kolvaro::ChangedKeys(Editor->Filled(), edited);
    const QString who = Q(kolvaro::ListEntry(Editor->Shown()->number, Editor->Shown()->name));
    for (const kolvaro::KeyConflict& conflict :
         kolvaro::ConflictingKeys(keys, *Editor->Shown(), edited, now)) {
        const QString key = Q(std::string(kolvaro::EmployeeKey(conflict.key)));
        const QString question =
            QStringLiteral("'") + key + QStringLiteral("' des Mitarbeiters\n\n'") + who +
            QStringLiteral(
                "'\n\nwurde inzwischen von einem anderen Programm geändert.\n\n"
                "In der Datei: ") +
            ShownValue(conflict.key, conflict.theirs) + QStringLiteral("\nIhre Eingabe: ") +
            ShownValue(conflict.key, conflict.mine) +
            QStringLiteral("\n\nWollen Sie den Wert in der Datei durch Ihre Eingabe ersetzen?");
        if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question,
                                       DefaultAnswer::No)) {
            std::erase(keys, conflict.key);
        }
    }
    return keys;
}

bool TMain::MayTakeNumberOfFiles(const std::string& number, const std::string& name) {
    QStringList others;
    for (const std::string& entry : kolvaro::EntriesInMonthFiles(ProgramDirectory, number)) {
        const std::size_t start = std::min(entry.find_first_not_of(' ', 4), entry.size());
        if (entry.substr(start) != name) {
            others << QStringLiteral("'") + Q(entry) + u'\'';
        }
    }
    if (others.isEmpty()) {
        return true;
    }
    const QString question = QStringLiteral("Unter der Nummer ") + Q(number) +
                             QStringLiteral(" liegen noch Monatsdateien von\n\n") +
                             others.join(u'\n') +
                             QStringLiteral("\n\nSie würden dann dem Mitarbeiter '") + Q(name) +
                             QStringLiteral(
                                 "' zugeordnet. Wollen Sie trotzdem unter dieser "
                                 "Nummer speichern?");
    return CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question, DefaultAnswer::No);
}

bool TMain::SaveEditor() {
    // A click can reach the button before the refused field has taken the
    // focus back; an incomplete time is never saved.
    if (MaskedEdit* field = Editor->RefusedField()) {
        // By the mouse the field was left and says so itself; by Alt+S the
        // focus never moved, so it is said here.
        if (field->hasFocus()) {
            field->Refuse();
        }
        return false;
    }
    const std::string number = kolvaro::NormalizeNumber(edNummer->text().toStdString());
    if (number == "0000") {
        // Section 0000 is never listed: the employee would vanish, and the
        // next such save would overwrite it.
        throw kolvaro::Failure("Bitte eine Nummer von 0001 bis 9999 eingeben.");
    }
    kolvaro::EmployeeRecord edited = Editor->Record();
    edited.number = number;
    const std::string from = Editor->ShownNumber();
    const kolvaro::SettingsSnapshot before = ReadSettings();

    // An employee shown from the list: only what the user changed is
    // written, onto the section as it is now.
    std::optional<kolvaro::EmployeeRecord> now;
    if (!from.empty()) {
        now = before.ReadEmployee(from);
        if (now->number.empty()) {
            const QString question =
                QStringLiteral("Der Mitarbeiter\n\n'") +
                Q(kolvaro::ListEntry(Editor->Shown()->number, Editor->Shown()->name)) +
                QStringLiteral(
                    "'\n\nwurde inzwischen von einem anderen Programm gelöscht.\n\n"
                    "Wollen Sie ihn mit den angezeigten Daten neu anlegen?");
            if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question,
                                           DefaultAnswer::No)) {
                return false;
            }
            now.reset();  // saved as a new employee
        }
    }
    const bool renumbered = now && number != from;
    bool move = false;
    if (renumbered) {
        const QString question =
            QStringLiteral("Der Mitarbeiter '") + Q(now->name) +
            QStringLiteral("' bekommt statt ") + Q(from) + QStringLiteral(" die Nummer ") +
            Q(number) +
            QStringLiteral(
                ".\n\nJa: Er wird umnummeriert; seine Monatsdateien, "
                "Änderungsprotokolle und Abwesenheiten werden mit umbenannt.\n"
                "Nein: Unter ") +
            Q(number) + QStringLiteral(" wird eine Kopie gespeichert; unter ") + Q(from) +
            QStringLiteral(
                " bleibt er mit seinen Dateien erhalten.\nAbbrechen: Es wird nichts "
                "gespeichert.");
        const Answer answer = CurrentDialogs().AskYesNoCancel(this, QStringLiteral("Achtung"),
                                                              question, DefaultAnswer::Cancel);
        if (answer == Answer::Cancel) {
            return false;
        }
        move = answer == Answer::Yes;
    }
    if (number != from || !now) {
        // A new employee, or a new number for this one: another employee's
        // record under that number would be replaced.
        const kolvaro::EmployeeRecord holder = before.ReadEmployee(number);
        if (!holder.number.empty()) {
            const QString question = QStringLiteral("Die Nummer ") +
                                     QString::fromStdString(number) +
                                     QStringLiteral(" gehört bereits dem Mitarbeiter\n\n'") +
                                     QString::fromStdString(holder.number) + QStringLiteral("  ") +
                                     QString::fromStdString(holder.name) +
                                     QStringLiteral("'\n\nWollen Sie ihn wirklich ersetzen?");
            if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question,
                                           DefaultAnswer::No)) {
                return false;
            }
        }
        // A move is refused anyway where the new number has files.
        if (!move && !MayTakeNumberOfFiles(number, edited.name)) {
            return false;
        }
    }

    // A failure (a name the file cannot hold, a file that cannot be written,
    // a file the new number has already) leaves the fields and the editing
    // state as they are. What follows is answered from the bytes written,
    // with whatever another program had changed before.
    kolvaro::EmployeeRecord record = edited;
    std::optional<kolvaro::SettingsSnapshot> written;
    if (!now) {
        written = Ini->WriteEmployee(edited);
    } else {
        const std::vector<std::size_t> keys = KeysAfterQuestions(edited, *now);
        if (!renumbered) {
            written = Ini->WriteEmployeeKeys(edited, keys, *now);
        } else if (move) {
            kolvaro::Renames renames;
            written = Ini->MoveEmployee(
                from, edited, keys, *now,
                [&] { renames = kolvaro::RenameEmployeeFiles(ProgramDirectory, from, number); },
                [&] { kolvaro::UndoRenames(renames); });
        } else {
            // The copy: the employee as stored now, with what the user changed.
            record = kolvaro::WithKeys(*now, edited, keys);
            record.number = number;
            written = Ini->WriteEmployee(record);
        }
    }
    edNummer->setText(QString::fromStdString(number));
    const kolvaro::SettingsSnapshot& settings = *written;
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
    return true;
}

void TMain::btnAbbrechenClick() {
    // The changes are dropped on purpose here: no question.
    ShowEmployee(ReadSettings());
    SetEditorState(false);
}

void TMain::btnLoeschenClick() {
    // Without a selected entry the fields show nobody who could be deleted.
    if (!CurrentEntry()) {
        return;
    }
    const QString question = QStringLiteral("Wollen Sie den Mitarbeiter\n\n'") + edNummer->text() +
                             QStringLiteral("  ") + edName->text() +
                             QStringLiteral(
                                 "'\n\nwirklich löschen?\n\nSeine Monatsdateien bleiben "
                                 "erhalten; seine Nummer bekommt kein neuer "
                                 "Mitarbeiter.");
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
