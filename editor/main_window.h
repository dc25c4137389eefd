// The one main window of the tool. Every control is a member with the same objectName, so
// tests and the other pages find it both ways. Member functions are defined by subject:
//   main_window.cpp        frame, right column, banner, contact box, About, timers, handler wiring
//   pages/basic_port_pages.cpp   basic page and device serial-port page: layout, capture, show,
//                                handlers
//   pages/channel_tabs.cpp       network channel page: channel tabs, radio pair, kind list, which
//                                kind panel shows, capture and show of a channel
//   pages/channel_socket.cpp ... pages/channel_onenet.cpp
//                                one kind panel each: its layout, capture, show and visibility
//   pages/channel_unselected.cpp the two cloud panels that no kind selects
//   pages/flow_task_pages.cpp    data-flow and automatic-task pages
//   window_operations.cpp  BuildWriteConfigCommand and RefreshPages, over all five pages
//   port_bar.cpp           PC port bar: the port list, open and close, the remembered port
//   device_handlers.cpp    command group, traffic group, write/import/export; the exchange
//                          itself in DeviceSession (session/device_session.h)
//   tools/tool_wiring.cpp  the technician's tools beside these controls (tools/tool_wiring.h)
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QUrl>

#include "editor/session/window_host.h"
#include "editor/titles.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class DeviceSession;
struct ReadBackPolicy;
class QAction;
class QCheckBox;
class QEvent;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QShowEvent;
class QTabWidget;
class QTextEdit;
class QTimer;
class QWidget;

class TechnicianTools;
class TEditList;
class TStatusLine;
class TTabControl;
class TYbCommDevice;

struct ALI;
struct HTTP;
struct MQTT;
struct OneNET;
struct SOCKET;

class TMainForm : public QMainWindow, public WindowHost {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Opens a web address of the contact box. Returns whether the system took the request; the
    // result is not acted on. Tests replace it.
    using UrlOpener = std::function<bool(const QUrl&)>;
    void SetUrlOpener(UrlOpener opener);
    // Opens the provisioning station's window ("生产" / "批量配置站…"); the program sets it, as
    // the station lives above the editor. Unset: the entry does nothing.
    void SetStationOpener(std::function<void()> opener);

    // ---- Frame: banner, contact box, busy label ----------------------------------------------
    QLabel* Image1 = nullptr;         // banner picture, visible at start
    QLabel* Image2 = nullptr;         // banner picture, hidden at start
    QTextEdit* RichEdit1 = nullptr;   // the contact box; editable, addresses open on click
    QLabel* LabelReaet = nullptr;     // busy label, red bold, hidden while idle
    QAction* MenuAbout = nullptr;     // "关于", Ctrl+A
    QMenu* MenuProduction = nullptr;  // "生产", beside "关于": an addition
    QAction* MenuStation = nullptr;   // "批量配置站…"

    // ---- PC port bar --------------------------------------------------------------------------
    TEditList* ComboBoxPort = nullptr;
    QPushButton* ButtonOpen = nullptr;
    TEditList* ComboBoxBaud = nullptr;
    TEditList* ComboBoxData = nullptr;
    TEditList* ComboBoxCheck = nullptr;
    TEditList* ComboBoxStop = nullptr;

    // ---- Configuration pages ------------------------------------------------------------------
    QTabWidget* pgc1 = nullptr;
    QWidget* ts1 = nullptr;        // "基本参数"
    QWidget* ts2 = nullptr;        // "串口参数"
    QWidget* ts3 = nullptr;        // "网络通道参数"
    QWidget* ts4 = nullptr;        // "数据流"
    QWidget* TabSheet1 = nullptr;  // "自动采集任务"

