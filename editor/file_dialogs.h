// The import and export dialogs run through one hook, so tests can pick the file.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>

class QFileDialog;

// Runs a dialog the window has set up (mode, filter, default suffix) and returns the chosen
// file, or an empty text when the user cancelled.
using FileDialogRunner = std::function<QString(QFileDialog& dialog)>;

// nullptr restores the real dialog (exec()).
void SetFileDialogRunner(FileDialogRunner runner);
QString RunFileDialog(QFileDialog& dialog);

// A chosen file name as a path of the system's own encoding.
std::filesystem::path ToFilePath(const QString& fileName);
