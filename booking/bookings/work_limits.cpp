#include "bookings/work_limits.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "data/failure.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kLongestDay = 10 * 60;
constexpr int kLongestStretch = 6 * 60;
constexpr int kShortestRest = 11 * 60;
constexpr int kShortestBreak = 15;

constexpr std::array<std::string_view, 7> kWeekdays = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// From `from` to `to` in minutes, past midnight when `to` is earlier.
int Elapsed(int from, int to) {
    return to < from ? kMinutesPerDay - (from - to) : to - from;
}

std::string Minutes(int minutes) {
    return std::to_string(minutes) + (minutes == 1 ? " Minute" : " Minuten");
}

// A minute of the day as the grid writes times: "07:05".
std::string Clock(int minute) {
    minute %= kMinutesPerDay;
    return ZeroPad(minute / 60, 2) + ":" + ZeroPad(minute % 60, 2);
}

std::string NextWeekday(std::string_view weekday) {
    const auto found = std::find(kWeekdays.begin(), kWeekdays.end(), weekday);
    if (found == kWeekdays.end()) {
        return {};
    }
    return std::string(found + 1 == kWeekdays.end() ? kWeekdays.front() : *(found + 1));
}

// The four cells of a day as minutes of the day (nothing for an empty cell),
// or the first text that is no time.
struct DayMinutes {
    std::array<std::optional<int>, 4> at;
    std::optional<std::string> notATime;
};

DayMinutes MinutesOf(const LimitDay& day) {
    DayMinutes minutes;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& text = day.times[i];
        if (text.empty()) {
            continue;
        }
        try {
            // Whole minutes of the time's value: the seconds of a hand-edited
            // cell are dropped, whatever the text looks like.
            const long long seconds = std::llround(StrToTime(text) * 86400.0);
            minutes.at[i] = static_cast<int>(seconds / 60);
        } catch (const Failure&) {
            minutes.notATime = text;
            return minutes;
        }
    }
    return minutes;
}

LimitFinding Note(WorkLimit limit, std::string text, std::string remark) {
    return {limit, false, std::move(text), std::move(remark)};
}

// Where a break lies in a shift from `start` to `end` (minutes from the
// start of the shift's day).
enum class BreakPlace { None, Inside, AtStart, AtEnd, Outside, Across };

// A day's work from arrival to leaving, in minutes from the start of its day.
struct Shift {
    int start = 0;
    int end = 0;  // past kMinutesPerDay when the shift ends the next day
};

