/*
 * Builds and runs the program's main window: CreateComponents makes every control at the place the
 * layout table gives for its object name, ConnectHandlers wires their signals and event filters,
 * and FormCreate reads the settings once, fills the employee list and the grid headings, and
 * arranges the window for generation or journal mode. The mode chosen at start is kept for the
 * window's life, and a later settings read that shows another mode only leads to one notice.
 * Right-clicks, undo keys, typing into the booking grid and the cell editor's Escape and Tab all
 * reach their handlers through eventFilter rather than through signals. The cell helpers at the
 * end create grid items on first use and leave the heading row alone when clearing.
 */
#include "tmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>

#include "app_icon.h"
#include "bookings/booking_day.h"
#include "bookings/journal_month.h"
#include "bookings/publisher.h"
#include "bookings/totals.h"
#include "celldrawer.h"
#include "data/calendar.h"
#include "data/durable_file.h"
#include "data/failure.h"
#include "data/time_text.h"
#include "dialogs.h"
#include "employee_editor.h"
#include "employeelistbox.h"
#include "maskededit.h"
#include "qt_text.h"
#include "tmain_layout.h"
#include "updowncontrol.h"

namespace {

// Builds a bold or plain font of the given point size, used for the grids, the month and year
// fields and the total.
QFont ArialFont(int points, bool bold) {
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(bold);
    return font;
}

// Setting the Window colour alone is not enough for a child widget: it paints its own background
// only with autoFillBackground, so both are set together.
void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Only WindowText is changed, the role a label draws its text in; the background stays as
// SetBackground left it.
void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A Plain panel gets no frame at all, while Raised and Sunken give a Panel frame with that shadow;
// the geometry comes from the layout table, so `name` must have an entry there.
QFrame* MakePanel(QWidget* parent, const char* name, QFrame::Shadow shadow) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(PlaceOf(name));
    panel->setFrameShape(shadow == QFrame::Plain ? QFrame::NoFrame : QFrame::Panel);
    panel->setFrameShadow(shadow);
    return panel;
}

// Only the top-left corner comes from the layout table; the size follows the text, and the bold
// font is set before adjustSize so that the wider bold text still fits.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->move(PlaceOf(name).topLeft());
    label->adjustSize();
    return label;
}

// Autodefault is turned off so that the button is never taken as the default button for Enter.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint, const QIcon& glyph) {
    auto* button = new QPushButton(glyph, caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(PlaceOf(name));
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

// The parent is passed as the last constructor argument, so each Widget type used here must accept
// its parent last; position and size come from the layout table entry for `name`.
template <typename Widget, typename... Arguments>
Widget* Make(QWidget* parent, const char* name, Arguments&&... arguments) {
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(PlaceOf(name));
    return widget;
}

// Each of the eight time bounds is a time field that must not be left empty.
MaskedEdit* MakeTimeField(QWidget* parent, const char* name) {
    auto* field = Make<MaskedEdit>(parent, name, MaskedEdit::Kind::Time);
    field->setRequired(true);
    return field;
}

// 32 rows are row 0 for the headings and rows 1 to 31 for the days of the longest month, so every
// day fits and both scroll bars can stay off. The grid never edits itself; times are typed through
// the separate cell editor.
QTableWidget* MakeGrid(QWidget* parent, const char* name, const std::vector<int>& widths) {
    auto* grid = new QTableWidget(32, static_cast<int>(widths.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setGeometry(PlaceOf(name));
    grid->setFrameShape(QFrame::NoFrame);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setFont(ArialFont(8, true));
    // A Qt section holds the cell and its grid line: 16 pixels of cell and one
    // of line, as the grids have always been laid out.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(17);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        grid->setColumnWidth(column, widths[column]);
    }
    return grid;
}

}  // namespace

// The components must exist before ConnectHandlers, which also needs Editor's text fields, and the
// connections must exist before FormCreate fills the controls, so that filling them runs the same
// handlers as a user's change would.
TMain::TMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Kolvaro"));
    // No minimise or maximise hint is given, and together with setFixedSize below the window
    // cannot be resized.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(650, 579);
    setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    CreateComponents();
    ConnectHandlers();
    try {
        FormCreate();
    } catch (const std::exception& failure) {
        // The window stays; what went wrong is reported as anywhere else.
        CurrentDialogs().ShowError(this, QString::fromUtf8(failure.what()));
    }
}

// Dropping the settings object is the only work done here; the Qt children are deleted by QWidget
// itself.
TMain::~TMain() {
    FormDestroy();
}

