#include "editor/tools/tool_wiring.h"

#include "document/document.h"
#include "document/file_io.h"
#include "document/text_rules.h"
#include "editor/tools/compare_box.h"
#include "editor/session/device_session.h"
#include "editor/tools/device_status_panel.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/tools/file_send.h"
#include "editor/tools/find_bar.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/prompter.h"
#include "editor/tools/quick_commands.h"
#include "editor/tools/signal_monitor.h"
#include "editor/tools/timed_send.h"
#include "link/link_state.h"
#include "link/serial_component.h"
#include "link/text_codec.h"
#include "model/model.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace {

// Puts widget right after anchor in whichever layout under layout holds anchor; false when none.
bool InsertAfter(QLayout* layout, QWidget* anchor, QWidget* widget)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == anchor) {
            if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
                box->insertWidget(i + 1, widget);
                return true;
            }
            return false;
        }
        if (InsertAfter(item->layout(), anchor, widget))
            return true;
    }
    return false;
}

// While a dock is docked the configuration pages give it their width down to this (each page
// scrolls), so that the port bar, the command group and the terminal keep theirs.
constexpr int kPagesYieldWidth = 120;
constexpr int kDockSeparator = 8;  // the splitter between a dock and the client area, with a margin

// A dock opens beside the window, which grows by the dock's width, when the screen has room for
// both; else inside the window, beside the terminal, where it covers nothing: the pages narrow.
void ShowBeside(QMainWindow& window, QDockWidget* dock)
{
    const int width = dock->widget()->sizeHint().width() + 8;
    if (dock->isHidden() && !dock->isFloating() && window.screen() && !window.isMaximized() && !window.isFullScreen()) {
        const QList<QDockWidget*> docks = window.findChildren<QDockWidget*>();
        const bool besideAlready = std::any_of(docks.begin(), docks.end(), [&](const QDockWidget* other) {
            return other != dock && !other->isHidden() && !other->isFloating();
        });
        const QRect screen = window.screen()->availableGeometry();
        if (!besideAlready && window.frameGeometry().width() + width <= screen.width())
            window.resize(window.width() + width, window.height());
        // Else it joins the open one as a tab, or takes the pages' width.
    }
    dock->show();
    dock->raise();
    if (dock->isFloating())
        return;
    // No wider than the client area leaves room for: it never scrolls for a dock.
    int room = width;
    if (const auto* client = qobject_cast<const QScrollArea*>(window.centralWidget()); client && client->widget())
        room = window.width() - client->widget()->minimumSizeHint().width() - kDockSeparator;
    window.resizeDocks({dock}, {std::clamp(room, 0, width)}, Qt::Horizontal);
}

// The pages' smallest width: their own while no dock is docked, less while one is (or, showing,
// is about to be).
void YieldPages(QMainWindow& window, QWidget* pages, int ownMinimum, const QDockWidget* showing = nullptr)
{
    const QList<QDockWidget*> docks = window.findChildren<QDockWidget*>();
    const bool docked = std::any_of(docks.begin(), docks.end(), [&](const QDockWidget* d) {
        return (d == showing || !d->isHidden()) && !d->isFloating();
    });
    pages->setMinimumWidth(docked ? std::min(ownMinimum, kPagesYieldWidth) : ownMinimum);
}

QDockWidget* MakeDock(QMainWindow& window, QWidget* pages, const char* name, const QString& title, QWidget* content,
                      QAction*& action, const char* actionName)
{
    auto* dock = new QDockWidget(title, &window);
    dock->setObjectName(QString::fromLatin1(name));
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* scroll = new QScrollArea(dock);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    dock->setWidget(scroll);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->hide();

    action = new QAction(title, &window);
    action->setObjectName(QString::fromLatin1(actionName));
    action->setCheckable(true);
    const int pagesMinimum = pages->minimumWidth();
    const auto yield = [&window, pages, pagesMinimum] { YieldPages(window, pages, pagesMinimum); };
    QObject::connect(action, &QAction::triggered, dock, [&window, pages, dock, pagesMinimum](bool on) {
        if (on) {
            YieldPages(window, pages, pagesMinimum, dock);  // first: the layout has the room
            ShowBeside(window, dock);
        } else {
            dock->hide();
        }
    });
    QObject::connect(dock, &QDockWidget::visibilityChanged, dock, yield);
    QObject::connect(dock, &QDockWidget::topLevelChanged, dock, yield);
    QObject::connect(dock, &QDockWidget::visibilityChanged, action,
                     [action, dock] { action->setChecked(!dock->isHidden()); });
    return dock;
}

