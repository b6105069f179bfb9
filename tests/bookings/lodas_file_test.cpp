#include "bookings/lodas_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/failure.h"

namespace kolvaro {
namespace {

// A reader of the LODAS ASCII import as DATEV describes it, written apart
// from the composer: lines end in CR LF; "[Name]" opens a section;
// [Allgemein] holds Key=Value lines; [Satzbeschreibung] holds
// "number;table;field#bwd;...;" lines; [Bewegungsdaten] holds
// "number;value;...;" lines, the values in the order of the fields that
// the description of that number lists. Whatever it does not understand
// fails the test.
struct ImportFile {
    std::vector<std::string> sections;  // in file order
    std::map<std::string, std::string> general;
    struct Description {
        std::string table;
        std::vector<std::string> fields;
    };
    std::map<std::string, Description> descriptions;
    std::vector<std::map<std::string, std::string>> bookings;  // field -> value
};

std::vector<std::string> SplitSemicolons(const std::string& line) {
    // Every field, the last one too, ends with ";".
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.back(), ';') << line;
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ';') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    return fields;
}

ImportFile ReadImportFile(const std::string& bytes) {
    ImportFile file;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the last line does not end in CR LF";
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    std::string section;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF";
        for (unsigned char c : line) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "not plain ASCII: " << line;
        }
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            EXPECT_EQ(line.back(), ']') << line;
            section = line.substr(1, line.size() - 2);
            file.sections.push_back(section);
            continue;
        }
        if (section == "Allgemein") {
            const std::size_t equals = line.find('=');
            EXPECT_NE(equals, std::string::npos) << line;
            file.general[line.substr(0, equals)] = line.substr(equals + 1);
        } else if (section == "Satzbeschreibung") {
            std::vector<std::string> fields = SplitSemicolons(line);
            EXPECT_GE(fields.size(), 3u) << line;
            ImportFile::Description description{fields[1], {}};
            for (std::size_t i = 2; i < fields.size(); ++i) {
                const std::string& field = fields[i];
                EXPECT_TRUE(field.size() > 4 && field.ends_with("#bwd")) << field;
                description.fields.push_back(field.substr(0, field.size() - 4));
            }
            file.descriptions[fields[0]] = description;
        } else if (section == "Bewegungsdaten") {
            const std::vector<std::string> values = SplitSemicolons(line);
            const auto description = file.descriptions.find(values.at(0));
            if (description == file.descriptions.end()) {
                ADD_FAILURE() << "a booking of no described record: " << line;
                continue;
            }
            EXPECT_EQ(values.size(), description->second.fields.size() + 1) << line;
            std::map<std::string, std::string> booking;
            for (std::size_t i = 1; i < values.size(); ++i) {
                booking[description->second.fields.at(i - 1)] = values[i];
            }
            file.bookings.push_back(booking);
        } else {
            ADD_FAILURE() << "a line outside the known sections: " << line;
        }
    }
    return file;
}

// "160,00" -> 160.0: digits, a comma and exactly two decimals, an optional "-".
double ReadHours(const std::string& text) {
    const std::size_t comma = text.find(',');
    EXPECT_NE(comma, std::string::npos) << text;
    EXPECT_EQ(text.size() - comma, 3u) << text;
    std::string dotted = text;
    dotted[comma] = '.';
    std::size_t used = 0;
    const double value = std::stod(dotted, &used);
    EXPECT_EQ(used, dotted.size()) << text;
    return value;
}

constexpr int H = 60;

PayrollSettings OfficeSettings() {
    PayrollSettings settings;
    settings.consultantNumber = "1234567";
    settings.clientNumber = "12345";
    settings.wageType(PayrollCategory::Worked) = "100";
    settings.wageType(PayrollCategory::Vacation) = "300";
    settings.wageType(PayrollCategory::Sickness) = "310";
    settings.wageType(PayrollCategory::Overtime) = "400";
    settings.wageType(PayrollCategory::Night) = "501";
    settings.wageType(PayrollCategory::Night0to4) = "502";
    settings.wageType(PayrollCategory::Sunday) = "510";
    settings.wageType(PayrollCategory::HolidayWork) = "520";
    // No wage type for special leave, credited holidays, the high holidays.
    return settings;
}

std::vector<PayrollRecord> ThreeEmployees() {
    PayrollRecord meier{"0007", "Meier", {}};
    meier[PayrollCategory::Worked] = 160 * H;
    meier[PayrollCategory::Vacation] = 16 * H;
    meier[PayrollCategory::Overtime] = -(3 * H + 30);
    meier[PayrollCategory::Night] = 7 * H + 30;
    meier[PayrollCategory::Night0to4] = 3 * H + 30;
    meier[PayrollCategory::Sunday] = 4 * H;
    PayrollRecord schaefer{"0012", "Schäfer", {}};
    schaefer[PayrollCategory::Worked] = 80 * H + 20;  // 80,33
    schaefer[PayrollCategory::Sickness] = 24 * H;
    schaefer[PayrollCategory::HolidayWork] = 8 * H;
    schaefer[PayrollCategory::HolidayWorkHigh] = 8 * H;  // no wage type: not in the file
    PayrollRecord oeztuerk{"0150", "Öztürk", {}};
    oeztuerk[PayrollCategory::Worked] = 1;            // 0,02
    oeztuerk[PayrollCategory::SpecialLeave] = 8 * H;  // no wage type
    return {meier, schaefer, oeztuerk};
}

struct Expected {
    std::string pnr;
    std::string wageType;
    double hours;
};

