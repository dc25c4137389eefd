// Modal message boxes go through one interface, so tests can answer them.
#pragma once

#include <QString>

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
