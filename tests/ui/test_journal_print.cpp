// The monthly journal printed through the print dialog into a PDF file, read
// back with the poppler tools: its texts, its title and what the page looks like.

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <variant>

#include "bookings/month_change.h"
#include "data/clock.h"
#include "employeelistbox.h"
#include "journal_printer.h"
#include "kolvaro_test_main.h"
#include "scripted_dialogs.h"
#include "tmain.h"
#include "window_fixture.h"

namespace {

const QString kEntry = QStringLiteral("0007        Anna Bäcker");

QByteArray Employee() {
    QByteArray bytes =
        "[0007]\r\nNummer=0007\r\nName=Anna B\xE4"
        "cker\r\n";
    for (const char* day : {"Mo", "Di", "Mi", "Do", "Fr"}) {
        bytes += QByteArray(day) + "=1\r\n";
    }
    return bytes;
}

// Runs a tool of poppler on the file; its standard output.
QString Poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The journal as it was drawn before its texts were shaped once: the width of
// every text from the font's metrics, and each text drawn on its own.
class MetricsMeasurer : public kolvaro::JournalMeasurer {
  public:
    explicit MetricsMeasurer(QPaintDevice* device) : device_(device) {}
    int TextWidth(const kolvaro::JournalFont& font, std::string_view text) override {
        return QFontMetrics(JournalFont(font), device_)
            .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    int LineHeight() override {
        return QFontMetrics(JournalFont(kolvaro::JournalFont{11, false}), device_).height();
    }

  private:
    QPaintDevice* device_;
};

void DrawTextByText(QPainter& painter, const std::vector<kolvaro::DrawOp>& ops) {
    for (const kolvaro::DrawOp& op : ops) {
        if (const auto* text = std::get_if<kolvaro::TextOp>(&op)) {
            painter.setFont(JournalFont(text->font));
            const QString content = QString::fromStdString(text->text);
            const QFontMetrics metrics = painter.fontMetrics();
            const QRect cell(text->x, text->y, metrics.horizontalAdvance(content),
                             metrics.height());
            const kolvaro::Rgb ground = text->background;
            painter.fillRect(cell, QColor(ground.red, ground.green, ground.blue));
            painter.setPen(Qt::black);
            painter.drawText(QPoint(text->x, text->y + metrics.ascent()), content);
        } else {
            // The rules and frames are drawn as before; one page with only
            // its texts shows what the shaping changed.
        }
    }
}

// A white page of A4 at 150 dpi.
QImage BlankPage() {
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    page.fill(Qt::white);
    return page;
}

// A random text of the characters a journal shows: letters with umlauts,
// digits, blanks (also at the ends), punctuation, the ellipsis, and a tab,
// which a name in an edited settings file may hold.
QString RandomText(std::mt19937& random) {
    static const QString characters =
        QStringLiteral("aehilmnrstuAKMSWäöüÄÖÜß0123456789  .,:;-()'\"§€…\t");
    const int length = std::uniform_int_distribution<int>(0, 40)(random);
    QString text;
    for (int i = 0; i < length; ++i) {
        text +=
            characters[std::uniform_int_distribution<qsizetype>(0, characters.size() - 1)(random)];
    }
    return text;
}

}  // namespace

class JournalPrintTest : public WindowTest {
    Q_OBJECT

  public:
    JournalPrintTest() : WindowTest(kolvaro::FixedReading(2008, 3, 15, 9, 41, 27)) {}

  private:
    QString PdfPath() const { return Path(QStringLiteral("journal.pdf")); }

    void Start(const QByteArray& ini) {
        WindowTest::Start(ini);
        main->JournalPrinter()->setOutputFileName(PdfPath());
    }

    // Clicks "Journal drucken" and answers the print dialog as the user would.
    void Print(bool confirm) {
        QVERIFY(window_test::AnswerPrintDialog(
            [this] { QTest::mouseClick(main->btnDrucken, Qt::LeftButton); }, confirm));
    }

    // Bookings on the first and the last day of March 2008, as the grid shows them.
    // Stores two days of March as another program would, while the window
    // shows the month without them: the journal prints the month as stored.
    void FillMarch() {
        const std::array<const char*, 4> first = {"07:30", "12:00", "12:30", "16:00"};
        const std::array<const char*, 4> last = {"08:15", "", "", "16:45"};
        const kolvaro::MonthGrid grid =
            kolvaro::WholeMonthGrid(std::string(*main->CurrentEntry()), 3, 2008);
        const std::string path = dir->filePath(QStringLiteral("0007_032008.csv")).toStdString();
        for (std::size_t column = 0; column < 4; ++column) {
            for (const auto& [row, times] : {std::pair{1, first}, std::pair{31, last}}) {
                if (*times[column] != 0) {
                    kolvaro::StoreLoggedCellChange(
                        path, grid, {static_cast<std::size_t>(row), column, times[column]},
                        "15.03.2008 09:40:00", "bernd");
                }
            }
        }
        // A time typed here that the file does not hold is not printed.
        TMain::SetCell(main->Grid, 15, 0, QStringLiteral("06:06"));
        QCOMPARE(main->lbStunden->text(), QStringLiteral("0:00 "));
    }

