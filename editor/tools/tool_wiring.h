// The technician's tools the window offers beyond its specified controls, built once after them
// and wired to them here, so that the window's own files stay as they are:
//   - the dock "设备状态": every device fact at once (device_status_panel.h) and the signal monitor
//     with its plot (signal_monitor.h), opened from the menu 视图;
//   - "对比设备" in the command group (compare_box.h);
//   - beside the manual send: timed send (timed_send.h) and a file (file_send.h); the dock
//     "快捷指令" (quick_commands.h); the find bar under the log, Ctrl+F (find_bar.h); and in the
//     log's context menu "另存为配置文件…" for the configuration document received last.
// Nothing here changes a specified control, text or default: the docks start hidden and every
// tool waits to be used. The tools know the window through its host (session/window_host.h) and
// the few controls they sit beside (ToolAnchors).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class DeviceCompare;
class DeviceSession;
class DeviceStatusPanel;
class FileSend;
class FindBar;
class QAction;
class QCheckBox;
class QDockWidget;
class QFileDialog;
class QGroupBox;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QuickCommandPanel;
class SignalMonitor;
class TimedSend;
class WindowHost;

// The window's controls the tools are placed beside or hook into.
struct ToolAnchors {
    QMainWindow* window = nullptr;  // the docks and the view menu
    QGroupBox* commands = nullptr;  // the command group: "对比设备"
    QCheckBox* verify = nullptr;    // ... on the row of the verify box
    QGroupBox* traffic = nullptr;   // the traffic group: the send row, the find bar
    QPlainTextEdit* log = nullptr;  // the traffic log: the find bar under it
    QWidget* pages = nullptr;       // the configuration pages: they narrow for a docked dock
    QAction* saveLog = nullptr;     // the log menu's entry the document's goes before
};

class TechnicianTools : public QObject {
    Q_OBJECT
public:
    TechnicianTools(WindowHost& host, DeviceSession& session, const ToolAnchors& anchors);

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

    // Why the line is not free for a query of the tool's own now; empty when it is. ownDialog, a
    // dialog of the asking tool itself, does not hold the line while it is open.
    QString LineBusyReason(const QWidget* ownDialog = nullptr) const;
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

    WindowHost& host_;
    DeviceSession& session_;
    ToolAnchors anchors_;
    QByteArray lastDocument_;
    QFileDialog* saveDocumentDialog_ = nullptr;
};
