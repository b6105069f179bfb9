// The period, the two grids and the cell editor.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include "bookings/absence.h"
#include "bookings/change_log.h"
#include "bookings/grid_rules.h"
#include "bookings/help_text.h"
#include "bookings/journal_month.h"
#include "bookings/month_change.h"
#include "bookings/month_file.h"
#include "bookings/month_merge.h"
#include "bookings/period.h"
#include "bookings/totals.h"
#include "data/clock.h"
#include "data/durable_file.h"
#include "data/failure.h"
#include "data/time_text.h"
#include "dialogs.h"
#include "employee_editor.h"
#include "employeelistbox.h"
#include "maskededit.h"
#include "qt_text.h"
#include "tkalender.h"
#include "tmain.h"

namespace {

// Said when the cell editor holds digits that are no time of day.
constexpr const char* kNoTimeHint =
    "Bitte eine Uhrzeit von 00:00 bis 23:59 eingeben, zum Beispiel 07:30.\n"
    "Mit Esc wird die Eingabe verworfen.";

QColor ToColor(const kolvaro::Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The weekday and date of every row of the date grid, headings included.
std::vector<kolvaro::DayIdentity> DateRows(const QTableWidget* dates, int rows) {
    std::vector<kolvaro::DayIdentity> result(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        result[static_cast<std::size_t>(row)] = {TMain::CellText(dates, row, 0).toStdString(),
                                                 TMain::CellText(dates, row, 1).toStdString()};
    }
    return result;
}

// The six cells of the booking grid's rows from `first` on.
std::vector<kolvaro::BookingDay> BookingRows(const QTableWidget* grid, int first, int rows) {
    std::vector<kolvaro::BookingDay> result;
    for (int row = first; row < rows; ++row) {
        kolvaro::BookingDay day;
        for (int column = 0; column < 6; ++column) {
            day.cells[static_cast<std::size_t>(column)] =
                TMain::CellText(grid, row, column).toStdString();
        }
        result.push_back(std::move(day));
    }
    return result;
}

// What a key typed into a closed month answers.
QString ClosedMonthText(const TMain& main) {
    const QString month = main.cbxMonat->currentText() + u' ' + main.edJahr->text();
    return FromStd(kolvaro::ClosedMonthKeyMessage(month.toStdString()));
}

// No cell shows more than a few characters; a text beyond any sensible
// length (only a damaged month file can bring one) is not laid out whole on
// every repaint.
constexpr qsizetype kLongestDrawnText = 200;

}  // namespace

std::string TMain::CurrentMonthFileName() const {
    return Journal->Path();
}

std::vector<kolvaro::DayIdentity> TMain::DateRowsOfWindow() const {
    return DateRows(GridDatum, std::min(Grid->rowCount(), GridDatum->rowCount()));
}

bool TMain::GridTakesInput() {
    if (generation_ || Journal->HasEmployee()) {
        return true;
    }
    CurrentDialogs().ShowMessage(
        this, QStringLiteral("Bitte zuerst einen Mitarbeiter anlegen und auswählen."));
    return false;
}

void TMain::PickDate(QPushButton* button, QLineEdit* field) {
    if (Kalender == nullptr) {
        // Made at its first use: most starts never open it, and its 42 day
        // labels would delay every window's first showing.
        Kalender = new TKalender(this);
    }
    // The picker opens where the button is, counted from the window's outer
    // corner.
    Kalender->move(x() + Panel1->x() + button->x(), y() + Panel1->y() + button->y());
    Kalender->exec();
    if (Kalender->Day == 0) {
        return;  // closed without a choice
    }
    field->setText(FromStd(kolvaro::DateText(Kalender->Day, Kalender->Month, Kalender->Year)));
}

void TMain::btnVonClick() {
    PickDate(btnVon, edDatumVon);
}

void TMain::btnBisClick() {
    PickDate(btnBis, edDatumBis);
}

void TMain::edDatumVonChange() {
    PreparePeriod(ReadSettings());
}

void TMain::cbxMonatChange() {
    ShowMonth(ReadSettings());
}

void TMain::ShowMonth(const kolvaro::SettingsSnapshot& settings) {
    const kolvaro::MonthPeriod period =
        kolvaro::MonthDates(cbxMonat->currentIndex() + 1, edJahr->text().toStdString());
    // Both dates change, and the period is prepared once, for both.
    {
        const QSignalBlocker blockEnd(edDatumBis);
        const QSignalBlocker blockStart(edDatumVon);
        edDatumBis->setText(FromStd(period.end));
        edDatumVon->setText(FromStd(period.start));
    }
    PreparePeriod(settings);
}

void TMain::PreparePeriod(const kolvaro::SettingsSnapshot& settings) {
    // A time still being typed belongs to the period that is going away: it
    // is stored there, as Enter would store it, and never lands on the same
    // cell of the new one. (The year arrows change the period without taking
    // the focus from the editor.)
    AcceptPendingCellEdit();
    ClearCells(GridDatum);
    ClearBookings();

    const kolvaro::PeriodCheck period =
        kolvaro::CheckPeriod(edDatumVon->text().toStdString(), edDatumBis->text().toStdString());
    const bool generation = generation_;
    switch (period.outcome) {
        case kolvaro::PeriodOutcome::Unreadable:
            break;
        case kolvaro::PeriodOutcome::TooLong:
        case kolvaro::PeriodOutcome::EndBeforeStart:
            if (generation) {
                CurrentDialogs().ShowMessage(this, FromStd(period.message));
            }
            for (QWidget* widget : std::initializer_list<QWidget*>{btnBuchungenErzeugen, btnDrucken,
                                                                   btnExport, Grid}) {
                widget->setEnabled(false);
            }
            break;
        case kolvaro::PeriodOutcome::Accepted: {
            const int rows = static_cast<int>(period.days.size()) + 1;
            Grid->setRowCount(rows);
            GridDatum->setRowCount(rows);
            for (int i = 0; i < static_cast<int>(period.days.size()); ++i) {
                const kolvaro::DayIdentity& day = period.days[static_cast<std::size_t>(i)];
                SetCell(GridDatum, i + 1, 0, FromStd(day.weekday));
                SetCell(GridDatum, i + 1, 1, FromStd(day.date));
            }
            btnBuchungenErzeugen->setEnabled(true);
            btnDrucken->setEnabled(true);
            if (!generation) {
                btnExport->setEnabled(true);
            }
            Grid->setEnabled(true);
            break;
        }
    }
    if (generation) {
        ShowDayNotes(settings);
    } else {
        LoadMonthFile(settings);
    }
}

void TMain::GridDrawCell(QPainter& canvas, int col, int row, const QRect& rect, bool selected) {
    const QString text = CellText(Grid, row, col);
    const kolvaro::CellStyle style = kolvaro::BookingCellStyle(col, row, text.toStdString());
    const QPalette& palette = Grid->palette();
    canvas.setFont(Grid->font());
    if (style.fill) {
        canvas.setBrush(ToColor(*style.fill));
        canvas.setPen(palette.color(QPalette::Active, QPalette::Text));
    } else {
        // A filled booking cell keeps the look the platform gives it.
        const QPalette::ColorGroup group =
            Grid->window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        canvas.setBrush(palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
        canvas.setPen(palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    }
    DrawCellText(canvas, text, rect, style.alignment);

    // A day that breaks a working-time limit gets a frame, a day with a note
    // a corner, over the designed colours.
    const QTableWidgetItem* item = Grid->item(row, col);
    const int mark = item != nullptr ? item->data(LimitMarkRole).toInt() : NoMark;
    if (col == 4 && row > 0 && mark != NoMark) {
        const QColor orange = ToColor(kolvaro::kLimitMark);
        canvas.setClipRect(rect);
        if (mark == BreachMark) {
            canvas.setPen(QPen(orange, 2));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(rect.adjusted(1, 1, -1, -1));
        } else {
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(orange);
            const QPoint corner = rect.topRight();
            canvas.drawPolygon(QPolygon({corner, corner + QPoint(-6, 0), corner + QPoint(0, 6)}));
        }
    }
}

void TMain::GridDatumDrawCell(QPainter& canvas, int col, int row, const QRect& rect, bool) {
    const QString weekday = CellText(GridDatum, row, 0);
    const QTableWidgetItem* item = GridDatum->item(row, col);
    const bool holiday = item != nullptr && item->data(HolidayRole).toBool();
    const kolvaro::CellStyle style =
        kolvaro::DateCellStyle(col, row, weekday.toStdString(), holiday);
    const QTableWidgetItem* weekdayItem = GridDatum->item(row, 0);
    const auto absence = static_cast<kolvaro::Absence>(
        weekdayItem != nullptr ? weekdayItem->data(AbsenceRole).toInt() : 0);
    canvas.setFont(GridDatum->font());
    canvas.setBrush(ToColor(style.fill.value_or(kolvaro::kPaleGreen)));
    canvas.setPen(style.text ? ToColor(*style.text)
                             : GridDatum->palette().color(QPalette::Active, QPalette::Text));
    // The last pixel row of the section is the grid line, drawn here since the
    // date grid has no lines of its own.
    const QRect cell(rect.left(), rect.top(), rect.width(), rect.height() - 1);
    QString text = CellText(GridDatum, row, col);
    if (col == 0 && row > 0 && absence != kolvaro::Absence::None) {
        // An absent day shows the absence's short mark where the weekday
        // stands (the date beside it still tells the day), on a pale blue
        // ground; the tooltip names both.
        text = FromStd(kolvaro::AbsenceMark(absence));
        canvas.setBrush(QColor(173, 216, 255));
        canvas.setPen(QColor(0, 0, 128));
    }
    DrawCellText(canvas, text, cell, style.alignment);

    QStyleOptionViewItem option;
    option.initFrom(GridDatum);
    const QColor line = QColor::fromRgba(static_cast<QRgb>(
        GridDatum->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, GridDatum)));
    canvas.setClipping(false);
    canvas.setPen(line);
    canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

void TMain::DrawCellText(QPainter& canvas, const QString& text, const QRect& rect, int alignment) {
    canvas.fillRect(rect, canvas.brush());
    const QString shown = text.left(kLongestDrawnText);
    const QFontMetrics metrics(canvas.font());
    const kolvaro::CellRect cell{rect.left(), rect.top(), rect.left() + rect.width(),
                                 rect.top() + rect.height()};
    const kolvaro::TextPoint at = kolvaro::CellTextPosition(cell, metrics.horizontalAdvance(shown),
                                                            metrics.height(), alignment);
    canvas.setClipRect(rect);
    // The point is the text's top left corner; Qt draws from the baseline.
    canvas.drawText(at.x, at.y + metrics.ascent(), shown);
}

void TMain::OpenCellEditor(const QString& text, int caret) {
    const int column = Grid->currentColumn();
    const int row = Grid->currentRow();
    if (!kolvaro::IsEditableColumn(column) || row < 1 || MonthClosed() || !GridTakesInput()) {
        return;
    }
    editRow_ = row;
    editColumn_ = column;
    // The cell sits right at the grid's section corner: one pixel up and left
    // of where the editor went when the line was drawn inside the cell.
    const kolvaro::CellRect place = kolvaro::CellEditorRect(column, row, Grid->x());
    meGridEdit->setGeometry(place.left - 1, place.top - 2 + Grid->y(), place.right - place.left,
                            place.bottom - place.top);
    meGridEdit->setText(text);
    meGridEdit->show();
    meGridEdit->raise();
    meGridEdit->setFocus(Qt::OtherFocusReason);
    meGridEdit->setCursorPosition(caret);
}

void TMain::GridDblClick() {
    OpenCellEditor(CellText(Grid, Grid->currentRow(), Grid->currentColumn()), 0);
}

void TMain::GridKeyPress(QChar key) {
    if (MonthClosed() && key.isLetterOrNumber()) {
        return CurrentDialogs().ShowMessage(this, ClosedMonthText(*this));
    }
    if (key.unicode() > 127) {
        return;
    }
    // In journal mode a letter sets the day's absence (the same letter
    // again clears it); the editor takes digits only.
    if (const auto absence = kolvaro::AbsenceOfKey(static_cast<char>(key.unicode()));
        absence && !generation_) {
        const int row = Grid->currentRow();
        if (row >= 1 && GridTakesInput()) {
            const bool same = Journal->AbsenceOfRow(static_cast<std::size_t>(row)) == *absence;
            SetDayAbsence(row, static_cast<int>(same ? kolvaro::Absence::None : *absence));
        }
        return;
    }
    if (!key.isDigit()) {
        return;
    }
    OpenCellEditor(QString(key) + QStringLiteral(" :  "), 1);
}

void TMain::GridKeyUp(int key) {
    if (key != Qt::Key_Delete) {
        return;
    }
    const int column = Grid->currentColumn();
    const int row = Grid->currentRow();
    if (!kolvaro::IsEditableColumn(column) || row < 1) {
        return;
    }
    if (MonthClosed()) {
        return CurrentDialogs().ShowMessage(this, ClosedMonthText(*this));
    }
    if (!GridTakesInput()) {
        return;
    }
    const kolvaro::SettingsSnapshot settings = ReadSettings();
    // A month file that cannot be written is reported here.
    UserChangesCell(settings, row, column, QString());
}

void TMain::meGridEditKeyUp(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return;
    }
    if (editRow_ < 0) {
        return;
    }
    const int column = editColumn_;
    const int row = editRow_;
    if (!CloseCellEditor(EditorLeft::ByKey)) {
        return;
    }
    const kolvaro::GridCell next = kolvaro::NextCellAfterEnter(column, row, Grid->rowCount());
    Grid->setCurrentCell(next.row, next.column);
}

void TMain::AcceptPendingCellEdit() {
    CloseCellEditor(EditorLeft::ForAnotherAction);
}

void TMain::meGridEditExit() {
    CloseCellEditor(EditorLeft::ByFocus);
}

void TMain::DiscardCellEditor() {
    if (editRow_ < 0) {
        return;
    }
    editRow_ = -1;
    editColumn_ = -1;
    Grid->setFocus(Qt::OtherFocusReason);
    meGridEdit->hide();
}

bool TMain::CloseCellEditor(EditorLeft how) {
    if (editRow_ < 0) {
        return true;  // closed already; hiding the editor takes its focus once more
    }
    const QString text = meGridEdit->text();
    const std::optional<std::string> time = kolvaro::AcceptEditedTime(text.toStdString());
    const bool typed = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    const bool leaving = how == EditorLeft::ForAnotherAction || how == EditorLeft::ForClosing;
    if (!time && typed && !leaving) {
        // Not a time: the entry stays in the editor to be put right, or
        // dropped with Esc; it never vanishes as if it had been stored.
        CurrentDialogs().Beep();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (editRow_ < 0) {
                    return;  // dropped meanwhile by what the user did next
                }
                meGridEdit->setFocus(Qt::OtherFocusReason);
                CurrentDialogs().ShowMessage(this, QString::fromUtf8(kNoTimeHint));
            },
            Qt::QueuedConnection);
        return false;
    }
    const int row = editRow_;
    const int column = editColumn_;
    editRow_ = -1;
    editColumn_ = -1;

