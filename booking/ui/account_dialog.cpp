/*
 * Shows and edits one employee's working-time account, held as eleven settings keys: seven weekday
 * target times, a start date, a balance and two vacation counts. The table kFields ties each key
 * to its widget, caption and FieldKind, and every per-field array in the dialog uses its index
 * order. FieldText turns a stored value into the masked text a field shows, and StoredValue turns
 * typed text back into the stored form. The constructor reads all keys from one snapshot. Saving
 * writes the changed keys through Settings, and unchecking the account removes every key.
 */
#include "account_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "bookings/work_account.h"
#include "data/failure.h"
#include "data/time_text.h"
#include "dialogs.h"
#include "maskededit.h"
#include "qt_text.h"

namespace {

// Picks the conversion and the error message for a field: weekday target, start date, signed
// balance, or whole and half days.
enum class FieldKind { Target, Start, Balance, Days };

// One row of kFields: the settings key, the widget's object name and the German caption used for
// labels and messages.
struct FieldInfo {
    std::string_view key;
    const char* objectName;
    const char* caption;
    FieldKind kind;
};

// The fields in the order shown: the week from Monday, then the rest.
constexpr std::array<FieldInfo, 11> kFields = {{
    {"SollMo", "edSollMo", "Montag", FieldKind::Target},
    {"SollDi", "edSollDi", "Dienstag", FieldKind::Target},
    {"SollMi", "edSollMi", "Mittwoch", FieldKind::Target},
    {"SollDo", "edSollDo", "Donnerstag", FieldKind::Target},
    {"SollFr", "edSollFr", "Freitag", FieldKind::Target},
    {"SollSa", "edSollSa", "Samstag", FieldKind::Target},
    {"SollSo", "edSollSo", "Sonntag", FieldKind::Target},
    {kolvaro::kAccountStartKey, "edKontoBeginn", "Konto ab", FieldKind::Start},
    {kolvaro::kBalanceInKey, "edKontoSaldo", "Saldo an diesem Tag", FieldKind::Balance},
    {kolvaro::kVacationPerYearKey, "edUrlaubJahr", "Urlaubstage im Jahr", FieldKind::Days},
    {kolvaro::kVacationInKey, "edUrlaubUebertrag", "Resturlaub an diesem Tag", FieldKind::Days},
}};

// What a new account starts with, shown for the user to confirm or change:
// a full-time week; the start date is the user's to give.
constexpr std::array<const char*, 11> kNewAccount = {
    " 8:00", " 8:00", " 8:00", " 8:00", " 8:00", " 0:00", " 0:00", "", "    0:00", "  0,", "  0,"};

// Pads on the left to the mask's width, so the digits end where the mask expects them.
QString RightAligned(const QString& text, int width) {
    return text.rightJustified(width, u' ');
}

// The text a field shows for a stored value, position for position; none
// when the value cannot be shown as it is meant.
std::optional<QString> FieldText(FieldKind kind, const std::string& stored) {
    // Each case checks the same range that the mask can hold. A value outside it gets no text, and
    // the constructor then marks it unshown instead of showing it cut off.
    switch (kind) {
        case FieldKind::Target: {
            const auto minutes = kolvaro::ParseDuration(stored, false);
            // A target is at most 24*60 = 1440 minutes, which is one day.
            if (!minutes || *minutes > 24 * 60) {
                return std::nullopt;
            }
            return RightAligned(FromStd(kolvaro::DurationText(*minutes)), 5);
        }
        case FieldKind::Start:
            try {
                kolvaro::StrToDate(stored);
            } catch (const kolvaro::Failure&) {
                return std::nullopt;
            }
            // Even when StrToDate accepts the text, the mask has exactly ten positions
            // (TT.MM.JJJJ), so any other length cannot be shown position for position.
            if (stored.size() != 10) {
                return std::nullopt;
            }
            return FromStd(stored);
        case FieldKind::Balance: {
            const auto minutes = kolvaro::ParseDuration(stored, true);
            // The mask holds at most 9999 hours. The sign sits in its own first position, and the
            // magnitude is right-aligned in the seven positions after it.
            if (!minutes || std::abs(*minutes) / 60 > 9999) {
                return std::nullopt;
            }
            const QString magnitude = FromStd(kolvaro::DurationText(std::abs(*minutes)));
            return (*minutes < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
                   RightAligned(magnitude, 7);
        }
        case FieldKind::Days: {
            // Stores a count of half days. For example, 55 halves show as " 27,5", and 4 halves
            // show as "  2, " with a blank in the place of the half.
            const auto halves = kolvaro::ParseHalfDays(stored);
            if (!halves || *halves / 2 > 999) {
                return std::nullopt;
            }
            return RightAligned(QString::number(*halves / 2), 3) + u',' +
                   (*halves % 2 ? u'5' : u' ');
        }
    }
    return std::nullopt;
}

// The value a field's text stands for, as the key stores it; none for a text
// that is no such value.
std::optional<std::string> StoredValue(FieldKind kind, const QString& text) {
    // Removes the blanks of unfilled mask positions. For Days it also drops a bare trailing comma,
    // so "  2, " becomes "2" before it is parsed.
    QString plain = text;
    plain.remove(u' ');
    if (kind == FieldKind::Days && plain.endsWith(u',')) {
        plain.chop(1);
    }
    const std::string value = plain.toStdString();
    switch (kind) {
        case FieldKind::Target: {
            const auto minutes = kolvaro::ParseDuration(value, false);
            if (!minutes || *minutes > 24 * 60) {
                return std::nullopt;
            }
            // Stores the value in DurationText's form rather than as typed, so the text written is
            // the same text that FieldText reads back.
            return kolvaro::DurationText(*minutes);
        }
        case FieldKind::Start:
            // A date is stored as typed, but only if FieldText would show it again. That check
            // covers both StrToDate and the length of ten.
            if (FieldText(kind, value)) {
                return value;
            }
            return std::nullopt;
        case FieldKind::Balance: {
            const auto minutes = kolvaro::ParseDuration(value, true);
            if (!minutes) {
                return std::nullopt;
            }
            return kolvaro::DurationText(*minutes);
        }
        case FieldKind::Days: {
            const auto halves = kolvaro::ParseHalfDays(value);
            if (!halves) {
                return std::nullopt;
            }
            return kolvaro::HalfDaysText(*halves);
        }
    }
    return std::nullopt;
}

// Builds the German message for a field that StoredValue refused, quoting the value without its
// mask blanks.
QString RefusalOf(const FieldInfo& field, const QString& text) {
    // The value as read: without the blanks of the unfilled positions.
    const QString shown = QStringLiteral("'") + QString(text).remove(u' ') + QStringLiteral("' ");
    switch (field.kind) {
        case FieldKind::Target:
            return shown + QStringLiteral("ist keine gültige Sollzeit für ") +
                   QString::fromUtf8(field.caption) +
                   QStringLiteral(". Bitte Stunden und Minuten (H:MM) eingeben, höchstens 24:00.");
        case FieldKind::Start: {
            const QString ask =
                QStringLiteral("Bitte den Tag, ab dem das Konto läuft, als TT.MM.JJJJ eingeben.");
            // A date field with no digit was left empty, so the message only asks for the date
            // instead of quoting an empty value.
            if (!text.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
                return ask;
            }
            return shown + QStringLiteral("ist kein gültiges Datum. ") + ask;
        }
        case FieldKind::Balance:
            return shown + QStringLiteral(
                               "ist kein gültiger Saldo. Bitte Stunden und Minuten (H:MM) "
                               "eingeben, mit einem - davor, wenn er negativ ist.");
        case FieldKind::Days:
            // Days share the message after the switch, which names the field's caption to tell the
            // two vacation fields apart.
            break;
    }
    return shown + QStringLiteral("ist keine gültige Zahl von Tagen (") +
           QString::fromUtf8(field.caption) +
           QStringLiteral("). Bitte ganze oder halbe Tage eingeben, etwa 27,5.");
}

}  // namespace

AccountDialog::AccountDialog(const kolvaro::Settings& ini,
                             const kolvaro::SettingsSnapshot& settings, std::string number,
                             std::string_view name, QWidget* parent)
    : QDialog(parent), ini_(ini), number_(std::move(number)) {
    setObjectName(QStringLiteral("AccountDialog"));
    setWindowTitle(QStringLiteral("Arbeitszeitkonto ") + FromStd(number_) + u' ' + FromStd(name));

    chkKonto = new QCheckBox(QStringLiteral("&Arbeitszeitkonto führen"), this);
    chkKonto->setObjectName(QStringLiteral("chkKonto"));
    // The seven weekday edits fill edSoll in order, Monday to Sunday, as Fields() and kFields
    // expect.
    for (std::size_t i = 0; i < 7; ++i) {
        edSoll[i] = new MaskedEdit(MaskedEdit::Kind::Duration, this);
    }
    edKontoBeginn = new MaskedEdit(MaskedEdit::Kind::Date, this);
    edKontoSaldo = new MaskedEdit(MaskedEdit::Kind::SignedDuration, this);
    edUrlaubJahr = new MaskedEdit(MaskedEdit::Kind::Days, this);
    edUrlaubUebertrag = new MaskedEdit(MaskedEdit::Kind::Days, this);
    lblHinweis = new QLabel(this);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    lblHinweis->setWordWrap(true);
    lblHinweis->setStyleSheet(QStringLiteral("color: #b00000"));
    btnSpeichern = new QPushButton(QStringLiteral("&Speichern"), this);
    btnSpeichern->setObjectName(QStringLiteral("btnSpeichern"));
    btnSpeichern->setDefault(true);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));

    auto* week = new QGridLayout;
    week->addWidget(new QLabel(QStringLiteral("Sollzeit (H:MM)"), this), 0, 0, 1, 7);
    // Fields() has the order of kFields, so index i matches the object name, caption, kind, stored
    // value and flags of the same index.
    const auto fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        MaskedEdit* field = fields[i];
        field->setObjectName(QString::fromLatin1(kFields[i].objectName));
        field->setRequired(true);
        // The date mask is ten positions long and needs more room than the duration and day masks.
        field->setMaximumWidth(kFields[i].kind == FieldKind::Start ? 110 : 80);
        if (i < 7) {
            // Each weekday label shows the first two letters of its caption, with the full name in
            // the tooltip. The buddy lets the label's shortcut move focus to its field.
            auto* label = new QLabel(QString::fromUtf8(kFields[i].caption).left(2), this);
            label->setToolTip(QString::fromUtf8(kFields[i].caption));
            label->setBuddy(field);
            week->addWidget(label, 1, static_cast<int>(i));
            week->addWidget(field, 2, static_cast<int>(i));
        }
    }
    auto* form = new QFormLayout;
    // Fields from index 7 on (start, balance and the two vacation counts) go into the form below
    // the week.
    for (std::size_t i = 7; i < fields.size(); ++i) {
        form->addRow(QString::fromUtf8(kFields[i].caption) + u':', fields[i]);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSpeichern);
    buttons->addWidget(btnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkKonto);
    layout->addLayout(week);
    layout->addLayout(form);
    layout->addWidget(lblHinweis);
    layout->addLayout(buttons);

    // One reading of the file answers everything the dialog shows.
    std::array<std::optional<std::string>, 11> stored;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        stored[i] = settings.ReadValue(number_, kFields[i].key);
    }
    // ReadAccount looks its keys up in the values that were just read. Any problem it reports is
    // about the same values the fields show. Keys it asks for outside kFields count as absent.
    const kolvaro::AccountRead read = kolvaro::ReadAccount([&](std::string_view key) {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            if (kFields[i].key == key) {
                return stored[i];
            }
        }
        return std::optional<std::string>();
    });
    // Index 7 is the start key. An account exists exactly when a non-empty start date is stored.
    hadAccount_ = stored[7] && !stored[7]->empty();
    QStringList unshown;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QString text;
        if (stored[i] && !stored[i]->empty()) {
            if (const auto shown = FieldText(kFields[i].kind, *stored[i])) {
                text = *shown;
            } else {
                // The field stays empty, and the flag keeps the stored value from being
                // overwritten unless the user types into this field.
                unshown_[i] = true;
                unshown << FromStd(std::string(kFields[i].key) + "=" + *stored[i]);
            }
        } else if (hadAccount_ && kFields[i].kind != FieldKind::Start) {
            // An account without this key counts it as 0.
            text = FieldText(kFields[i].kind, kFields[i].kind == FieldKind::Days ? "0" : "0:00")
                       .value_or(QString());
        }
        fields[i]->setText(text);
        // Takes the text back from the field rather than using `text`, so Changed and the save
        // compare against the same text() that the user edits.
        shownAtStart_[i] = fields[i]->text();
    }
    // A value that cannot be shown is reported ahead of ReadAccount's problem, because only one
    // message fits in the label.
    if (!unshown.isEmpty()) {
        lblHinweis->setText(
            QStringLiteral("In der Datei steht, was hier nicht gezeigt werden kann: ") +
            unshown.join(QStringLiteral(", ")) +
            QStringLiteral(". Es bleibt so, solange das Feld nicht geändert wird."));
    } else if (!read.problem.empty()) {
        lblHinweis->setText(FromStd(read.problem));
    }
    lblHinweis->setVisible(!lblHinweis->text().isEmpty());
    chkKonto->setChecked(hadAccount_);
    for (MaskedEdit* field : fields) {
        // Without an account the fields are locked until the box is checked.
        field->setEnabled(hadAccount_);
    }

    connect(chkKonto, &QCheckBox::toggled, this, &AccountDialog::chkKontoClick);
    connect(btnSpeichern, &QPushButton::clicked, this, &AccountDialog::btnSpeichernClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &AccountDialog::reject);
}