    // ---- Command group --------------------------------------------------------------------------
    QGroupBox* grp1 = nullptr;
    QPushButton* ButtonAqImei = nullptr;
    QPushButton* ButtonWriteConfig = nullptr;
    QPushButton* ButtonReadConfig = nullptr;
    QPushButton* ButtonReset = nullptr;
    QPushButton* ButtonReadStrong = nullptr;
    QPushButton* ButtonReadVer = nullptr;
    QPushButton* ButtonReadICCID = nullptr;
    QPushButton* ButtonReadProjname = nullptr;
    QPushButton* ButtonReadPosition = nullptr;
    QPushButton* ButtonReadVoltage = nullptr;
    QPushButton* ButtonExport = nullptr;
    QPushButton* ButtonImport = nullptr;
    // Under the buttons: after a write answered "OK", read the configuration back once the
    // device has restarted and compare it field by field. Checked at start.
    QCheckBox* CheckBoxVerifyWrite = nullptr;

    // ---- Traffic group --------------------------------------------------------------------------
    QGroupBox* grp2 = nullptr;
    QCheckBox* CheckBoxTimeStep = nullptr;
    QCheckBox* CheckBoxRxHex = nullptr;
    QLabel* lblRxcount = nullptr;
    QPushButton* ButtonClear = nullptr;
    QPushButton* ButtonResetCounter = nullptr;
    QPlainTextEdit* redt1 = nullptr;  // traffic log, read-only
    QPlainTextEdit* redt2 = nullptr;  // send box
    QCheckBox* CheckBoxTxHex = nullptr;
    QLabel* lblTxcount = nullptr;
    QPushButton* Button2 = nullptr;  // "清除发送"
    QPushButton* ButtonSend = nullptr;
    QAction* ActionSaveLog = nullptr;  // "保存日志…" in the log's context menu

    // ---- Status bar: the port's state and the watch for a lost port, the bytes each second, a
    // pending read-back --------------------------------------------------------------------------
    QLabel* StatusPort = nullptr;
    QLabel* StatusTraffic = nullptr;
    QLabel* StatusReadBack = nullptr;

    // ---- Non-visual components --------------------------------------------------------------
    TYbCommDevice* YbCommDevice1 = nullptr;
    QTimer* tmr1 = nullptr;                  // 100 ms: open-button caption and counters
    QTimer* Timer1 = nullptr;                // 5000 ms: banner swap
    QTimer* Timer2 = nullptr;                // 500 ms: busy countdown
    QFileDialog* OpenDialog1 = nullptr;      // created on first use
    QFileDialog* SaveDialog1 = nullptr;      // created on first use
    QFileDialog* SaveLogDialog = nullptr;    // created on first use
    DeviceSession* deviceSession = nullptr;  // exchange state of the port, wired to YbCommDevice1
    TechnicianTools* tools = nullptr;        // device status, compare, terminal staples

    // ---- Page 1 (ts1): basic page -------------------------------------------------------------
    TEditList* ComboBoxMode = nullptr;
    TEditList* ComboBoxImei = nullptr;
    TEditList* ComboBoxconvert = nullptr;
    QCheckBox* CheckBoxReg = nullptr;
    QLineEdit* EditReg = nullptr;
    QLineEdit* EditVer = nullptr;
    QLineEdit* EditMaxflow = nullptr;
    QLineEdit* EditComTimeout = nullptr;
    QLineEdit* EditNetTimeout = nullptr;
    TEditList* ComboBoxLog = nullptr;

    // ---- Page 2 (ts2): device serial ports ----------------------------------------------------
    TTabControl* tbcCom = nullptr;
    QRadioButton* rbSetComEnable = nullptr;
    QRadioButton* rbSetComDisable = nullptr;
    QWidget* pnlComEnable = nullptr;
    TEditList* ComboBoxSetComPort = nullptr;
    TEditList* ComboBoxSetComData = nullptr;
    TEditList* ComboBoxSetComCheck = nullptr;
    TEditList* ComboBoxSetComStop = nullptr;
    TEditList* ComboBoxSetCom485D = nullptr;

