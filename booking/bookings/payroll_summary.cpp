#include "bookings/payroll_summary.h"

#include "data/time_text.h"

namespace kolvaro {

std::string SummaryTextField(std::string_view name) {
    std::string field(name);
    // A spreadsheet evaluates a field starting like a formula, quoted or not.
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' ||
                           field[0] == '@' || field[0] == '\t' || field[0] == '\r')) {
        field.insert(0, "'");
    }
    if (field.find_first_of(";\"\r\n") != std::string::npos) {
        std::string quoted = "\"";
        for (char c : field) {
            quoted += c;
            if (c == '"') {
                quoted += '"';
            }
        }
        return quoted + "\"";
    }
    return field;
}

std::vector<std::string> ComposePayrollSummary(const std::vector<PayrollRecord>& records) {
    std::vector<std::string> lines;
    lines.reserve(records.size() + 1);
    std::string heading = "Nr.;Name";
    for (const PayrollCategoryInfo& info : kPayrollCategories) {
        heading += ";" + std::string(info.caption) + " H:MM";
        heading += ";" + std::string(info.caption) + " dezimal";
    }
    lines.push_back(std::move(heading));
    for (const PayrollRecord& record : records) {
        std::string line = SummaryTextField(record.number) + ";" + SummaryTextField(record.name);
        for (int minutes : record.minutes) {
            line += ";" + SignedDuration(minutes) + ";" + DecimalHours(minutes);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string PayrollSummaryFileName(int month, int year) {
    return "Lohn_" + ZeroPad(month, 2) + ZeroPad(year, 4) + ".csv";
}

}  // namespace kolvaro
