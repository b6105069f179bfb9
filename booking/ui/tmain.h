#pragma once

// The main window of the booking program: the employee list and editor on the
// left, the period and its bookings on the right, the total and the publisher
// line at the bottom.

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bookings/booking_day.h"
#include "bookings/edit_history.h"
#include "bookings/work_limits.h"
#include "data/settings.h"

class EmployeeListBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPainter;
class QPoint;
class QRect;
class QPrintDialog;
class QPrinter;
class QPushButton;
class QTableWidget;
class MaskedEdit;
class TKalender;
class UpDownControl;
class EmployeeEditor;
namespace kolvaro {
class JournalMonth;
struct JournalInput;
struct SavedChange;
}  // namespace kolvaro

class TMain : public QWidget {
    Q_OBJECT

  public:
    // Takes the current working directory as the program directory and opens
    // the settings file there.
    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;

    // The calendar picker used by the date buttons and the month selection.
    void SetKalender(TKalender* kalender) { Kalender = kalender; }
    // The entry of the employee list that is current (UTF-8); null when there is none.
    std::optional<std::string_view> CurrentEntry() const;

    // For tests: the state start-up left behind.
    bool SettingsLoaded() const { return SettingsOk; }
    const std::string& ProgramDirectoryForTest() const { return ProgramDirectory; }
    const std::string& ExportDirectoryForTest() const { return ExportDirectory; }

    // Item data of the grids' day lines: whether a date cell's day is a
    // public holiday, and the mark of a "Tag" cell (LimitMark).
    static constexpr int HolidayRole = Qt::UserRole + 1;
    static constexpr int LimitMarkRole = Qt::UserRole + 2;
    // Item data of the date grid's weekday cells: the day's absence
    // (kolvaro::Absence as int), shown as its short mark.
    static constexpr int AbsenceRole = Qt::UserRole + 3;
    enum LimitMark : int { NoMark = 0, NoteMark = 1, BreachMark = 2 };

    // Cell texts of the grids; a cell never written reads empty.
    static void SetCell(QTableWidget* grid, int row, int column, const QString& text);
    static QString CellText(const QTableWidget* grid, int row, int column);
    // Empties every cell below the heading row.
    static void ClearCells(QTableWidget* grid);

    // Components, named as everywhere in the program; each also carries its
    // name as object name.
    QFrame* Panel1;
    QFrame* Panel8;
    QLabel* lbQVX;
    QLabel* lbStunden;
    QLabel* Label16;

    EmployeeListBox* lstMitarbeiter;
    QPushButton* btnNeu;
    QPushButton* btnSpeichern;
    QPushButton* btnLoeschen;
    QPushButton* btnAbbrechen;

    QFrame* Panel2;
    QLabel* Label1;
    QLabel* Label2;
    MaskedEdit* edNummer;
    QLineEdit* edName;

    QLabel* Label3;
    QCheckBox* chkMo;
    QCheckBox* chkDi;
    QCheckBox* chkMi;
    QCheckBox* chkDo;
    QCheckBox* chkFr;
    QCheckBox* chkSa;
    QCheckBox* chkSo;

    QFrame* Panel3;
    QFrame* Panel5;
    QFrame* Panel4;
    QFrame* Panel6;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    MaskedEdit* edBeginnVon;
    MaskedEdit* edBeginnBis;
    MaskedEdit* edPauseBeginnVon;
    MaskedEdit* edPauseBeginnBis;
    MaskedEdit* edPauseEndeVon;
    MaskedEdit* edPauseEndeBis;
    MaskedEdit* edEndeVon;
    MaskedEdit* edEndeBis;

    QFrame* Bevel1;
    QLabel* Label17;
    QLabel* Label18;
    QLabel* Label19;
    QLineEdit* edDatumVon;
    QLineEdit* edDatumBis;
    QPushButton* btnVon;
    QPushButton* btnBis;

    QFrame* pnZeitraum;
    QComboBox* cbxMonat;
    QLineEdit* edJahr;
    UpDownControl* UpDown;