std::array<MaskedEdit*, 11> AccountDialog::Fields() const {
    return {edSoll[0], edSoll[1],     edSoll[2],    edSoll[3],    edSoll[4],        edSoll[5],
            edSoll[6], edKontoBeginn, edKontoSaldo, edUrlaubJahr, edUrlaubUebertrag};
}

void AccountDialog::chkKontoClick(bool on) {
    const auto fields = Fields();
    // The defaults are proposed only when an account is newly switched on. An existing account
    // keeps what was read.
    if (on && !hadAccount_) {
        // Only fields that show nothing get the proposal: what the user typed stays.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!unshown_[i] &&
                fields[i]->text().trimmed().remove(u':').remove(u'.').remove(u',').isEmpty()) {
                fields[i]->setText(QString::fromLatin1(kNewAccount[i]));
            }
        }
    }
    for (MaskedEdit* field : fields) {
        field->setEnabled(on);
    }
    if (on) {
        // The start date has no default and must be given by the user, so focus goes there first.
        edKontoBeginn->setFocus(Qt::OtherFocusReason);
    }
}

bool AccountDialog::Changed() const {
    // Toggling the box counts as a change even when no field was edited. This makes reject ask
    // before losing an unsaved on/off.
    if (chkKonto->isChecked() != hadAccount_) {
        return true;
    }
    const auto fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->text() != shownAtStart_[i]) {
            return true;
        }
    }
    return false;
}

