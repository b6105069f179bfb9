#include "bookings/payroll_month.h"

#include "bookings/account_files.h"
#include "data/calendar.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

std::string Trimmed(const std::optional<std::string>& value) {
    if (!value) {
        return {};
    }
    const std::size_t begin = value->find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    return value->substr(begin, value->find_last_not_of(" \t") - begin + 1);
}

const char* NoteText(DayNote note) {
    switch (note) {
        case DayNote::NotPlaced:
            return "Zeiten nicht zuzuordnen, ohne Zuschläge gezählt";
        case DayNote::NothingCounted:
            return "Zeiten ohne Stunden";
        case DayNote::ClockChange:
            return "Zeitumstellung, wie gebucht gezählt";
        case DayNote::None:
            break;
    }
    return "";
}

std::string MonthAndYear(int month, int year) {
    return std::string(MonthName(month)) + " " + std::to_string(year);
}

}  // namespace

PayrollSettings ReadPayrollSettings(
    const std::function<std::optional<std::string>(std::string_view)>& value) {
    PayrollSettings settings;
    settings.consultantNumber = Trimmed(value(kConsultantKey));
    settings.clientNumber = Trimmed(value(kClientKey));
    for (const PayrollCategoryInfo& info : kPayrollCategories) {
        settings.wageType(info.category) = Trimmed(value(info.key));
    }
    return settings;
}

PayrollRecord PayrollRecordOf(const PayrollCalendar& calendar, std::string_view state,
                              std::string number, std::string name,
                              const std::optional<std::string>& monthBytes,
                              const std::optional<std::string>& absenceBytes,
                              const std::optional<AccountSettings>& account,
                              std::vector<DayNoteAt>* notes) {
    MonthHours hours;
    if (monthBytes) {
        hours = CountMonthFileHours(calendar, *monthBytes);
    }
    PayrollRecord record = MakePayrollRecord(std::move(number), std::move(name), hours.hours);
    if (notes != nullptr) {
        *notes = std::move(hours.notes);
    }
    if (account && !BeforeAccount(*account, calendar.month, calendar.year)) {
        const MonthFigures figures = FiguresOfMonth(
            *account, calendar.month, calendar.year,
            AccountDaysOf(monthBytes, absenceBytes, calendar.month, calendar.year, state));
        record[PayrollCategory::Vacation] = figures.creditVacation;
        record[PayrollCategory::Sickness] = figures.creditSick;
        record[PayrollCategory::SpecialLeave] = figures.creditSpecial;
        record[PayrollCategory::PublicHoliday] = figures.creditHoliday;
        record[PayrollCategory::Overtime] = figures.difference();
    }
    return record;
}

std::string PayrollNotesText(std::string_view shortEntry, int month, int year,
                             const std::vector<DayNoteAt>& notes) {
    if (notes.empty()) {
        return {};
    }
    std::string text(shortEntry);
    text += ": ";
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text +=
            DateText(notes[i].day, month, year).substr(0, 6) + " (" + NoteText(notes[i].note) + ")";
    }
    return text;
}

std::string PayrollMessage(const PayrollTally& tally) {
    const std::string when = MonthAndYear(tally.month, tally.year);
    if (tally.cancelled) {
        return "Die Lohnübergabe für " + when +
               " wurde abgebrochen. Es wurde keine Datei geschrieben.";
    }
    std::string text;
    if (tally.files.empty()) {
        text = "Für " + when +
               " hat kein Mitarbeiter Buchungen oder Abwesenheiten, die übergeben werden "
               "können. Es wurde keine Datei geschrieben.";
    } else {
        text = "Die Lohnübergabe für " + when + " ist geschrieben:";
        for (const std::string& file : tally.files) {
            text += "\n" + file;
        }
        text += "\n\n" + std::to_string(tally.handedOver) + " Mitarbeiter übergeben.";
    }
    if (tally.withoutData > 0) {
        text += "\n" + std::to_string(tally.withoutData) +
                " Mitarbeiter ohne Buchungen und Abwesenheiten in diesem Monat.";
    }
    if (!tally.leftOut.empty()) {
        text += "\n\nNicht übergeben:";
        for (const LodasLeftOut& employee : tally.leftOut) {
            text += "\n" + employee.number + " " + employee.name + ": " + employee.reason;
        }
    }
    if (!tally.files.empty() && !tally.categoriesLeftOut.empty()) {
        text += "\n\nOhne Lohnart nicht an LODAS übergeben (die Übersicht enthält sie):";
        for (const PayrollCategory category : tally.categoriesLeftOut) {
            text += "\n" + std::string(InfoOf(category).caption);
        }
    }
    if (!tally.notes.empty()) {
        text += "\n\nBitte prüfen:";
        for (const std::string& note : tally.notes) {
            text += "\n" + note;
        }
    }
    return text;
}

std::string PayrollSettingsMessage(const std::vector<std::string>& problems, bool sectionMissing) {
    std::string text =
        sectionMissing
            ? "Für die Lohnübergabe fehlen die Angaben des Lohnbüros: die Berater- und "
              "Mandantennummer und die Lohnart jeder Stundenart, die übergeben werden soll."
            : "Die Lohnübergabe kann so nicht geschrieben werden:";
    if (!sectionMissing) {
        for (const std::string& problem : problems) {
            text += "\n" + problem;
        }
    }
    text += "\n\nBitte im Menü \"Lohnübergabe einrichten ...\" eintragen.";
    return text;
}

}  // namespace kolvaro
