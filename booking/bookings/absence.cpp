#include "bookings/absence.h"

#include <vector>

#include "data/cp1252.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

// The lines of the bytes without their ends (CR LF, lone CR or LF), and
// whether the last one had an end.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        lines.push_back(bytes.substr(start, end - start));
        start =
            end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

struct DayLine {
    int day = 0;
    int month = 0;
    int year = 0;
    Absence absence = Absence::None;
};

// A line of a day's absence, as this program writes it.
std::optional<DayLine> ReadDayLine(std::string_view line) {
    const std::size_t separator = line.find(';');
    if (separator != 10) {
        return std::nullopt;
    }
    const std::string_view date = line.substr(0, 10);
    for (const std::size_t digit : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
        if (date[digit] < '0' || date[digit] > '9') {
            return std::nullopt;
        }
    }
    if (date[2] != '.' || date[5] != '.') {
        return std::nullopt;
    }
    const auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            value = value * 10 + (date[i] - '0');
        }
        return value;
    };
    std::string_view name = line.substr(separator + 1);
    if (name.ends_with(';')) {
        name.remove_suffix(1);  // a spreadsheet's separator after the last field
    }
    const std::optional<Absence> absence = AbsenceNamed(Cp1252ToUtf8(name));
    if (!absence || *absence == Absence::None) {
        return std::nullopt;
    }
    return DayLine{number(0, 2), number(3, 2), number(6, 4), *absence};
}

}  // namespace

std::optional<Absence> AbsenceNamed(std::string_view name) {
    if (name.empty()) {
        return Absence::None;
    }
    for (const AbsenceKind& kind : kAbsenceKinds) {
        if (kind.name == name) {
            return kind.absence;
        }
    }
    return std::nullopt;
}

std::optional<Absence> AbsenceOfKey(char key) {
    const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    for (const AbsenceKind& kind : kAbsenceKinds) {
        if (kind.key == upper) {
            return kind.absence;
        }
    }
    return std::nullopt;
}

std::string_view AbsenceName(Absence absence) {
    for (const AbsenceKind& kind : kAbsenceKinds) {
        if (kind.absence == absence) {
            return kind.name;
        }
    }
    return {};
}

std::string_view AbsenceMark(Absence absence) {
    for (const AbsenceKind& kind : kAbsenceKinds) {
        if (kind.absence == absence) {
            return kind.mark;
        }
    }
    return {};
}

std::string AbsenceFileName(std::string_view monthFilePath) {
    std::string name(monthFilePath);
    if (name.ends_with(".csv")) {
        name.resize(name.size() - 4);
    }
    return name + ".abw";
}

std::map<int, Absence> ParseAbsences(std::string_view bytes, int month, int year) {
    std::map<int, Absence> absences;
    for (const std::string_view line : Lines(bytes)) {
        const std::optional<DayLine> day = ReadDayLine(line);
        if (day && day->month == month && day->year == year) {
            absences.emplace(day->day, day->absence);  // the first line of a day counts
        }
    }
    return absences;
}

std::string SetAbsenceInBytes(const std::optional<std::string>& bytes, std::string_view date,
                              Absence absence) {
    const std::vector<std::string_view> lines =
        bytes ? Lines(*bytes) : std::vector<std::string_view>{};
    const std::string line =
        std::string(date) + ";" + Utf8ToCp1252(AbsenceName(absence)).value_or(std::string());
    // Dates compare as year, month, day.
    const auto order = [](std::string_view d) {
        return std::string(d.substr(6, 4)) + std::string(d.substr(3, 2)) +
               std::string(d.substr(0, 2));
    };
    std::string result;
    if (lines.empty()) {
        result = std::string(kAbsenceHeading) + "\r\n";
    }
    bool placed = absence == Absence::None;
    for (const std::string_view existing : lines) {
        const std::optional<DayLine> day = ReadDayLine(existing);
        if (day && existing.substr(0, 10) == date) {
            if (!placed) {
                result += line + "\r\n";
                placed = true;
            }
            continue;  // this day's readable lines give way to the new one
        }
        if (!placed && day && order(existing.substr(0, 10)) > order(date)) {
            result += line + "\r\n";
            placed = true;
        }
        result += existing;
        result += "\r\n";
    }
    if (!placed) {
        result += line + "\r\n";
    }
    return result;
}

}  // namespace kolvaro
