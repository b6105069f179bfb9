#include "year_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "bookings/account_files.h"
#include "bookings/month_file.h"
#include "bookings/month_journal.h"
#include "data/failure.h"
#include "data/time_text.h"
#include "dialogs.h"
#include "journal_printer.h"
#include "pdf_file.h"
#include "qt_text.h"

YearDialog::YearDialog(std::string programDirectory, std::string entry,
                       const kolvaro::AccountSettings& account, std::string federalState, int year,
                       QWidget* parent)
    : QDialog(parent),
      programDirectory_(std::move(programDirectory)),
      entry_(std::move(entry)),
      account_(account),
      federalState_(std::move(federalState)) {
    setObjectName(QStringLiteral("YearDialog"));
    setWindowTitle(QStringLiteral("Jahresübersicht ") + FromStd(kolvaro::ShortEntry(entry_)));
    spnJahr = new QSpinBox(this);
    spnJahr->setObjectName(QStringLiteral("spnJahr"));
    spnJahr->setRange(1900, 9998);
    spnJahr->setValue(year);
    tblJahr = new QTableWidget(13, static_cast<int>(kolvaro::kYearHeadings.size()), this);
    tblJahr->setObjectName(QStringLiteral("tblJahr"));
    QStringList headings;
    for (const char* heading : kolvaro::kYearHeadings) {
        headings << QString::fromUtf8(heading);
    }
    tblJahr->setHorizontalHeaderLabels(headings);
    tblJahr->verticalHeader()->hide();
    tblJahr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblJahr->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lblUrlaub = new QLabel(this);
    lblUrlaub->setObjectName(QStringLiteral("lblUrlaub"));
    lblUrlaub->setWordWrap(true);
    btnDrucken = new QPushButton(QStringLiteral("&Drucken"), this);
    btnDrucken->setObjectName(QStringLiteral("btnDrucken"));
    btnPDF = new QPushButton(QStringLiteral("als &PDF speichern ..."), this);
    btnPDF->setObjectName(QStringLiteral("btnPDF"));
    btnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));

    auto* top = new QHBoxLayout;
    auto* yearLabel = new QLabel(QStringLiteral("&Jahr:"), this);
    yearLabel->setBuddy(spnJahr);
    top->addWidget(yearLabel);
    top->addWidget(spnJahr);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDrucken);
    buttons->addWidget(btnPDF);
    buttons->addStretch();
    buttons->addWidget(btnSchliessen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tblJahr);
    layout->addWidget(lblUrlaub);
    layout->addLayout(buttons);
    resize(640, 520);

    connect(spnJahr, &QSpinBox::valueChanged, this, &YearDialog::ShowYear);
    connect(btnDrucken, &QPushButton::clicked, this, &YearDialog::btnDruckenClick);
    connect(btnPDF, &QPushButton::clicked, this, &YearDialog::btnPDFClick);
    connect(btnSchliessen, &QPushButton::clicked, this, &YearDialog::accept);
    ShowYear();
}

void YearDialog::ShowYear() {
    view_ = kolvaro::YearFromFiles(account_, programDirectory_, kolvaro::NumberOfEntry(entry_),
                                   spnJahr->value(), federalState_);
    const std::vector<std::array<std::string, 7>> rows = kolvaro::YearTable(view_);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(FromStd(rows[r][c]));
            if (c > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (r + 1 == rows.size()) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            tblJahr->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    QString text = FromStd(kolvaro::YearVacationLine(view_, spnJahr->value()));
    if (!view_.unreadable.empty()) {
        text += QStringLiteral("\nNicht gelesen, in den Zahlen fehlt:");
        for (const std::string& path : view_.unreadable) {
            text += u' ' + FromStd(path);
        }
    }
    lblUrlaub->setText(text);
}

kolvaro::YearPageInput YearDialog::PageInput() const {
    kolvaro::YearPageInput input;
    input.employee = entry_;
    input.year = spnJahr->value();
    input.view = view_;
    input.printDate = kolvaro::DateToStr(kolvaro::Date());
    input.printTime = kolvaro::TimeToStr(kolvaro::Time()).substr(0, 5);
    return input;
}

void PrintYearPage(QPrinter& printer, const kolvaro::YearPageInput& page) {
    QPainter painter;
    BeginJournalDocument(painter, printer);
    kolvaro::YearPageInput input = page;
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    input.pageWidth = area.width();
    input.pageHeight = area.height();
    DeviceJournalMeasurer measurer(&printer);
    RenderJournal(painter, measurer, kolvaro::YearPage(input, measurer));
    EndJournalDocument(painter, printer);
}

void YearDialog::btnDruckenClick() {
    QPrinter printer(QPrinter::HighResolution);
    SetUpJournalPrinter(printer);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("YearPrintDialog"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    PrintYearPage(printer, PageInput());
}

void YearDialog::btnPDFClick() {
    const QString proposed = FromStd(programDirectory_) +
                             (programDirectory_.ends_with('/') ? QString() : QStringLiteral("/")) +
                             FromStd(kolvaro::NumberOfEntry(entry_)) + QStringLiteral("_") +
                             QString::number(spnJahr->value()) + QStringLiteral(".pdf");
    const std::optional<QString> chosen =
        CurrentDialogs().GetSaveFileName(this, QStringLiteral("Jahresübersicht als PDF speichern"),
                                         proposed, QStringLiteral("PDF-Dateien (*.pdf)"));
    if (!chosen) {
        return;
    }
    PdfFile file(*chosen);
    QPrinter printer(QPrinter::HighResolution);
    SetUpJournalPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file.TemporaryPath());
    printer.setDocName(windowTitle());
    try {
        PrintYearPage(printer, PageInput());
    } catch (const kolvaro::Failure&) {
        // The temporary name means nothing to the user.
        kolvaro::Fail(kolvaro::kCannotCreateMessage, chosen->toStdString());
    }
    file.Commit();
}

void ShowYearView(QWidget* parent, const kolvaro::SettingsSnapshot& settings,
                  const std::string& programDirectory, std::string_view entry, int year) {
    const std::string number = kolvaro::NumberOfEntry(entry);
    const kolvaro::AccountRead read = kolvaro::ReadEmployeeAccount(settings, number);
    if (!read.problem.empty()) {
        throw kolvaro::Failure(read.problem);
    }
    if (!read.account) {
        CurrentDialogs().ShowMessage(parent,
                                     FromStd(kolvaro::ShortEntry(entry)) +
                                         QStringLiteral(" hat kein Arbeitszeitkonto. Es wird unter "
                                                        "\"Arbeitszeitkonto ...\" eingerichtet."));
        return;
    }
    YearDialog dialog(programDirectory, std::string(entry), *read.account,
                      settings.ReadFederalState().value_or(std::string()), year, parent);
    dialog.exec();
}