void TMain::CreateComponents() {
    // Where each control lies is the table in tmain_layout.cpp; here is what
    // each control is.
    Panel1 = MakePanel(this, "Panel1", QFrame::Raised);
    Panel8 = MakePanel(this, "Panel8", QFrame::Raised);

    // The employee list and the editor.
    lstMitarbeiter = Make<EmployeeListBox>(Panel1, "lstMitarbeiter");
    // The filter sits on the viewport, because the list's mouse presses and context menus arrive
    // there rather than at the list itself.
    lstMitarbeiter->viewport()->installEventFilter(this);
    btnNeu = MakeButton(Panel1, "btnNeu", QStringLiteral("&neuer Mitarbeiter"),
                        QStringLiteral("neuen Mitarbeiter anlegen"), ButtonGlyph("document-new"));
    btnSpeichern = MakeButton(Panel1, "btnSpeichern", QStringLiteral("&Speichern"),
                              QStringLiteral("geänderte Daten dieses Mitarbeiters speichern"),
                              ButtonGlyph("document-save"));
    btnLoeschen = MakeButton(Panel1, "btnLoeschen", QStringLiteral("&Löschen"),
                             QStringLiteral("Mitarbeiter löschen"), ButtonGlyph("edit-delete"));
    btnAbbrechen =
        MakeButton(Panel1, "btnAbbrechen", QStringLiteral("&Abbrechen"),
                   QStringLiteral("Bearbeiten abbrechen ohne Speichern"), ButtonGlyph("edit-undo"));
    // These three act on an edit in progress, so they stay off until an employee is selected or
    // changed.
    btnSpeichern->setEnabled(false);
    btnLoeschen->setEnabled(false);
    btnAbbrechen->setEnabled(false);

    Panel2 = MakePanel(Panel1, "Panel2", QFrame::Sunken);
    Label1 = MakeLabel(Panel2, "Label1", QStringLiteral("Nummer"));
    Label2 = MakeLabel(Panel2, "Label2", QStringLiteral("Name"));
    edNummer = Make<MaskedEdit>(Panel2, "edNummer", MaskedEdit::Kind::Number);
    edName = Make<QLineEdit>(Panel2, "edName");

    // Working days.
    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("Arbeitstage"), true);
    // Each loop pass writes through one of these pointers, so the named member gets its box. The
    // day key is both the caption and the suffix of the object name (for example "chk" plus "Mo"),
    // so kDayKeys must hold at least seven keys in the order Mo to So.
    QCheckBox** days[] = {&chkMo, &chkDi, &chkMi, &chkDo, &chkFr, &chkSa, &chkSo};
    for (std::size_t i = 0; i < 7; ++i) {
        const QString key = QLatin1String(kolvaro::kDayKeys[i]);
        const std::string name = "chk" + std::string(kolvaro::kDayKeys[i]);
        *days[i] = Make<QCheckBox>(Panel1, name.c_str(), key);
    }

    // The four time windows: a panel each with its title, "von:" and "bis:"
    // and the two bounds.
    struct Window {
        QFrame** panel;
        const char* panelName;
        const char* title;
        QLabel** labels[3];
        const char* labelNames[3];
        MaskedEdit** from;
        const char* fromName;
        MaskedEdit** to;
        const char* toName;
    };
    // The panel numbers do not follow the order on screen: Panel5 is the start of the break and
    // Panel4 its end, and the layout table places them by these names.
    const Window windows[] = {
        {&Panel3,
         "Panel3",
         "Beginn Arbeitszeit",
         {&Label4, &Label5, &Label6},
         {"Label4", "Label5", "Label6"},
         &edBeginnVon,
         "edBeginnVon",
         &edBeginnBis,
         "edBeginnBis"},
        {&Panel5,
         "Panel5",
         "Beginn Pause",
         {&Label7, &Label8, &Label9},
         {"Label7", "Label8", "Label9"},
         &edPauseBeginnVon,
         "edPauseBeginnVon",
         &edPauseBeginnBis,
         "edPauseBeginnBis"},
        {&Panel4,
         "Panel4",
         "Ende Pause",
         {&Label10, &Label11, &Label12},
         {"Label10", "Label11", "Label12"},
         &edPauseEndeVon,
         "edPauseEndeVon",
         &edPauseEndeBis,
         "edPauseEndeBis"},
        {&Panel6,
         "Panel6",
         "Ende Arbeitszeit",
         {&Label13, &Label14, &Label15},
         {"Label13", "Label14", "Label15"},
         &edEndeVon,
         "edEndeVon",
         &edEndeBis,
         "edEndeBis"},
    };
    // Every window panel is frameless with a light grey background, so the four windows stand
    // apart from Panel1 without borders.
    for (const Window& w : windows) {
        QFrame* panel = MakePanel(Panel1, w.panelName, QFrame::Plain);
        SetBackground(panel, QColor(247, 247, 247));
        *w.panel = panel;
        *w.labels[0] = MakeLabel(panel, w.labelNames[0], QString::fromUtf8(w.title), true);
        *w.labels[1] = MakeLabel(panel, w.labelNames[1], QStringLiteral("von:"));
        *w.labels[2] = MakeLabel(panel, w.labelNames[2], QStringLiteral("bis:"));
        *w.from = MakeTimeField(panel, w.fromName);
        *w.to = MakeTimeField(panel, w.toName);
    }

    // The period: two dates with calendar buttons in generation mode, a month
    // and a year in journal mode on a panel that covers them.
    Bevel1 = Make<QFrame>(Panel1, "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Label17 = MakeLabel(Panel1, "Label17", QStringLiteral("Zeitraum"), true);
    Label18 = MakeLabel(Panel1, "Label18", QStringLiteral("von:"));
    Label19 = MakeLabel(Panel1, "Label19", QStringLiteral("bis:"));
    edDatumVon = Make<QLineEdit>(Panel1, "edDatumVon");
    edDatumBis = Make<QLineEdit>(Panel1, "edDatumBis");
    // The dates change only through the calendar buttons, which keeps them in the format the
    // period handlers read.
    for (QLineEdit* date : {edDatumVon, edDatumBis}) {
        date->setReadOnly(true);
    }
    const QIcon calendar = ButtonGlyph("x-office-calendar");
    btnVon = MakeButton(Panel1, "btnVon", QString(), QStringLiteral("Datum aus Kalender auswählen"),
                        calendar);
    btnBis = MakeButton(Panel1, "btnBis", QString(), QStringLiteral("Datum aus Kalender auswählen"),
                        calendar);

    pnZeitraum = MakePanel(Panel1, "pnZeitraum", QFrame::Plain);
    // The panel is filled with the window's own colour so that it hides the date fields lying
    // underneath it in journal mode.
    SetBackground(pnZeitraum, palette().color(QPalette::Window));
    cbxMonat = Make<QComboBox>(pnZeitraum, "cbxMonat");
    cbxMonat->setEditable(false);
    // The entries follow months 1 to 12, so a month's index is month - 1, as FormCreate relies on
    // when it selects the current month.
    for (int month = 1; month <= 12; ++month) {
        cbxMonat->addItem(FromStd(kolvaro::MonthName(month)));
    }
    cbxMonat->setFont(ArialFont(10, true));
    edJahr = Make<QLineEdit>(pnZeitraum, "edJahr");
    edJahr->setReadOnly(true);
    edJahr->setFont(ArialFont(10, true));
    UpDown = Make<UpDownControl>(pnZeitraum, "UpDown");
    // The year arrows move only within 2000 to 2099.
    UpDown->setRange(2000, 2099);
    // A closed month is marked beside the heading above it, in red as the
    // weekend days, flush with the right edge of the editor's column;
    // hidden while the month is open.
    lbAbgeschlossen = new QLabel(QStringLiteral("abgeschlossen"), Panel1);
    lbAbgeschlossen->setObjectName(QStringLiteral("lbAbgeschlossen"));
    {
        QFont font = lbAbgeschlossen->font();
        font.setBold(true);
        lbAbgeschlossen->setFont(font);
    }
    lbAbgeschlossen->adjustSize();
    SetTextColour(lbAbgeschlossen, QColor(255, 0, 0));
    // The right edge of the label is aligned with the right edge of Panel2's rectangle: with
    // Panel2 at left 10 and width 200 and a label 80 wide, the label starts at x = 130, on the row
    // of the "Zeitraum" heading.
    const QRect column = PlaceOf("Panel2");
    lbAbgeschlossen->move(column.left() + column.width() - lbAbgeschlossen->width(),
                          PlaceOf("Label17").top());
    lbAbgeschlossen->hide();
    // This menu is opened from eventFilter by a right-click anywhere on the month panel, the month
    // box, the year field or its arrows.
    PopupMonat = new QMenu(this);
    PopupMonat->setObjectName(QStringLiteral("PopupMonat"));
    monatabschliessen1 = PopupMonat->addAction(QStringLiteral("Monat abschließen"));
    monatabschliessen1->setObjectName(QStringLiteral("monatabschliessen1"));
    monatwiederoeffnen1 = PopupMonat->addAction(QStringLiteral("Monat wieder öffnen"));
    monatwiederoeffnen1->setObjectName(QStringLiteral("monatwiederoeffnen1"));
    PopupMonat->addSeparator();
    monatfueralleabschliessen1 =
        PopupMonat->addAction(QStringLiteral("Monat für alle abschließen"));
    monatfueralleabschliessen1->setObjectName(QStringLiteral("monatfueralleabschliessen1"));

    // The grids of the period and the cell editor over the booking grid.
    GridDatum = MakeGrid(Panel1, "GridDatum", {26, 67});
    GridDatum->setShowGrid(false);  // its cells draw their own lines
    GridDatum->setEnabled(false);
    Grid = MakeGrid(Panel1, "Grid", {39, 39, 39, 39, 39, 45});
    Grid->setTabKeyNavigation(true);
    Grid->setEnabled(false);
    // Both grids hand each paint to the window, with its column, row, rectangle and selection
    // state; the drawers are parented to their grids and are deleted with them.
    GridDatum->setItemDelegate(new CellDrawer(
        [this](QPainter& canvas, int col, int row, const QRect& rect, bool selected) {
            GridDatumDrawCell(canvas, col, row, rect, selected);
        },
        GridDatum));
    Grid->setItemDelegate(
        new CellDrawer([this](QPainter& canvas, int col, int row, const QRect& rect,
                              bool selected) { GridDrawCell(canvas, col, row, rect, selected); },
                       Grid));
    // The cell editor is a child of Panel1, not of the grid, and stays hidden until a cell is
    // edited.
    meGridEdit = Make<MaskedEdit>(Panel1, "meGridEdit", MaskedEdit::Kind::Time);
    meGridEdit->setFrame(false);
    SetBackground(meGridEdit, QColor(0, 255, 255));
    {
        // Base is the text area of a line edit, so it is coloured as well as Window; otherwise the
        // frameless editor would show cyan only around its text.
        QPalette palette = meGridEdit->palette();
        palette.setColor(QPalette::Base, QColor(0, 255, 255));
        meGridEdit->setPalette(palette);
    }
    meGridEdit->hide();

    // The actions of the period.
    btnBuchungenErzeugen =
        MakeButton(Panel1, "btnBuchungenErzeugen", QStringLiteral("&Buchungen erzeugen"),
                   QStringLiteral("Buchungen für ausgewählten Mitarbeiter erzeugen"),
                   ButtonGlyph("system-run"));
    btnDrucken = MakeButton(Panel1, "btnDrucken", QStringLiteral("Journal &drucken"),
                            QStringLiteral("Monatsjournal drucken"), ButtonGlyph("document-print"));
    btnExport =
        MakeButton(Panel1, "btnExport", QStringLiteral("&Export"),
                   QStringLiteral("Buchungen an Dorvane übergeben"), ButtonGlyph("document-send"));
    // Enabled once a period is accepted.
    btnBuchungenErzeugen->setEnabled(false);
    btnDrucken->setEnabled(false);
    btnExport->setEnabled(false);
    // Opened by a right-click on the export button, through btnExportContextMenu or, while the
    // button is disabled, through eventFilter.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    exportierennach1 = PopupMenu1->addAction(QStringLiteral("exportieren nach ..."));
    exportierennach1->setObjectName(QStringLiteral("exportierennach1"));
    CreateHolidayMenu();
    CreateAbsenceMenu();
    CreateMonthEndMenu();

    // The bottom line: the publisher and the total.
    lbQVX = Make<QLabel>(Panel8, "lbQVX", FromStd(kolvaro::kPublisherLine));
    lbQVX->setFont(ArialFont(8, true));
    lbQVX->setIndent(6);
    SetBackground(lbQVX, QColor(0, 0, 255));
    SetTextColour(lbQVX, Qt::white);
    lbQVX->setCursor(Qt::PointingHandCursor);
    lbQVX->setToolTip(QStringLiteral("Besuchen Sie uns im Internet: ") +
                      FromStd(kolvaro::kPublisherUrl));
    lbQVX->installEventFilter(this);
    // Needed only for the right-click on a disabled export button, which otherwise never opens a
    // menu.
    btnExport->installEventFilter(this);

    lbStunden = Make<QLabel>(Panel8, "lbStunden", FromStd(kolvaro::kNoTotalCaption));
    lbStunden->setFrameShape(QFrame::Panel);
    lbStunden->setFrameShadow(QFrame::Sunken);
    lbStunden->setFont(ArialFont(10, true));
    lbStunden->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetBackground(lbStunden, QColor(255, 255, 0));
    SetTextColour(lbStunden, Qt::black);
    // The caption of the total, vertically centred in its field.
    Label16 = new QLabel(QStringLiteral("Gesamt-Summe:"), lbStunden);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setFont(ArialFont(10, true));
    Label16->adjustSize();
    Label16->move(6, (lbStunden->height() - Label16->height()) / 2);

    CreateEmployeeMenu();

    // The order in which Tab walks the window.
    QWidget* const tabOrder[] = {edNummer,
                                 edName,
                                 chkMo,
                                 chkDi,
                                 chkMi,
                                 chkDo,
                                 chkFr,
                                 chkSa,
                                 chkSo,
                                 edBeginnVon,
                                 edBeginnBis,
                                 edPauseBeginnVon,
                                 edPauseBeginnBis,
                                 edPauseEndeVon,
                                 edPauseEndeBis,
                                 edEndeVon,
                                 edEndeBis,
                                 btnSpeichern,
                                 btnAbbrechen,
                                 lstMitarbeiter,
                                 btnNeu,
                                 btnLoeschen};
    // Each pass links one widget to the next, so the 22 entries give 21 links, from edNummer
    // through to btnLoeschen.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    // The editor receives the same widgets in the same order as the tab chain. It must exist
    // before ConnectHandlers, which asks it for its text fields.
    Editor = std::make_unique<EmployeeEditor>(
        EmployeeEditor::Fields{edNummer,
                               edName,
                               {chkMo, chkDi, chkMi, chkDo, chkFr, chkSa, chkSo},
                               {edBeginnVon, edBeginnBis, edPauseBeginnVon, edPauseBeginnBis,
                                edPauseEndeVon, edPauseEndeBis, edEndeVon, edEndeBis}});
}

