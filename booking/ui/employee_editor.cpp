#include "employee_editor.h"

#include <QCheckBox>
#include <QLineEdit>

#include "maskededit.h"

void EmployeeEditor::Clear() {
    shown_.reset();
    unshown_ = {};
    fields_.number->setText(QString());
    fields_.name->setText(QString());
    for (QCheckBox* box : fields_.days) {
        box->setChecked(false);
    }
    for (MaskedEdit* field : fields_.times) {
        field->setText(QStringLiteral("00:00"));
    }
    filled_ = Record();
}

void EmployeeEditor::New(const std::string& number) {
    Clear();
    fields_.number->setText(QString::fromStdString(number));
    filled_ = Record();
}

void EmployeeEditor::Show(const kolvaro::EmployeeRecord& record) {
    Clear();
    fields_.number->setText(QString::fromStdString(record.number));
    fields_.name->setText(QString::fromStdString(record.name));
    for (std::size_t i = 0; i < fields_.days.size(); ++i) {
        fields_.days[i]->setChecked(record.days[i]);
    }
    for (std::size_t i = 0; i < fields_.times.size(); ++i) {
        // Put into the mask character by character, "7:30" would come out
        // as "7 :0 ": a bound is shown as HH:MM or not at all.
        const std::optional<std::string> text = kolvaro::TimeBoundForField(record.times[i]);
        if (!text) {
            unshown_[i] = record.times[i];
        }
        fields_.times[i]->setText(QString::fromStdString(text.value_or(std::string())));
    }
    shown_ = record;
    filled_ = Record();
}

bool EmployeeEditor::Changed() const {
    return !kolvaro::ChangedKeys(filled_, Record()).empty();
}

kolvaro::EmployeeRecord EmployeeEditor::Record() const {
    kolvaro::EmployeeRecord record;
    record.number = fields_.number->text().toStdString();
    record.name = fields_.name->text().toStdString();
    for (std::size_t i = 0; i < fields_.days.size(); ++i) {
        record.days[i] = fields_.days[i]->isChecked();
    }
    for (std::size_t i = 0; i < fields_.times.size(); ++i) {
        record.times[i] = fields_.times[i]->text().toStdString();
        if (unshown_[i] && fields_.times[i]->text() == QStringLiteral("  :  ")) {
            record.times[i] = *unshown_[i];  // untouched: kept as stored
        }
    }
    return record;
}

MaskedEdit* EmployeeEditor::RefusedField() const {
    for (MaskedEdit* field : fields_.times) {
        if (field->HoldsRefusedInput()) {
            return field;
        }
    }
    return nullptr;
}

std::vector<QLineEdit*> EmployeeEditor::TextFields() const {
    std::vector<QLineEdit*> fields = {fields_.number, fields_.name};
    fields.insert(fields.end(), fields_.times.begin(), fields_.times.end());
    return fields;
}