// The file an export would write of a received document: the write command, nothing around it.
std::string ConfigFileText(const QByteArray& received)
{
    std::string_view text = BytesOf(received);
    const std::size_t prefix = text.find(kWriteCommandPrefix);
    std::string out;
    if (prefix != std::string_view::npos) {
        text.remove_prefix(prefix);
    } else {
        text.remove_prefix(std::min(text.find('{'), text.size()));
        out = kWriteCommandPrefix;
    }
    out += Trim(text, " \t\r\n");
    return out;
}

}  // namespace

TechnicianTools::TechnicianTools(WindowHost& host, DeviceSession& session, const ToolAnchors& anchors)
    : QObject(anchors.window), host_(host), session_(session), anchors_(anchors)
{
    setObjectName(QStringLiteral("TechnicianTools"));
    compare = new DeviceCompare(host_, session_);
    BuildSendRow();
    // The docks are shown and hidden from a menu of their own, after the window's own menus.
    MenuView = anchors_.window->menuBar()->addMenu(QStringLiteral("视图"));
    MenuView->setObjectName(QStringLiteral("MenuView"));
    BuildStatusDock();
    BuildQuickDock();
    anchors_.window->tabifyDockWidget(DockDeviceStatus, DockQuickCommands);
    BuildFindBar();

    // "对比设备" on the row of the verify box, under the last column of buttons.
    ButtonCompareDevice = MakeButton(anchors_.commands, "ButtonCompareDevice", QStringLiteral("对比设备"));
    ButtonCompareDevice->setFixedSize(105, 25);
    ButtonCompareDevice->setToolTip(QStringLiteral("读取设备中的配置（页面不变），逐项列出页面与设备不同的参数"));
    auto* grid = qobject_cast<QGridLayout*>(anchors_.commands->layout());
    const int verify = grid ? grid->indexOf(anchors_.verify) : -1;
    if (verify >= 0) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(verify, &row, &column, &rows, &columns);
        grid->addWidget(ButtonCompareDevice, row, column + columns - 1, Qt::AlignRight);
    } else if (anchors_.commands->layout()) {
        anchors_.commands->layout()->addWidget(ButtonCompareDevice);
    }
    connect(ButtonCompareDevice, &QPushButton::clicked, this,
            [this] { Guarded([&] { compare->ButtonCompareDeviceClick(); }); });

    ActionSaveDocument = new QAction(QStringLiteral("另存为配置文件…"), anchors_.log);
    ActionSaveDocument->setObjectName(QStringLiteral("ActionSaveDocument"));
    ActionSaveDocument->setEnabled(false);
    connect(ActionSaveDocument, &QAction::triggered, this, [this] { Guarded([&] { ActionSaveDocumentClick(); }); });
    connect(&session_, &DeviceSession::DocumentReceived, this, &TechnicianTools::DocumentReceived);
}

void TechnicianTools::BuildStatusDock()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    status = new DeviceStatusPanel(host_, session_, content);
    monitor = new SignalMonitor(
        host_, session_, [this] { return LineBusyReason(monitor->OwnDialog()); }, content);
    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(status);
    layout->addWidget(line);
    layout->addWidget(monitor, 1);
    connect(monitor, &SignalMonitor::SampleTaken, status, &DeviceStatusPanel::ShowSignalSample);
    content->setMinimumWidth(360);
    DockDeviceStatus = MakeDock(*anchors_.window, anchors_.pages, "DockDeviceStatus", QStringLiteral("设备状态"),
                                content, ActionDeviceStatus, "ActionDeviceStatus");
    MenuView->addAction(ActionDeviceStatus);
}

void TechnicianTools::BuildQuickDock()
{
    quick = new QuickCommandPanel(host_, session_, nullptr);
    quick->beforeSend = [this] { timed->GiveWay(); };
    DockQuickCommands = MakeDock(*anchors_.window, anchors_.pages, "DockQuickCommands", QStringLiteral("快捷指令"),
                                 quick, ActionQuickCommands, "ActionQuickCommands");
    MenuView->addAction(ActionQuickCommands);
}

