#include "bookings/payroll_record.h"

#include <utility>

#include "data/cp1252.h"
#include "data/failure.h"
#include "data/time_text.h"

namespace kolvaro {

PayrollRecord MakePayrollRecord(std::string number, std::string name, const WorkedHours& hours) {
    PayrollRecord record;
    record.number = std::move(number);
    record.name = std::move(name);
    record[PayrollCategory::Worked] = hours.worked;
    record[PayrollCategory::Night] = hours.night;
    record[PayrollCategory::Night0to4] = hours.night0to4;
    record[PayrollCategory::Sunday] = hours.sunday;
    record[PayrollCategory::HolidayWork] = hours.holiday;
    record[PayrollCategory::HolidayWorkHigh] = hours.holidayHigh;
    return record;
}

std::string DecimalHours(long long minutes) {
    const bool negative = minutes < 0;
    const long long magnitude = negative ? -minutes : minutes;
    // A minute is 100/60 hundredths: never exactly half of one, so the
    // rounding has no ties to break.
    const long long hundredths = (magnitude * 100 + 30) / 60;
    return (negative ? "-" : "") + std::to_string(hundredths / 100) + "," +
           ZeroPad(hundredths % 100, 2);
}

std::string SignedDuration(long long minutes) {
    const bool negative = minutes < 0;
    const long long magnitude = negative ? -minutes : minutes;
    return (negative ? "-" : "") + std::to_string(magnitude / 60) + ":" +
           ZeroPad(magnitude % 60, 2);
}

std::string EncodePayrollLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        const auto encoded = Utf8ToCp1252(line);
        if (!encoded) {
            throw Failure(FormatMessage(kPayrollUnencodableMessage, line) +
                          NamedCharactersOutsideCp1252(line));
        }
        bytes += *encoded;
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace kolvaro