TEST(LodasFileTest, ThreeEmployeesReadBackByTheFormat) {
    const LodasFile composed = ComposeLodasFile(OfficeSettings(), 3, 2026, ThreeEmployees());
    const ImportFile file = ReadImportFile(EncodePayrollLines(composed.lines));

    EXPECT_EQ(file.sections,
              (std::vector<std::string>{"Allgemein", "Satzbeschreibung", "Bewegungsdaten"}));
    const std::map<std::string, std::string> general = {
        {"Ziel", "LODAS"},        {"Version_SST", "1.0"},         {"BeraterNr", "1234567"},
        {"MandantenNr", "12345"}, {"Datumsformat", "TT.MM.JJJJ"}, {"Feldtrennzeichen", ";"},
        {"Zahlenkomma", ","},
    };
    EXPECT_EQ(file.general, general);

    ASSERT_EQ(file.descriptions.size(), 1u);
    const ImportFile::Description& description = file.descriptions.begin()->second;
    EXPECT_EQ(description.table, "u_lod_bwd_buchung_standard");
    EXPECT_EQ(description.fields,
              (std::vector<std::string>{"abrechnung_zeitraum", "pnr", "la_eigene", "bs_nr",
                                        "bs_wert_butab"}));

    const std::vector<Expected> expected = {
        {"7", "100", 160.0}, {"7", "300", 16.0},   {"7", "400", -3.5},   {"7", "501", 7.5},
        {"7", "502", 3.5},   {"7", "510", 4.0},    {"12", "100", 80.33}, {"12", "310", 24.0},
        {"12", "520", 8.0},  {"150", "100", 0.02},
    };
    ASSERT_EQ(file.bookings.size(), expected.size());
    EXPECT_EQ(composed.bookings, static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& booking = file.bookings[i];
        EXPECT_EQ(booking.at("abrechnung_zeitraum"), "01.03.2026") << i;
        EXPECT_EQ(booking.at("pnr"), expected[i].pnr) << i;
        EXPECT_EQ(booking.at("la_eigene"), expected[i].wageType) << i;
        EXPECT_EQ(booking.at("bs_nr"), "1") << i;  // hours
        EXPECT_NEAR(ReadHours(booking.at("bs_wert_butab")), expected[i].hours, 1e-9) << i;
    }

    EXPECT_EQ(
        composed.categoriesLeftOut,
        (std::vector<PayrollCategory>{PayrollCategory::SpecialLeave, PayrollCategory::PublicHoliday,
                                      PayrollCategory::HolidayWorkHigh}));
    EXPECT_TRUE(composed.employeesLeftOut.empty());
}

TEST(LodasFileTest, NumbersLodasCannotTakeLeaveTheEmployeeOut) {
    std::vector<PayrollRecord> records = ThreeEmployees();
    records[0].number = "0000";
    records[2].number = "12a4";
    const LodasFile composed = ComposeLodasFile(OfficeSettings(), 3, 2026, records);
    ASSERT_EQ(composed.employeesLeftOut.size(), 2u);
    EXPECT_EQ(composed.employeesLeftOut[0].name, "Meier");
    EXPECT_THAT(composed.employeesLeftOut[0].reason, testing::HasSubstr("'0000'"));
    EXPECT_EQ(composed.employeesLeftOut[1].name, "Öztürk");
    const ImportFile file = ReadImportFile(EncodePayrollLines(composed.lines));
    ASSERT_EQ(file.bookings.size(), 3u);
    for (const auto& booking : file.bookings) {
        EXPECT_EQ(booking.at("pnr"), "12");
    }
}

TEST(LodasFileTest, SettingsProblems) {
    struct Case {
        const char* why;
        const char* consultant;
        const char* client;
        const char* workedWageType;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"complete", "1234567", "12345", "100", {}},
        {"smallest numbers", "1001", "1", "1", {}},
        {"nothing set",
         "",
         "",
         "",
         {"Die Beraternummer fehlt.", "Die Mandantennummer fehlt.",
          "Keiner Stundenart ist eine Lohnart zugeordnet."}},
        {"consultant too short",
         "999",
         "12345",
         "100",
         {"Die Beraternummer '999' ist keine Zahl von 1001 bis 9999999."}},
        {"consultant too long",
         "12345678",
         "12345",
         "100",
         {"Die Beraternummer '12345678' ist keine Zahl von 1001 bis 9999999."}},
        {"client zero",
         "1234567",
         "0",
         "100",
         {"Die Mandantennummer '0' ist keine Zahl von 1 bis 99999."}},
        {"client with a blank",
         "1234567",
         " 123",
         "100",
         {"Die Mandantennummer ' 123' ist keine Zahl von 1 bis 99999."}},
        {"wage type too long",
         "1234567",
         "12345",
         "10000",
         {"Die Lohnart '10000' für „Arbeitsstunden“ ist keine Zahl von 1 bis 9999."}},
        {"wage type with a sign",
         "1234567",
         "12345",
         "-1",
         {"Die Lohnart '-1' für „Arbeitsstunden“ ist keine Zahl von 1 bis 9999."}},
    };
    for (const Case& c : cases) {
        PayrollSettings settings;
        settings.consultantNumber = c.consultant;
        settings.clientNumber = c.client;
        settings.wageType(PayrollCategory::Worked) = c.workedWageType;
        EXPECT_EQ(PayrollSettingsProblems(settings), c.problems) << c.why;
        if (!c.problems.empty()) {
            // Never a file LODAS would refuse.
            try {
                ComposeLodasFile(settings, 3, 2026, ThreeEmployees());
                ADD_FAILURE() << c.why << ": composed";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.what(), c.problems.front()) << c.why;
            }
        }
    }
}

TEST(LodasFileTest, Names) {
    EXPECT_EQ(LodasFileName(3, 2026), "LODAS_032026.txt");
    EXPECT_EQ(LodasFileName(12, 2026), "LODAS_122026.txt");
}

}  // namespace
}  // namespace kolvaro
