/*
 * Shows modal message boxes through one replaceable object: the error helpers ask Prompt() on each
 * call, which gives the installed prompter or else the one that builds a QMessageBox, and that
 * one's Show() blocks until the user answers.
 */
#include "editor/widgets/prompter.h"

#include "editor/titles.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

class MessageBoxPrompter : public Prompter {
public:
    Answer Show(const QString& caption, const QString& text, Icon icon, bool okCancel) override
    {
        // Indexed by Icon, so the order must follow that enum: Error is 3 and picks Critical.
        static constexpr QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                      QMessageBox::Warning, QMessageBox::Critical};
        QMessageBox box(icons[icon], caption, text, okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                        QApplication::activeWindow());
        // The warnings tell the user to press “确定” or “取消”: the buttons must carry those words
        // (in English the words those warnings name).
        box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("Prompter", "确定"));
        if (okCancel) {
            box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("Prompter", "取消"));
            box.setEscapeButton(QMessageBox::Cancel);
        }
        // exec() returns the standard button that closed the box; whatever is not Ok counts as
        // Cancel.
        return box.exec() == QMessageBox::Ok ? Ok : Cancel;
    }
};

MessageBoxPrompter realPrompter;
Prompter* current = nullptr;

}  // namespace

Prompter& Prompt() { return current ? *current : realPrompter; }

// Only the pointer is kept: the prompter must outlive its use here, or be taken out with nullptr
// first.
void SetPrompter(Prompter* prompter) { current = prompter; }

void ErrorBox(const QString& text)
{
    Prompt().Show(QCoreApplication::translate("Prompter", "错误"), text, Prompter::Error, false);
}

void ShowErrorBox(const QString& text) { Prompt().Show(ApplicationTitle(), text, Prompter::Error, false); }
