// "快捷指令": the list of named sends the user keeps, each sent as a manual send (its guard, its
// countdown, counted and logged) with a double-click, or a single click when "单击发送" is checked.
// The list is kept in the tool's settings and can be exported to a file and imported from one.
#pragma once

#include "link/quick_command_list.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFileDialog;
class QListWidget;
class QPushButton;
class QSettings;
class DeviceSession;
class WindowHost;

class QuickCommandPanel : public QWidget {
    Q_OBJECT
public:
    QuickCommandPanel(WindowHost& host, DeviceSession& session, QWidget* parent);

    QListWidget* ListQuickCommands = nullptr;
    QCheckBox* CheckBoxQuickSingleClick = nullptr;  // "单击发送", off at start
    QPushButton* ButtonQuickSend = nullptr;
    QPushButton* ButtonQuickAdd = nullptr;
    QPushButton* ButtonQuickEdit = nullptr;
    QPushButton* ButtonQuickDelete = nullptr;
    QPushButton* ButtonQuickUp = nullptr;
    QPushButton* ButtonQuickDown = nullptr;
    QPushButton* ButtonQuickImport = nullptr;
    QPushButton* ButtonQuickExport = nullptr;

    const QList<QuickCommand>& Commands() const { return commands_; }
    // Shows the list and keeps it in the settings.
    void SetCommands(QList<QuickCommand> commands);
    // Sends the command of that row as a manual send; false when nothing went.
    bool SendRow(int row);

    // Runs before a quick command is sent (the timed send stops).
    std::function<void()> beforeSend;

    void ButtonQuickAddClick();
    void ButtonQuickEditClick();
    void ButtonQuickDeleteClick();
    void MoveCurrent(int by);
    void ButtonQuickImportClick();
    void ButtonQuickExportClick();
    // Adds the commands of a file to the list (those already there are skipped); false after the
    // error box of a file that cannot be read.
    bool ImportFile(const QString& fileName);
    bool ExportFile(const QString& fileName) const;

private:
    void ShowList(int current);
    void Store() const;
    std::optional<QuickCommand> EditCommand(const QuickCommand& start, const QString& title);

    WindowHost& host_;
    DeviceSession& session_;
    QList<QuickCommand> commands_;
    QFileDialog* importDialog_ = nullptr;
    QFileDialog* exportDialog_ = nullptr;
};
