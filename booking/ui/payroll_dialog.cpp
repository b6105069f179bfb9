/*
 * A dialog that edits the payroll hand-over numbers: the consultant and client numbers and one
 * wage type per payroll category. The constructor builds one digits-only line edit per value,
 * fills each from the settings snapshot and remembers the text it showed. Fields() puts every edit
 * into one array in key order (consultant, client, then the categories), and the constructor,
 * Changed and btnSpeichernClick all use that same index-to-key mapping. Saving checks only the
 * fields whose text differs from the remembered text and writes them in a single call. Cancelling
 * asks before changes are dropped.
 */
#include "payroll_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "bookings/payroll_month.h"
#include "data/failure.h"
#include "dialogs.h"
#include "qt_text.h"

namespace {

// caption names the field in error messages, digits is the longest accepted input, and lowest is
// the smallest accepted value.
struct NumberField {
    const char* caption;
    int digits;
    long lowest;
};

// The consultant number takes 1001 to 9999999; the client number and the wage types start at 1.
constexpr NumberField kConsultant{"Beraternummer", 7, 1001};
constexpr NumberField kClient{"Mandantennummer", 5, 1};
constexpr NumberField kWageType{"Lohnart", 4, 1};

// The validator accepts zero to `digits` digits while typing, the empty text included. The width
// allows 14 px per digit plus 20, so 118 px for the seven-digit consultant field.
QLineEdit* NumberEdit(const NumberField& field, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(field.digits)), edit));
    edit->setMaximumWidth(field.digits * 14 + 20);
    return edit;
}

}  // namespace

PayrollDialog::PayrollDialog(const kolvaro::Settings& ini,
                             const kolvaro::SettingsSnapshot& settings, QWidget* parent)
    : QDialog(parent), ini_(ini) {
    setObjectName(QStringLiteral("PayrollDialog"));
    setWindowTitle(QStringLiteral("Lohnübergabe einrichten"));
    edBeraterNr = NumberEdit(kConsultant, this);
    edBeraterNr->setObjectName(QStringLiteral("edBeraterNr"));
    edMandantenNr = NumberEdit(kClient, this);
    edMandantenNr->setObjectName(QStringLiteral("edMandantenNr"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Beraternummer:"), edBeraterNr);
    form->addRow(QStringLiteral("&Mandantennummer:"), edMandantenNr);
    form->addRow(new QLabel(
        QStringLiteral("Lohnart je Stundenart (vom Lohnbüro; leer: wird nicht übergeben):"), this));
    // Edit i belongs to kPayrollCategories[i]; its object name and its caption come from that
    // entry.
    for (std::size_t i = 0; i < kolvaro::kPayrollCategories.size(); ++i) {
        edLohnart[i] = NumberEdit(kWageType, this);
        edLohnart[i]->setObjectName(QStringLiteral("edLohnart") +
                                    QString::fromLatin1(kolvaro::kPayrollCategories[i].key));
        form->addRow(QString::fromUtf8(kolvaro::kPayrollCategories[i].caption) + u':',
                     edLohnart[i]);
    }
    btnSpeichern = new QPushButton(QStringLiteral("&Speichern"), this);
    btnSpeichern->setObjectName(QStringLiteral("btnSpeichern"));
    btnSpeichern->setDefault(true);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSpeichern);
    buttons->addWidget(btnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    const auto fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Index 0 maps to the consultant key, 1 to the client key and i ≥ 2 to category i − 2;
        // btnSpeichernClick repeats this mapping.
        const std::string_view key = i == 0   ? kolvaro::kConsultantKey
                                     : i == 1 ? kolvaro::kClientKey
                                              : kolvaro::kPayrollCategories[i - 2].key;
        // A value that the field cannot hold (letters, too long) is shown
        // all the same: the validator only governs what is typed.
        fields[i]->setText(
            FromStd(settings.ReadValue(kolvaro::kPayrollSection, key).value_or(std::string()))
                .trimmed());
        // The text is remembered after setText and untrimmed; Changed and btnSpeichernClick
        // compare the raw text against it.
        shownAtStart_[i] = fields[i]->text();
    }
    connect(btnSpeichern, &QPushButton::clicked, this, &PayrollDialog::btnSpeichernClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &PayrollDialog::reject);
}

std::array<QLineEdit*, 2 + kolvaro::kPayrollCategoryCount> PayrollDialog::Fields() const {
    std::array<QLineEdit*, 2 + kolvaro::kPayrollCategoryCount> fields{};
    fields[0] = edBeraterNr;
    fields[1] = edMandantenNr;
    std::copy(edLohnart.begin(), edLohnart.end(), fields.begin() + 2);
    return fields;
}

// A field typed into and then set back to its start text counts as unchanged.
bool PayrollDialog::Changed() const {
    const auto fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->text() != shownAtStart_[i]) {
            return true;
        }
    }
    return false;
}