    // A window that closes takes a message told later with it: then it is
    // told now.
    const bool closing = how == EditorLeft::ForClosing;
    bool stored = true;
    if (time && row < Grid->rowCount()) {
        try {
            UserChangesCell(ReadSettings(), row, column, FromStd(*time));
        } catch (const std::exception& failure) {
            // The grid keeps showing the time, but the user must know that
            // it is not stored. Reported once the editor has closed: a box
            // opened inside the focus change would fight it for the focus.
            const QString message = QString::fromUtf8(failure.what());
            stored = false;
            if (closing) {
                CurrentDialogs().ShowError(this, message);
            } else {
                QMetaObject::invokeMethod(
                    this, [this, message] { CurrentDialogs().ShowError(this, message); },
                    Qt::QueuedConnection);
            }
        }
    } else if (typed) {
        // Another action takes over (another month, another employee, the
        // window closing): what cannot be stored is said, not dropped.
        const QString said =
            QStringLiteral("Die Eingabe \"%1\" ist keine Uhrzeit und wurde nicht gespeichert.")
                .arg(text);
        if (closing) {
            CurrentDialogs().ShowMessage(this, said);
        } else {
            TellLater(said);
        }
    }
    // The keys typed next belong to the grid again, unless a click chose a
    // field that takes typing of its own.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus == meGridEdit || qobject_cast<QAbstractButton*>(focus)) {
        Grid->setFocus(Qt::OtherFocusReason);
    }
    meGridEdit->hide();
    return stored || !closing;
}

