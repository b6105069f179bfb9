#include "maskededit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "dialogs.h"

namespace {

constexpr QChar kBlankShown = u'_';

const QString kInvalidInput = QStringLiteral(
    "Ungültiger Eingabewert. Benutzen Sie die ESC-Taste, um die Änderungen rückgängig zu "
    "machen.");

}  // namespace

MaskedEdit::MaskedEdit(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
    // Qt's "9" is a required digit, "0" an optional one, "#" a digit or sign.
    switch (kind) {
        case Kind::Time:
            setInputMask(QStringLiteral("99:99;_"));
            break;
        case Kind::Number:
            setInputMask(QStringLiteral("0000;_"));
            break;
        case Kind::Duration:
            setInputMask(QStringLiteral("09:99;_"));
            break;
        case Kind::SignedDuration:
            setInputMask(QStringLiteral("#0009:99;_"));
            break;
        case Kind::Date:
            setInputMask(QStringLiteral("99.99.9999;_"));
            break;
        case Kind::Days:
            setInputMask(QStringLiteral("009,0;_"));
            break;
    }
}

QString MaskedEdit::text() const {
    QString shown = displayText();
    shown.replace(kBlankShown, u' ');
    return shown;
}

void MaskedEdit::setText(const QString& text) {
    const QString before = this->text();
    {
        // Qt's own setText skips blanks and moves the digits after them to the
        // left, so the digits are put in one by one at their own positions.
        const QSignalBlocker blocker(this);
        QLineEdit::setText(QString());
        // The mask's own characters (":", ".", ",") stand where they stand.
        const QString empty = displayText();
        const int length = static_cast<int>(std::min(text.size(), empty.size()));
        for (int i = 0; i < length; ++i) {
            const QChar c = text.at(i);
            if (c == u' ' || c == kBlankShown || empty.at(i) != kBlankShown) {
                continue;
            }
            setCursorPosition(i);
            insert(QString(c));
        }
        setCursorPosition(0);
        setModified(false);
    }
    if (hasFocus()) {
        textAtFocus_ = this->text();
    }
    const QString after = this->text();
    if (after != before) {
        emit textChanged(after);
    }
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
    // Coming back from another window or from a refused exit keeps the text to
    // return to with Escape.
    const bool back = returning_ || event->reason() == Qt::ActiveWindowFocusReason ||
                      event->reason() == Qt::PopupFocusReason;
    if (!back) {
        textAtFocus_ = text();
        setModified(false);
    }
    QLineEdit::focusInEvent(event);
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu is not leaving the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    if (HoldsRefusedInput()) {
        // Take the focus back once the focus change has finished.
        QMetaObject::invokeMethod(this, &MaskedEdit::Refuse, Qt::QueuedConnection);
        return;
    }
    emit exited();
}

void MaskedEdit::Refuse() {
    CurrentDialogs().Beep();
    returning_ = true;
    setFocus(Qt::OtherFocusReason);
    returning_ = false;
    CurrentDialogs().ShowError(window(), kInvalidInput);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isModified()) {
        setText(textAtFocus_);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