void PayrollDialog::btnSpeichernClick() {
    std::vector<kolvaro::Settings::KeyChange> changes;
    const auto fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString text = fields[i]->text().trimmed();
        // The raw text decides whether a field is skipped, while the trimmed text is checked and
        // stored.
        if (fields[i]->text() == shownAtStart_[i]) {
            continue;
        }
        const NumberField& kind = i == 0 ? kConsultant : i == 1 ? kClient : kWageType;
        const std::string_view key = i == 0   ? kolvaro::kConsultantKey
                                     : i == 1 ? kolvaro::kClientKey
                                              : kolvaro::kPayrollCategories[i - 2].key;
        bool number = false;
        const long value = text.toLong(&number);
        // A non-empty text must parse as a number, be at least `lowest` and have no more than
        // `digits` characters. For example, a wage type "0" is refused because 0 < 1, and a
        // consultant "1000" is refused while "1001" passes. The message states the range as lowest
        // up to `digits` nines, such as "1001 bis 9999999".
        if (!text.isEmpty() && (!number || value < kind.lowest || text.size() > kind.digits)) {
            CurrentDialogs().Beep();
            // The field in error is focused and selected before throwing. Nothing has been written
            // yet, so the valid changes collected before it are not stored either.
            fields[i]->setFocus(Qt::OtherFocusReason);
            fields[i]->selectAll();
            QString what = QString::fromUtf8(kind.caption);
            if (i >= 2) {
                what += QStringLiteral(" für ") +
                        QString::fromUtf8(kolvaro::kPayrollCategories[i - 2].caption);
            }
            throw kolvaro::Failure((QStringLiteral("'") + text +
                                    QStringLiteral("' ist keine gültige ") + what +
                                    QStringLiteral(": bitte eine Zahl von %1 bis %2 eingeben.")
                                        .arg(kind.lowest)
                                        .arg(QString(kind.digits, u'9')))
                                       .toStdString());
        }
        // An emptied field is passed as nullopt, any other as its trimmed text.
        changes.push_back({std::string(key), text.isEmpty()
                                                 ? std::nullopt
                                                 : std::optional<std::string>(text.toStdString())});
    }
    // written_ stays empty when nothing changed, and the dialog is still accepted.
    if (!changes.empty()) {
        // A failure leaves the dialog open with everything typed.
        written_ = ini_.WriteSectionKeys(kolvaro::kPayrollSection, changes);
    }
    accept();
}

void PayrollDialog::reject() {
    // The question comes only when a field differs from its start text. Answering No, the default,
    // keeps the dialog open.
    if (Changed() && !CurrentDialogs().AskYesNo(this, QStringLiteral("Lohnübergabe einrichten"),
                                                QStringLiteral("Die Änderungen verwerfen?"),
                                                DefaultAnswer::No)) {
        return;
    }
    QDialog::reject();
}

// The result is empty when the dialog was cancelled or closed without a change.
std::optional<kolvaro::SettingsSnapshot> EditPayrollSettings(QWidget* parent,
                                                             const kolvaro::Settings& ini) {
    PayrollDialog dialog(ini, ini.Read(), parent);
    dialog.exec();
    return dialog.Written();
}
