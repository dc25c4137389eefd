/*
 * Sets up file dialogs, runs them through a replaceable hook and writes the chosen file. A caller
 * makes a dialog once, runs it for a name, and passes a name that is not empty to SaveChosenFile.
 * The hook is shared by the whole program, so a runner set once answers for each dialog run until
 * it is replaced.
 */
#include "editor/widgets/file_dialogs.h"

#include "document/file_io.h"
#include "editor/widgets/prompter.h"
#include "link/busy_countdown.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>

namespace {

// Returns a reference so that SetFileDialogRunner can assign through it; the runner starts empty,
// which means the real dialog.
FileDialogRunner& Runner()
{
    static FileDialogRunner runner;
    return runner;
}

}  // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, const QString& title, const QString& filter,
                            QFileDialog::AcceptMode mode, const QString& defaultSuffix)
{
    // The parent owns the dialog, so a caller may keep the pointer and run it again.
    auto* dialog = new QFileDialog(parent, title, QString(), filter);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(defaultSuffix);
    return dialog;
}

void SetFileDialogRunner(FileDialogRunner runner) { Runner() = std::move(runner); }

QString RunFileDialog(QFileDialog& dialog)
{
    if (Runner())
        return Runner()(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::filesystem::path ToFilePath(const QString& fileName)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(fileName.toStdWString());
#else
    // Elsewhere a path is plain bytes, so the name is encoded the way Qt encodes file names.
    const QByteArray native = QFile::encodeName(fileName);
    return std::filesystem::path(std::string(native.constData(), static_cast<std::size_t>(native.size())));
#endif
}

bool SaveChosenFile(const QString& fileName, std::string_view bytes, std::string_view what)
{
    ExportOptions options{what};
    ExportResult saved = ExportConfigFile(ToFilePath(fileName), bytes, options);
    // The first try leaves a read-only file alone and reports it; a refusal here returns false
    // without an error box.
    if (saved.readOnly) {
        const QString question = QCoreApplication::translate("Messages", "文件只读，仍要替换？");
        if (Prompt().Show(QCoreApplication::translate("Messages", kWarningCaption.data()), question, Prompter::Warning,
                          true) != Prompter::Ok)
            return false;
        options.replaceReadOnly = true;
        saved = ExportConfigFile(ToFilePath(fileName), bytes, options);
    }
    // Checks whichever try came last.
    if (!saved.ok()) {
        ErrorBox(QString::fromStdString(saved.error));
        return false;
    }
    return true;
}
