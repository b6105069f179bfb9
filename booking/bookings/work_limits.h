#pragma once

// The limits of the Working Hours Act (ArbZG) for the days of a period: the
// break a day's work needs, the longest stretch without one, the longest
// working day, the rest between two days, and work on a Sunday or a public
// holiday; and the days whose bookings are open or contradict each other,
// which cannot be checked. They are information only: nothing is refused
// because of them.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kolvaro {

enum class WorkLimit {
    Break,         // § 4: 30 minutes beyond 6 hours of work, 45 beyond 9
    BreakStretch,  // § 4: no more than 6 hours on end without a break
    DailyHours,    // § 3: no more than 10 hours of work a day
    Rest,          // § 5: 11 hours between leaving and the next arrival
    SundayWork,    // § 9: work on a Sunday
    HolidayWork,   // § 9: work on a public holiday
    Incomplete,    // a booking of the day is missing
    Implausible,   // the day's bookings cannot be read as one working day
};

struct LimitFinding {
    WorkLimit limit;
    // A broken limit; false for a note (work on a Sunday or holiday, a day
    // that cannot be checked).
    bool breach = true;
    // The whole sentence with the figures, as a tooltip shows it.
    std::string text;
    // A few words for the journal's remarks column.
    std::string remark;
    friend bool operator==(const LimitFinding&, const LimitFinding&) = default;
};

// One day line as the limits see it.
struct LimitDay {
    std::string weekday;               // "Mo" … "So"
    std::array<std::string, 4> times;  // Kommt, Pause, Pause, Geht, as the cells hold them
    std::string holiday;               // the holiday's name, empty on other days
};

// What lies beyond the days checked and still matters to them.
struct LimitSurroundings {
    // The days just before the first one, oldest first (in journal mode the
    // month before): the first day's rest is measured from their last
    // leaving. They get no findings of their own.
    std::vector<LimitDay> before;
    // The holiday on the day after the last one, empty when it is none: a
    // night shift of the last day may run into it.
    std::string holidayAfter;
};

// The findings of every day, in the order of the days given. The days are
// consecutive: the rest is measured from each leaving to the next arrival
// and belongs to the day of that arrival. A shift whose leaving is earlier
// than its arrival ends the next morning, and so does a break whose end is
// earlier than its start. A time counts in whole minutes, the seconds an
// edited file may hold dropped ("7:30:15" and "7:5" are 07:30 and 07:05).
std::vector<std::vector<LimitFinding>> CheckWorkLimits(const std::vector<LimitDay>& days,
                                                       const LimitSurroundings& around = {});

// Whether any finding is a broken limit rather than a note.
bool AnyBreach(const std::vector<LimitFinding>& findings);

// The tooltip of a day: the sentences one per line.
std::string FindingsText(const std::vector<LimitFinding>& findings);

// The journal's remarks for a day: the holiday's name, then the short remark
// of each finding, separated by ", ".
std::string DayRemarks(std::string_view holiday, const std::vector<LimitFinding>& findings);

}  // namespace kolvaro
