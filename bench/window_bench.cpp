// What the user waits for inside the running program, through the window's
// own handlers on the offscreen platform: a time accepted in the booking grid
// (Enter in the cell editor, until the grid is drawn again) and "Speichern" of
// one employee, each with 50 and 9999 employees in the settings file, against
// their floors: the bare durable writes of the same bytes that the handler
// leaves on disk and, for the edit, one repaint of a bare table of the grid's
// size and cells.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>

#include "bench_dialogs.h"
#include "bookings/change_log.h"
#include "bookings/month_file.h"
#include "data/durable_file.h"
#include "data/settings.h"
#include "data/time_text.h"
#include "employeelistbox.h"
#include "fixture_set.h"
#include "maskededit.h"
#include "summary.h"
#include "tmain.h"

namespace bench {

namespace {

constexpr int kRepetitions = 25;

// The window of one folder, shown and active as a user's is; the folder's
// first employee is selected and the current month is shown.
class OpenWindow {
  public:
    explicit OpenWindow(const std::string& folder) : before_(QDir::currentPath()) {
        SetDialogs(&dialogs_);
        QDir::setCurrent(QString::fromStdString(folder));
        main_ = std::make_unique<TMain>();
        main_->show();
        QApplication::setActiveWindow(main_.get());
        active_ = QTest::qWaitForWindowActive(main_.get());
    }
    ~OpenWindow() {
        main_.reset();
        QApplication::processEvents();
        QDir::setCurrent(before_);
        SetDialogs(nullptr);
    }
    TMain& operator*() const { return *main_; }
    TMain* operator->() const { return main_.get(); }
    const NoDialogs& Dialogs() const { return dialogs_; }
    bool Active() const { return active_; }

  private:
    NoDialogs dialogs_;
    QString before_;
    std::unique_ptr<TMain> main_;
    bool active_ = false;
};

// Counts the paint events of one widget.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintWatch() override { widget_->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    int Count() const { return count_; }

    // Runs the event loop until the widget was painted after `before` paints,
    // and returns when that paint (and whatever else the window drew in the
    // same pass) is done; false when none came within a second.
    bool WaitForPaintAfter(int before) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (count_ == before) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            QCoreApplication::processEvents();
        }
        return true;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            ++count_;
        }
        return false;
    }

  private:
    QWidget* widget_;
    int count_ = 0;
};

// A day of the month shown and a time from "0715" to "0759", both moving
// on every round. 28 days and 45 times have no common divisor, so a day's
// next time always differs from its last: every edit changes the file and
// writes a line to the change log, as a user's does.
void TypeTime(TMain& main, int round) {
    int row = 1 + round % 28;
    main.Grid->setFocus(Qt::OtherFocusReason);
    main.Grid->setCurrentCell(row, 0);
    const QString digits = QStringLiteral("07") + QString::number(15 + round % 45);
    for (const QChar key : digits) {
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }
}

void GridEdit(benchmark::State& state, const std::string& folder) {
    OpenWindow main(folder);
    if (!main.Active()) {
        state.SkipWithError("the window never became active");
        return;
    }
    const PaintWatch grid(main->Grid->viewport());
    // Counted on across the repetitions, which each open the window anew
    // on the same folder: a round never types what a cell already holds.
    static int round = 0;
    for (auto _ : state) {
        TypeTime(*main, ++round);
        // What the typing left to draw is drawn before the clock starts.
        QCoreApplication::processEvents();
        const int paints = grid.Count();
        // The user has typed the time; the wait begins with Enter and ends
        // when the grid shows the time stored.
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(main->meGridEdit, Qt::Key_Return);
        const bool painted = grid.WaitForPaintAfter(paints);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!painted) {
            state.SkipWithError("the grid was not drawn again after Enter");
            break;
        }
        if (main.Dialogs().shown) {
            state.SkipWithError(main.Dialogs().shown->toStdString().c_str());
            break;
        }
    }
}

// One full repaint of a bare QTableWidget with the booking grid's size, rows,
// columns, font and texts, shown in a window of its own: the floor of drawing
// the grid, with the platform's drawing of every cell and nothing of the
// program's.
void BareGridRepaint(benchmark::State& state, const std::string& folder) {
    QTableWidget bare;
    {
        const OpenWindow main(folder);
        const QTableWidget& grid = *main->Grid;
        bare.setRowCount(grid.rowCount());
        bare.setColumnCount(grid.columnCount());
        bare.setFrameShape(QFrame::NoFrame);
        bare.horizontalHeader()->hide();
        bare.verticalHeader()->hide();
        bare.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bare.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bare.setFont(grid.font());
        bare.verticalHeader()->setMinimumSectionSize(1);
        bare.horizontalHeader()->setMinimumSectionSize(1);
        for (int row = 0; row < grid.rowCount(); ++row) {
            bare.setRowHeight(row, grid.rowHeight(row));
            for (int column = 0; column < grid.columnCount(); ++column) {
                if (const QTableWidgetItem* item = grid.item(row, column)) {
                    bare.setItem(row, column, new QTableWidgetItem(item->text()));
                }
            }
        }
        for (int column = 0; column < grid.columnCount(); ++column) {
            bare.setColumnWidth(column, grid.columnWidth(column));
        }
        bare.setFixedSize(grid.size());
    }
    bare.show();
    QApplication::setActiveWindow(&bare);
    if (!QTest::qWaitForWindowExposed(&bare)) {
        state.SkipWithError("the bare grid never showed");
        return;
    }
    const PaintWatch watch(bare.viewport());
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const int paints = watch.Count();
        const auto start = std::chrono::steady_clock::now();
        bare.viewport()->update();
        const bool painted = watch.WaitForPaintAfter(paints);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!painted) {
            state.SkipWithError("the bare grid was not drawn again");
            break;
        }
    }
}