// Signals that carry no extra data go to slots directly; right-clicks, key handling and clicks on
// the label go through eventFilter instead.
void TMain::ConnectHandlers() {
    connect(lstMitarbeiter, &EmployeeListBox::currentRowChanged, this, &TMain::lstMitarbeiterClick);
    connect(lstMitarbeiter, &EmployeeListBox::itemClicked, this, &TMain::lstMitarbeiterItemClicked);
    connect(btnNeu, &QPushButton::clicked, this, &TMain::btnNeuClick);
    connect(btnSpeichern, &QPushButton::clicked, this, &TMain::btnSpeichernClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &TMain::btnAbbrechenClick);
    connect(btnLoeschen, &QPushButton::clicked, this, &TMain::btnLoeschenClick);
    // Every edited field, each day box and the grid's cell editor share one change handler, so any
    // edit reaches the same place.
    for (QLineEdit* field : Editor->TextFields()) {
        connect(field, &QLineEdit::textChanged, this, &TMain::edNummerChange);
    }
    for (QCheckBox* box : {chkMo, chkDi, chkMi, chkDo, chkFr, chkSa, chkSo}) {
        connect(box, &QCheckBox::toggled, this, &TMain::edNummerChange);
    }
    connect(meGridEdit, &QLineEdit::textChanged, this, &TMain::edNummerChange);

    connect(btnVon, &QPushButton::clicked, this, &TMain::btnVonClick);
    connect(btnBis, &QPushButton::clicked, this, &TMain::btnBisClick);
    // Both dates run one handler, as do the month box and the year field below, so a change to
    // either bound rereads the whole period.
    connect(edDatumVon, &QLineEdit::textChanged, this, &TMain::edDatumVonChange);
    connect(edDatumBis, &QLineEdit::textChanged, this, &TMain::edDatumVonChange);
    connect(cbxMonat, &QComboBox::currentIndexChanged, this, &TMain::cbxMonatChange);
    connect(edJahr, &QLineEdit::textChanged, this, &TMain::cbxMonatChange);
    // The arrows only write the year text; the text's own change signal then runs cbxMonatChange.
    connect(UpDown, &UpDownControl::positionChanged, this, &TMain::UpDownChanged);
    // Watched for the Up and Down keys and for its context menu.
    edJahr->installEventFilter(this);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &TMain::GridDblClick);
    Grid->installEventFilter(this);
    GridDatum->installEventFilter(this);
    // The date grid takes no input, but its right-click still reaches a filter.
    GridDatum->viewport()->installEventFilter(this);
    // Context menus of a scrolling view arrive at its viewport, so both grids' viewports are
    // watched too.
    Grid->viewport()->installEventFilter(this);
    meGridEdit->installEventFilter(this);
    connect(meGridEdit, &MaskedEdit::exited, this, &TMain::meGridEditExit);

    connect(btnBuchungenErzeugen, &QPushButton::clicked, this, &TMain::btnBuchungenErzeugenClick);
    connect(btnExport, &QPushButton::clicked, this, &TMain::btnExportClick);
    // This signal is sent only while the button's policy is CustomContextMenu, which
    // ShowControlsForMode gives it in generation mode alone.
    connect(btnExport, &QPushButton::customContextMenuRequested, this,
            &TMain::btnExportContextMenu);
    connect(exportierennach1, &QAction::triggered, this, &TMain::exportierennach1Click);
    connect(btnDrucken, &QPushButton::clicked, this, &TMain::btnDruckenClick);
    // All three parts of the month panel open the month menu; the year field was added to the
    // filter above.
    for (QWidget* month : std::initializer_list<QWidget*>{pnZeitraum, cbxMonat, UpDown}) {
        month->installEventFilter(this);
    }
    connect(monatabschliessen1, &QAction::triggered, this, &TMain::monatabschliessen1Click);
    connect(monatwiederoeffnen1, &QAction::triggered, this, &TMain::monatwiederoeffnen1Click);
    connect(monatfueralleabschliessen1, &QAction::triggered, this,
            &TMain::monatfueralleabschliessen1Click);
}

