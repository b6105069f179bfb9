#pragma once

// What the month-end hand-over gives payroll for one employee and month:
// minutes per category. The worked hours and the surcharge windows come from
// the bookings (payroll_hours.h); the hours credited for absences and the
// month's difference to the target come from the working-time account.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bookings/payroll_hours.h"

namespace kolvaro {

enum class PayrollCategory {
    Worked,           // hours worked ("Tag" of every day)
    Vacation,         // credited for vacation
    Sickness,         // credited for sickness
    SpecialLeave,     // credited for special leave
    PublicHoliday,    // credited for public holidays not worked
    Overtime,         // the month's difference to its target; may be negative
    Night,            // worked 20 to 6 h
    Night0to4,        // of Night: 0 to 4 h of a night taken up before 0 h
    Sunday,           // worked on a Sunday that is no holiday
    HolidayWork,      // worked on a public holiday, or 31 December from 14 h
    HolidayWorkHigh,  // worked 24 December from 14 h, 25 and 26 December, 1 May
};

inline constexpr std::size_t kPayrollCategoryCount = 11;

struct PayrollCategoryInfo {
    PayrollCategory category;
    // The name of its wage type key in the settings, and its heading.
    const char* key;
    const char* caption;  // UTF-8
};

// Every category in the order of the files.
inline constexpr std::array<PayrollCategoryInfo, kPayrollCategoryCount> kPayrollCategories = {{
    {PayrollCategory::Worked, "Arbeit", "Arbeitsstunden"},
    {PayrollCategory::Vacation, "Urlaub", "Urlaub"},
    {PayrollCategory::Sickness, "Krank", "Krankheit"},
    {PayrollCategory::SpecialLeave, "Sonderurlaub", "Sonderurlaub"},
    {PayrollCategory::PublicHoliday, "Feiertag", "Feiertage"},
    {PayrollCategory::Overtime, "Differenz", "Differenz"},
    {PayrollCategory::Night, "Nacht", "Nacht 20-6 Uhr"},
    {PayrollCategory::Night0to4, "Nacht0bis4", "davon 0-4 Uhr"},
    {PayrollCategory::Sunday, "Sonntag", "Sonntag"},
    {PayrollCategory::HolidayWork, "Feiertagsarbeit", "Feiertagsarbeit"},
    {PayrollCategory::HolidayWorkHigh, "FeiertagsarbeitHoch",
     "Feiertagsarbeit 24.12. ab 14 Uhr, 25./26.12., 1.5."},
}};

inline constexpr std::size_t IndexOf(PayrollCategory category) {
    return static_cast<std::size_t>(category);
}

inline const PayrollCategoryInfo& InfoOf(PayrollCategory category) {
    return kPayrollCategories[IndexOf(category)];
}

// One employee's month.
struct PayrollRecord {
    std::string number;  // as in the settings file: "0007"
    std::string name;    // UTF-8
    std::array<int, kPayrollCategoryCount> minutes{};

    int& operator[](PayrollCategory category) { return minutes[IndexOf(category)]; }
    int operator[](PayrollCategory category) const { return minutes[IndexOf(category)]; }
    friend bool operator==(const PayrollRecord&, const PayrollRecord&) = default;
};

// The record with the hours of the bookings; the credited hours and the
// difference stay 0 for the account to fill in.
PayrollRecord MakePayrollRecord(std::string number, std::string name, const WorkedHours& hours);

// Minutes as hours with two decimals and a decimal comma, rounded to the
// nearest hundredth: 9600 -> "160,00", 450 -> "7,50", 20 -> "0,33",
// -210 -> "-3,50".
std::string DecimalHours(long long minutes);

// Minutes as H:MM, with "-" before a negative value: 450 -> "7:30",
// -210 -> "-3:30".
std::string SignedDuration(long long minutes);

// The lines as Windows-1252 bytes, CR LF after every line. Throws Failure
// naming the text and its characters that have no Windows-1252 form.
std::string EncodePayrollLines(const std::vector<std::string>& lines);

inline constexpr std::string_view kPayrollUnencodableMessage =
    "Der Text '%s' enthält Zeichen, die in der Lohnübergabe nicht gespeichert werden können";

}  // namespace kolvaro
