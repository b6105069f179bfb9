#pragma once

// How every window test and screen driver of both programs starts a window:
// the files it expects written into a folder, that folder made the current
// one (both programs work in the folder they are started in), the window
// made, shown, made active and waited for until the window system shows it.
// Modal dialogs of Qt's own are answered from the event loop they run.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

namespace window_test {

// The whole file; empty when it cannot be read.
inline QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file put into the folder before the window starts.
struct File {
    QString name;
    QByteArray bytes;
};

// Shows the window, makes it the active one and waits until the window
// system shows it; false when it never does.
inline bool Show(QWidget& window) {
    window.show();
    // Asks the window system for the focus (an X server without a window
    // manager gives it only so) and tells Qt at once (the offscreen
    // platform has no one else to).
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
}

// The window started in `folder` with `files` written there first; `prepare`
// gets it before it is shown. Null when a file cannot be written, the folder
// cannot be entered or the window never shows.
template <class Window>
std::unique_ptr<Window> Start(const QString& folder, std::initializer_list<File> files = {},
                              const std::function<void(Window&)>& prepare = {}) {
    for (const File& file : files) {
        if (!Write(folder + u'/' + file.name, file.bytes)) {
            qWarning("cannot write %s into %s", qPrintable(file.name), qPrintable(folder));
            return nullptr;
        }
    }
    if (!QDir::setCurrent(folder)) {
        qWarning("cannot enter %s", qPrintable(folder));
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    if (prepare) {
        prepare(*window);
    }
    if (!Show(*window)) {
        qWarning("the window was never shown");
        return nullptr;
    }
    return window;
}

// Runs `open`, which shows a modal dialog; once the dialog's own event loop
// runs, `answer` gets the dialog (of the type asked for) and must close it.
// False when no such dialog came. The timer is gone when this returns, so an
// answer never reaches a later dialog.
template <class Dialog = QWidget>
bool AnswerModal(const std::function<void()>& open, const std::function<void(Dialog&)>& answer) {
    bool seen = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            seen = true;
            answer(*dialog);
        }
    });
    timer.start(0);
    open();
    return seen;
}

}  // namespace window_test