// Each settings read also checks whether the mode in the file still matches the window's mode.
kolvaro::SettingsSnapshot TMain::ReadSettings() {
    kolvaro::SettingsSnapshot settings = Ini->Read();
    NoteModeOf(settings);
    return settings;
}

// The notice is given at most once per run, after modeChangeTold_ is set, and never before the
// start-up has read the settings successfully.
void TMain::NoteModeOf(const kolvaro::SettingsSnapshot& settings) {
    // The window stays in the mode it was arranged for: the grid, the
    // buttons and what a change is stored in belong to it.
    if (!SettingsOk || modeChangeTold_) {
        return;
    }
    try {
        // A difference in either direction counts: a window arranged for generation whose file now
        // says journal mode is told just as the reverse is.
        if ((settings.ReadMode() == kolvaro::Mode::Generation) != generation_) {
            modeChangeTold_ = true;
            TellLater(QStringLiteral(
                "Der Betriebsmodus in der Datei velmora.ini wurde geändert. Die Änderung gilt "
                "nach einem Neustart von Kolvaro; bis dahin arbeitet das Programm weiter im "
                "angezeigten Modus."));
        }
    } catch (const std::exception&) {
        // A file that cannot be read says nothing of the mode; whoever needs
        // an answer from it reports that.
    }
}