    QTableWidget* GridDatum;
    QTableWidget* Grid;
    MaskedEdit* meGridEdit;

    QPushButton* btnBuchungenErzeugen;
    QPushButton* btnDrucken;
    QPushButton* btnExport;
    QMenu* PopupMenu1;
    QAction* exportierennach1;
    // The month's own menu (right click on the month and year) and the mark
    // of a closed month beside the heading "Zeitraum".
    QMenu* PopupMonat;
    QAction* monatabschliessen1;
    QAction* monatwiederoeffnen1;
    QAction* monatfueralleabschliessen1;  // the month of every employee at once
    QLabel* lbAbgeschlossen;
    // Right-click on the date grid: the state whose public holidays are shown.
    QMenu* PopupFeiertage;
    // Right-click on a day of the booking grid (journal mode): the day's absence.
    QMenu* PopupAbwesenheit;
    QPrintDialog* PrintDialog = nullptr;  // made when first needed
    QMenu* PopupMenu2;                    // on btnDrucken: the journal as PDF, all employees
    QAction* alsPDFspeichern1;
    QAction* alleMitarbeiter1;
    QAction* lohnuebergabe1;            // the month's hand-over to payroll
    QAction* lohnuebergabeeinrichten1;  // the payroll office's numbers
    // Right-click on the employee list: the employee's working-time account.
    QMenu* PopupMitarbeiter;
    QAction* arbeitszeitkonto1;  // also Ctrl+K in the list
    QAction* jahresuebersicht1;
    // The month's account, where the publisher's line is, for an employee
    // who has one (journal mode).
    QLabel* lbKonto;

    TKalender* Kalender = nullptr;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void lbQVXClick();

    void lstMitarbeiterClick();
    void btnNeuClick();
    void btnSpeichernClick();
    void btnAbbrechenClick();
    void btnLoeschenClick();
    void edNummerChange();

    void btnVonClick();
    void btnBisClick();
    void edDatumVonChange();
    void cbxMonatChange();
    void GridDrawCell(QPainter& canvas, int col, int row, const QRect& rect, bool selected);
    void GridDatumDrawCell(QPainter& canvas, int col, int row, const QRect& rect, bool selected);
    void GridDblClick();
    void GridKeyPress(QChar key);
    void GridKeyUp(int key);
    void meGridEditKeyUp(int key);
    void meGridEditExit();
    void GridUndo();
    void GridRedo();
    void monatabschliessen1Click();
    void monatwiederoeffnen1Click();
    void monatfueralleabschliessen1Click();

    void btnBuchungenErzeugenClick();
    void btnExportClick();
    void exportierennach1Click();
    void btnDruckenClick();
    // The state chosen in the menu "Feiertage": a code, or empty for none.
    void FeiertageClick(const QString& code);
    void alsPDFspeichern1Click();
    void alleMitarbeiter1Click();
    void arbeitszeitkonto1Click();
    void jahresuebersicht1Click();
    void lohnuebergabe1Click();
    void lohnuebergabeeinrichten1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateComponents();
    void ConnectHandlers();
    void lstMitarbeiterItemClicked(int row);
    void btnExportContextMenu(const QPoint& position);
    void UpDownChanged(int position);
    // Every handler that needs the settings reads them once, at its start
    // or from the write it makes, and hands that reading down to what it
    // calls: no answer comes from an older state of the file than the
    // handler's own reading, and none is kept for the next handler. A mode
    // changed in the file meanwhile is said once: the window keeps working
    // in the mode it shows.
    kolvaro::SettingsSnapshot ReadSettings();
    void NoteModeOf(const kolvaro::SettingsSnapshot& settings);
    void LoadEmployeeList(const kolvaro::SettingsSnapshot& settings);
    // Fills the editor with the selected entry's employee and, in journal
    // mode, shows that employee's month.
    void ShowEmployee(const kolvaro::SettingsSnapshot& settings);
    void SelectEntry(int row);  // without running the list's handler
    void ArrangeForMode(bool generation);
    void ShowControlsForMode(bool generation);
    void SetEditorState(bool editing);
    // Saves the fields as "Speichern" does; false when the user answered a
    // question so that nothing was saved. Throws what writing throws.
    bool SaveEditor();
    // The questions about keys another program changed too since the editor
    // showed them: the keys to write, without those the user leaves as the
    // other program set them.
    std::vector<std::size_t> KeysAfterQuestions(const kolvaro::EmployeeRecord& edited,
                                                const kolvaro::EmployeeRecord& now);
    // False when the user chose not to save onto a number whose month files
    // name another person.
    bool MayTakeNumberOfFiles(const std::string& number, const std::string& name);
    // Before the employee shown is left (another employee, a new one, the
    // window closing): false when the user chose to stay with it.
    bool EditorMayBeLeft();
    // A complete time still open in the cell editor is stored as Enter
    // would store it, before what the user did next takes effect.
    void AcceptPendingCellEdit();
    // How the cell editor is being left.
    enum class EditorLeft { ByKey, ByFocus, ForAnotherAction, ForClosing };
    // Stores a time the editor holds and closes it. What is no time keeps
    // the editor open with a hint (false), unless another action takes
    // over: then it is said not to be stored. Before the window closes,
    // everything is said at once, and false means the time could not be
    // stored: the window then stays.
    bool CloseCellEditor(EditorLeft how);
    // Esc: the cell keeps what it held.
    void DiscardCellEditor();
    // Empties the editor; in journal mode the grid shows nobody's month then.
    void ClearEditor();