// Under the send buttons: timed send, and a file with its progress.
void TechnicianTools::BuildSendRow()
{
    auto* row = new QWidget(anchors_.traffic);
    row->setObjectName(QStringLiteral("SendStaplesRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    timed = new TimedSend(host_, session_, row);
    file = new FileSend(host_, session_, row);
    file->beforeStart = [this] { timed->GiveWay(); };
    layout->addWidget(timed->CheckBoxTimedSend);
    layout->addWidget(timed->SpinBoxTimedSendInterval);
    layout->addStretch(1);
    layout->addWidget(file->LabelSendFileProgress);
    layout->addWidget(file->ProgressSendFile, 2);
    layout->addWidget(file->ButtonCancelSendFile);
    // While a file goes the timed send cannot start (the line is busy): its place goes to the
    // file's progress.
    connect(file, &FileSend::RunningChanged, this, [this](bool running) {
        timed->CheckBoxTimedSend->setVisible(!running);
        timed->SpinBoxTimedSendInterval->setVisible(!running);
    });
    layout->addWidget(file->ButtonSendFile);
    if (auto* box = qobject_cast<QBoxLayout*>(anchors_.traffic->layout()))
        box->addWidget(row);
}

void TechnicianTools::BuildFindBar()
{
    find = new FindBar(anchors_.log, anchors_.traffic);
    if (!InsertAfter(anchors_.traffic->layout(), anchors_.log, find) && anchors_.traffic->layout())
        anchors_.traffic->layout()->addWidget(find);
    ActionFind = new QAction(QStringLiteral("查找"), anchors_.window);
    ActionFind->setObjectName(QStringLiteral("ActionFind"));
    ActionFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    ActionFind->setShortcutContext(Qt::WindowShortcut);
    anchors_.window->addAction(ActionFind);
    connect(ActionFind, &QAction::triggered, find, &FindBar::Open);
}

QString TechnicianTools::LineBusyReason(const QWidget* ownDialog) const
{
    if (!host_.Port().Active())
        return QStringLiteral("串口未打开");
    if (session_.WriteUnderWay())
        return QStringLiteral("正在写入配置或回读校验");
    if (BusyCountdown != 0)
        return FromUtf8(BusyStatusText);
    if (session_.HoldingDocument())
        return QStringLiteral("正在接收配置");
    if (status->Running())
        return QStringLiteral("正在查询设备状态");
    if (compare->Waiting() || compare->Box())
        return QStringLiteral("正在对比设备");
    if (timed->Running())
        return QStringLiteral("正在定时发送");
    if (file->Running())
        return QStringLiteral("正在发送文件");
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != ownDialog)
        return QStringLiteral("对话框未关闭");
    return {};
}

void TechnicianTools::AddToLogMenu(QMenu* menu) const
{
    menu->insertAction(anchors_.saveLog, ActionSaveDocument);
    ActionSaveDocument->setEnabled(!lastDocument_.isEmpty());
}

// Only a document that reads completely is kept: what is saved can be imported again.
void TechnicianTools::DocumentReceived(const QByteArray& document)
{
    Configuration scratch = Model;
    try {
        ReadConfigDocument(BytesOf(document), scratch);
    } catch (const ReadError&) {
        return;
    }
    lastDocument_ = document;
}

void TechnicianTools::ActionSaveDocumentClick()
{
    if (lastDocument_.isEmpty())
        return;
    if (!saveDocumentDialog_)
        saveDocumentDialog_ =
            MakeFileDialog(host_.Window(), "SaveDocumentDialog", QStringLiteral("另存为配置文件"),
                           QStringLiteral("配置文件 (*.txt)"), QFileDialog::AcceptSave, QStringLiteral("txt"));
    const QString fileName = RunFileDialog(*saveDocumentDialog_);
    if (fileName.isEmpty())
        return;
    // The real document: the log masks its credentials, the file keeps them (an export does too).
    SaveChosenFile(fileName, ConfigFileText(lastDocument_), "配置");
}