// The checks of § 3 and § 4 on a day whose arrival, leaving and break are
// complete. Adds nothing when the break lies across the arrival or the
// leaving; that is said as an implausible booking instead.
void CheckShift(const Shift& shift, const DayMinutes& minutes, std::vector<LimitFinding>& found) {
    const auto& [kommt, pause1, pause2, geht] = minutes.at;
    const int span = shift.end - shift.start;
    BreakPlace place = BreakPlace::None;
    int breakStart = 0;
    int breakEnd = 0;
    if (pause1 && pause2) {
        // On the shift's own time line: a break that starts earlier in the
        // day than the arrival lies after midnight.
        breakStart = *pause1 < shift.start ? *pause1 + kMinutesPerDay : *pause1;
        breakEnd = breakStart + Elapsed(*pause1, *pause2);
        if (breakEnd <= shift.end) {
            place = breakStart == shift.start ? BreakPlace::AtStart
                    : breakEnd == shift.end   ? BreakPlace::AtEnd
                                              : BreakPlace::Inside;
        } else if (breakStart < shift.end || breakEnd - kMinutesPerDay > shift.start) {
            // Partly inside, partly out: from the day before or into the next.
            place = BreakPlace::Across;
        } else {
            place = BreakPlace::Outside;
        }
    }
    if (place == BreakPlace::Across) {
        found.push_back(Note(WorkLimit::Implausible,
                             "Buchung unplausibel: Pause " + Clock(*pause1) + " bis " +
                                 Clock(*pause2) + " liegt nicht zwischen Kommt " + Clock(*kommt) +
                                 " und Geht " + Clock(*geht),
                             "unplausibel"));
        return;
    }
    const int breakLength = breakEnd - breakStart;
    // Only a break of 15 minutes or more inside the work is a rest break. A
    // shorter stop is worked time; a break at the very start or end
    // interrupts nothing and is no work either; one outside the shift is
    // neither.
    const bool counted = place == BreakPlace::Inside && breakLength >= kShortestBreak;
    const bool subtracted = counted || place == BreakPlace::AtStart || place == BreakPlace::AtEnd;
    const int work = span - (subtracted ? breakLength : 0);
    const std::string workText = MinutesToTime(work) + " Arbeitszeit";

    if (work > kLongestDay) {
        found.push_back({WorkLimit::DailyHours, true,
                         workText + ": mehr als 10 Stunden (§ 3 ArbZG)",
                         "Arbeitszeit " + MinutesToTime(work)});
    }

    const int needed = work > 9 * 60 ? 45 : work > 6 * 60 ? 30 : 0;
    const int taken = counted ? breakLength : 0;
    if (taken < needed) {
        // Say why a booked break was not counted: the tooltip's working
        // time then differs from the day's "Tag".
        std::string why;
        if (place == BreakPlace::Inside && !counted) {
            why = " ist kürzer als 15 Minuten";
        } else if (place == BreakPlace::AtStart) {
            why = " liegt am Beginn der Arbeitszeit";
        } else if (place == BreakPlace::AtEnd) {
            why = " liegt am Ende der Arbeitszeit";
        } else if (place == BreakPlace::Outside) {
            why = " liegt außerhalb der Arbeitszeit";
        }
        std::string what = counted ? Minutes(taken) + " Pause" : "keine Pause";
        if (!why.empty()) {
            what += " (" + Clock(*pause1) + " bis " + Clock(*pause2) + why + ")";
        }
        found.push_back(
            {WorkLimit::Break, true,
             workText + ", " + what + ": nötig sind " + Minutes(needed) + " (§ 4 ArbZG)",
             counted
                 ? "Pause " + std::to_string(taken) + " statt " + std::to_string(needed) + " Min."
                 : "Pause fehlt"});
    }

    // Without a rest break the whole work is one stretch, and the break
    // finding above already says so whenever it is longer than six hours.
    if (counted) {
        const int before = breakStart - shift.start;
        const int after = shift.end - breakEnd;
        const int longest = std::max(before, after);
        if (longest > kLongestStretch) {
            const std::string from = before >= after ? Clock(*kommt) : Clock(*pause2);
            const std::string to = before >= after ? Clock(*pause1) : Clock(*geht);
            found.push_back({WorkLimit::BreakStretch, true,
                             MinutesToTime(longest) + " Stunden ohne Pause (" + from + " bis " +
                                 to + "): mehr als 6 Stunden am Stück (§ 4 ArbZG)",
                             MinutesToTime(longest) + " Std. ohne Pause"});
        }
    }
}

}  // namespace

