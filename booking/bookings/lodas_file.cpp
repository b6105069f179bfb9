#include "bookings/lodas_file.h"

#include <optional>

#include "data/failure.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

// The value of a text of decimal digits alone within [low, high]; nothing for
// anything else (blanks, a sign, letters, an empty text).
std::optional<long> NumberIn(std::string_view text, long low, long high) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

constexpr long kConsultantLow = 1001;
constexpr long kConsultantHigh = 9999999;
constexpr long kClientHigh = 99999;
constexpr long kWageTypeHigh = 9999;
constexpr long kPersonnelHigh = 99999;

std::string Quoted(std::string_view text) {
    return "„" + std::string(text) + "“";
}

}  // namespace

std::vector<std::string> PayrollSettingsProblems(const PayrollSettings& settings) {
    std::vector<std::string> problems;
    if (settings.consultantNumber.empty()) {
        problems.push_back("Die Beraternummer fehlt.");
    } else if (!NumberIn(settings.consultantNumber, kConsultantLow, kConsultantHigh)) {
        problems.push_back("Die Beraternummer '" + settings.consultantNumber +
                           "' ist keine Zahl von 1001 bis 9999999.");
    }
    if (settings.clientNumber.empty()) {
        problems.push_back("Die Mandantennummer fehlt.");
    } else if (!NumberIn(settings.clientNumber, 1, kClientHigh)) {
        problems.push_back("Die Mandantennummer '" + settings.clientNumber +
                           "' ist keine Zahl von 1 bis 99999.");
    }
    bool anyWageType = false;
    for (const PayrollCategoryInfo& info : kPayrollCategories) {
        const std::string& wageType = settings.wageType(info.category);
        if (wageType.empty()) {
            continue;
        }
        anyWageType = true;
        if (!NumberIn(wageType, 1, kWageTypeHigh)) {
            problems.push_back("Die Lohnart '" + wageType + "' für " + Quoted(info.caption) +
                               " ist keine Zahl von 1 bis 9999.");
        }
    }
    if (!anyWageType) {
        problems.push_back("Keiner Stundenart ist eine Lohnart zugeordnet.");
    }
    return problems;
}

LodasFile ComposeLodasFile(const PayrollSettings& settings, int month, int year,
                           const std::vector<PayrollRecord>& records) {
    const std::vector<std::string> problems = PayrollSettingsProblems(settings);
    if (!problems.empty()) {
        throw Failure(problems.front());
    }
    LodasFile file;
    std::vector<std::pair<PayrollCategory, long>> wageTypes;
    for (const PayrollCategoryInfo& info : kPayrollCategories) {
        if (const auto wageType = NumberIn(settings.wageType(info.category), 1, kWageTypeHigh)) {
            wageTypes.emplace_back(info.category, *wageType);
        } else {
            file.categoriesLeftOut.push_back(info.category);
        }
    }

    auto& lines = file.lines;
    lines = {
        "[Allgemein]",
        "Ziel=LODAS",
        "Version_SST=1.0",
        "BeraterNr=" +
            std::to_string(*NumberIn(settings.consultantNumber, kConsultantLow, kConsultantHigh)),
        "MandantenNr=" + std::to_string(*NumberIn(settings.clientNumber, 1, kClientHigh)),
        "Datumsformat=TT.MM.JJJJ",
        "Feldtrennzeichen=;",
        "Zahlenkomma=,",
        "",
        "[Satzbeschreibung]",
        std::string(kLodasRecordDescription),
        "",
        "[Bewegungsdaten]",
    };

    // Every booking is for the month as a whole: its first day names it.
    const std::string period = DateText(1, month, year);
    for (const PayrollRecord& record : records) {
        const auto personnel = NumberIn(record.number, 1, kPersonnelHigh);
        if (!personnel) {
            file.employeesLeftOut.push_back(
                {record.number, record.name,
                 "Die Personalnummer '" + record.number +
                     "' kann LODAS nicht übernehmen: sie muss eine Zahl von 1 bis 99999 sein."});
            continue;
        }
        for (const auto& [category, wageType] : wageTypes) {
            const int minutes = record[category];
            if (minutes == 0) {
                continue;
            }
            lines.push_back(std::string(kLodasRecordNumber) + ";" + period + ";" +
                            std::to_string(*personnel) + ";" + std::to_string(wageType) + ";" +
                            std::string(kLodasHoursKey) + ";" + DecimalHours(minutes) + ";");
            ++file.bookings;
        }
    }
    return file;
}

std::string LodasFileName(int month, int year) {
    return "LODAS_" + ZeroPad(month, 2) + ZeroPad(year, 4) + ".txt";
}

}  // namespace kolvaro
