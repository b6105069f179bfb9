#include "application_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "help_dialog.h"
#include "help_text.h"

namespace kolvaro::setup {

namespace {

bool Plain(const QKeyEvent& key) {
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

ApplicationKeys::ApplicationKeys(QObject* parent) : QObject(parent) {}

void ApplicationKeys::ShowHelp() {
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr) {
        front = QApplication::activeWindow();
    }
    if (help_ != nullptr && (front == help_ || help_->parentWidget() == front)) {
        help_->raise();
        help_->activateWindow();
        return;
    }
    if (help_ != nullptr) {
        // Opened over a window that a dialog now blocks: it follows the user
        // to the dialog in front.
        help_->close();
    }
    help_ = new HelpDialog(SetupHelpText(CurrentHelpPlaces()), front);
    help_->setAttribute(Qt::WA_DeleteOnClose);
    help_->show();
    help_->activateWindow();
}

bool ApplicationKeys::eventFilter(QObject* watched, QEvent* event) {
    // A key reaches the window system's window first and then the widget
    // with the focus; it is taken at the widget, once.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.key() == Qt::Key_F1 && Plain(key)) {
        if (!key.isAutoRepeat()) {
            ShowHelp();
        }
        return true;
    }
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && Plain(key)) {
        // A button that Qt presses with Enter already (a dialog's default
        // button, or one that becomes it with the focus) is left to Qt.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button != nullptr && button->isEnabled() && !button->autoDefault() &&
            !button->isDefault()) {
            // Held down, Enter presses once, as the space bar does.
            if (!key.isAutoRepeat()) {
                button->click();
            }
            return true;
        }
    }
    return false;
}

void InstallApplicationKeys(QApplication& application) {
    application.installEventFilter(new ApplicationKeys(&application));
}

}  // namespace kolvaro::setup