// All start-up work shares one settings snapshot; later handlers read the file again through
// ReadSettings.
void TMain::FormCreate() {
    // The folder the program was started in holds its settings and month files.
    ProgramDirectory = QDir::currentPath().toStdString();
    SettingsOk = false;

    // A slash is added only when the path lacks one: "/home/x" gives "/home/x/velmora.ini", and
    // "/home/x/" gives the same path without a doubled slash.
    const std::string separator = ProgramDirectory.ends_with('/') ? "" : "/";
    const std::string iniPath = ProgramDirectory + separator + "velmora.ini";
    Ini = std::make_unique<kolvaro::Settings>(iniPath);
    // The whole start-up is one action: the settings file, which may hold
    // thousands of employees, is read once for all of it. One that cannot be
    // read starts the window as an empty one would, and the user is told.
    kolvaro::SettingsSnapshot settings = Ini->Read();
    // The empty snapshot keeps the file's path, so the window starts as it would with an empty
    // settings file instead of failing.
    if (settings.Unreadable()) {
        TellLater(FromStd(kolvaro::FormatMessage(kolvaro::kUnreadableSettingsMessage, iniPath)));
        settings = kolvaro::SettingsSnapshot(iniPath, std::string());
    }
    Journal = std::make_unique<kolvaro::JournalMonth>(ProgramDirectory);
    try {
        SettingsOk = true;
        // The window is arranged for one mode at the start and stays in it:
        // the grid, the buttons and where a change is stored belong to it.
        generation_ = settings.ReadMode() == kolvaro::Mode::Generation;
        ExportDirectory = settings.ReadExportDirectory(ProgramDirectory);
        LoadEmployeeList(settings);
        // An empty list leaves nothing selected and the editor unfilled.
        if (lstMitarbeiter->count() > 0) {
            SelectEntry(0);
            ShowEmployee(settings);
        }
        // The loop reads kBookingHeadings entries 0 to 5, so it must hold at least six.
        for (int column = 0; column < 6; ++column) {
            SetCell(Grid, 0, column,
                    FromStd(kolvaro::kBookingHeadings[static_cast<std::size_t>(column)]));
            // The heading row is fixed: neither a click nor a key makes it the
            // current row, so a typed time always has a day to go to.
            Grid->item(0, column)->setFlags(Qt::NoItemFlags);
        }
        // The date grid's heading row has an empty first column above the weekday column and
        // "Datum" above the dates.
        SetCell(GridDatum, 0, 0, QString());
        SetCell(GridDatum, 0, 1, QStringLiteral("Datum"));
    } catch (const std::exception&) {
        CurrentDialogs().ShowMessage(
            this, QStringLiteral("Programmeinstellungen nicht gefunden.\n"
                                 "Überprüfen Sie, ob die Datei 'velmora.ini' im Verzeichnis '") +
                      QString::fromStdString(ProgramDirectory) +
                      QStringLiteral("' vorhanden ist.\n\nProgramm wird beendet."));
    }
    if (!SettingsOk) {
        return;
    }

    // Taken once here, so ArrangeForMode and ShowControlsForMode below get the same mode.
    const bool generation = generation_;
    ArrangeForMode(generation);
    // The three blockers stop the month box, the year field and the arrows from each running
    // cbxMonatChange while they are set; ShowMonth then shows the month once, from the snapshot
    // already read.
    if (!generation) {
        // Journal mode starts on the current month.
        const auto [month, year] = kolvaro::CurrentMonth();
        {
            const QSignalBlocker blockMonth(cbxMonat);
            const QSignalBlocker blockYear(edJahr);
            const QSignalBlocker blockUpDown(UpDown);
            cbxMonat->setCurrentIndex(month - 1);
            edJahr->setText(QString::number(year));
            UpDown->setPosition(year);
        }
        ShowMonth(settings);
    }
    // This runs after ShowMonth, so the buttons are shown for the mode only once the month is
    // filled.
    ShowControlsForMode(generation);
}

