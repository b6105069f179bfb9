#include "journal_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTextLayout>
#include <memory>
#include <unordered_map>
#include <utility>

#include "bookings/month_file.h"
#include "data/failure.h"
#include "qt_text.h"

namespace {

QColor Colour(const kolvaro::Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QPen Pen(const kolvaro::Rgb& rgb, int width) {
    QPen pen(Colour(rgb));
    pen.setWidth(width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

const char* const kPrinterNotReady = "Der Drucker ist nicht bereit.";

}  // namespace

QFont JournalFont(const kolvaro::JournalFont& font) {
    QFont qfont(QStringLiteral("Arial"));
    qfont.setPointSize(font.pointSize);
    qfont.setBold(font.bold);
    // Widths must match what is drawn: no hinting towards the screen's grid.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

struct DeviceJournalMeasurer::PageFont {
    PageFont(const kolvaro::JournalFont& key, QPaintDevice* device)
        : key(key), font(JournalFont(key), device), metrics(font) {}

    kolvaro::JournalFont key;
    QFont font;  // for the device
    QFontMetrics metrics;
    // Each text with its layout and its width.
    std::unordered_map<QString, std::pair<std::unique_ptr<QTextLayout>, int>> texts;
};

DeviceJournalMeasurer::DeviceJournalMeasurer(QPaintDevice* device) : device_(device) {}

DeviceJournalMeasurer::~DeviceJournalMeasurer() = default;

DeviceJournalMeasurer::PageFont& DeviceJournalMeasurer::Font(const kolvaro::JournalFont& font) {
    for (PageFont& known : fonts_) {
        if (known.key == font) {
            return known;
        }
    }
    return fonts_.emplace_back(font, device_);
}

DeviceJournalMeasurer::Shaped DeviceJournalMeasurer::Shape(const kolvaro::JournalFont& font,
                                                           std::string_view text) {
    PageFont& page = Font(font);
    auto [at, added] = page.texts.try_emplace(FromStd(text));
    if (added) {
        auto layout = std::make_unique<QTextLayout>(at->first, page.font);
        // Without the cache the layout drops its glyphs at its end and
        // shapes the text anew to draw it.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        const QTextLine line = layout->createLine();
        layout->endLayout();
        // Rounded as the font's metrics round a text's advance.
        const int width = qRound(line.horizontalAdvance());
        at->second = {std::move(layout), width};
    }
    return {*at->second.first, at->second.second, page.metrics};
}

int DeviceJournalMeasurer::TextWidth(const kolvaro::JournalFont& font, std::string_view text) {
    return Shape(font, text).width;
}

int DeviceJournalMeasurer::LineHeight() {
    return Font(kolvaro::JournalFont{11, false}).metrics.height();
}

void RenderJournal(QPainter& painter, DeviceJournalMeasurer& texts,
                   const std::vector<kolvaro::DrawOp>& ops) {
    for (const kolvaro::DrawOp& op : ops) {
        if (const auto* text = std::get_if<kolvaro::TextOp>(&op)) {
            const DeviceJournalMeasurer::Shaped shaped = texts.Shape(text->font, text->text);
            const QFontMetrics& metrics = shaped.metrics;
            // The text's cell is filled first, so that it reads on any ground.
            painter.fillRect(QRect(text->x, text->y, shaped.width, metrics.height()),
                             Colour(text->background));
            painter.setPen(Qt::black);
            // The text's top left corner is given; its baseline lies the
            // font's ascent, rounded as the font's metrics round it, below.
            const QTextLine line = shaped.layout.lineAt(0);
            shaped.layout.draw(&painter,
                               QPointF(text->x, text->y + metrics.ascent() - line.ascent()));
        } else if (const auto* rect = std::get_if<kolvaro::RectOp>(&op)) {
            painter.setPen(Pen(rect->pen, rect->penWidth));
            painter.setBrush(Colour(rect->fill));
            painter.drawRect(
                QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
        } else if (const auto* line = std::get_if<kolvaro::LineOp>(&op)) {
            painter.setPen(Pen(line->pen, line->penWidth));
            painter.drawLine(line->x1, line->y1, line->x2, line->y2);
        }
    }
}

void SetUpJournalPrinter(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

void BeginJournalDocument(QPainter& painter, QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!painter.begin(&printer)) {
        const QString file = printer.outputFileName();
        if (!file.isEmpty()) {
            kolvaro::Fail(kolvaro::kCannotCreateMessage, file.toStdString());
        }
        throw kolvaro::Failure(kPrinterNotReady);
    }
}

void EndJournalDocument(QPainter& painter, QPrinter& printer) {
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        const QString file = printer.outputFileName();
        if (!file.isEmpty()) {
            kolvaro::Fail(kolvaro::kCannotCreateMessage, file.toStdString());
        }
        throw kolvaro::Failure(kPrinterNotReady);
    }
}

void DrawJournalPage(QPainter& painter, QPrinter& printer, kolvaro::JournalInput input) {
    // Device pixels of the printable area; the painter's origin is its corner.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    input.pageWidth = page.width();
    input.pageHeight = page.height();
    DeviceJournalMeasurer texts(&printer);
    const std::vector<kolvaro::DrawOp> ops = kolvaro::JournalPage(input, texts);
    RenderJournal(painter, texts, ops);
}
