// Plays what a user does in the window's real menus and dialogs: each step waits for its menu or
// dialog to come up, whatever event loop runs it, then acts.
#pragma once

#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
// Without winsock.h and its SOCKET, a name of the model's own.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace user_steps {

// Plays the user's next steps as the window's dialogs and menus come up, whatever event loop
// runs them: each step waits for its condition, then acts.
class Steps : public QObject {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Steps(std::vector<Step> steps) : steps_(std::move(steps))
    {
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (next_ < steps_.size() && steps_[next_].ready()) {
                // Run from an event of its own: an act may open a menu or a dialog whose event loop
                // must see this timer again for the next step.
                QMetaObject::invokeMethod(
                    this,
                    [this, act = steps_[next_++].act] {
                        act();
                        ++finished_;
                    },
                    Qt::QueuedConnection);
            } else if (next_ < steps_.size() && clock_.elapsed() > 8000) {
                // A step that never came: what is open goes, so that the test fails instead of hanging.
                ADD_FAILURE() << "step " << next_ + 1 << " never became ready";
                finished_ += steps_.size() - next_;
                next_ = steps_.size();
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
            }
        });
        timer_.start(10);
    }
    // Every step has acted, and its act has returned.
    bool Done() const { return finished_ == steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    QTimer timer_;
    QElapsedTimer clock_;
};

inline QFileDialog* OpenFileDialog()
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

#ifdef _WIN32
// The system's own file dialog, which the real window shows on Windows: a dialog window of this
// thread.
inline HWND NativeFileDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Its first edit that can be typed into: the file name.
inline HWND FirstEdit(HWND parent)
{
    for (HWND child = FindWindowExW(parent, nullptr, nullptr, nullptr); child;
         child = FindWindowExW(parent, child, nullptr, nullptr)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (wcscmp(name, L"Edit") == 0 && IsWindowVisible(child) && IsWindowEnabled(child))
            return child;
        if (HWND inner = FirstEdit(child))
            return inner;
    }
    return nullptr;
}
#endif

// The user types a name into the open file dialog and presses Enter: Qt's dialog, or on Windows
// the system's.
inline Steps::Step AcceptDialogWith(const QString& path)
{
    return {[] {
#ifdef _WIN32
                if (NativeFileDialog())
                    return true;
#endif
                return OpenFileDialog() != nullptr;
            },
            [path] {
#ifdef _WIN32
                if (HWND dialog = NativeFileDialog()) {
                    HWND name = GetDlgItem(dialog, 1148);  // the file name, by its usual id
                    wchar_t kind[64] = {};
                    if (name)
                        GetClassNameW(name, kind, 64);
                    if (!name || wcscmp(kind, L"Edit") != 0)
                        name = FirstEdit(name ? name : dialog);
                    ASSERT_NE(name, nullptr) << "no file name in the system's dialog";
                    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
                    SetWindowTextW(name, native.c_str());
                    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    return;
                }
#endif
                auto* name = OpenFileDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(path);
                QTest::keyClick(name, Qt::Key_Return);
            }};
}

// A right click into an edit (the log), as the system delivers it, on the window the user works in.
inline void RightClick(QAbstractScrollArea* edit)
{
    edit->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
    const QPoint at(20, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit->viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit->viewport(), &click);
}

// A menu is up: the user clicks the entry of that action (the menu is kept in *shown).
inline Steps::Step ChooseFromMenu(QAction* action, QPointer<QMenu>* shown)
{
    return {[] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            [action, shown] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr) << "the menu closed before its entry was clicked";
                ASSERT_TRUE(menu->actions().contains(action));
                *shown = menu;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }};
}

// A message box is up: the user presses Enter (its default button).
inline Steps::Step AcceptMessageBox()
{
    return {[] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
            [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); }};
}

}  // namespace user_steps
