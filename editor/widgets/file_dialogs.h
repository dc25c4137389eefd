// The import and export dialogs run through one hook, so tests can pick the file.
#pragma once

#include <QFileDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <string_view>

// Runs a dialog the window has set up (mode, filter, default suffix) and returns the chosen
// file, or an empty text when the user cancelled.
using FileDialogRunner = std::function<QString(QFileDialog& dialog)>;

// A dialog of the window's: named (tests find it), with its title and filter; a save dialog takes
// any name and adds defaultSuffix to one typed without (the dialog itself asks before
// overwriting), an open dialog takes an existing file.
QFileDialog* MakeFileDialog(QWidget* parent, const char* name, const QString& title, const QString& filter,
                            QFileDialog::AcceptMode mode, const QString& defaultSuffix = {});

// nullptr restores the real dialog (exec()).
void SetFileDialogRunner(FileDialogRunner runner);
QString RunFileDialog(QFileDialog& dialog);

// A chosen file name as a path of the system's own encoding.
std::filesystem::path ToFilePath(const QString& fileName);

// Saves bytes as the whole file chosen, as an export does (document/file_io.h). A file its owner
// made read-only is replaced only when the user says so ("文件只读，仍要替换？"); a failure shows
// its box, naming what was saved (what: "配置", "日志"). True when the file was written.
bool SaveChosenFile(const QString& fileName, std::string_view bytes, std::string_view what);