// The list, its buttons and Panel2 take a different place in each mode, found by their object
// names, which must match the layout table. The day boxes and the four time windows are shown only
// in generation mode.
void TMain::ArrangeForMode(bool generation) {
    for (QWidget* widget : std::initializer_list<QWidget*>{lstMitarbeiter, btnNeu, btnSpeichern,
                                                           btnLoeschen, btnAbbrechen, Panel2}) {
        widget->setGeometry(PlaceOf(widget->objectName().toStdString(), generation));
    }
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Label3, chkMo, chkDi, chkMi, chkDo, chkFr, chkSa, chkSo,
                                         Panel3, Panel4, Panel5, Panel6}) {
        widget->setVisible(generation);
    }
    pnZeitraum->setVisible(!generation);
    // The dates lie under the month panel in journal mode; hidden, no key or
    // click reaches them (a picked date would cut the month short).
    for (QWidget* widget : std::initializer_list<QWidget*>{Label18, Label19, edDatumVon, edDatumBis,
                                                           btnVon, btnBis}) {
        widget->setVisible(generation);
    }
}

// The print button and its menu belong to journal mode; export's tooltip and its menu belong to
// generation mode.
void TMain::ShowControlsForMode(bool generation) {
    btnBuchungenErzeugen->setVisible(generation);
    btnDrucken->setVisible(!generation);
    btnDrucken->setContextMenuPolicy(generation ? Qt::NoContextMenu : Qt::CustomContextMenu);
    btnExport->setToolTip(generation ? QStringLiteral("Buchungen an Dorvane übergeben")
                                     : QString());
    btnExport->setContextMenuPolicy(generation ? Qt::CustomContextMenu : Qt::NoContextMenu);
    // The publisher line shows only in journal mode and only while lbKonto is hidden.
    lbQVX->setVisible(!generation && lbKonto->isHidden());
}

