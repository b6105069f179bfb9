#include "bookings/period.h"

#include "data/calendar.h"
#include "data/failure.h"
#include "data/time_text.h"

namespace kolvaro {

PeriodCheck CheckPeriod(std::string_view start, std::string_view end) {
    PeriodCheck check;
    DateTime from = 0;
    DateTime to = 0;
    try {
        from = StrToDate(start);
        to = StrToDate(end);
    } catch (const Failure&) {
        check.outcome = PeriodOutcome::Unreadable;
        return check;
    }
    // Both are whole days, so the difference is exact.
    long long n = static_cast<long long>(to - from);
    if (n > 30) {
        check.outcome = PeriodOutcome::TooLong;
        check.message = kPeriodTooLong;
        return check;
    }
    if (n < 0) {
        check.outcome = PeriodOutcome::EndBeforeStart;
        check.message = kPeriodInvalid;
        return check;
    }
    check.outcome = PeriodOutcome::Accepted;
    for (long long i = 0; i <= n; ++i) {
        DateTime day = from + static_cast<double>(i);
        check.days.push_back({WeekdayName(DayOfWeek(day)), DateToStr(day)});
    }
    return check;
}

MonthPeriod MonthDates(int month, std::string_view yearText) {
    int days = DaysInMonth(month, StrToInt(yearText));
    std::string mm = ZeroPad(month, 2);
    std::string year(yearText);
    return {"01." + mm + "." + year, ZeroPad(days, 2) + "." + mm + "." + year};
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "7.30", "7,30" or "730" typed into the editor: the mask skips the point or
// comma, so the three digits fill the hours and the first minute, "73:0 ",
// which is no time. Where the first two digits cannot be hours, they can
// only mean one hour and two minutes.
std::optional<std::string> ThreeDigitsTyped(std::string_view text) {
    if (text.size() != 5 || !IsDigit(text[0]) || !IsDigit(text[1]) || text[2] != ':' ||
        !IsDigit(text[3]) || text[4] != ' ') {
        return std::nullopt;
    }
    const int hours = (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[1] - '0') * 10 + (text[3] - '0');
    if (hours <= 23 || minutes > 59) {
        return std::nullopt;
    }
    return std::string("0") + text[0] + ":" + text[1] + text[3];
}

}  // namespace

std::optional<std::string> AcceptEditedTime(std::string_view editorText) {
    DateTime value = 0;
    try {
        value = StrToTime(editorText);
    } catch (const Failure&) {
        return ThreeDigitsTyped(editorText);
    }
    // The cell always gets the full form, so "07:3 " becomes "07:03": the export
    // and the month file read hours and minutes at fixed positions.
    return TimeToStr(value).substr(0, 5);
}

}  // namespace kolvaro
