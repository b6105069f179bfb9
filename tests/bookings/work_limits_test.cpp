#include "bookings/work_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolvaro {
namespace {

LimitDay Day(std::string kommt, std::string pause1, std::string pause2, std::string geht,
             std::string weekday = "Mo", std::string holiday = "") {
    return {std::move(weekday),
            {std::move(kommt), std::move(pause1), std::move(pause2), std::move(geht)},
            std::move(holiday)};
}

std::vector<std::string> Texts(const std::vector<LimitFinding>& findings) {
    std::vector<std::string> texts;
    for (const LimitFinding& finding : findings) {
        texts.push_back(finding.text);
    }
    return texts;
}

// Days where the marks must give the Working Hours Act's own answer. Each
// row names the sentence it follows; the checked day is `days[checked]`,
// `before` holds the end of the month before.
TEST(WorkLimits, StatuteDays) {
    const struct {
        const char* law;
        std::vector<LimitDay> before;
        std::vector<LimitDay> days;
        std::size_t checked;
        std::vector<std::string> texts;
    } cases[] = {
        // § 4 S. 1: 30 minutes "bei einer Arbeitszeit von mehr als sechs bis zu neun Stunden".
        {"§ 4 S. 1, exactly six hours", {}, {Day("08:00", "", "", "14:00")}, 0, {}},
        {"§ 4 S. 1, more than six hours",
         {},
         {Day("08:00", "", "", "14:01")},
         0,
         {"6:01 Arbeitszeit, keine Pause: nötig sind 30 Minuten (§ 4 ArbZG)"}},
        {"§ 4 S. 1, up to nine hours", {}, {Day("07:00", "12:00", "12:30", "16:30")}, 0, {}},
        // § 4 S. 1: 45 minutes "bei einer Arbeitszeit von mehr als neun Stunden".
        {"§ 4 S. 1, more than nine hours",
         {},
         {Day("07:00", "12:00", "12:30", "16:31")},
         0,
         {"9:01 Arbeitszeit, 30 Minuten Pause: nötig sind 45 Minuten (§ 4 ArbZG)"}},
        // § 3 S. 2: the working day may be made longer "auf bis zu zehn Stunden".
        {"§ 3, ten hours", {}, {Day("06:00", "12:00", "12:45", "16:45")}, 0, {}},
        {"§ 3, more than ten hours",
         {},
         {Day("06:00", "12:00", "12:45", "16:46")},
         0,
         {"10:01 Arbeitszeit: mehr als 10 Stunden (§ 3 ArbZG)"}},
        // § 4 S. 3: "Länger als sechs Stunden hintereinander dürfen Arbeitnehmer
        // nicht ohne Ruhepause beschäftigt werden."
        {"§ 4 S. 3, seven hours after the break",
         {},
         {Day("06:00", "06:30", "07:00", "14:00")},
         0,
         {"7:00 Stunden ohne Pause (07:00 bis 14:00): mehr als 6 Stunden am Stück (§ 4 ArbZG)"}},
        {"§ 4 S. 3, six and a half hours before the break",
         {},
         {Day("07:00", "13:30", "14:00", "15:00")},
         0,
         {"6:30 Stunden ohne Pause (07:00 bis 13:30): mehr als 6 Stunden am Stück (§ 4 ArbZG)"}},
        {"§ 4 S. 3, exactly six hours before the break",
         {},
         {Day("07:00", "13:00", "13:30", "15:00")},
         0,
         {}},
        // § 4 S. 2: breaks count "in Zeitabschnitte von jeweils mindestens 15
        // Minuten"; a shorter stop is no rest break and is worked time.
        {"§ 4 S. 2, a stop of 10 minutes",
         {},
         {Day("08:00", "12:00", "12:10", "14:05")},
         0,
         {"6:05 Arbeitszeit, keine Pause (12:00 bis 12:10 ist kürzer als 15 Minuten): nötig sind "
          "30 Minuten (§ 4 ArbZG)"}},
        {"§ 4 S. 2, a stop of 14 minutes",
         {},
         {Day("08:00", "12:00", "12:14", "14:15")},
         0,
         {"6:15 Arbeitszeit, keine Pause (12:00 bis 12:14 ist kürzer als 15 Minuten): nötig sind "
          "30 Minuten (§ 4 ArbZG)"}},
        {"§ 4 S. 2, a break of 15 minutes", {}, {Day("08:00", "12:00", "12:15", "14:15")}, 0, {}},
        // § 4 S. 1: the work "ist durch Ruhepausen zu unterbrechen"; a break
        // before the arrival or at the very start interrupts nothing.
        {"§ 4 S. 1, a break before the arrival",
         {},
         {Day("08:00", "07:00", "07:30", "16:30")},
         0,
         {"8:30 Arbeitszeit, keine Pause (07:00 bis 07:30 liegt außerhalb der Arbeitszeit): "
          "nötig sind 30 Minuten (§ 4 ArbZG)"}},
        {"§ 4 S. 1, a break at the start",
         {},
         {Day("08:00", "08:00", "08:30", "15:00")},
         0,
         {"6:30 Arbeitszeit, keine Pause (08:00 bis 08:30 liegt am Beginn der Arbeitszeit): "
          "nötig sind 30 Minuten (§ 4 ArbZG)"}},
        // § 2 Abs. 1: working time runs "vom Beginn bis zum Ende der Arbeit";
        // a break that reaches past the leaving or has no day around it is
        // no working time of more than ten hours but a booking to look at.
        {"§ 2, a break reaching past the leaving",
         {},
         {Day("08:00", "09:00", "22:00", "10:00")},
         0,
         {"Buchung unplausibel: Pause 09:00 bis 22:00 liegt nicht zwischen Kommt 08:00 und Geht "
          "10:00"}},
        {"§ 2, only the break times",
         {},
         {Day("", "08:00", "19:00", "")},
         0,
         {"Buchung unplausibel: Pause ohne Kommt und Geht"}},
        // § 4 S. 1 with times as an edited file holds them.
        {"§ 4 S. 1, a time without its leading zeros",
         {},
         {Day("7:5", "", "", "14:00")},
         0,
         {"6:55 Arbeitszeit, keine Pause: nötig sind 30 Minuten (§ 4 ArbZG)"}},
        {"§ 4 S. 1, a time with seconds",
         {},
         {Day("7:30:15", "", "", "14:00")},
         0,
         {"6:30 Arbeitszeit, keine Pause: nötig sind 30 Minuten (§ 4 ArbZG)"}},
        // §§ 3 and 4 cannot be applied to a day whose bookings leave it open:
        // the statute has no answer, and the day is said to be open.
        {"open day, arrival only",
         {},
         {Day("08:00", "", "", "")},
         0,
         {"Buchung unvollständig: Geht fehlt"}},
        {"open day, leaving only",
         {},
         {Day("", "", "", "16:00")},
         0,
         {"Buchung unvollständig: Kommt fehlt"}},
        {"open day, a break without its end",
         {},
         {Day("08:00", "12:00", "", "16:00")},
         0,
         {"Buchung unvollständig: Ende der Pause fehlt"}},
        {"open day, a break without its start",
         {},
         {Day("08:00", "", "12:30", "14:00")},
         0,
         {"Buchung unvollständig: Beginn der Pause fehlt"}},
        // § 4 S. 1 for a night shift with its break past midnight.
        {"§ 4 S. 1, a night shift", {}, {Day("22:00", "02:00", "02:30", "06:30")}, 0, {}},
        // § 9 Abs. 1: no work "an Sonn- und gesetzlichen Feiertagen von 0 bis 24 Uhr".
        {"§ 9, Saturday night into Sunday",
         {},
         {Day("22:00", "02:00", "02:30", "06:00", "Sa"), Day("", "", "", "", "So")},
         0,
         {"Arbeit am Sonntag von 0:00 bis 6:00 Uhr (§ 9 ArbZG)"}},
        {"§ 9, Christmas Eve into Christmas Day",
         {},
         {Day("22:00", "02:00", "02:30", "06:00", "Di"),
          Day("", "", "", "", "Mi", "1. Weihnachtstag")},
         0,
         {"Arbeit am Feiertag 1. Weihnachtstag von 0:00 bis 6:00 Uhr (§ 9 ArbZG)"}},
        {"§ 9, Saturday until midnight",
         {},
         {Day("18:00", "", "", "00:00", "Sa"), Day("", "", "", "", "So")},
         0,
         {}},
        {"§ 9, Sunday evening into Monday",
         {},
         {Day("22:00", "02:00", "02:30", "06:00", "So")},
         0,
         {"Arbeit am Sonntag (§ 9 ArbZG)"}},
        // § 5 Abs. 1: "nach Beendigung der täglichen Arbeitszeit eine
        // ununterbrochene Ruhezeit von mindestens elf Stunden".
        {"§ 5, eleven hours",
         {},
         {Day("13:00", "17:00", "17:30", "22:00"), Day("09:00", "", "", "12:00")},
         1,
         {}},
        {"§ 5, less than eleven hours",
         {},
         {Day("13:00", "17:00", "17:30", "22:00"), Day("08:59", "", "", "12:00")},
         1,
         {"10:59 Ruhezeit (Geht 22:00 am Vortag, Kommt 08:59): nötig sind 11 Stunden (§ 5 "
          "ArbZG)"}},
        {"§ 5, across the month's end",
         {Day("14:00", "18:00", "18:30", "23:00")},
         {Day("06:00", "", "", "12:00")},
         0,
         {"7:00 Ruhezeit (Geht 23:00 am Vortag, Kommt 06:00): nötig sind 11 Stunden (§ 5 "
          "ArbZG)"}},
    };
    for (const auto& c : cases) {
        const auto findings = CheckWorkLimits(c.days, {c.before, ""});
        // The days before are read, never marked.
        ASSERT_EQ(findings.size(), c.days.size()) << c.law;
        EXPECT_EQ(Texts(findings[c.checked]), c.texts) << c.law;
    }
}

// One day alone: the break (§ 4) and the longest day (§ 3) at their edges,
// and the days that cannot be checked, which get a note rather than a mark.
TEST(WorkLimits, OneDayAtTheEdges) {
    const struct {
        LimitDay day;
        std::vector<std::string> texts;
        bool breach;
    } cases[] = {
        // Exactly 6:00 needs no break, 6:01 needs 30 minutes.
        {Day("08:00", "", "", "14:00"), {}, false},
        {Day("08:00", "", "", "14:01"),
         {"6:01 Arbeitszeit, keine Pause: nötig sind 30 Minuten (§ 4 ArbZG)"},
         true},
        {Day("08:00", "12:00", "12:29", "14:30"),
         {"6:01 Arbeitszeit, 29 Minuten Pause: nötig sind 30 Minuten (§ 4 ArbZG)"},
         true},
        {Day("08:00", "12:00", "12:30", "14:31"), {}, false},
        // Exactly 9:00 with 30 minutes is enough, 9:01 needs 45.
        {Day("07:00", "12:00", "12:30", "16:30"), {}, false},
        {Day("07:00", "12:00", "12:30", "16:31"),
         {"9:01 Arbeitszeit, 30 Minuten Pause: nötig sind 45 Minuten (§ 4 ArbZG)"},
         true},
        {Day("07:00", "12:00", "12:30", "17:00"),
         {"9:30 Arbeitszeit, 30 Minuten Pause: nötig sind 45 Minuten (§ 4 ArbZG)"},
         true},
        {Day("07:00", "12:00", "12:45", "16:46"), {}, false},
        // Exactly 10:00 is allowed, 10:01 is not.
        {Day("06:00", "12:00", "12:45", "16:45"), {}, false},
        {Day("06:00", "12:00", "12:45", "16:46"),
         {"10:01 Arbeitszeit: mehr als 10 Stunden (§ 3 ArbZG)"},
         true},
        // A stop of 10 minutes is worked time: 11 hours, not 10:50.
        {Day("06:00", "12:00", "12:10", "17:00"),
         {"11:00 Arbeitszeit: mehr als 10 Stunden (§ 3 ArbZG)",
          "11:00 Arbeitszeit, keine Pause (12:00 bis 12:10 ist kürzer als 15 Minuten): nötig "
          "sind 45 Minuten (§ 4 ArbZG)"},
         true},
        // A break at the end of the day interrupts nothing, and is no work.
        {Day("08:00", "14:15", "15:00", "15:00"),
         {"6:15 Arbeitszeit, keine Pause (14:15 bis 15:00 liegt am Ende der Arbeitszeit): nötig "
          "sind 30 Minuten (§ 4 ArbZG)"},
         true},
        // A break after the leaving is no break; the day counts whole.
        {Day("08:00", "17:00", "17:30", "16:00"),
         {"8:00 Arbeitszeit, keine Pause (17:00 bis 17:30 liegt außerhalb der Arbeitszeit): "
          "nötig sind 30 Minuten (§ 4 ArbZG)"},
         true},
        // A break reaching back before the arrival, or around the whole day.
        {Day("08:00", "07:30", "08:30", "16:00"),
         {"Buchung unplausibel: Pause 07:30 bis 08:30 liegt nicht zwischen Kommt 08:00 und Geht "
          "16:00"},
         false},
        {Day("08:00", "07:00", "17:00", "16:00"),
         {"Buchung unplausibel: Pause 07:00 bis 17:00 liegt nicht zwischen Kommt 08:00 und Geht "
          "16:00"},
         false},
        // A night shift past midnight, its break too.
        {Day("22:00", "23:50", "00:20", "06:30"),
         {"6:10 Stunden ohne Pause (00:20 bis 06:30): mehr als 6 Stunden am Stück (§ 4 ArbZG)"},
         true},
        {Day("22:00", "02:00", "02:15", "06:30"),
         {"8:15 Arbeitszeit, 15 Minuten Pause: nötig sind 30 Minuten (§ 4 ArbZG)"},
         true},
        {Day("20:00", "", "", "07:00"),
         {"11:00 Arbeitszeit: mehr als 10 Stunden (§ 3 ArbZG)",
          "11:00 Arbeitszeit, keine Pause: nötig sind 45 Minuten (§ 4 ArbZG)"},
         true},
        // Both sentences of § 4 at once: too short a break, and too long before it.
        {Day("06:00", "12:30", "12:50", "15:00"),
         {"8:40 Arbeitszeit, 20 Minuten Pause: nötig sind 30 Minuten (§ 4 ArbZG)",
          "6:30 Stunden ohne Pause (06:00 bis 12:30): mehr als 6 Stunden am Stück (§ 4 ArbZG)"},
         true},
        // Open days say what is missing; nothing booked says nothing.
        {Day("08:00", "12:00", "", "14:00"),
         {"Buchung unvollständig: Ende der Pause fehlt"},
         false},
        {Day("08:00", "12:00", "12:30", ""), {"Buchung unvollständig: Geht fehlt"}, false},
        {Day("", "12:00", "", ""),
         {"Buchung unvollständig: Kommt fehlt, Geht fehlt, Ende der Pause fehlt"},
         false},
        {Day("", "", "", ""), {}, false},
        // A cell that is no time (only a damaged file holds one).
        {Day("08:00", "", "", "2x:00"), {"Buchung unplausibel: '2x:00' ist keine Uhrzeit"}, false},
        {Day("06:00", "", "", "25:00"), {"Buchung unplausibel: '25:00' ist keine Uhrzeit"}, false},
    };
    for (const auto& c : cases) {
        const auto findings = CheckWorkLimits({c.day});
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(Texts(findings[0]), c.texts) << c.day.times[0] << " " << c.day.times[1] << " "
                                               << c.day.times[2] << " " << c.day.times[3];
        EXPECT_EQ(AnyBreach(findings[0]), c.breach) << c.day.times[0] << " " << c.day.times[3];
    }
}

// The rest between two days (§ 5) belongs to the second day.
TEST(WorkLimits, RestBetweenDays) {
    const struct {
        LimitDay first;
        LimitDay second;
        std::string text;  // the second day's rest finding, empty for none
    } cases[] = {
        {Day("08:00", "", "", "20:00"), Day("07:00", "", "", "12:00"), ""},  // exactly 11:00
        {Day("08:00", "", "", "20:01"), Day("07:00", "", "", "12:00"),
         "10:59 Ruhezeit (Geht 20:01 am Vortag, Kommt 07:00): nötig sind 11 Stunden (§ 5 ArbZG)"},
        {Day("14:00", "", "", "22:00"), Day("06:00", "", "", "10:00"),
         "8:00 Ruhezeit (Geht 22:00 am Vortag, Kommt 06:00): nötig sind 11 Stunden (§ 5 ArbZG)"},
        // A night shift ends the next morning: the rest counts from then.
        {Day("22:00", "", "", "02:00"), Day("12:00", "", "", "14:00"),
         "10:00 Ruhezeit (Geht 02:00 am Vortag, Kommt 12:00): nötig sind 11 Stunden (§ 5 ArbZG)"},
        {Day("22:00", "", "", "02:00"), Day("13:00", "", "", "14:00"), ""},
        // An overlap is no rest at all.
        {Day("22:00", "", "", "06:00"), Day("05:00", "", "", "09:00"),
         "0:00 Ruhezeit (Geht 06:00 am Vortag, Kommt 05:00): nötig sind 11 Stunden (§ 5 ArbZG)"},
        // Without a leaving or without an arrival there is nothing to measure.
        {Day("08:00", "12:00", "12:30", ""), Day("06:00", "", "", "10:00"), ""},
        {Day("14:00", "", "", "22:00"), Day("", "", "", "10:00"), ""},
        {Day("14:00", "", "", "22:00"), Day("", "", "", ""), ""},
    };
    for (const auto& c : cases) {
        const auto findings = CheckWorkLimits({c.first, c.second});
        ASSERT_EQ(findings.size(), 2u);
        std::string text;
        for (const LimitFinding& finding : findings[1]) {
            if (finding.limit == WorkLimit::Rest) {
                text = finding.text;
            }
        }
        EXPECT_EQ(text, c.text) << c.first.times[0] << "-" << c.first.times[3] << " then "
                                << c.second.times[0];
    }

    // A free day in between: two days of rest, nothing to say.
    const auto spaced = CheckWorkLimits(
        {Day("14:00", "", "", "23:00"), Day("", "", "", ""), Day("06:00", "", "", "10:00")});
    EXPECT_TRUE(spaced[2].empty());
}

TEST(WorkLimits, SundaysAndHolidaysAreNotes) {
    const auto findings = CheckWorkLimits({
        Day("08:00", "", "", "12:00", "So"),
        Day("", "", "", "", "So"),
        Day("08:00", "", "", "12:00", "Mi", "Neujahr"),
        Day("", "", "", "", "Mo", "Ostermontag"),
        Day("10:00", "", "", "12:00", "So", "Ostersonntag"),
        Day("08:00", "", "", "12:00", "Sa"),
    });
    ASSERT_EQ(findings.size(), 6u);
    EXPECT_EQ(findings[0],
              (std::vector<LimitFinding>{{WorkLimit::SundayWork, false,
                                          "Arbeit am Sonntag (§ 9 ArbZG)", "Sonntagsarbeit"}}));
    EXPECT_TRUE(findings[1].empty());
    EXPECT_EQ(findings[2], (std::vector<LimitFinding>{{WorkLimit::HolidayWork, false,
                                                       "Arbeit am Feiertag Neujahr (§ 9 ArbZG)",
                                                       "Feiertagsarbeit"}}));
    EXPECT_TRUE(findings[3].empty());
    EXPECT_EQ(Texts(findings[4]),
              (std::vector<std::string>{"Arbeit am Feiertag Ostersonntag (§ 9 ArbZG)"}));
    EXPECT_TRUE(findings[5].empty());
    EXPECT_FALSE(AnyBreach(findings[0]));
}

// A night shift on the last day shown runs into the day after it: a Sunday
// by the weekday, a holiday as the caller names it.
TEST(WorkLimits, TheLastNightRunsIntoTheDayAfter) {
    const struct {
        LimitDay last;
        std::string holidayAfter;
        std::vector<std::string> texts;
    } cases[] = {
        {Day("22:00", "02:00", "02:30", "05:00", "Di"),
         "Neujahr",
         {"Arbeit am Feiertag Neujahr von 0:00 bis 5:00 Uhr (§ 9 ArbZG)"}},
        {Day("22:00", "02:00", "02:30", "05:00", "Sa"),
         "",
         {"Arbeit am Sonntag von 0:00 bis 5:00 Uhr (§ 9 ArbZG)"}},
        {Day("22:00", "02:00", "02:30", "05:00", "Fr"), "", {}},
        {Day("14:00", "18:00", "18:30", "22:00", "Di"), "Neujahr", {}},
    };
    for (const auto& c : cases) {
        const auto findings =
            CheckWorkLimits({Day("", "", "", "", "Mo"), c.last}, {{}, c.holidayAfter});
        EXPECT_EQ(Texts(findings[1]), c.texts) << c.last.weekday << " " << c.holidayAfter;
        EXPECT_FALSE(AnyBreach(findings[1]));
    }
}

TEST(WorkLimits, TooltipAndRemarks) {
    const auto findings =
        CheckWorkLimits({Day("14:00", "", "", "20:00"),
                         Day("06:00", "12:00", "12:20", "17:00", "So", "Pfingstsonntag")});
    EXPECT_EQ(FindingsText(findings[1]),
              "10:40 Arbeitszeit: mehr als 10 Stunden (§ 3 ArbZG)\n"
              "10:40 Arbeitszeit, 20 Minuten Pause: nötig sind 45 Minuten (§ 4 ArbZG)\n"
              "10:00 Ruhezeit (Geht 20:00 am Vortag, Kommt 06:00): nötig sind 11 Stunden (§ 5 "
              "ArbZG)\n"
              "Arbeit am Feiertag Pfingstsonntag (§ 9 ArbZG)");
    EXPECT_EQ(DayRemarks("Pfingstsonntag", findings[1]),
              "Pfingstsonntag, Arbeitszeit 10:40, Pause 20 statt 45 Min., Ruhezeit 10:00, "
              "Feiertagsarbeit");
    EXPECT_EQ(DayRemarks("", findings[0]), "");
    EXPECT_EQ(DayRemarks("Neujahr", {}), "Neujahr");
    EXPECT_EQ(FindingsText({}), "");
}

}  // namespace
}  // namespace kolvaro