// `position` is in the button's own coordinates, both from the signal and from eventFilter, so it
// is mapped to the screen before the menu opens.
void TMain::btnExportContextMenu(const QPoint& position) {
    PopupMenu1->popup(btnExport->mapToGlobal(position));
}

// Setting the text fires textChanged, which runs cbxMonatChange, so a step on the arrows shows the
// new year's month.
void TMain::UpDownChanged(int position) {
    edJahr->setText(QString::number(position));
}

// Closing directly from within the show event would interrupt it; the queued call closes the
// window after showing has finished.
void TMain::FormShow() {
    if (!SettingsOk) {
        // Closed once the showing is over; as the main window this ends the program.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

// shown_ limits the centring and FormShow to the first showing; later shows, as after a restore,
// keep the window where the user left it.
void TMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            // The window's outer frame, title bar included, is centred on the screen's available
            // area, so it stays clear of any taskbar.
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        FormShow();
    }
}

// The cell editor is tried first; when its time cannot be stored, EditorMayBeLeft is not asked at
// all.
void TMain::closeEvent(QCloseEvent* event) {
    // A time that could not be stored keeps the window open with it.
    if (!CloseCellEditor(EditorLeft::ForClosing) || !EditorMayBeLeft()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Called from the destructor; releasing Ini here drops the settings object before the widgets are
// destroyed.
void TMain::FormDestroy() {
    Ini.reset();
}

// The desktop service opens the publisher's address; its result is ignored.
void TMain::lbQVXClick() {
    // Whether the desktop could open the site is not the program's concern.
    CurrentDialogs().OpenUrl(QUrl(FromStd(kolvaro::kPublisherUrl)));
}

// Filters run before the watched widget's own handling, and a true return swallows the event. A
// mouse press on the list is only recorded and then passed on, so the list still acts on it.
bool TMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstMitarbeiter->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Because the filter runs first, this is the row that was current before the press changed
        // it.
        rowBeforePress_ = lstMitarbeiter->currentRow();
    }
    if (watched == lstMitarbeiter->viewport() && event->type() == QEvent::ContextMenu) {
        lstMitarbeiterContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    // The menu opens only in the mode that gives the button its custom policy, and only while the
    // button is disabled; an enabled button reaches the menu through its own signal.
    if (watched == btnExport && event->type() == QEvent::ContextMenu &&
        btnExport->contextMenuPolicy() == Qt::CustomContextMenu && !btnExport->isEnabled()) {
        // A disabled button ignores the request; the export folder can still
        // be chosen before anything was generated.
        btnExportContextMenu(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    if (event->type() == QEvent::ContextMenu &&
        (watched == pnZeitraum || watched == cbxMonat || watched == edJahr || watched == UpDown)) {
        // The whole month panel opens the month's menu, the year field too
        // (it is read-only; its own menu would offer nothing).
        pnZeitraumContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl, Shift and Alt are compared, so a keypad or other modifier does not stop a
        // match: Ctrl+Z undoes, while Ctrl+Y and Ctrl+Shift+Z both redo.
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_Z && modifiers == Qt::ControlModifier) {
            GridUndo();
            return true;
        }
        if ((key->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
            (key->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
            GridRedo();
            return true;
        }
    }
    if (watched == lbQVX && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            lbQVXClick();
            return true;
        }
    } else if (watched == Grid && event->type() == QEvent::FocusIn) {
        // Coming into the grid lands on the first day, never on the headings.
        if (Grid->currentRow() < 1 && Grid->rowCount() > 1) {
            Grid->setCurrentCell(1, std::max(Grid->currentColumn(), 0));
        }
    } else if (watched == edJahr && event->type() == QEvent::KeyPress) {
        // The year field answers the arrow keys as its arrow buttons do.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Up adds one year and Down takes one away, through the arrows control, so the year
            // text and the month follow just as for a click on the arrows.
            UpDown->setPosition(UpDown->position() + (key == Qt::Key_Up ? 1 : -1));
            return true;
        }
    } else if (watched == Grid && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only a printable first character starts typing a time; arrows, Enter and similar keys go
        // on to the grid's own navigation.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            GridKeyPress(text.at(0));
            return true;
        }
    } else if ((watched == Grid || watched == GridDatum) && event->type() == QEvent::KeyRelease) {
        GridKeyUp(static_cast<QKeyEvent*>(event)->key());
    } else if (watched == meGridEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape drops the typed time without storing it.
        if (key == Qt::Key_Escape) {
            DiscardCellEditor();
            return true;
        }
        // When the time is stored, the same Tab or Backtab is sent on to the grid so that it moves
        // to the neighbouring cell; when it is not, the key is swallowed and the editor stays
        // open.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Tab moves on in the grid, as it does between its cells.
            if (CloseCellEditor(EditorLeft::ByKey)) {
                QKeyEvent move(QEvent::KeyPress, key, static_cast<QKeyEvent*>(event)->modifiers());
                QApplication::sendEvent(Grid, &move);
            }
            return true;
        }
    } else if (watched == meGridEdit && event->type() == QEvent::KeyRelease) {
        // Key releases in the cell editor are reported but not swallowed, so the editor still sees
        // them.
        meGridEditKeyUp(static_cast<QKeyEvent*>(event)->key());
    } else if (watched == GridDatum->viewport() && event->type() == QEvent::ContextMenu) {
        GridDatumContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    } else if (watched == Grid->viewport() && event->type() == QEvent::ContextMenu) {
        GridContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    // Anything not handled above goes on to the base filter and then to the widget itself.
    return QWidget::eventFilter(watched, event);
}

// Items are created on the first write, and the grid takes ownership of them; later writes only
// change the text.
void TMain::SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    QTableWidgetItem* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

// A cell that was never written reads as empty rather than as a null item.
QString TMain::CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// Row 0, the headings, is kept. Existing items are emptied rather than removed, and no new items
// are created.
void TMain::ClearCells(QTableWidget* grid) {
    for (int row = 1; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (QTableWidgetItem* item = grid->item(row, column)) {
                item->setText(QString());
            }
        }
    }
}

// The total goes back to its caption for no total, so it never shows a figure from the bookings
// just cleared.
void TMain::ClearBookings() {
    ClearCells(Grid);
    // Whatever fills the grid next (another period, another employee, a
    // generation) starts a new history.
    history_.Reset();
    lbStunden->setText(FromStd(kolvaro::kNoTotalCaption));
}
