#pragma once

// The fields of the employee shown (number, name, working days, the eight
// time bounds) and what they were filled with: which employee, the record as
// it was stored when shown, and the bounds a time field cannot show. The
// window's handlers ask it for the record the fields hold and whether the
// user changed anything.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/settings.h"

class MaskedEdit;
class QCheckBox;
class QLineEdit;

class EmployeeEditor {
  public:
    struct Fields {
        MaskedEdit* number = nullptr;
        QLineEdit* name = nullptr;
        std::array<QCheckBox*, 7> days{};    // Mo .. So
        std::array<MaskedEdit*, 8> times{};  // BeginnVon .. EndeBis
    };

    explicit EmployeeEditor(const Fields& fields) : fields_(fields) {}

    // Fills the fields with a stored employee.
    void Show(const kolvaro::EmployeeRecord& record);
    // Empties the fields: nobody is shown.
    void Clear();
    // Empty fields for a new employee under `number`.
    void New(const std::string& number);

    // The record the fields hold. A bound that the field could not show and
    // the user left as it was is the stored one.
    kolvaro::EmployeeRecord Record() const;
    // The number the fields were filled with from the list; empty for a new
    // employee or nobody.
    const std::string& ShownNumber() const {
        static const std::string nobody;
        return shown_ ? shown_->number : nobody;
    }
    // The record as stored when shown; none for a new employee or nobody.
    const std::optional<kolvaro::EmployeeRecord>& Shown() const { return shown_; }

    // The record as the fields held it when filled (a bound shown as HH:MM
    // reads so here), to tell what the user changed since.
    const kolvaro::EmployeeRecord& Filled() const { return filled_; }
    // True when the fields hold something else than they were filled with.
    bool Changed() const;

    // A time field that holds an incomplete time the user typed, if any.
    MaskedEdit* RefusedField() const;
    // The fields a typed change shows in: number, name, the eight times.
    std::vector<QLineEdit*> TextFields() const;
    const Fields& FieldsOf() const { return fields_; }

  private:
    Fields fields_;
    std::optional<kolvaro::EmployeeRecord> shown_;
    kolvaro::EmployeeRecord filled_;
    // The stored time bounds that the time fields cannot show (written by
    // hand, say "7.30"): a field shows "  :  " for them and, unless the user
    // types a time there, saving writes them back as they were.
    std::array<std::optional<std::string>, 8> unshown_;
};