void AccountDialog::btnSpeichernClick() {
    std::vector<kolvaro::Settings::KeyChange> changes;
    // With the box unchecked and no account before, nothing is written and the dialog simply
    // closes.
    if (!chkKonto->isChecked()) {
        if (hadAccount_) {
            const QString question =
                QStringLiteral("Wollen Sie das Arbeitszeitkonto von ") + FromStd(number_) +
                QStringLiteral(
                    " wirklich abschalten?\n\nSollzeiten, Saldo und Urlaub werden aus den "
                    "Einstellungen gelöscht; Abwesenheiten und Buchungen bleiben.");
            // Answering no keeps the dialog open with the box unchecked, and nothing is written.
            if (!CurrentDialogs().AskYesNo(this, QStringLiteral("Achtung"), question,
                                           DefaultAnswer::No)) {
                return;
            }
            for (const FieldInfo& field : kFields) {
                // A key paired with no value asks WriteEmployeeKeys to remove it. All eleven keys
                // go, including any that could not be shown.
                changes.push_back({std::string(field.key), std::nullopt});
            }
        }
    } else {
        const auto fields = Fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const bool touched = fields[i]->text() != shownAtStart_[i];
            // A value the field could not show stays as stored until it is typed over.
            if (unshown_[i] && !touched) {
                continue;
            }
            const std::optional<std::string> value =
                StoredValue(kFields[i].kind, fields[i]->text());
            // The first field that cannot be read stops the save before anything is written. It is
            // beeped at, focused and selected, and the Failure carries RefusalOf's text to whoever
            // handles it.
            if (!value) {
                CurrentDialogs().Beep();
                fields[i]->setFocus(Qt::OtherFocusReason);
                fields[i]->selectAll();
                throw kolvaro::Failure(RefusalOf(kFields[i], fields[i]->text()).toStdString());
            }
            // Turning the account on writes all its keys; otherwise only what was changed.
            if (touched || !hadAccount_) {
                changes.push_back({std::string(kFields[i].key), *value});
            }
        }
    }
    if (!changes.empty()) {
        // A failure leaves the dialog open with everything typed.
        written_ = ini_.WriteEmployeeKeys(number_, changes);
    }
    // Reached only when the write did not throw or nothing needed writing. Written() stays empty
    // in the second case.
    accept();
}

