// What the window offers at the bench beyond its specified controls, built once after them and
// wired to them here, so that the window's own files stay as they are:
//   - the dock "设备状态": every device fact at once (device_status_panel.h) and the signal monitor
//     with its plot (signal_monitor.h), opened from the menu 视图;
//   - "对比设备" in the command group (compare_box.h);
//   - beside the manual send: timed send (timed_send.h) and a file (file_send.h); the dock
//     "快捷指令" (quick_commands.h); the find bar under the log, Ctrl+F (find_bar.h); and in the
//     log's context menu "另存为配置文件…" for the configuration document received last.
// Nothing here changes a specified control, text or default: the docks start hidden and every
// addition waits to be used.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class DeviceCompare;
class DeviceStatusPanel;
class FileSend;
class FindBar;
class QAction;
class QDockWidget;
class QFileDialog;
class QMenu;
class QPushButton;
class QuickCommandPanel;
class SignalMonitor;
class TMainForm;
class TimedSend;

class BenchAdditions : public QObject {
    Q_OBJECT
public:
    explicit BenchAdditions(TMainForm& form);

    QMenu* MenuView = nullptr;  // "视图": the docks' entries
    QDockWidget* DockDeviceStatus = nullptr;
    QAction* ActionDeviceStatus = nullptr;  // "设备状态" in the view menu: shows or hides the dock
    DeviceStatusPanel* status = nullptr;
    SignalMonitor* monitor = nullptr;
    QDockWidget* DockQuickCommands = nullptr;
    QAction* ActionQuickCommands = nullptr;  // "快捷指令"
    QuickCommandPanel* quick = nullptr;
    QPushButton* ButtonCompareDevice = nullptr;  // "对比设备"
    DeviceCompare* compare = nullptr;
    TimedSend* timed = nullptr;
    FileSend* file = nullptr;
    FindBar* find = nullptr;
    QAction* ActionFind = nullptr;          // Ctrl+F
    QAction* ActionSaveDocument = nullptr;  // "另存为配置文件…"

    // Why the line is not free for a query of the tool's own now; empty when it is.
    QString LineBusyReason() const;
    // The configuration document received last, as received; empty when none was.
    const QByteArray& LastDocument() const { return lastDocument_; }

    // The log's context menu: "另存为配置文件…" goes before "保存日志…".
    void AddToLogMenu(QMenu* menu) const;
    void ActionSaveDocumentClick();

private:
    void BuildStatusDock();
    void BuildQuickDock();
    void BuildSendRow();
    void BuildFindBar();
    void DocumentReceived(const QByteArray& document);

    TMainForm& form_;
    QByteArray lastDocument_;
    QFileDialog* saveDocumentDialog_ = nullptr;
};