    // Journal mode: the month and year chosen become the period shown.
    void ShowMonth(const kolvaro::SettingsSnapshot& settings);
    void PreparePeriod(const kolvaro::SettingsSnapshot& settings);
    // alignment: 0 left, 1 right, 2 centred
    void DrawCellText(QPainter& canvas, const QString& text, const QRect& rect, int alignment);
    void GenerateBookings(const kolvaro::SettingsSnapshot& settings);
    // Some day of the booking grid holds a booking.
    bool GridHasBookings() const;
    // Journal mode: shows the month of the employee selected, as stored.
    void LoadMonthFile(const kolvaro::SettingsSnapshot& settings);
    // Fills the booking grid's day rows with cells read from a month file.
    void ShowCells(const std::vector<std::array<std::optional<std::string>, 6>>& cells,
                   const std::optional<std::string>& totalCaption);
    // Shows the month file as it is stored now, keeping what can be undone.
    // False, showing nothing new, while the file cannot be read.
    bool ShowMonthAsStored(const kolvaro::SettingsSnapshot& settings);
    // The page to print: in journal mode the month as stored now, which the
    // grid then shows too, never times the file does not hold.
    kolvaro::JournalInput StoredJournalInput(const kolvaro::SettingsSnapshot& settings);
    // Journal mode: the month shown is closed and takes no change.
    bool MonthClosed() const;
    void CalculateTotals(const kolvaro::SettingsSnapshot& settings);
    // Shows a message box after the event being handled.
    void TellLater(const QString& message);
    // The unreadable month file the user was last told about.
    std::string unreadableMonthTold_;
    void PrintJournal(const kolvaro::SettingsSnapshot& settings);
    // The page of the month shown.
    kolvaro::JournalInput JournalInputFromWindow(const kolvaro::SettingsSnapshot& settings) const;
    void CreateMonthEndMenu();
    void btnDruckenContextMenu(const QPoint& position);
    void ClearBookings();  // the booking grid's day rows and the total caption

    std::string ProgramDirectory;
    std::string ExportDirectory;
    std::unique_ptr<kolvaro::Settings> Ini;
    bool SettingsOk = false;
    // The mode the window was arranged for at the start.
    bool generation_ = false;
    bool modeChangeTold_ = false;

    bool shown_ = false;
    int rowBeforePress_ = -1;  // the selected entry when the mouse went down on the list
    int rowShown_ = -1;        // the entry the editor was last filled from

    // The employee shown in the editor, and the journal month shown in the
    // grid, each with its state and its flow.
    std::unique_ptr<EmployeeEditor> Editor;
    std::unique_ptr<kolvaro::JournalMonth> Journal;

