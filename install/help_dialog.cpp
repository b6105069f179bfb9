#include "help_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kolvaro::setup {

namespace {

QString Html(const std::vector<HelpSection>& sections) {
    QString html;
    for (const HelpSection& section : sections) {
        html +=
            QStringLiteral("<h3>") + section.title.toHtmlEscaped() + QStringLiteral("</h3><ul>");
        for (const QString& item : section.items) {
            html += QStringLiteral("<li>") + item.toHtmlEscaped() + QStringLiteral("</li>");
        }
        html += QStringLiteral("</ul>");
    }
    return html;
}

}  // namespace

HelpDialog::HelpDialog(const std::vector<HelpSection>& sections, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Hilfe"));
    setWindowTitle(QStringLiteral("Hilfe"));
    resize(480, 440);
    // Over the wizard, which stays on top of other windows.
    if (parent != nullptr && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
    }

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

}  // namespace kolvaro::setup
