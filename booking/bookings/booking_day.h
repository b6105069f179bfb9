#pragma once

// One day line of a booking grid and the weekday/date pair that names it.
// Both grids of the main window (columns Kommt, Pause, Pause, Geht, Tag, Summe)
// and the month file, the generator, the export and the printed journal share these.

#include <array>
#include <string>
#include <string_view>

namespace kolvaro {

// The six cell texts of one day line: Kommt, Pause, Pause, Geht, Tag, Summe.
// An empty text is an empty cell.
struct BookingDay {
    std::array<std::string, 6> cells;
};

// The booking grid's heading row, which the month file repeats.
inline constexpr std::array<std::string_view, 6> kBookingHeadings = {"Kommt", "Pause", "Pause",
                                                                     "Geht",  "Tag",   "Summe"};

inline BookingDay BookingHeadingRow() {
    BookingDay row;
    for (std::size_t column = 0; column < row.cells.size(); ++column) {
        row.cells[column] = kBookingHeadings[column];
    }
    return row;
}

// The weekday ("Mo", "Di", ...) and the date ("DD.MM.YYYY") of one day line.
struct DayIdentity {
    std::string weekday;
    std::string date;
};

}  // namespace kolvaro
