/*
 * Shows modal message boxes through a replaceable prompter: Prompt picks the installed one or else
 * the built-in QMessageBox one, and ShowErrorBox goes through it too.
 */
#include "editor/prompter.h"

#include "editor/titles.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class MessageBoxPrompter : public Prompter {
public:
    Answer Show(const QString& caption, const QString& text, Icon icon, bool okCancel) override
    {
        // Indexed by Prompter::Icon, so the order must follow that enum: Warning is 2 and picks
        // the third entry.
        static constexpr QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                      QMessageBox::Warning, QMessageBox::Critical};
        QMessageBox box(icons[icon], caption, text,
                        okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                        QApplication::activeWindow());
        if (okCancel)
            box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? Ok : Cancel;
    }
};

// Holds no widget: the box is built inside Show, so this object may exist before QApplication
// does.
MessageBoxPrompter realPrompter;
Prompter* current = nullptr;

}  // namespace

Prompter& Prompt() { return current ? *current : realPrompter; }

void SetPrompter(Prompter* prompter) { current = prompter; }

void ShowErrorBox(const QString& text)
{
    Prompt().Show(QString::fromUtf8(kApplicationTitle), text, Prompter::Error, false);
}
