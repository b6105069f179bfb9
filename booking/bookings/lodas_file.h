#pragma once

// The movement data of a month for DATEV LODAS, as its ASCII import reads
// them: a section [Allgemein] naming the target, the consultant and the
// client and the forms of dates and numbers; a section [Satzbeschreibung]
// with one record description of the standard booking; a section
// [Bewegungsdaten] with one booking per employee and wage type: the first
// day of the month, the personnel number, the company's own wage type, the
// processing key for hours and the hours. Windows-1252, CR LF.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "bookings/payroll_record.h"

namespace kolvaro {

// What the payroll office gives: its DATEV numbers and a wage type of its own
// for each category. Nothing is guessed: an empty wage type means the
// category is not handed over.
struct PayrollSettings {
    std::string consultantNumber;                              // Beraternummer, 1001 to 9999999
    std::string clientNumber;                                  // Mandantennummer, 1 to 99999
    std::array<std::string, kPayrollCategoryCount> wageTypes;  // 1 to 9999, or empty

    std::string& wageType(PayrollCategory category) { return wageTypes[IndexOf(category)]; }
    const std::string& wageType(PayrollCategory category) const {
        return wageTypes[IndexOf(category)];
    }
};

// What keeps the settings from a file LODAS takes, one German sentence each;
// empty when there is nothing.
std::vector<std::string> PayrollSettingsProblems(const PayrollSettings& settings);

// The record description of the one kind of line written, and its number.
inline constexpr std::string_view kLodasRecordNumber = "1";
inline constexpr std::string_view kLodasRecordDescription =
    "1;u_lod_bwd_buchung_standard;abrechnung_zeitraum#bwd;pnr#bwd;la_eigene#bwd;bs_nr#bwd;"
    "bs_wert_butab#bwd;";
// The processing key that makes the value a number of hours.
inline constexpr std::string_view kLodasHoursKey = "1";

struct LodasLeftOut {
    std::string number;
    std::string name;
    std::string reason;  // a German sentence
    friend bool operator==(const LodasLeftOut&, const LodasLeftOut&) = default;
};

struct LodasFile {
    std::vector<std::string> lines;  // without line ends
    // Categories with no wage type, in file order: none of their hours are
    // in the file.
    std::vector<PayrollCategory> categoriesLeftOut;
    // Employees whose number LODAS cannot take.
    std::vector<LodasLeftOut> employeesLeftOut;
    int bookings = 0;  // lines in [Bewegungsdaten]
};

// The file for the month (1 = January) and year. A category whose minutes
// are 0 gives no line. Throws Failure with the first of the settings'
// problems when there is one: a file LODAS would refuse is never written.
LodasFile ComposeLodasFile(const PayrollSettings& settings, int month, int year,
                           const std::vector<PayrollRecord>& records);

// "LODAS_MMYYYY.txt".
std::string LodasFileName(int month, int year);

}  // namespace kolvaro