  private slots:
    void arialComesAsAMetricCompatibleFace() {
        const QString family = QFontInfo(JournalFont(kolvaro::JournalFont{10, false})).family();
        QVERIFY2(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans"),
                 qPrintable(family));
    }

    // Through a real print server: the queue named in KOLVARO_TEST_PRINTER
    // writes PDF files into KOLVARO_TEST_PDF_DIR (cups-pdf; the test
    // ui_journal_cups starts a server of its own for this).
    void printsThroughACupsQueue() {
        const QString queue = qEnvironmentVariable("KOLVARO_TEST_PRINTER");
        const QString out = qEnvironmentVariable("KOLVARO_TEST_PDF_DIR");
        if (queue.isEmpty() || out.isEmpty()) {
            QSKIP("no print queue given (KOLVARO_TEST_PRINTER, KOLVARO_TEST_PDF_DIR)");
        }
        Start(Employee());
        FillMarch();
        QPrinter* printer = main->JournalPrinter();
        printer->setOutputFileName(QString());
        printer->setPrinterName(queue);
        QCOMPARE(printer->outputFormat(), QPrinter::NativeFormat);
        QVERIFY(printer->isValid());
        // The layout is measured in the printer's own pixels: the width the
        // page is laid out for is what the printer reports as its page.
        const int resolution = printer->resolution();
        const QRect page = printer->pageLayout().paintRectPixels(resolution);
        qInfo("printer %s: %d dpi, printable %d x %d pixels", qPrintable(queue), resolution,
              page.width(), page.height());
        QVERIFY(resolution >= 150);
        QCOMPARE(page.width(), printer->width());
        QCOMPARE(page.height(), printer->height());
        Print(true);
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));

