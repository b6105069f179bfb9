#include "bookings/generator.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "data/failure.h"
#include "data/time_text.h"

namespace kolvaro {

namespace {

constexpr std::array<std::string_view, 7> kWeekdayOrder = {"Mo", "Di", "Mi", "Do",
                                                           "Fr", "Sa", "So"};

bool IsWorkingDay(const std::array<bool, 7>& workingDays, std::string_view weekday) {
    auto found = std::find(kWeekdayOrder.begin(), kWeekdayOrder.end(), weekday);
    return found != kWeekdayOrder.end() && workingDays[std::distance(kWeekdayOrder.begin(), found)];
}

}  // namespace

std::string DrawBookingTime(std::string_view von, std::string_view bis, RandomSource& source) {
    const DateTime from = StrToTime(von);
    const DateTime to = StrToTime(bis);
    // A window whose latest time lies before its earliest one runs past
    // midnight, as a night shift from 22:00 to 06:00 does: it ends on the
    // next day.
    const DateTime span = to < from ? to - from + 1.0 : to - from;
    const int length = TimeToMinutes(TimeToStr(span).substr(0, 5));
    const auto offset = DrawBelow(source, static_cast<std::uint32_t>(length));
    // The text of a time drops whole days: past midnight it starts at 00:00.
    return TimeToStr(from + StrToTime(MinutesToTime(static_cast<int>(offset)))).substr(0, 5);
}

GenerationResult GeneratePeriod(const std::array<bool, 7>& workingDays,
                                const std::array<BookingWindow, 4>& windows,
                                const std::vector<std::string>& weekdays, RandomSource& source,
                                const std::vector<bool>& holidays) {
    GenerationResult result;
    result.days.resize(weekdays.size());
    try {
        for (std::size_t day = 0; day < weekdays.size(); ++day) {
            const bool holiday = day < holidays.size() && holidays[day];
            if (holiday || !IsWorkingDay(workingDays, weekdays[day])) {
                continue;
            }
            DayBookings& bookings = result.days[day];
            // Each draw lands in its cell at once, so a failing draw leaves
            // the ones before it in place.
            for (std::size_t column = 0; column < 3; ++column) {
                bookings[column] =
                    DrawBookingTime(windows[column].von, windows[column].bis, source);
            }
            if (bookings[1] == bookings[2]) {
                bookings[1].clear();
                bookings[2].clear();
            }
            bookings[3] = DrawBookingTime(windows[3].von, windows[3].bis, source);
        }
    } catch (const Failure& failure) {
        result.failure = failure.what();
    }
    return result;
}

namespace {

// The earliest and the latest minute of the day a draw in the window can give.
std::pair<int, int> DrawRange(const BookingWindow& window) {
    const int from = TimeToMinutes(TimeToStr(StrToTime(window.von)).substr(0, 5));
    const int to = TimeToMinutes(TimeToStr(StrToTime(window.bis)).substr(0, 5));
    const int length = to < from ? to - from + 24 * 60 : to - from;
    return {from, (from + std::max(0, length - 1)) % (24 * 60)};
}

// Whether the minute is one the range {earliest, latest} can give; a range
// past midnight has its latest minute before its earliest.
bool InRange(std::pair<int, int> range, int minute) {
    const auto [earliest, latest] = range;
    return earliest <= latest ? earliest <= minute && minute <= latest
                              : minute >= earliest || minute <= latest;
}

std::string ClockOf(int minute) {
    return ZeroPad(minute / 60, 2) + ":" + ZeroPad(minute % 60, 2);
}

}  // namespace

std::optional<LimitDay> LeastRestfulDay(const std::array<BookingWindow, 4>& windows) {
    try {
        const std::pair<int, int> breakStart = DrawRange(windows[1]);
        const std::pair<int, int> breakEnd = DrawRange(windows[2]);
        LimitDay day;
        day.times[0] = ClockOf(DrawRange(windows[0]).first);
        day.times[3] = ClockOf(DrawRange(windows[3]).second);
        // Two ranges on the clock share a minute when one holds the other's first.
        const bool mayBeEqual =
            InRange(breakStart, breakEnd.first) || InRange(breakEnd, breakStart.first);
        if (!mayBeEqual) {
            day.times[1] = ClockOf(breakStart.second);
            day.times[2] = ClockOf(breakEnd.first);
        }
        return day;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

std::string WindowWarning(const std::array<BookingWindow, 4>& windows) {
    const std::optional<LimitDay> day = LeastRestfulDay(windows);
    if (!day) {
        return {};
    }
    std::string broken;
    const std::vector<std::vector<LimitFinding>> findings = CheckWorkLimits({*day});
    for (const LimitFinding& finding : findings.front()) {
        if (finding.limit == WorkLimit::Break || finding.limit == WorkLimit::BreakStretch ||
            finding.limit == WorkLimit::DailyHours) {
            broken += "\n" + finding.text;
        }
    }
    if (broken.empty()) {
        return {};
    }
    const auto& t = day->times;
    const std::string breakText = t[1].empty() ? " ohne Pause" : ", Pause " + t[1] + " bis " + t[2];
    return "Gespeichert. Mit diesen Zeitfenstern kann die Erzeugung Tage buchen, die das "
           "Arbeitszeitgesetz nicht einhalten, etwa Kommt " +
           t[0] + breakText + ", Geht " + t[3] + ":" + broken;
}

}  // namespace kolvaro
