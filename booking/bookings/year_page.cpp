#include "bookings/year_page.h"

#include "bookings/publisher.h"
#include "data/calendar.h"

namespace kolvaro {

namespace {

// The right edge of each column, in twentieths of the width between the
// margins.
constexpr std::array<int, 7> kColumnEnds = {3, 5, 7, 10, 13, 16, 20};

}  // namespace

std::vector<std::array<std::string, 7>> YearTable(const YearView& view) {
    std::vector<std::array<std::string, 7>> rows;
    MonthFigures sum;
    int balance = 0;
    bool any = false;
    for (const YearLine& line : view.months) {
        std::array<std::string, 7> row;
        row[0] = MonthName(line.month);
        if (line.inAccount) {
            const MonthFigures& f = line.figures;
            row[1] = DurationText(f.target);
            row[2] = DurationText(f.worked + f.credit);
            row[3] = SignedDurationText(f.difference());
            row[4] = DurationText(line.balanceAfter);
            row[5] = HalfDaysText(f.vacationHalves);
            row[6] = std::to_string(f.sickDays);
            sum.target += f.target;
            sum.worked += f.worked;
            sum.credit += f.credit;
            sum.vacationHalves += f.vacationHalves;
            sum.sickDays += f.sickDays;
            balance = line.balanceAfter;
            any = true;
        }
        rows.push_back(row);
    }
    std::array<std::string, 7> total;
    total[0] = "Jahr";
    if (any) {
        total[1] = DurationText(sum.target);
        total[2] = DurationText(sum.worked + sum.credit);
        total[3] = SignedDurationText(sum.difference());
        total[4] = DurationText(balance);
        total[5] = HalfDaysText(sum.vacationHalves);
        total[6] = std::to_string(sum.sickDays);
    }
    rows.push_back(total);
    return rows;
}

std::string YearVacationLine(const YearView& view, int year) {
    return "Urlaub " + std::to_string(year) + ": Anspruch " +
           HalfDaysText(view.vacationEntitlementHalves) + "  genommen " +
           HalfDaysText(view.vacationTakenHalves) + "  Rest " +
           HalfDaysText(view.vacationEntitlementHalves - view.vacationTakenHalves);
}

std::vector<DrawOp> YearPage(const YearPageInput& input, JournalMeasurer& measurer) {
    std::vector<DrawOp> ops;
    const int pw = input.pageWidth;
    const int ph = input.pageHeight;
    const int u = pw / 21;
    const int m = u * 3 / 2;
    const int h = measurer.LineHeight();
    const JournalFont title{14, true};
    const JournalFont bold{10, true};
    const JournalFont regular{10, false};
    const auto text = [&](const std::string& content, const JournalFont& font, int x, int y,
                          Rgb background = kWhite) {
        if (!content.empty()) {
            ops.push_back(TextOp{content, font, x, y, background});
        }
    };
    const auto ending = [&](const std::string& content, const JournalFont& font, int right, int y) {
        text(content, font, right - measurer.TextWidth(font, content), y);
    };
    // The rules come after the texts, whose opaque cells would hide them.
    std::vector<DrawOp> rules;
    const auto rule = [&](int x1, int y1, int x2, int y2) {
        rules.push_back(LineOp{x1, y1, x2, y2, kBlack, kJournalPenWidth});
    };

    ops.push_back(RectOp{m, 3 * h, pw - m, 8 * h, kBlack, kWhite, kJournalPenWidth});
    text("ARBEITSZEITKONTO", title, m + u, 4 * h);
    ending("Jahr " + std::to_string(input.year), title, pw - m - u, 4 * h);
    text(input.employee, bold, m + u, 6 * h);
    ending("gedruckt " + input.printDate + " " + input.printTime, bold, pw - m - u, 6 * h);

    const int width = pw - 2 * m;
    const auto columnEnd = [&](std::size_t column) {
        return m + width * kColumnEnds[column] / 20 - u / 4;
    };
    int line = 10;
    const auto row = [&](const std::array<std::string, 7>& cells, const JournalFont& font) {
        text(cells[0], font, m + u / 4, line * h);
        for (std::size_t column = 1; column < cells.size(); ++column) {
            ending(cells[column], font, columnEnd(column), line * h);
        }
        rule(m, (line + 1) * h, pw - m, (line + 1) * h);
        ++line;
    };
    rule(m, line * h, pw - m, line * h);
    std::array<std::string, 7> headings;
    std::copy(kYearHeadings.begin(), kYearHeadings.end(), headings.begin());
    row(headings, bold);
    const std::vector<std::array<std::string, 7>> rows = YearTable(input.view);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        row(rows[i], i + 1 == rows.size() ? bold : regular);
    }
    rule(m, 10 * h, m, line * h);
    rule(pw - m, 10 * h, pw - m, line * h);
    for (std::size_t column = 0; column + 1 < kColumnEnds.size(); ++column) {
        const int x = m + width * kColumnEnds[column] / 20;
        rule(x, 10 * h, x, line * h);
    }
    ops.insert(ops.end(), rules.begin(), rules.end());

    ++line;
    text(YearVacationLine(input.view, input.year), regular, m + u / 4, line * h);
    if (!input.view.unreadable.empty()) {
        std::string missing = "Nicht gelesen, in den Zahlen fehlt:";
        for (const std::string& path : input.view.unreadable) {
            missing += " " + path.substr(path.find_last_of('/') + 1);
        }
        ++line;
        text(missing, regular, m + u / 4, line * h);
    }

    const JournalFont footer{8, false};
    ops.push_back(RectOp{m, ph - m - h, pw - m, ph - m, kWhite, kSilver, kJournalPenWidth});
    const int footerY = static_cast<int>((10LL * (ph - m) - 9LL * h) / 10);
    text(std::string(kPublisherLine), footer, m + u / 10, footerY, kSilver);
    const std::string created = "created by Kolvaro";
    text(created, footer, pw - m - measurer.TextWidth(footer, created) - u / 10, footerY, kSilver);
    return ops;
}

}  // namespace kolvaro