    // ---- Page 3 (ts3): network channels ---------------------------------------------------------
    TTabControl* tbcNet = nullptr;
    QRadioButton* rbNetChEnable = nullptr;
    QRadioButton* rbNetChDisable = nullptr;
    QWidget* pnlNetChEnable = nullptr;
    TEditList* ComboBoxNetChType = nullptr;
    QWidget* pnlNetChSOCKET = nullptr;
    QWidget* pnlNetChMQTT = nullptr;
    QWidget* pnlNetChHTTP = nullptr;
    QWidget* pnlNetChALI = nullptr;
    QWidget* pnlNetChOneNET = nullptr;
    QWidget* pnlNetChBAIDU = nullptr;  // never shown
    QWidget* pnlNetChTENGX = nullptr;  // never shown

    TEditList* ComboBoxNetChSOCKETProt = nullptr;
    QLineEdit* EditNetChSOCKETHart = nullptr;
    QLineEdit* EditNetChSOCKETHartStep = nullptr;
    QLineEdit* EditNetChSOCKETAddr = nullptr;
    QLineEdit* EditNetChSOCKETPort = nullptr;
    TEditList* ComboBoxNetChSOCKETCom = nullptr;
    QLineEdit* EditNetChSOCKETUpInterval = nullptr;
    QLineEdit* EditNetChSOCKETDownInterval = nullptr;
    QLineEdit* EditNetChSOCKETTaskInterval = nullptr;
    QLabel* LabelSSL = nullptr;
    TEditList* ComboBoxNetChSOCKETSSL = nullptr;

    QLineEdit* EditNetChMQTTHartStep = nullptr;
    QLineEdit* EditNetChMQTTTaskStep = nullptr;
    QLineEdit* EditNetChMQTTAddr = nullptr;
    QLineEdit* EditNetChMQTTPort = nullptr;
    QLineEdit* EditNetChMQTTUser = nullptr;
    QLineEdit* EditNetChMQTTPsw = nullptr;  // masked
    TEditList* ComboBoxNetChMQTTType = nullptr;
    QLineEdit* EditNetChMQTTGetTheme = nullptr;
    QLineEdit* EditNetChMQTTSendTheme = nullptr;
    TEditList* ComboBoxNetChMQTTQOS = nullptr;
    TEditList* ComboBoxNetChMQTTPublish = nullptr;
    TEditList* ComboBoxNetChMQTTCom = nullptr;
    QLineEdit* EditNetChMQTTUserID = nullptr;
    TEditList* ComboBoxNetChMQTTAddIMEI = nullptr;
    TEditList* ComboBoxNetChMQTTTrans = nullptr;
    QLineEdit* EditNetChMQTTWill = nullptr;

    TEditList* ComboBoxNetChHTTPCom = nullptr;
    TEditList* ComboBoxNetChHTTPMethod = nullptr;
    QLineEdit* EditNetChHTTPUrl = nullptr;
    QLineEdit* EditNetChHTTPTimeout = nullptr;
    TEditList* ComboBoxNetChHTTPRqType = nullptr;
    TEditList* ComboBoxNetChHTTPType = nullptr;
    QLineEdit* EditNetChHTTPBasic = nullptr;  // masked
    QLineEdit* EditNetChHTTPHead = nullptr;
    QCheckBox* CheckBoxNetChHTTPcode = nullptr;
    QCheckBox* CheckBoxNetChHTTPhead = nullptr;
    QCheckBox* CheckBoxNetChHTTPbody = nullptr;

    TEditList* ComboBoxNetChALIRegType = nullptr;
    QLineEdit* EditNetChALIActive = nullptr;
    QLineEdit* EditNetChALITaskStep = nullptr;
    QLineEdit* EditNetChALIAddrCODE = nullptr;
    QLineEdit* EditNetChALIProductKey = nullptr;
    QLabel* lbl74 = nullptr;
    QLineEdit* EditNetChALIAccessID = nullptr;  // masked
    QLabel* lbl75 = nullptr;
    QLineEdit* EditNetChALIAccessSecr = nullptr;  // masked
    TEditList* EditNetChALIVer = nullptr;         // lists, despite the names
    TEditList* EditNetChALIKeepFlag = nullptr;
    TEditList* EditNetChALIQOS = nullptr;
    TEditList* ComboBoxNetChALICom = nullptr;
    QLineEdit* EditNetChALIGetThem = nullptr;
    QLineEdit* EditNetChALISendThem = nullptr;