// One full repaint of the booking grid in the window, as after a new month.
void GridRepaint(benchmark::State& state, const std::string& folder) {
    const OpenWindow main(folder);
    if (!main.Active()) {
        state.SkipWithError("the window never became active");
        return;
    }
    const PaintWatch watch(main->Grid->viewport());
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const int paints = watch.Count();
        const auto start = std::chrono::steady_clock::now();
        main->Grid->viewport()->update();
        const bool painted = watch.WaitForPaintAfter(paints);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!painted) {
            state.SkipWithError("the grid was not drawn again");
            break;
        }
    }
}

// The path and bytes of the month file after one edit in the folder's window.
struct EditedMonthFile {
    std::string path;
    std::string bytes;
};

EditedMonthFile EditOnce(const std::string& folder) {
    OpenWindow main(folder);
    TypeTime(*main, 7);
    QTest::keyClick(main->meGridEdit, Qt::Key_Return);
    EditedMonthFile month;
    month.path = kolvaro::MonthFileName(folder, kolvaro::NumberOfEntry(*main->CurrentEntry()),
                                        main->edDatumBis->text().toStdString());
    month.bytes = kolvaro::ReadWholeFile(month.path).bytes;
    return month;
}

// The bytes the edit leaves in the month file, written durably again and again.
void BareMonthWrite(benchmark::State& state, const std::string& folder) {
    const EditedMonthFile month = EditOnce(folder);
    if (month.bytes.empty()) {
        state.SkipWithError("the edit wrote no month file");
        return;
    }
    for (auto _ : state) {
        if (!kolvaro::WriteFileDurably(month.path + ".bare", month.bytes)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}

// The same, each write preceded by what an edit's change-log line costs: a
// line appended to a file of its own and flushed to disk. An edit in journal
// mode cannot cost less than this.
void BareLoggedMonthWrite(benchmark::State& state, const std::string& folder) {
    const EditedMonthFile month = EditOnce(folder);
    if (month.bytes.empty()) {
        state.SkipWithError("the edit wrote no month file");
        return;
    }
    const std::string& path = month.path;
    const std::string& bytes = month.bytes;
    const std::string logPath = path + ".bare.log";
    const std::string line = "12.12.2026 14:03:07;anna;01.12.2026;Kommt;07:30;07:45\r\n";
    for (auto _ : state) {
        const int fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        const bool logged = fd >= 0 && kolvaro::WriteAll(fd, line) && ::fsync(fd) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!logged || !kolvaro::WriteFileDurably(path + ".bare", bytes)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}

// The same edit in a month whose change log has grown to `lines` lines: the
// state of the month and its last change are read from the log's end, so the
// edit must not cost more for it.
void GridEditLongLog(benchmark::State& state, const std::string& folder, int lines) {
    static bool made = false;
    if (!made) {
        made = true;
        const EditedMonthFile month = EditOnce(folder);
        std::string log = std::string(kolvaro::kChangeLogHeading) + "\r\n";
        log.reserve(static_cast<std::size_t>(lines) * 56);
        for (int i = 0; i < lines; ++i) {
            log += "12.12.2026 14:03:07;anna;";
            log += kolvaro::DateText(1 + i % 28, 12, 2026);
            log += i % 2 ? ";Kommt;07:30;07:45\r\n" : ";Kommt;07:45;07:30\r\n";
        }
        WriteFile(kolvaro::ChangeLogName(month.path), log);
    }
    GridEdit(state, folder);
}

// "Speichern" of an employee whose name changes every round.
void Save(benchmark::State& state, const std::string& folder, const std::string& number) {
    OpenWindow main(folder);
    for (int row = 0; row < main->lstMitarbeiter->count(); ++row) {
        if (main->lstMitarbeiter->ItemText(row).startsWith(QString::fromStdString(number))) {
            main->lstMitarbeiter->setCurrentRow(row);
            break;
        }
    }
    const QString name = main->edName->text();
    int round = 0;
    for (auto _ : state) {
        main->edName->setText(name +
                              (++round % 2 ? QStringLiteral(" Jäger") : QStringLiteral(" Fuß")));
        main->btnSpeichern->setEnabled(true);
        const auto start = std::chrono::steady_clock::now();
        main->btnSpeichern->click();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (main.Dialogs().shown) {
            state.SkipWithError(main.Dialogs().shown->toStdString().c_str());
            break;
        }
    }
}

void BareSettingsWrite(benchmark::State& state, const std::string& folder) {
    const std::string path = folder + "/velmora.ini";
    const std::string bytes = kolvaro::ReadWholeFile(path).bytes;
    for (auto _ : state) {
        if (!kolvaro::WriteFileDurably(path + ".bare", bytes)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}

}  // namespace

void RegisterWindowBenchmarks() {
    const FixtureSet& f = Fixtures();
    for (const auto& [count, source] : {std::pair{9999, f.settings9999}, {50, f.settings50}}) {
        const std::string n = std::to_string(count);
        const std::string bytes = kolvaro::ReadWholeFile(source + "/velmora.ini").bytes;
        // Each benchmark has a folder of its own, so none writes another's files.
        const auto folder = [&](const std::string& name) {
            const std::string sub = f.root.Sub(name + "-" + n);
            WriteFile(sub + "/velmora.ini", bytes);
            return sub;
        };
        Configure(benchmark::RegisterBenchmark(("window-edit/" + n).c_str(), GridEdit,
                                               folder("window-edit")),
                  kRepetitions, Timing::Manual)
            ->Iterations(8);
        Configure(benchmark::RegisterBenchmark(("durable-write/month-file-" + n).c_str(),
                                               BareMonthWrite, folder("month-bare")),
                  kRepetitions, Timing::Clock)
            ->Iterations(8);
        if (count == 9999) {
            Configure(benchmark::RegisterBenchmark("durable-write/logged-month-9999",
                                                   BareLoggedMonthWrite, folder("month-logged")),
                      kRepetitions, Timing::Clock)
                ->Iterations(8);
            Configure(benchmark::RegisterBenchmark("repaint/bare-grid-9999", BareGridRepaint,
                                                   folder("bare-grid")),
                      kRepetitions, Timing::Manual)
                ->Iterations(8);
            Configure(benchmark::RegisterBenchmark("repaint/grid-9999", GridRepaint,
                                                   folder("grid-repaint")),
                      kRepetitions, Timing::Manual)
                ->Iterations(8);
        }
        const std::string number = count == 9999 ? "5000" : "0025";
        Configure(benchmark::RegisterBenchmark(("window-save/" + n).c_str(), Save,
                                               folder("window-save"), number),
                  kRepetitions, Timing::Manual)
            ->Iterations(4);
        Configure(benchmark::RegisterBenchmark(("durable-write/settings-file-" + n).c_str(),
                                               BareSettingsWrite, folder("settings-bare")),
                  kRepetitions, Timing::Clock)
            ->Iterations(4);
    }
    const std::string longLog = f.root.Sub("window-edit-longlog");
    WriteFile(longLog + "/velmora.ini",
              kolvaro::ReadWholeFile(f.settings50 + "/velmora.ini").bytes);
    Configure(benchmark::RegisterBenchmark("window-edit/50-log-1000000", GridEditLongLog, longLog,
                                           1000000),
              kRepetitions, Timing::Manual)
        ->Iterations(8);
    AddRatio({"grid edit in the window, 50, change log of 1,000,000 lines / fresh log",
              "window-edit/50-log-1000000", "window-edit/50", 1.2, true});
    AddBound({"typed time, Enter to the grid drawn again, 9999", "window-edit/9999", 16});
    AddRatio({"typed time to the grid drawn, 9999 / log line + month file + bare grid repaint",
              "window-edit/9999", "durable-write/logged-month-9999", 1.5, true,
              "repaint/bare-grid-9999"});
    AddRatio({"full repaint of the booking grid / of a bare table of its size", "repaint/grid-9999",
              "repaint/bare-grid-9999", 0, true});
    AddRatio({"typed time to the grid drawn, 9999 / durable write of the month file",
              "window-edit/9999", "durable-write/month-file-9999", 0, true});
    AddRatio({"grid edit in the window, 9999 / the same edit with 50", "window-edit/9999",
              "window-edit/50", 1.2, true});
    AddRatio({"grid edit in the window, 50 / durable write of the month file", "window-edit/50",
              "durable-write/month-file-50", 0, true});
    AddRatio({"\"Speichern\", 9999 / one durable write of the settings file", "window-save/9999",
              "durable-write/settings-file-9999", 2.5, true});
    AddRatio({"\"Speichern\", 50 / one durable write of the settings file", "window-save/50",
              "durable-write/settings-file-50", 0, true});
}

}  // namespace bench
