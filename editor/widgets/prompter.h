// Modal message boxes go through one interface, so tests can answer them.
#pragma once

#include <QString>

#include <exception>

struct Prompter {
    enum Icon { None, Information, Warning, Error };
    enum Answer { Ok, Cancel };
    virtual ~Prompter() = default;
    // okCancel false: a single OK button. Closing the box answers Cancel.
    virtual Answer Show(const QString& caption, const QString& text, Icon icon, bool okCancel) = 0;
};

// The prompter in use: the QMessageBox one unless a test installed another.
Prompter& Prompt();
// nullptr restores the QMessageBox prompter. The caller keeps ownership.
void SetPrompter(Prompter* prompter);

// The box of a refused or failed operation: caption "错误", error icon, OK.
void ErrorBox(const QString& text);

// The error box for a failure that left a handler: the failure's text, caption the application
// title, error icon, OK. The program goes on.
void ShowErrorBox(const QString& text);

// Runs a handler so that no exception reaches the toolkit.
template <class F>
void Guarded(F&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QString());
    }
}
