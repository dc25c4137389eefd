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
#include "editor/main_window.h"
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
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>

#include <algorithm>

// The additions are built after the window's own controls and handlers, so their handlers of a
// shared signal (the busy tick, a reply) run after the window's.
void TMainForm::BuildBenchAdditions() { bench = new BenchAdditions(*this); }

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

// A dock opens beside the window, which grows by the dock's width, when the screen has room for
// both; else it floats at the right of the screen, so that the window never grows past the screen.
void ShowBeside(QMainWindow& window, QDockWidget* dock)
{
    const int width = dock->widget()->sizeHint().width() + 8;
    if (dock->isHidden() && !dock->isFloating() && window.screen() && !window.isMaximized() && !window.isFullScreen()) {
        const QList<QDockWidget*> docks = window.findChildren<QDockWidget*>();
        const bool besideAlready = std::any_of(docks.begin(), docks.end(), [&](const QDockWidget* other) {
            return other != dock && !other->isHidden() && !other->isFloating();
        });
        const QRect screen = window.screen()->availableGeometry();
        if (besideAlready) {
            // It joins the open one as a tab.
        } else if (window.frameGeometry().width() + width > screen.width()) {
            dock->setFloating(true);
            dock->resize(width, std::min(window.height(), screen.height()));
            dock->move(screen.right() - width, std::max(screen.top(), window.geometry().top()));
        } else {
            window.resize(window.width() + width, window.height());
        }
    }
    dock->show();
    dock->raise();
    if (!dock->isFloating())
        window.resizeDocks({dock}, {width}, Qt::Horizontal);
}

QDockWidget* MakeDock(QMainWindow& window, const char* name, const QString& title, QWidget* content, QAction*& action,
                      const char* actionName)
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
    QObject::connect(action, &QAction::triggered, dock, [&window, dock](bool on) {
        if (on)
            ShowBeside(window, dock);
        else
            dock->hide();
    });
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

BenchAdditions::BenchAdditions(TMainForm& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("BenchAdditions"));
    compare = new DeviceCompare(form_);
    BuildSendRow();
    // The docks are shown and hidden from a menu of their own, after the window's own menus.
    MenuView = form_.menuBar()->addMenu(QStringLiteral("视图"));
    MenuView->setObjectName(QStringLiteral("MenuView"));
    BuildStatusDock();
    BuildQuickDock();
    form_.tabifyDockWidget(DockDeviceStatus, DockQuickCommands);
    BuildFindBar();

    // "对比设备" on the row of the verify box, under the last column of buttons.
    ButtonCompareDevice = MakeButton(form_.grp1, "ButtonCompareDevice", QStringLiteral("对比设备"));
    ButtonCompareDevice->setFixedSize(105, 25);
    ButtonCompareDevice->setToolTip(QStringLiteral("读取设备中的配置（页面不变），逐项列出页面与设备不同的参数"));
    auto* grid = qobject_cast<QGridLayout*>(form_.grp1->layout());
    const int verify = grid ? grid->indexOf(form_.CheckBoxVerifyWrite) : -1;
    if (verify >= 0) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(verify, &row, &column, &rows, &columns);
        grid->addWidget(ButtonCompareDevice, row, column + columns - 1, Qt::AlignRight);
    } else if (form_.grp1->layout()) {
        form_.grp1->layout()->addWidget(ButtonCompareDevice);
    }
    connect(ButtonCompareDevice, &QPushButton::clicked, this,
            [this] { Guarded([&] { compare->ButtonCompareDeviceClick(); }); });

    ActionSaveDocument = new QAction(QStringLiteral("另存为配置文件…"), form_.redt1);
    ActionSaveDocument->setObjectName(QStringLiteral("ActionSaveDocument"));
    ActionSaveDocument->setEnabled(false);
    connect(ActionSaveDocument, &QAction::triggered, this, [this] { Guarded([&] { ActionSaveDocumentClick(); }); });
    connect(form_.deviceSession, &DeviceSession::DocumentReceived, this, &BenchAdditions::DocumentReceived);
}

void BenchAdditions::BuildStatusDock()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    status = new DeviceStatusPanel(form_, content);
    monitor = new SignalMonitor(
        form_, [this] { return LineBusyReason(); }, content);
    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(status);
    layout->addWidget(line);
    layout->addWidget(monitor, 1);
    content->setMinimumWidth(360);
    DockDeviceStatus = MakeDock(form_, "DockDeviceStatus", QStringLiteral("设备状态"), content, ActionDeviceStatus,
                                "ActionDeviceStatus");
    MenuView->addAction(ActionDeviceStatus);
}

