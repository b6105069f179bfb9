#pragma once

// The month-end hand-over to payroll put together: the [Lohn] settings, one
// employee's record from the bytes of its files and its working-time account,
// and the one message at the end of a run.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookings/lodas_file.h"
#include "bookings/payroll_hours.h"
#include "bookings/payroll_record.h"
#include "bookings/work_account.h"

namespace kolvaro {

// The section of velmora.ini with the payroll office's numbers: "BeraterNr",
// "MandantenNr", and a wage type per category under the category's key
// ("Arbeit=100", "Urlaub=110", ...).
inline constexpr std::string_view kPayrollSection = "Lohn";
inline constexpr std::string_view kConsultantKey = "BeraterNr";
inline constexpr std::string_view kClientKey = "MandantenNr";

// The settings from the section's values (`value(key)`, none for a key that
// is not there); the values are taken as stored, blanks around them trimmed.
PayrollSettings ReadPayrollSettings(
    const std::function<std::optional<std::string>(std::string_view)>& value);

// One employee's month as payroll gets it: the hours of the bookings, and
// with an account the hours credited for absences and the month's
// difference. `monthBytes` and `absenceBytes` are the files' bytes (none
// where there is no file); `state` the state's code, empty for none. The
// days payroll should look at are added to `notes`.
PayrollRecord PayrollRecordOf(const PayrollCalendar& calendar, std::string_view state,
                              std::string number, std::string name,
                              const std::optional<std::string>& monthBytes,
                              const std::optional<std::string>& absenceBytes,
                              const std::optional<AccountSettings>& account,
                              std::vector<DayNoteAt>* notes = nullptr);

// What a run did, for the one message at its end.
struct PayrollTally {
    int month = 1;
    int year = 2000;
    std::vector<std::string> files;  // written, in order
    int handedOver = 0;              // employees in the files
    int withoutData = 0;             // employees with neither month file nor absences
    std::vector<LodasLeftOut> leftOut;
    std::vector<PayrollCategory> categoriesLeftOut;
    std::vector<std::string> notes;  // "0007 Meier: 30.03. (Zeitumstellung)"
    bool cancelled = false;
};

// "0007 Meier: 12.03. (Zeiten nicht zuzuordnen), 30.03. (Zeitumstellung)";
// empty without notes.
std::string PayrollNotesText(std::string_view shortEntry, int month, int year,
                             const std::vector<DayNoteAt>& notes);

// The message, one statement a line.
std::string PayrollMessage(const PayrollTally& tally);

// What the run cannot go without, as the menu says it: the problems of the
// settings, or that the section is missing.
std::string PayrollSettingsMessage(const std::vector<std::string>& problems, bool sectionMissing);

}  // namespace kolvaro