        // The server converts and writes the file in its own time.
        QString pdf;
        QString info;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList files =
                    QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files);
                if (files.isEmpty()) {
                    return false;
                }
                pdf = QDir(out).filePath(files.first());
                info = Poppler(QStringLiteral("pdfinfo"), {pdf});
                return info.contains(QStringLiteral("Pages:"));
            }(),
            60000);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))),
                 qPrintable(info));
        const QString text = Poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        for (const QString& expected :
             {QStringLiteral("MONATSJOURNAL"), QStringLiteral("Zeitraum 01.03.2008 - 31.03.2008"),
              QStringLiteral("Anna Bäcker"), QStringLiteral("Gesamt-Summe:"),
              QStringLiteral("16:30"), QStringLiteral("Kolvaro Zeiterfassung - www.kolvaro.de")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        }
        for (int day = 1; day <= 31; ++day) {
            const QString date = QStringLiteral("%1.03.2008").arg(day, 2, 10, QLatin1Char('0'));
            QVERIFY2(text.contains(date), qPrintable(date + u'\n' + text));
        }
    }

    void printsTheMonthShown() {
        Start(Employee());
        QCOMPARE(main->edDatumBis->text(), QStringLiteral("31.03.2008"));
        FillMarch();
        Print(true);
        QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
        QVERIFY(QFile::exists(PdfPath()));

        const QString info = Poppler(QStringLiteral("pdfinfo"), {PdfPath()});
        QVERIFY2(info.contains(QStringLiteral("Title:           Kolvaro ") + kEntry),
                 qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))),
                 qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        const QString fonts = Poppler(QStringLiteral("pdffonts"), {PdfPath()});
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")) ||
                     fonts.contains(QStringLiteral("Arial")),
                 qPrintable(fonts));

        const QString text = Poppler(QStringLiteral("pdftotext"), {PdfPath(), QStringLiteral("-")});
        for (const QString& expected :
             {QStringLiteral("MONATSJOURNAL"), QStringLiteral("Zeitraum 01.03.2008 - 31.03.2008"),
              QStringLiteral("0007"), QStringLiteral("Anna Bäcker"),
              QStringLiteral("gedruckt 15.03.2008 09:41"), QStringLiteral("Bemerkungen"),
              QStringLiteral("Gesamt-Summe:"), QStringLiteral("16:30"), QStringLiteral("07:30"),
              QStringLiteral("16:45"), QStringLiteral("created by Kolvaro"),
              QStringLiteral("Kolvaro Zeiterfassung - www.kolvaro.de")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        }
        for (int day = 1; day <= 31; ++day) {
            const QString date = QStringLiteral("%1.03.2008").arg(day, 2, 10, QLatin1Char('0'));
            QVERIFY2(text.contains(date), qPrintable(date));
        }
        // The caption's trailing blank is not printed with the total.
        QVERIFY(!text.contains(QStringLiteral("16:30 \n")));
        QVERIFY(!text.contains(QStringLiteral("06:06")));
        // The window shows what was printed.
        QCOMPARE(TMain::CellText(main->Grid, 31, 3), QStringLiteral("16:45"));
        QCOMPARE(TMain::CellText(main->Grid, 15, 0), QString());
        QCOMPARE(main->lbStunden->text(), QStringLiteral("16:30 "));

        if (const QString keep = qEnvironmentVariable("KOLVARO_KEEP_JOURNAL"); !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(PdfPath(), keep);
        }

        // The page as paper: black on white, the grey footer bar near the
        // bottom, nothing in the red of the window's weekend lines.
        const QString png = Path(QStringLiteral("page"));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                           QStringLiteral("-singlefile"), PdfPath(), png});
        const QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        int red = 0;
        int silverBottom = 0;
        int silverTop = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor colour = page.pixelColor(x, y);
                if (colour.red() > 150 && colour.green() < 100 && colour.blue() < 100) {
                    ++red;
                }
                if (colour == QColor(192, 192, 192)) {
                    (y > page.height() * 9 / 10 ? silverBottom : silverTop) += 1;
                }
            }
        }
        QCOMPARE(red, 0);
        QVERIFY(silverTop < silverBottom / 50);  // a stray anti-aliased pixel at most
        QVERIFY(silverBottom > page.width() / 2);
    }

    void cancelledDialogPrintsNothing() {
        Start(Employee());
        Print(false);
        QVERIFY(!QFile::exists(PdfPath()));
        QVERIFY(dialogs->errors.isEmpty());
    }

    void withoutEmployeeReportsTheListIndex() {
        Start("[Global]\r\nAutoBuchung=0\r\n");
        QCOMPARE(main->lstMitarbeiter->count(), 0);
        QVERIFY(main->btnDrucken->isEnabled());
        Print(true);
        QCOMPARE(dialogs->errors,
                 QStringList(QStringLiteral("Listenindex außerhalb des zulässigen Bereichs")));
        QVERIFY(!QFile::exists(PdfPath()));
    }

    // A text is measured and drawn from one shaping, and a text the page
    // shows again is not shaped again: the widths are the font's own, for any
    // text, and a page with remarks cut to their column, blanks at a name's
    // end and umlauts looks as it did when every text was measured and drawn
    // on its own.
    void textsShapedOnceMeasureAndDrawAsTheFontsMetrics() {
        QImage device = BlankPage();
        std::mt19937 random(24);
        for (const kolvaro::JournalFont font :
             {kolvaro::JournalFont{14, true}, kolvaro::JournalFont{10, false},
              kolvaro::JournalFont{10, true}, kolvaro::kRemarksFont}) {
            DeviceJournalMeasurer shaped(&device);
            MetricsMeasurer metrics(&device);
            for (int i = 0; i < 300; ++i) {
                const std::string text = RandomText(random).toStdString();
                QCOMPARE(shaped.TextWidth(font, text), metrics.TextWidth(font, text));
            }
        }

        kolvaro::JournalInput input;
        input.dateFrom = QStringLiteral("01.03.2008").toStdString();
        input.dateTo = QStringLiteral("31.03.2008").toStdString();
        input.employee = QStringLiteral("0007        Jürgen\tWeiß-Müller  ").toStdString();
        input.printDate = "15.03.2008";
        input.printTime = "09:41";
        input.headings = {"Kommt", "Pause", "Pause", "Geht", "Tag", "Summe"};
        for (int day = 1; day <= 31; ++day) {
            kolvaro::JournalLine line;
            line.identity = {
                day % 7 == 0 ? "So" : "Mo",
                QStringLiteral("%1.03.2008").arg(day, 2, 10, QLatin1Char('0')).toStdString()};
            line.booking.cells = {"07:30", "12:00", "12:30",
                                  "16:00", "08:00", QString::number(day * 8).toStdString() + ":00"};
            if (day % 3 == 0) {
                line.remarks = QStringLiteral(
                                   "Ostermontag, Arbeitszeit 11:01, Ruhezeit 9:30 (§ 5), "
                                   "Pause fehlt")
                                   .left(day * 3)
                                   .toStdString();
            }
            input.lines.push_back(line);
        }
        input.totalCaption = "248:00 ";
        input.pageWidth = device.width() - 20;
        input.pageHeight = device.height() - 20;

        QImage once = BlankPage();
        {
            DeviceJournalMeasurer texts(&once);
            const std::vector<kolvaro::DrawOp> ops = kolvaro::JournalPage(input, texts);
            std::vector<kolvaro::DrawOp> onlyTexts;
            std::copy_if(ops.begin(), ops.end(), std::back_inserter(onlyTexts),
                         [](const kolvaro::DrawOp& op) {
                             return std::holds_alternative<kolvaro::TextOp>(op);
                         });
            QPainter painter(&once);
            RenderJournal(painter, texts, onlyTexts);
        }
        QImage byText = BlankPage();
        {
            MetricsMeasurer metrics(&byText);
            QPainter painter(&byText);
            DrawTextByText(painter, kolvaro::JournalPage(input, metrics));
        }
        QVERIFY(once == byText);
        QVERIFY(once != BlankPage());
    }
};

KOLVARO_UI_TEST_MAIN(JournalPrintTest)
#include "test_journal_print.moc"
