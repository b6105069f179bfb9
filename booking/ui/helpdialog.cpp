#include "helpdialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "qt_text.h"

namespace {

QString Html(const std::vector<kolvaro::HelpSection>& sections) {
    QString html;
    for (const kolvaro::HelpSection& section : sections) {
        html += QStringLiteral("<h3>") + FromStd(section.title).toHtmlEscaped() +
                QStringLiteral("</h3><ul>");
        for (const std::string& item : section.items) {
            html +=
                QStringLiteral("<li>") + FromStd(item).toHtmlEscaped() + QStringLiteral("</li>");
        }
        html += QStringLiteral("</ul>");
    }
    return html;
}

}  // namespace

HelpDialog::HelpDialog(const std::vector<kolvaro::HelpSection>& sections, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Hilfe"));
    setWindowTitle(QStringLiteral("Hilfe"));
    resize(560, 520);

    txtHilfe = new QTextBrowser(this);
    txtHilfe->setObjectName(QStringLiteral("txtHilfe"));
    txtHilfe->setOpenLinks(false);
    txtHilfe->setHtml(Html(sections));

    btnSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));
    btnSchliessen->setDefault(true);
    connect(btnSchliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSchliessen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtHilfe);
    layout->addLayout(buttons);
}