void TMain::LoadMonthFile(const kolvaro::SettingsSnapshot& settings) {
    // Another month or another employee: what could be undone is forgotten.
    // The month of the employee the editor shows from the list; a new
    // employee's or nobody's shows empty.
    std::optional<std::string> entry;
    if (const auto selected = CurrentEntry(); selected && !Editor->ShownNumber().empty()) {
        entry = std::string(*selected);
    }
    const kolvaro::JournalMonth::Shown shown =
        Journal->Show(std::move(entry), DateRowsOfWindow(), edDatumBis->text().toStdString());
    lbAbgeschlossen->setVisible(Journal->Closed());
    const std::string& path = Journal->Path();
    if (shown.originalCopy) {
        TellLater(FromStd(kolvaro::OriginalKeptMessage(path, *shown.originalCopy)));
    }
    // A file that cannot be read shows as an empty month; every change reads
    // it again and is refused while it stays unreadable. Said once per
    // showing of the month, though starting and choosing may load it more
    // than once.
    if (shown.outcome != kolvaro::ReadOutcome::Unreadable) {
        unreadableMonthTold_.clear();
    } else if (unreadableMonthTold_ != path) {
        unreadableMonthTold_ = path;
        TellLater(FromStd(kolvaro::FormatMessage(kolvaro::kUnreadableMonthMessage, path)));
    }
    // Nothing of the month or employee shown before stays in the grid.
    ClearBookings();
    ShowCells(shown.cells, shown.totalCaption);
    ShowAbsences();
    // The marks belong to the month shown, whoever's it is now.
    ShowDayNotes(settings);
    ShowAccount(settings);
}