std::vector<std::vector<LimitFinding>> CheckWorkLimits(const std::vector<LimitDay>& shown,
                                                       const LimitSurroundings& around) {
    // The days before are checked along, for the rest after them; only the
    // findings of the days shown are given back.
    std::vector<LimitDay> days = around.before;
    days.insert(days.end(), shown.begin(), shown.end());
    const std::size_t first = around.before.size();
    std::vector<std::vector<LimitFinding>> findings(days.size());

    // The last leaving, in minutes from the start of the first day, while it
    // is known. (Not an optional: GCC 12 takes its value for uninitialised.)
    bool lastEndKnown = false;
    long long lastEnd = 0;
    std::string lastGeht;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const LimitDay& day = days[i];
        std::vector<LimitFinding>& found = findings[i];
        const long long dayStart = static_cast<long long>(i) * kMinutesPerDay;
        const DayMinutes minutes = MinutesOf(day);
        const auto& [kommt, pause1, pause2, geht] = minutes.at;
        std::optional<Shift> shift;

        if (minutes.notATime) {
            found.push_back(
                Note(WorkLimit::Implausible,
                     "Buchung unplausibel: '" + *minutes.notATime + "' ist keine Uhrzeit",
                     "unplausibel"));
        } else if (pause1 && pause2 && !kommt && !geht) {
            found.push_back(Note(WorkLimit::Implausible,
                                 "Buchung unplausibel: Pause ohne Kommt und Geht", "unplausibel"));
        } else {
            std::vector<std::string> missing;
            const bool booked = kommt || pause1 || pause2 || geht;
            if (booked && !kommt) {
                missing.push_back("Kommt fehlt");
            }
            if (booked && !geht) {
                missing.push_back("Geht fehlt");
            }
            if (pause2 && !pause1) {
                missing.push_back("Beginn der Pause fehlt");
            }
            if (pause1 && !pause2) {
                missing.push_back("Ende der Pause fehlt");
            }
            std::string open;
            for (const std::string& piece : missing) {
                open += open.empty() ? piece : ", " + piece;
            }
            if (!open.empty()) {
                found.push_back(
                    Note(WorkLimit::Incomplete, "Buchung unvollständig: " + open, open));
            } else if (kommt && geht) {
                // A leaving before the arrival is the next morning.
                shift = Shift{*kommt, *kommt + Elapsed(*kommt, *geht)};
                CheckShift(*shift, minutes, found);
            }
        }

        if (kommt && !minutes.notATime && lastEndKnown) {
            const long long gap = dayStart + *kommt - lastEnd;
            const int rest = static_cast<int>(std::clamp<long long>(gap, 0, kShortestRest));
            if (rest < kShortestRest) {
                found.push_back({WorkLimit::Rest, true,
                                 MinutesToTime(rest) + " Ruhezeit (Geht " + lastGeht +
                                     " am Vortag, Kommt " + Clock(*kommt) +
                                     "): nötig sind 11 Stunden (§ 5 ArbZG)",
                                 "Ruhezeit " + MinutesToTime(rest)});
            }
        }
        // A day without arrival and leaving leaves the last leaving as it
        // was; one with only one of them leaves it unknown.
        if (shift) {
            lastEndKnown = true;
            lastEnd = dayStart + shift->end;
            lastGeht = Clock(*geht);
        } else if (kommt || geht || minutes.notATime) {
            lastEndKnown = false;
        }

        const bool worked = std::any_of(day.times.begin(), day.times.end(),
                                        [](const std::string& text) { return !text.empty(); });
        if (worked && !day.holiday.empty()) {
            found.push_back(Note(WorkLimit::HolidayWork,
                                 "Arbeit am Feiertag " + day.holiday + " (§ 9 ArbZG)",
                                 "Feiertagsarbeit"));
        } else if (worked && day.weekday == "So") {
            found.push_back(
                Note(WorkLimit::SundayWork, "Arbeit am Sonntag (§ 9 ArbZG)", "Sonntagsarbeit"));
        }
        // Sunday and holiday run from 0 to 24 hours: a night shift that goes
        // on past midnight works on the next day too.
        if (shift && shift->end > kMinutesPerDay) {
            const bool last = i + 1 == days.size();
            const std::string nextHoliday = last ? around.holidayAfter : days[i + 1].holiday;
            const std::string nextWeekday = last ? NextWeekday(day.weekday) : days[i + 1].weekday;
            const std::string hours =
                " von 0:00 bis " + MinutesToTime(shift->end - kMinutesPerDay) + " Uhr (§ 9 ArbZG)";
            if (!nextHoliday.empty()) {
                found.push_back(Note(WorkLimit::HolidayWork,
                                     "Arbeit am Feiertag " + nextHoliday + hours,
                                     "Feiertagsarbeit"));
            } else if (nextWeekday == "So") {
                found.push_back(
                    Note(WorkLimit::SundayWork, "Arbeit am Sonntag" + hours, "Sonntagsarbeit"));
            }
        }
    }
    findings.erase(findings.begin(), findings.begin() + static_cast<std::ptrdiff_t>(first));
    return findings;
}

bool AnyBreach(const std::vector<LimitFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const LimitFinding& finding) { return finding.breach; });
}

std::string FindingsText(const std::vector<LimitFinding>& findings) {
    std::string text;
    for (const LimitFinding& finding : findings) {
        text += text.empty() ? finding.text : "\n" + finding.text;
    }
    return text;
}

std::string DayRemarks(std::string_view holiday, const std::vector<LimitFinding>& findings) {
    std::string remarks(holiday);
    for (const LimitFinding& finding : findings) {
        remarks += remarks.empty() ? finding.remark : ", " + finding.remark;
    }
    return remarks;
}

}  // namespace kolvaro