    TEditList* ComboBoxNetChOneNETProt = nullptr;
    QWidget* PanelOnetDtu = nullptr;
    QWidget* PanelOnetMqtt = nullptr;
    QWidget* PanelOnetModbus = nullptr;
    QLineEdit* EditOnenetDtuHart = nullptr;
    QLineEdit* EditOnenetDtuEAlive = nullptr;
    QLineEdit* EditOnenetDtuAddr = nullptr;
    QLineEdit* EditOnenetDtuPort = nullptr;
    QLineEdit* EditOnenetDtuSN = nullptr;
    QLineEdit* EditOnenetDtuID = nullptr;
    QLineEdit* EditOnenetDtuScrip = nullptr;
    TEditList* ComboBoxOnenetDtuCom = nullptr;
    QLineEdit* EditOnenetMqttAlive = nullptr;
    QLineEdit* EditOnenetMqttTaskstep = nullptr;
    QLineEdit* EditOnenetMqttAddr = nullptr;
    QLineEdit* EditOnenetMqttPort = nullptr;
    QLineEdit* EditOnenetMqttSN = nullptr;
    QLineEdit* EditOnenetMqttID = nullptr;
    TEditList* ComboBoxOnenetMqttDataform = nullptr;
    TEditList* ComboBoxOnenetMqttFlag = nullptr;
    TEditList* ComboBoxOnenetMqttQos = nullptr;
    TEditList* ComboBoxOnenetMqttPublish = nullptr;
    TEditList* ComboBoxOnenetMqttCom = nullptr;
    QLineEdit* EditOnenetModbusAlive = nullptr;
    QLineEdit* EditOnenetModbusAPIKey = nullptr;  // masked
    QLineEdit* EditOnenetModbusID = nullptr;
    TEditList* ComboBoxOnenetModbusCom = nullptr;

    // Panels of two cloud services that no channel kind selects; never shown.
    TEditList* ComboBoxNetChBAIDURegType = nullptr;
    TEditList* ComboBoxNetChBAIDUCom = nullptr;
    TEditList* ComboBoxNetChBAIDUMQTTFlag = nullptr;
    TEditList* ComboBoxNetChBAIDUQOS = nullptr;
    TEditList* ComboBoxNetChBAIDUTransport = nullptr;
    QLineEdit* EditNetChBAIDUAlive = nullptr;
    QLineEdit* EditNetChBAIDUTaskStep = nullptr;
    QLineEdit* EditNetChBAIDUAddrCode = nullptr;
    QLineEdit* EditNetChBAIDUEndpoint = nullptr;
    QLineEdit* EditNetChBAIDUID = nullptr;
    QLineEdit* EditNetChBAIDUSecret = nullptr;
    QLineEdit* EditNetChBAIDUName = nullptr;
    QLineEdit* EditNetChBAIDUPsw = nullptr;
    QLineEdit* EditNetChBAIDUGetThem = nullptr;
    QLineEdit* EditNetChBAIDUSendThem = nullptr;
    QLineEdit* EditNetChBAIDUWill = nullptr;
    TEditList* ComboBoxNetChTENGXFlag = nullptr;
    TEditList* ComboBoxNetChTENGXQOS = nullptr;
    TEditList* ComboBoxNetChTENGXCom = nullptr;
    QLineEdit* EditNetChTENGXAlive = nullptr;
    QLineEdit* EditNetChTENGXTaskStep = nullptr;
    QLineEdit* EditNetChTENGXRegion = nullptr;
    QLineEdit* EditNetChTENGXID = nullptr;
    QLineEdit* EditNetChTENGXSecretID = nullptr;
    QLineEdit* EditNetChTENGXSecretKey = nullptr;
    QLineEdit* EditNetChTENGXGetThem = nullptr;
    QLineEdit* EditNetChTENGXSendThem = nullptr;