void TMain::ShowCells(const std::vector<std::array<std::optional<std::string>, 6>>& cells,
                      const std::optional<std::string>& totalCaption) {
    const int rows = std::min(Grid->rowCount(), GridDatum->rowCount());
    const int filled = std::min(rows, static_cast<int>(cells.size()));
    for (int row = 1; row < filled; ++row) {
        const auto& line = cells[static_cast<std::size_t>(row)];
        for (int column = 0; column < 6; ++column) {
            if (const auto& value = line[static_cast<std::size_t>(column)]) {
                SetCell(Grid, row, column, FromStd(*value));
            }
        }
    }
    if (totalCaption) {
        lbStunden->setText(FromStd(*totalCaption));
    }
}

void TMain::CalculateTotals(const kolvaro::SettingsSnapshot& settings) {
    const int rows = std::min(Grid->rowCount(), GridDatum->rowCount());
    std::vector<kolvaro::BookingDay> days = BookingRows(Grid, 1, rows);
    const std::string caption = kolvaro::ComputeTotals(days);
    for (int row = 1; row < rows; ++row) {
        const kolvaro::BookingDay& day = days[static_cast<std::size_t>(row - 1)];
        SetCell(Grid, row, 4, FromStd(day.cells[4]));
        SetCell(Grid, row, 5, FromStd(day.cells[5]));
    }
    lbStunden->setText(FromStd(caption));
    ShowDayNotes(settings);
}

void TMain::TellLater(const QString& message) {
    // Shown once the current event is over: a box opened inside a focus
    // change or while the window is being built would fight it.
    QMetaObject::invokeMethod(
        this, [this, message] { CurrentDialogs().ShowMessage(this, message); },
        Qt::QueuedConnection);
}
