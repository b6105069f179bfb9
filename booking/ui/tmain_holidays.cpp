// Public holidays of the chosen state and the working-time limits of the
// days shown: computed from the grids at every change, never stored.

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include "bookings/journal_month.h"
#include "bookings/month_journal.h"
#include "data/failure.h"
#include "data/holidays.h"
#include "data/time_text.h"
#include "employeelistbox.h"
#include "qt_text.h"
#include "tmain.h"

// Builds the holiday popup: a "Feiertage" submenu with one checkable action per federal state,
// then one for no state. Each action carries the state code as its data (an empty code for none),
// and the shared action group lets only one stay checked; choosing one calls FeiertageClick with
// that code.
void TMain::CreateHolidayMenu() {
    PopupFeiertage = new QMenu(this);
    PopupFeiertage->setObjectName(QStringLiteral("PopupFeiertage"));
    QMenu* states = PopupFeiertage->addMenu(QStringLiteral("Feiertage"));
    states->setObjectName(QStringLiteral("mnuFeiertage"));
    auto* group = new QActionGroup(states);
    const auto addState = [&](const QString& name, const QString& code) {
        QAction* action = states->addAction(name);
        // An empty code, the "keine" entry, gets the object name "FeiertageKeine".
        action->setObjectName(QStringLiteral("Feiertage") + (code.isEmpty() ? "Keine" : code));
        action->setData(code);
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, code] { FeiertageClick(code); });
    };
    for (const kolvaro::FederalState& state : kolvaro::kFederalStates) {
        addState(FromStd(state.name), QString::fromLatin1(state.code));
    }
    states->addSeparator();
    addState(QStringLiteral("keine"), QString());
}

// The popup is re-checked on each opening from what the settings say now; with no state stored the
// empty code matches only the "keine" action.
void TMain::GridDatumContextMenu(const QPoint& globalPosition) {
    // The menu shows the state as the file names it now.
    const std::optional<std::string> state = ReadSettings().ReadFederalState();
    const QString code = state ? FromStd(*state) : QString();
    // findChildren searches recursively, so it reaches the submenu's actions; the submenu's own
    // action is not checkable and is skipped.
    for (QAction* action : PopupFeiertage->findChildren<QAction*>()) {
        if (action->isCheckable()) {
            action->setChecked(action->data().toString() == code);
        }
    }
    PopupFeiertage->popup(globalPosition);
}

// An empty code writes no state, which turns the holiday marks off; the notes are then derived
// from the snapshot the write returns.
void TMain::FeiertageClick(const QString& code) {
    std::optional<std::string> state;
    if (!code.isEmpty()) {
        state = code.toStdString();
    }
    // A file that cannot be written is reported, and the grid keeps showing
    // what the file still says.
    ShowDayNotes(Ini->WriteFederalState(state));
}

// Row 0 is the heading, so notes[i] belongs to grid row i+1; a month of 31 days gives rows = 32
// and 31 notes. Taking the smaller row count keeps every row read present in both grids.
std::vector<TMain::DayNote> TMain::DayNotes(const kolvaro::SettingsSnapshot& settings) const {
    const int rows = std::min(Grid->rowCount(), GridDatum->rowCount());
    const std::optional<std::string> state = settings.ReadFederalState();
    std::vector<DayNote> notes;
    std::vector<kolvaro::LimitDay> days;
    for (int row = 1; row < rows; ++row) {
        DayNote note;
        if (state) {
            // Column 1 of GridDatum holds the date and column 0 the weekday.
            note.holiday = kolvaro::HolidayName(*state, CellText(GridDatum, row, 1).toStdString());
        }
        kolvaro::LimitDay day;
        day.weekday = CellText(GridDatum, row, 0).toStdString();
        // The first four Grid columns are the day's times.
        for (int column = 0; column < 4; ++column) {
            day.times[static_cast<std::size_t>(column)] = CellText(Grid, row, column).toStdString();
        }
        day.holiday = note.holiday;
        days.push_back(std::move(day));
        notes.push_back(std::move(note));
    }
    // What lies around the days shown: in journal mode the month before,
    // read anew, for the first day's rest; the holiday after the last day,
    // for a night shift into it.
    kolvaro::LimitSurroundings around;
    // Without a single day row there is no first or last date to look around.
    if (rows > 1) {
        const std::string first = CellText(GridDatum, 1, 1).toStdString();
        // Only a journal with an employee has a month before it on file; in generation mode before
        // stays unset.
        if (!generation_ && Journal->HasEmployee()) {
            around.before =
                kolvaro::ReadLimitDaysBefore(ProgramDirectory, Journal->Number(), first);
        }
        if (state) {
            try {
                const std::string last = CellText(GridDatum, rows - 1, 1).toStdString();
                around.holidayAfter = kolvaro::HolidayName(*state, kolvaro::AddDays(last, 1));
            } catch (const kolvaro::Failure&) {
                // No date, no day after it.
            }
        }
    }
    // findings is read at each index of notes, so it is indexed like days.
    std::vector<std::vector<kolvaro::LimitFinding>> findings =
        kolvaro::CheckWorkLimits(days, around);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        notes[i].findings = std::move(findings[i]);
    }
    return notes;
}

namespace {

// Creates the cell's item on demand; after setItem the table owns it.
QTableWidgetItem* ItemAt(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    return item;
}

}  // namespace

// Row r shows notes[r-1]; rows beyond the notes get an empty holiday and no findings, which clears
// marks set earlier.
void TMain::ShowDayNotes(const kolvaro::SettingsSnapshot& settings) {
    const std::vector<DayNote> notes = DayNotes(settings);
    for (int row = 1; row < GridDatum->rowCount(); ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 1);
        const QString holiday = i < notes.size() ? FromStd(notes[i].holiday) : QString();
        for (int column = 0; column < 2; ++column) {
            // A cell with nothing to show and no item keeps no item, so empty cells are not filled
            // with items.
            if (holiday.isEmpty() && GridDatum->item(row, column) == nullptr) {
                continue;
            }
            QTableWidgetItem* item = ItemAt(GridDatum, row, column);
            item->setData(HolidayRole, !holiday.isEmpty());
            item->setToolTip(holiday);
        }
    }
    for (int row = 1; row < Grid->rowCount(); ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 1);
        // An empty fallback for rows past the notes, so findings can be a reference.
        const std::vector<kolvaro::LimitFinding> none;
        const auto& findings = i < notes.size() ? notes[i].findings : none;
        if (findings.empty() && Grid->item(row, 4) == nullptr) {
            continue;
        }
        QTableWidgetItem* item = ItemAt(Grid, row, 4);
        // Any breach outweighs plain notes: a day with one breach and two notes gets BreachMark.
        const int mark = findings.empty()               ? NoMark
                         : kolvaro::AnyBreach(findings) ? BreachMark
                                                        : NoteMark;
        item->setData(LimitMarkRole, mark);
        item->setToolTip(FromStd(kolvaro::FindingsText(findings)));
    }
    GridDatum->viewport()->update();
    Grid->viewport()->update();
}