    // ---- Page 4 (ts4): data-flow templates ------------------------------------------------------
    TTabControl* tbcFlow = nullptr;
    QRadioButton* rbFlowChEnable = nullptr;
    QRadioButton* rbFlowChDisable = nullptr;
    QWidget* pnlFlowEnable = nullptr;
    QPlainTextEdit* MemoFlowUp = nullptr;
    QPlainTextEdit* MemoFlowDown = nullptr;

    // ---- Page 5 (TabSheet1): automatic task -----------------------------------------------------
    TTabControl* tbcAutoTaskCom = nullptr;
    QRadioButton* RadioButtonAutoTaskComEnable = nullptr;
    QRadioButton* RadioButtonAutoTaskComDisable = nullptr;
    QWidget* PanelAutoTask = nullptr;
    QLineEdit* EditAutotaskDelay = nullptr;
    QPushButton* ButtonAutoTaskAdd = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    // Command rows 1..24: row panel, its edit, its delete button "X".
    QWidget* Panel2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button3 = nullptr;  // CMD1
    QWidget* Panel3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button4 = nullptr;  // CMD2
    QWidget* Panel4 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button5 = nullptr;  // CMD3
    QWidget* Panel5 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button6 = nullptr;  // CMD4
    QWidget* Panel6 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QPushButton* Button7 = nullptr;  // CMD5
    QWidget* Panel7 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QPushButton* Button8 = nullptr;  // CMD6
    QWidget* Panel8 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QPushButton* Button9 = nullptr;  // CMD7
    QWidget* Panel9 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QPushButton* Button10 = nullptr;  // CMD8
    QWidget* Panel10 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QPushButton* Button11 = nullptr;  // CMD9
    QWidget* Panel11 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QPushButton* Button12 = nullptr;  // CMD10
    QWidget* Panel12 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QPushButton* Button13 = nullptr;  // CMD11
    QWidget* Panel13 = nullptr;
    QLineEdit* Edit13 = nullptr;
    QPushButton* Button14 = nullptr;  // CMD12
    QWidget* Panel14 = nullptr;
    QLineEdit* Edit14 = nullptr;
    QPushButton* Button15 = nullptr;  // CMD13
    QWidget* Panel15 = nullptr;
    QLineEdit* Edit15 = nullptr;
    QPushButton* Button16 = nullptr;  // CMD14
    QWidget* Panel16 = nullptr;
    QLineEdit* Edit16 = nullptr;
    QPushButton* Button17 = nullptr;  // CMD15
    QWidget* Panel17 = nullptr;
    QLineEdit* Edit17 = nullptr;
    QPushButton* Button18 = nullptr;  // CMD16
    QWidget* Panel18 = nullptr;
    QLineEdit* Edit18 = nullptr;
    QPushButton* Button19 = nullptr;  // CMD17
    QWidget* Panel19 = nullptr;
    QLineEdit* Edit19 = nullptr;
    QPushButton* Button20 = nullptr;  // CMD18
    QWidget* Panel20 = nullptr;
    QLineEdit* Edit20 = nullptr;
    QPushButton* Button21 = nullptr;  // CMD19
    QWidget* Panel21 = nullptr;
    QLineEdit* Edit21 = nullptr;
    QPushButton* Button22 = nullptr;  // CMD20
    QWidget* Panel22 = nullptr;
    QLineEdit* Edit22 = nullptr;
    QPushButton* Button23 = nullptr;  // CMD21
    QWidget* Panel23 = nullptr;
    QLineEdit* Edit23 = nullptr;
    QPushButton* Button24 = nullptr;  // CMD22
    QWidget* Panel24 = nullptr;
    QLineEdit* Edit24 = nullptr;
    QPushButton* Button25 = nullptr;  // CMD23
    QWidget* Panel25 = nullptr;
    QLineEdit* Edit25 = nullptr;
    QPushButton* Button26 = nullptr;  // CMD24