void AccountDialog::reject() {
    // Closing an unchanged dialog needs no question. After a no, the dialog stays open with
    // everything typed.
    if (Changed() &&
        !CurrentDialogs().AskYesNo(this, QStringLiteral("Arbeitszeitkonto"),
                                   QStringLiteral("Die Änderungen am Arbeitszeitkonto verwerfen?"),
                                   DefaultAnswer::No)) {
        return;
    }
    QDialog::reject();
}

std::optional<kolvaro::SettingsSnapshot> EditAccount(QWidget* parent, const kolvaro::Settings& ini,
                                                     std::string_view entry) {
    // Reads a fresh snapshot, so the dialog shows the file as it is now and not an older copy held
    // by the caller.
    const kolvaro::SettingsSnapshot settings = ini.Read();
    const std::string number = kolvaro::NumberOfEntry(entry);
    const kolvaro::EmployeeRecord record = settings.ReadEmployee(number);
    // An empty number in the record means the entry's employee was not found. The error names the
    // number taken from the entry.
    if (record.number.empty()) {
        throw kolvaro::Failure("Der Mitarbeiter " + number + " ist nicht mehr gespeichert.");
    }
    AccountDialog dialog(ini, settings, number, record.name, parent);
    // Runs modally. The only result is what the last save wrote, and a cancel or a save with no
    // changes returns none.
    dialog.exec();
    return dialog.Written();
}