    // Period and grid
    void PickDate(QPushButton* button, QLineEdit* field);
    void OpenCellEditor(const QString& text, int caret);
    std::string CurrentMonthFileName() const;
    // The date grid's rows, headings included.
    std::vector<kolvaro::DayIdentity> DateRowsOfWindow() const;
    // False, with a message, while the journal grid shows nobody's month:
    // whatever were typed there could not be stored.
    bool GridTakesInput();
    // Every change of a booking cell goes this one way: the text goes into
    // the cell and the totals are recomputed; in journal mode the change is
    // written into the month's change log and then the month file, under the
    // folder lock (see bookings/month_change.h), and the grid shows the month
    // as written. Throws what storing throws; the grid then keeps the text.
    void UserChangesCell(const kolvaro::SettingsSnapshot& settings, int row, int column,
                         const QString& text);
    // Shows the month as a store wrote it (another program's days among it).
    void ShowStored(const kolvaro::SettingsSnapshot& settings, const kolvaro::SavedChange& saved);
    void pnZeitraumContextMenu(const QPoint& globalPosition);
    // Closes or reopens the month shown, after the question.
    void SetMonthClosed(bool closed);
    // Reads anew from the month's log whether it is closed and shows it.
    void ReadMonthClosed();
    // Undo or redo in journal mode: only over this window's own change,
    // unless the user chooses otherwise.
    void StepJournal(bool undo);
    // Undo (or redo) in either mode.
    void StepGrid(bool undo);
    // Disables Export when the editor shows another employee than the one
    // the bookings were drawn for.
    void ForgetBookingsOfAnother();
    // Generation mode: the changes of the period shown, for undo and redo.
    kolvaro::EditHistory history_;
    // The number of the employee the grid's bookings were drawn for.
    std::string generatedNumber_;
    int editRow_ = -1;  // the cell the open editor writes to; -1 while it is closed
    int editColumn_ = -1;

    // Generator, export and printing
  public:
    // The printer that the print dialog sets up, made when first needed. Tests
    // point it at a PDF file before they confirm the dialog.
    QPrinter* JournalPrinter();

    // The printer of the month-end run, kept apart from the single printout's
    // so that each keeps its own choice.
    QPrinter* MonthEndPrinter();

  private:
    // Public holidays and working-time limits
    struct DayNote {
        std::string holiday;  // the holiday's name, empty on other days
        std::vector<kolvaro::LimitFinding> findings;
    };
    // The notes of the grid's day lines (rows 1 and below), with the state
    // the settings name.
    std::vector<DayNote> DayNotes(const kolvaro::SettingsSnapshot& settings) const;
    // Shows the notes: holiday lines red with their names as tooltips, the
    // "Tag" cells of days that break a limit marked, the rules as tooltips.
    void ShowDayNotes(const kolvaro::SettingsSnapshot& settings);
    void GridDatumContextMenu(const QPoint& globalPosition);
    // Absences (journal mode): the menu, setting one on the current day,
    // and showing them in the date grid.
    void CreateAbsenceMenu();
    void CreateEmployeeMenu();
    void lstMitarbeiterContextMenu(const QPoint& globalPosition);
    // The account of the month shown, beside the total; recomputed from the
    // files after every change.
    void ShowAccount(const kolvaro::SettingsSnapshot& settings);
    // The publisher's line in journal mode, the account's hidden.
    void ShowPublisherLine();
    // The account's lines of the printed journal; none without an account.
    std::vector<std::string> AccountBlockOfWindow(const kolvaro::SettingsSnapshot& settings) const;
    void GridContextMenu(const QPoint& globalPosition);
    void SetDayAbsence(int row, int absence);
    void ShowAbsences();
    void CreateHolidayMenu();

    std::shared_ptr<QPrinter> MonthEndPrinterOwner;
    std::shared_ptr<QPrinter> Printer;               // outlives the dialog that refers to it
    std::shared_ptr<QPrintDialog> PrintDialogOwner;  // released before Printer
};