    // ---- Operations ---------------------------------------------------------------------------
    // Captures all five pages in order, then composes the write command (GBK bytes).
    std::string BuildWriteConfigCommand();

    void CaptureBasicPage();
    void ShowBasicPage();
    void CapturePortTab();
    void ShowPortTab();

    // Page 3
    void CaptureChannelTab();
    void ShowChannelTab();
    void ShowKindPanel();
    void ApplySocketProtocol();
    void ApplyAliRegKind();
    void ShowOnenetPanel();

    // Pages 4 and 5
    void CaptureFlowTab();
    void ShowFlowTab();
    void CaptureTaskTab();
    void ShowTaskTab();
    void ShowTaskRows();
    void CaptureTaskRows();
    void LoadTaskRows();
    void DeleteTaskRow(int n);  // n = 1..24
    void RefreshPages();

    // Device link: guarded sends, the traffic log, the frame time-out minimum
    void SendDeviceCommand(const QByteArray& command);  // command without its CR LF
    void LogTransmit(const QByteArray& data) override;
    // context: what came before data of the same document, shown before (credentials are found
    // in it).
    // continues: the package goes on from the one before it without a pause.
    void LogReceive(const QByteArray& data, std::string_view context = {}, bool continues = false) override;
    // A grey line of the tool's own between the logged data (UTF-8).
    void LogNote(const QString& text) override;
    // The rest of what the session and the tools know of the window (window_host.h).
    TYbCommDevice& Port() override { return *YbCommDevice1; }
    bool VerifyWrite() const override;
    void CapturePages() override { BuildWriteConfigCommand(); }
    void ShowDocument() override { RefreshPages(); }
    QString SendBoxText() const override;
    bool SendBoxHex() const override;
    QWidget* Window() override { return this; }
    // The log's context menu: the edit's own entries and "保存日志…". The caller owns it.
    QMenu* CreateLogContextMenu(const QPoint& pos);

    // Waits of the verified write and of the reconnection, shorter for tests: the read-back
    // policy (the one of every verified write by default); a lost port is looked for every
    // interval until limit.
    void SetReadBackPolicy(const ReadBackPolicy& policy);
    void SetReconnectTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit);
    // Raises EditComTimeout to the minimum for the baud list item, with a notice.
    void CheckFrameTimeoutMinimum(int itemIndex, int timeout);

    // The port and settings of the last run (SettingsStore(), port_memory.h), and those of an
    // open that succeeded, kept for the next.
    void RestorePortChoice();
    void RememberPortChoice(const QString& port);

    // Page builders: each fills its page of pgc1.
    void BuildChannelPage(QWidget* page);
    void BuildFlowPage(QWidget* page);
    void BuildTaskPage(QWidget* page);