void BenchAdditions::BuildQuickDock()
{
    quick = new QuickCommandPanel(form_, nullptr);
    quick->beforeSend = [this] { timed->Stop(); };
    DockQuickCommands = MakeDock(form_, "DockQuickCommands", QStringLiteral("快捷指令"), quick, ActionQuickCommands,
                                 "ActionQuickCommands");
    MenuView->addAction(ActionQuickCommands);
}

// Under the send buttons: timed send, and a file with its progress.
void BenchAdditions::BuildSendRow()
{
    auto* row = new QWidget(form_.grp2);
    row->setObjectName(QStringLiteral("SendStaplesRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    timed = new TimedSend(form_, row);
    file = new FileSend(form_, row);
    file->beforeStart = [this] { timed->Stop(); };
    layout->addWidget(timed->CheckBoxTimedSend);
    layout->addWidget(timed->SpinBoxTimedSendInterval);
    layout->addStretch(1);
    layout->addWidget(file->ProgressSendFile, 2);
    layout->addWidget(file->ButtonCancelSendFile);
    layout->addWidget(file->ButtonSendFile);
    if (auto* box = qobject_cast<QBoxLayout*>(form_.grp2->layout()))
        box->addWidget(row);
}

void BenchAdditions::BuildFindBar()
{
    find = new FindBar(form_.redt1, form_.grp2);
    if (!InsertAfter(form_.grp2->layout(), form_.redt1, find) && form_.grp2->layout())
        form_.grp2->layout()->addWidget(find);
    ActionFind = new QAction(QStringLiteral("查找"), &form_);
    ActionFind->setObjectName(QStringLiteral("ActionFind"));
    ActionFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    ActionFind->setShortcutContext(Qt::WindowShortcut);
    form_.addAction(ActionFind);
    connect(ActionFind, &QAction::triggered, find, &FindBar::Open);
}

QString BenchAdditions::LineBusyReason() const
{
    if (!form_.YbCommDevice1->Active())
        return QStringLiteral("串口未打开");
    if (form_.deviceSession->WriteUnderWay())
        return QStringLiteral("正在写入配置或回读校验");
    if (BusyCountdown != 0)
        return FromUtf8(BusyStatusText);
    if (form_.deviceSession->HoldingDocument())
        return QStringLiteral("正在接收配置");
    if (status->Running())
        return QStringLiteral("正在查询设备状态");
    if (compare->Waiting() || compare->Box())
        return QStringLiteral("正在对比设备");
    if (timed->Running())
        return QStringLiteral("正在定时发送");
    if (file->Running())
        return QStringLiteral("正在发送文件");
    if (QApplication::activeModalWidget())
        return QStringLiteral("对话框未关闭");
    return {};
}

void BenchAdditions::AddToLogMenu(QMenu* menu) const
{
    menu->insertAction(form_.ActionSaveLog, ActionSaveDocument);
    ActionSaveDocument->setEnabled(!lastDocument_.isEmpty());
}

// Only a document that reads completely is kept: what is saved can be imported again.
void BenchAdditions::DocumentReceived(const QByteArray& document)
{
    Configuration scratch = Model;
    try {
        ReadConfigDocument(BytesOf(document), scratch);
    } catch (const ReadError&) {
        return;
    }
    lastDocument_ = document;
}

void BenchAdditions::ActionSaveDocumentClick()
{
    if (lastDocument_.isEmpty())
        return;
    if (!saveDocumentDialog_)
        saveDocumentDialog_ =
            MakeFileDialog(&form_, "SaveDocumentDialog", QStringLiteral("另存为配置文件"),
                           QStringLiteral("配置文件 (*.txt)"), QFileDialog::AcceptSave, QStringLiteral("txt"));
    const QString fileName = RunFileDialog(*saveDocumentDialog_);
    if (fileName.isEmpty())
        return;
    // The real document: the log masks its credentials, the file keeps them (an export does too).
    const ExportResult saved = ExportConfigFile(ToFilePath(fileName), ConfigFileText(lastDocument_));
    if (!saved.ok())
        ErrorBox(QString::fromStdString(saved.error));
}