public slots:
    // Window and shell
    void FormCreate();
    void tmr1Timer();
    void Timer1Timer();
    void Timer2Timer();
    void MenuAboutClick();
    void MenuStationClick();

    // Pages 1 and 2
    void CheckBoxRegClick();
    void tbcComChanging();
    void tbcComChange();
    void rbSetComEnableClick();
    void rbSetComDisableClick();
    void ComboBoxSetComPortChange();

    // Page 3
    void tbcNetChanging();
    void tbcNetChange();
    void rbNetChEnableClick();
    void rbNetChDisableClick();
    void ComboBoxNetChTypeChange();
    void ComboBoxNetChSOCKETProtChange();
    void ComboBoxNetChALIRegTypeChange();
    void ComboBoxNetChOneNETProtChange();

    // Pages 4 and 5
    void tbcFlowChanging();
    void tbcFlowChange();
    void rbFlowChEnableClick();
    void rbFlowChDisableClick();
    void tbcAutoTaskComChanging();
    void tbcAutoTaskComChange();
    void RadioButtonAutoTaskComEnableClick();
    void RadioButtonAutoTaskComDisableClick();
    void ButtonAutoTaskAddClick();
    void Button3Click();   // deletes row 1
    void Button4Click();   // deletes row 2
    void Button5Click();   // deletes row 3
    void Button6Click();   // deletes row 4
    void Button7Click();   // deletes row 5
    void Button8Click();   // deletes row 6
    void Button9Click();   // deletes row 7
    void Button10Click();  // deletes row 8
    void Button11Click();  // deletes row 9
    void Button12Click();  // deletes row 10
    void Button13Click();  // deletes row 11
    void Button14Click();  // deletes row 12
    void Button15Click();  // deletes row 13
    void Button16Click();  // deletes row 14
    void Button17Click();  // deletes row 15
    void Button18Click();  // deletes row 16
    void Button19Click();  // deletes row 17
    void Button20Click();  // deletes row 18
    void Button21Click();  // deletes row 19
    void Button22Click();  // deletes row 20
    void Button23Click();  // deletes row 21
    void Button24Click();  // deletes row 22
    void Button25Click();  // deletes row 23
    void Button26Click();  // deletes row 24

    // PC port bar
    void ComboBoxPortChange();
    void ComboBoxPortDropDown();
    void ComboBoxBaudChange();
    void ComboBoxDataChange();
    void ComboBoxCheckChange();
    void ComboBoxStopChange();
    void ButtonOpenClick();

    // Command group
    void ButtonAqImeiClick();
    void ButtonReadStrongClick();
    void ButtonReadVerClick();
    void ButtonReadICCIDClick();
    void ButtonReadProjnameClick();
    void ButtonReadPositionClick();
    void ButtonReadVoltageClick();
    void ButtonReadConfigClick();
    void ButtonResetClick();
    void ButtonWriteConfigClick();
    void ButtonExportClick();
    void ButtonImportClick();

    void CheckBoxVerifyWriteClick();

    // Traffic group
    void ActionSaveLogClick();
    void redt1ContextMenu(const QPoint& pos);
    void ButtonClearClick();
    void ButtonResetCounterClick();
    void ButtonSendClick();
    void CheckBoxTxHexClick();
    void Button2Click();

    // Serial component: a package is ready (NotifyType 1)
    void YbCommDevice1Package(QObject* Sender, int NotifyType);

    // The window's own size (client area 1068 x 635) where the screen has room, else as much of
    // the available screen area as there is, and all of the window on it.
    void FitToScreen();

protected:
    // Left clicks on an address in the contact box.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildFrame();
    QWidget* BuildRightColumn();
    void BuildBasicPage(QWidget* page);
    void BuildPortPage(QWidget* page);
    void ConnectHandlers();
    void BuildDeviceSession();
    void BuildTechnicianTools();

    // Page 3: each kind panel builds its controls into the kind area, captures the record of its
    // kind and shows it (showing the panel itself).
    void BuildSocketPanel(QWidget* kinds);
    void CaptureSocket(SOCKET& socket) const;
    void ShowSocket(const SOCKET& socket);
    void BuildMqttPanel(QWidget* kinds);
    void CaptureMqtt(MQTT& mqtt) const;
    void ShowMqtt(const MQTT& mqtt);
    void BuildHttpPanel(QWidget* kinds);
    void CaptureHttp(HTTP& http) const;
    void ShowHttp(const HTTP& http);
    void BuildAliPanel(QWidget* kinds);
    void CaptureAli(ALI& ali) const;
    void ShowAli(const ALI& ali);
    void BuildOnenetPanel(QWidget* kinds);
    void CaptureOnenet(OneNET& onenet) const;
    void ShowOnenet(const OneNET& onenet);
    void BuildUnselectedCloudPanels(QWidget* kinds);
    QString ContactAddressAt(const QPoint& viewportPos) const;
    bool OpenContactAddressAt(const QPoint& viewportPos);

    UrlOpener urlOpener_;
    std::function<void()> stationOpener_;
    std::unique_ptr<TStatusLine> statusLine_;
    bool fitted_ = false;
};

// The single window instance while it exists.
extern TMainForm* MainForm;
