/*
 * Builds the window of the batch station and ties it to a StationSession. A click on Start gathers
 * the fields into a StationSetup and hands it to the session, which answers with prepared (and its
 * refusals), unreachable or started. While it runs, portChanged creates, updates or removes tiles
 * and unitFinished feeds the counters. ShowRunning swaps the set-up fields for a one-line summary
 * and back. Closing a busy window first stops the session, and SessionStopped then closes the
 * window, with closing_ carrying the wish from one to the other.
 */
#include "station/station_window.h"

#include "editor/widgets/edit_list.h"
#include "editor/pages/field_labels.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/prompter.h"
#include "editor/titles.h"
#include "link/port_params.h"
#include "link/text_codec.h"
#include "model/model.h"
#include "station/station_texts.h"
#include "station/station_tile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

// The range is set before the value, because a spin box clamps to the range it has at that moment,
// at first 0 to 99.99.
QDoubleSpinBox* SecondsBox(QWidget* parent, const char* name, double min, double max, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setValue(value);
    box->setSuffix(Tr(" 秒"));
    return box;
}

// The width reckoned for one column of tiles. It has to cover a tile's minimum of 300 px and the
// grid's spacing of 8, or the columns would be wider than the view.
constexpr int kTileWidth = 320;

}  // namespace

// Puts the window together from top to bottom, then connects the session and the timers, and fills
// in the remembered set-up last, when the widgets and connections exist.
StationWindow::StationWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("StationWindow"));
    setWindowTitle(Tr("批量配置站 — ") + QString::fromUtf8(kApplicationTitle));
    QFont f = font();
    // At least 10 points. A font whose size is given in pixels reports -1 here and gets 10 as
    // well.
    f.setPointSizeF(std::max<qreal>(f.pointSizeF(), 10));
    setFont(f);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(BuildSetup());
    layout->addWidget(BuildPorts());
    layout->addWidget(BuildRunRow());
    // A line of its own under the counters, wrapped: however long it is, the window keeps its width.
    layout->addWidget(LabelSpool);

    auto* split = new QSplitter(Qt::Vertical, central);
    split->setObjectName(QStringLiteral("SplitTilesRecords"));
    // Neither the tiles nor the records can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    AreaTiles = new QScrollArea(split);
    AreaTiles->setObjectName(QStringLiteral("AreaTiles"));
    // The box with the tiles follows the width of the viewport, which is why LayOutTiles can
    // reckon its columns from that width.
    AreaTiles->setWidgetResizable(true);
    tilesBox_ = new QWidget(AreaTiles);
    tilesGrid_ = new QGridLayout(tilesBox_);
    tilesGrid_->setContentsMargins(4, 4, 4, 4);
    tilesGrid_->setSpacing(8);
    tilesGrid_->setAlignment(Qt::AlignTop);
    tilesHint_ = MakeLabel(tilesBox_, Tr("勾选串口，按“开始”：每个串口一块，显示设备在做什么、下一步该做什么。"),
                           "LabelTilesHint");
    tilesHint_->setAlignment(Qt::AlignCenter);
    tilesHint_->setStyleSheet(QStringLiteral("color: #78909c; padding: 40px;"));
    AreaTiles->setWidget(tilesBox_);
    // The viewport is watched and not the window: its width also changes when the vertical scroll
    // bar comes or goes.
    AreaTiles->viewport()->installEventFilter(this);
    AreaTiles->setMinimumHeight(200);
    split->addWidget(AreaTiles);
    split->addWidget(BuildRecords());
    // Height gained later is shared five to two in favour of the tiles.
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 2);
    split->setSizes({500, 200});
    layout->addWidget(split, 1);

    connect(&session_, &StationSession::prepared, this, &StationWindow::SessionPrepared);
    connect(&session_, &StationSession::unreachable, this, &StationWindow::SessionUnreachable);
    connect(&session_, &StationSession::started, this, &StationWindow::SessionStarted);
    connect(&session_, &StationSession::stopped, this, &StationWindow::SessionStopped);
    connect(&session_, &StationSession::portChanged, this, &StationWindow::PortChanged);
    connect(&session_, &StationSession::unitFinished, this, &StationWindow::UnitFinished);
    connect(&session_, &StationSession::spoolChanged, this, &StationWindow::SpoolChanged);
    connect(ButtonStart, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonStartClick(); }); });
    connect(ButtonStop, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonStopClick(); }); });

    // With an interval of 0 the timer fires once the event loop is reached again. Many starts in
    // one go therefore end in a single LayOutTiles.
    tilesDue_.setSingleShot(true);
    tilesDue_.setInterval(0);
    connect(&tilesDue_, &QTimer::timeout, this, &StationWindow::LayOutTiles);
    // Refreshes the counters every five seconds even when no unit finishes.
    rateTick_.setInterval(5000);
    connect(&rateTick_, &QTimer::timeout, this, &StationWindow::ShowCounters);
    rateTick_.start();
    // A hidden window skips its scans, though the timer goes on ticking.
    portScan_.setInterval(1000);
    connect(&portScan_, &QTimer::timeout, this, [this] {
        if (isVisible())
            Guarded([this] { ScanPorts(); });
    });
    // The first scan is done at once, so the list need not wait a second for the timer.
    ScanPorts();
    portScan_.start();

    RecallSetup();
    // The session is still idle here: this shows the set-up fields and enables Start but not Stop.
    ShowRunning(false);
    ShowCounters();
    ShowRecords({});
    LayOutTiles();
    // 1024 x 768 with a task bar is the smallest screen of a line.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 728);
    // The tiles use the screen: four side by side on 1366 x 768.
    resize(std::min(1600, room.width() - 16), std::min(1000, room.height() - 40));
}

StationWindow::~StationWindow() = default;

// Takes effect on the running timer, which starts counting anew with the new interval.
void StationWindow::SetPortScanInterval(std::chrono::milliseconds interval)
{
    portScan_.setInterval(int(interval.count()));
}

// Builds the set-up group, a grid of six columns and four rows, and two labels below it. The
// labels are children of the outer box and not of the group, so LabelSetup can take the group's
// place when ShowRunning hides it.
QWidget* StationWindow::BuildSetup()
{
    auto* box = new QWidget(this);
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    GroupSetup = new QGroupBox(Tr("设置"), box);
    GroupSetup->setObjectName(QStringLiteral("GroupSetup"));
    auto* grid = new QGridLayout(GroupSetup);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    EditTemplate = MakeEdit(GroupSetup, "EditTemplate");
    EditTemplate->setPlaceholderText(Tr("导出的配置文件，文字项可含 ${imei}、${列名} 等占位符"));
    ButtonTemplate = MakeButton(GroupSetup, "ButtonTemplate", Tr("选择…"));
    EditValues = MakeEdit(GroupSetup, "EditValues");
    EditValues->setPlaceholderText(Tr("可不选：CSV UTF-8，首行为列名，imei 列为键"));
    ButtonValues = MakeButton(GroupSetup, "ButtonValues", Tr("选择…"));
    EditRecords = MakeEdit(GroupSetup, "EditRecords", QDir::toNativeSeparators(DefaultRecordsFile()));
    EditRecords->setToolTip(
        Tr("SQLite 记录文件，或 postgresql://用户@主机:端口/数据库（密码请用 PGPASSWORD 或 ~/.pgpass）"));
    ButtonRecords = MakeButton(GroupSetup, "ButtonRecords", Tr("选择…"));
    EditWorkOrder = MakeEdit(GroupSetup, "EditWorkOrder");
    EditOperator = MakeEdit(GroupSetup, "EditOperator");
    for (QLineEdit* e : {EditWorkOrder, EditOperator}) {
        e->setMaxLength(int(kMaxStationTextBytes));
        // A scanned work order or badge ends with Enter: on to the next field.
        connect(e, &QLineEdit::returnPressed, this,
                [this, e] { (e == EditWorkOrder ? static_cast<QWidget*>(EditOperator) : ButtonStart)->setFocus(); });
    }
    CheckBoxVerify = MakeCheck(GroupSetup, "CheckBoxVerify", Tr("写入后回读校验"), true);
    CheckBoxSkipDone = MakeCheck(GroupSetup, "CheckBoxSkipDone", Tr("跳过已用同样配置完成的设备"), false);
    CheckBoxScanGate = MakeCheck(GroupSetup, "CheckBoxScanGate", Tr("扫码核对标签"), false);
    CheckBoxScanGate->setToolTip(Tr("每台设备先扫它标签上的 IMEI 条码，与设备应答的 IMEI 不符就不写入"));
    EditHandOver = MakeEdit(GroupSetup, "EditHandOver");
    EditHandOver->setPlaceholderText(Tr("可不填：每台的记录另交一份，文件夹或 http(s):// 地址"));

    grid->addWidget(MakeLabel(GroupSetup, Tr("模板文件")), 0, 0);
    grid->addWidget(EditTemplate, 0, 1);
    grid->addWidget(ButtonTemplate, 0, 2);
    grid->addWidget(MakeLabel(GroupSetup, Tr("数值文件")), 0, 3);
    grid->addWidget(EditValues, 0, 4);
    grid->addWidget(ButtonValues, 0, 5);
    grid->addWidget(MakeLabel(GroupSetup, Tr("记录")), 1, 0);
    grid->addWidget(EditRecords, 1, 1);
    grid->addWidget(ButtonRecords, 1, 2);
    // Work order and operator share the cells from column 4 on, so they line up with the values
    // file above them.
    auto* people = new QHBoxLayout;
    people->addWidget(EditWorkOrder, 1);
    people->addWidget(MakeLabel(GroupSetup, Tr("操作员")));
    people->addWidget(EditOperator, 1);
    grid->addWidget(MakeLabel(GroupSetup, Tr("工单")), 1, 3);
    grid->addLayout(people, 1, 4, 1, 2);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckBoxVerify);
    checks->addSpacing(16);
    checks->addWidget(CheckBoxSkipDone);
    checks->addSpacing(16);
    checks->addWidget(CheckBoxScanGate);
    checks->addWidget(MakeLabel(GroupSetup, Tr("交接")));
    checks->addWidget(EditHandOver, 1);
    ButtonOpenStation = MakeButton(GroupSetup, "ButtonOpenStation", Tr("打开工位配置…"));
    ButtonSaveStation = MakeButton(GroupSetup, "ButtonSaveStation", Tr("保存工位配置…"));
    ButtonOpenStation->setToolTip(Tr("读入线体工程师给的工位配置文件：模板、数值、记录位置、工单、操作员、串口和参数"));
    checks->addWidget(ButtonOpenStation);
    checks->addWidget(ButtonSaveStation);
    grid->addLayout(checks, 2, 1, 1, 5);
    auto* settings = new QHBoxLayout;
    ComboBoxBaud = MakeList(GroupSetup, "ComboBoxBaud", ItemsOf(kBaudRates), 3);
    ComboBoxData = MakeList(GroupSetup, "ComboBoxData", {"5", "6", "7", "8"}, 3);
    ComboBoxParity = MakeList(GroupSetup, "ComboBoxParity", ItemsOf(kPcParityNames), 0);
    ComboBoxStop = MakeList(GroupSetup, "ComboBoxStop", {"1", "1.5", "2"}, 0);
    // Half a second to an hour, starting at 5 s like the timeout of a fresh StationSetup.
    SpinTimeout = SecondsBox(GroupSetup, "SpinTimeout", 0.5, 3600, 5);
    // The starting value is read from a default ReadBackPolicy, so the box follows when that
    // default changes. The duration is turned into seconds with a fraction, as the box counts.
    SpinRestartWait = SecondsBox(GroupSetup, "SpinRestartWait", 0, 600,
                                 std::chrono::duration<double>(ReadBackPolicy{}.restartWait).count());
    SpinRestartWait->setToolTip(Tr("设备应答OK后重启，过这么久才开始回读配置；之后每1秒无数据就再读，最多60秒"));
    const std::pair<const char*, QWidget*> items[] = {{"波特率", ComboBoxBaud},   {"数据位", ComboBoxData},
                                                      {"校验位", ComboBoxParity}, {"停止位", ComboBoxStop},
                                                      {"应答超时", SpinTimeout},  {"重启等待", SpinRestartWait}};
    // Lays out the line settings in the order of the table above, each label just before its
    // control.
    for (const auto& [label, control] : items) {
        settings->addWidget(MakeLabel(GroupSetup, Tr(label)));
        settings->addWidget(control);
        settings->addSpacing(8);
    }
    settings->addStretch(1);
    grid->addLayout(settings, 3, 0, 1, 6);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(4, 2);
    outer->addWidget(GroupSetup);

    connect(ButtonOpenStation, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonOpenStationClick(); }); });
    connect(ButtonSaveStation, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonSaveStationClick(); }); });
    // editingFinished comes with Enter or when the box loses the focus, not with each key, so the
    // text is looked at once it has been typed to its end.
    connect(EditRecords, &QLineEdit::editingFinished, this, [this] { TakeRecordsPassword(); });
    connect(ButtonTemplate, &QPushButton::clicked, this,
            [this] { ChooseFile(EditTemplate, Tr("选择模板文件"), Tr("配置文件 (*.txt);;所有文件 (*)"), false); });
    connect(ButtonValues, &QPushButton::clicked, this,
            [this] { ChooseFile(EditValues, Tr("选择数值文件"), Tr("CSV 文件 (*.csv);;所有文件 (*)"), false); });
    connect(ButtonRecords, &QPushButton::clicked, this, [this] {
        ChooseFile(EditRecords, Tr("选择记录文件"), Tr("SQLite 记录 (*.sqlite *.db);;所有文件 (*)"), true);
    });

    LabelSetup = MakeLabel(box, {}, "LabelSetup");
    LabelSetup->setWordWrap(true);
    LabelSetup->setStyleSheet(QStringLiteral("padding: 4px; background: #eef2f5; border-radius: 4px;"));
    outer->addWidget(LabelSetup);
    LabelRefusals = MakeLabel(box, {}, "LabelRefusals");
    LabelRefusals->setWordWrap(true);
    LabelRefusals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelRefusals->setStyleSheet(QStringLiteral("color: #b71c1c; padding: 2px;"));
    // Hidden until SessionPrepared brings refusals; the next click on Start hides it again.
    LabelRefusals->hide();
    outer->addWidget(LabelRefusals);
    // Long texts wrap instead of widening the window past the screen.
    for (QLabel* l : {LabelSetup, LabelRefusals})
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return box;
}

// Builds the list of ports with its tick boxes and, beside it, the box for adding one by name.
// Enter in that box does the same as its button.
QWidget* StationWindow::BuildPorts()
{
    GroupPorts = new QGroupBox(Tr("串口"), this);
    GroupPorts->setObjectName(QStringLiteral("GroupPorts"));
    auto* grid = new QGridLayout(GroupPorts);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(4);

    ListPorts = new QListWidget(GroupPorts);
    ListPorts->setObjectName(QStringLiteral("ListPorts"));
    // The ports run from left to right and wrap, so the list makes do with its low fixed height.
    ListPorts->setFlow(QListView::LeftToRight);
    ListPorts->setWrapping(true);
    ListPorts->setResizeMode(QListView::Adjust);
    ListPorts->setSpacing(2);
    ListPorts->setFixedHeight(58);
    grid->addWidget(ListPorts, 0, 0, 1, 1);

    auto* side = new QVBoxLayout;
    CheckBoxAutoAdd = MakeCheck(GroupPorts, "CheckBoxAutoAdd", Tr("自动加入新串口"), true);
    side->addWidget(CheckBoxAutoAdd);
    auto* add = new QHBoxLayout;
    EditAddPort = MakeEdit(GroupPorts, "EditAddPort");
    EditAddPort->setPlaceholderText(Tr("COM12、/dev/ttyUSB3 或 demo:IMEI"));
    EditAddPort->setToolTip(
        Tr("demo:15位IMEI 是程序内的模拟设备，可试用配置站；"
           "后面可加 :silent、:error、:store-other、:restart=秒、:swap=IMEI"));
    ButtonAddPort = MakeButton(GroupPorts, "ButtonAddPort", Tr("加入"));
    add->addWidget(EditAddPort, 1);
    add->addWidget(ButtonAddPort);
    side->addLayout(add);
    grid->addLayout(side, 0, 1);
    grid->setColumnStretch(0, 1);

    connect(ButtonAddPort, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonAddPortClick(); }); });
    connect(EditAddPort, &QLineEdit::returnPressed, this, [this] { Guarded([this] { ButtonAddPortClick(); }); });
    // itemChanged is also sent when code changes an item, not just on a user's click, so
    // PortItemChanged has to cope with both.
    connect(ListPorts, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { Guarded([this, item] { PortItemChanged(item); }); });
    return GroupPorts;
}

// Lets the user pick a file for one of the set-up's boxes. save is true for the records, where a
// file that does not exist yet may be named. The one dialog is made on first use and shared by the
// three buttons.
void StationWindow::ChooseFile(QLineEdit* edit, const QString& caption, const QString& filter, bool save)
{
    if (!FileDialog) {
        FileDialog = new QFileDialog(this);
        FileDialog->setObjectName(QStringLiteral("FileDialog"));
    }
    FileDialog->setWindowTitle(caption);
    FileDialog->setNameFilter(filter);
    // The dialog keeps what the last use set, so each property is set anew for both cases, the
    // overwrite option and the suffix below included.
    FileDialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    FileDialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A records file that exists is added to, not replaced.
    FileDialog->setOption(QFileDialog::DontConfirmOverwrite, save);
    // A new records file typed without an ending gets .sqlite; the empty suffix takes this off
    // again for the files that are opened.
    FileDialog->setDefaultSuffix(save ? QStringLiteral("sqlite") : QString());
    const QString chosen = RunFileDialog(*FileDialog);
    // An empty result leaves the box as it was.
    if (!chosen.isEmpty())
        edit->setText(QDir::toNativeSeparators(chosen));
}

// Reads the whole set-up out of the widgets without changing anything. Paths and addresses are
// trimmed, work order and operator are taken as typed. It does not check the fields; that is left
// to the preparation, which reports refusals.
StationSetup StationWindow::Setup() const
{
    StationSetup s;
    s.templateFile = EditTemplate->text().trimmed();
    s.valuesFile = EditValues->text().trimmed();
    s.records = EditRecords->text().trimmed();
    // The password taken out of the box goes to the very database it was typed for.
    std::string error;
    // The location is parsed just to compare its displayed form with the one the password was kept
    // for. If the box has been changed from one database to another, the two differ and no
    // password is handed on. An error is ignored here, since the check before the start takes the
    // location apart again.
    if (const auto where = ParseRecordsLocation(ToUtf8(s.records), error);
        where && where->postgres && where->Display() == recordsPasswordFor_)
        s.recordsPassword = recordsPassword_;
    s.workOrder = EditWorkOrder->text();
    s.operatorName = EditOperator->text();
    s.handOver = EditHandOver->text().trimmed();
    s.verify = CheckBoxVerify->isChecked();
    s.skipDone = CheckBoxSkipDone->isChecked();
    s.labelGate = CheckBoxScanGate->isChecked();
    s.baud = ComboBoxBaud->Text();
    s.data = ComboBoxData->Text();
    // Capitals, like the set-up's own default "NONE".
    s.parity = ComboBoxParity->Text().toUpper();
    s.stop = ComboBoxStop->Text();
    // 0.5 s becomes 500 ms. Rounding instead of cutting keeps a product that falls just short of a
    // whole number from losing a millisecond.
    s.timeout = std::chrono::milliseconds(std::llround(SpinTimeout->value() * 1000));
    // A policy_ that is present counts as a whole, and the restart wait in the spin box is then
    // not read. Without one, the box sets the wait and the rest keeps its defaults.
    if (policy_) {
        s.policy = *policy_;
    } else {
        s.policy.restartWait = std::chrono::milliseconds(std::llround(SpinRestartWait->value() * 1000));
    }
    s.ports = TickedPorts();
    s.autoAdd = CheckBoxAutoAdd->isChecked();
    return s;
}

// Starts a preparation from the current fields, or does nothing while the session is busy. How it
// went comes back through the session's signals.
void StationWindow::ButtonStartClick()
{
    if (session_.Busy())
        return;
    LabelRefusals->hide();
    // Done before Start is called, so that the slots of any signal sent from within it have the
    // last word on the button.
    ButtonStart->setEnabled(false);
    ButtonStart->setText(Tr("正在准备…"));
    session_.Start(Setup());
}

// Returns whether the caller may go on. With no unit at work there is nothing to lose and nobody
// is asked; otherwise the answer is true just for OK.
bool StationWindow::MayInterrupt(const QString& doing)
{
    const int working = session_.Working();
    if (working == 0)
        return true;
    // The first arg fills %1 with the number of units. The second fills %2 in both places, so
    // doing has to read well as the start of a sentence and after “确定”.
    const QString text = QStringLiteral(
                             "有 %1 台设备正在配置。%2会中断它们，记录中记为“中断”，这些设备需要重新配置。\n"
                             "按“确定”%2，按“取消”继续配置。")
                             .arg(working)
                             .arg(doing);
    return Prompt().Show(Tr("警告！"), text, Prompter::Warning, true) == Prompter::Ok;
}

// Asks before units at work are interrupted. During the preparation it stops without a question.
void StationWindow::ButtonStopClick()
{
    if (session_.State() == StationSession::Phase::Running && !MayInterrupt(Tr("停止")))
        return;
    // The table in station_texts.cpp holds this sentence word for word; a change of wording here
    // needs the same change there, or it is shown in English.
    session_.Stop("the station was stopped");
}

// An empty list means that nothing was refused, and the window waits for the next signal.
// Otherwise the start is over: the buttons go back to the session's state and the reasons are
// shown twice, in a box and in a label that stays while the fields are corrected.
void StationWindow::SessionPrepared(const QStringList& refusals)
{
    if (refusals.isEmpty())
        return;
    ShowRunning(false);
    LabelRefusals->setText(Tr("无法开始：\n") + refusals.join(QLatin1Char('\n')));
    LabelRefusals->show();
    ErrorBox(Tr("配置站无法开始，请先改正：\n") + refusals.join(QLatin1Char('\n')));
}

// The records database cannot be reached, and the user decides whether to start all the same.
void StationWindow::SessionUnreachable(const QString& why)
{
    const QString said = Tr("记录数据库连不上：") + why;
    const QString text =
        said + Tr("\n\n按“确定”照常开始：记录暂存在本机，数据库恢复后自动补传，不必重做设备。\n按“取消”不开始。");
    // OK starts again from the fields, with true telling the session to go ahead without the
    // database. Any other answer is treated like a refusal, with the connection error as its one
    // reason.
    if (Prompt().Show(Tr("警告！"), text, Prompter::Warning, true) == Prompter::Ok)
        return session_.Start(Setup(), true);
    SessionPrepared({said});
}

// A run has begun. The tiles of the run before are cleared here and not when it stopped, so their
// last states could be read until now.
void StationWindow::SessionStarted()
{
    RememberSetup();
    counters_.Started(SessionCounters::Clock::now());
    // deleteLater lets a tile finish any event it is in. The map is emptied at once, so Tile no
    // longer finds the old ones and PortChanged makes new ones.
    for (auto& [port, tile] : tiles_)
        tile->deleteLater();
    tiles_.clear();
    ShowRunning(true);
    ShowCounters();
    RefreshRecords();
}

// The run is over: the set-up fields come back, while the tiles stay with their last state.
void StationWindow::SessionStopped()
{
    counters_.Stopped(SessionCounters::Clock::now());
    ShowRunning(false);
    ShowCounters();
    RefreshRecords();
    // Second half of a close that closeEvent put off. The zero timer lets this slot and the
    // session's signal return first; the close that follows then finds the session idle and goes
    // through.
    if (closing_ && isVisible())
        QTimer::singleShot(0, this, &QWidget::close);
}

// Two things decide what is seen: running chooses between the set-up fields and the summary, while
// the buttons follow the session's own phase. During a preparation running can thus be false and
// Stop enabled all the same.
void StationWindow::ShowRunning(bool running)
{
    const StationSession::Phase phase = session_.State();
    ButtonStart->setEnabled(phase == StationSession::Phase::Idle);
    ButtonStart->setText(phase == StationSession::Phase::Preparing ? Tr("正在准备…") : Tr("开始"));
    // Stop also works while preparing, so a start that takes long can be given up.
    ButtonStop->setEnabled(phase == StationSession::Phase::Running || phase == StationSession::Phase::Preparing);
    GroupSetup->setVisible(!running);
    LabelSetup->setVisible(running);
    // The scan box is for runs in which each unit waits for its label.
    EditScan->setVisible(running && CheckBoxScanGate->isChecked());
    LabelScan->setVisible(EditScan->isVisible());
    // With the focus here, a scanner that types like a keyboard writes into the box straight away.
    // What an earlier scan said is cleared.
    if (EditScan->isVisible()) {
        LabelScan->clear();
        EditScan->setFocus();
    }
    // The summary is filled in just when it is about to be seen.
    if (running) {
        // The records by where they are: a database without its password.
        const auto name = [](const QString& path) { return path.isEmpty() ? Tr("无") : QFileInfo(path).fileName(); };
        // Template and values are shown by file name without their folder, an empty field as “无”.
        LabelSetup->setText(Tr("模板：") + name(EditTemplate->text().trimmed()) + Tr("　数值：") +
                            name(EditValues->text().trimmed()) + Tr("　记录：") +
                            FromUtf8(session_.Records().Display()) + Tr("　工单：") + EditWorkOrder->text().trimmed() +
                            Tr("　操作员：") + EditOperator->text().trimmed() + Tr("　回读校验：") +
                            (CheckBoxVerify->isChecked() ? Tr("开") : Tr("关")));
    }
}

// Returns null for a port without a tile; the callers test for it.
StationTile* StationWindow::Tile(const QString& port) const
{
    const auto it = tiles_.find(port);
    return it == tiles_.end() ? nullptr : it->second;
}

// Brings one port's tile up to date, making it on the port's first report. A port that finishes
// while the station runs loses its tile; when the whole station stops, the phase is no longer
// Running and the tiles are kept.
void StationWindow::PortChanged(const PortState& state)
{
    const QString port = FromUtf8(state.port);
    StationTile* tile = Tile(port);
    // A port taken off the station goes once its unit is recorded.
    const bool gone = state.phase == PortPhase::Finished && session_.State() == StationSession::Phase::Running;
    // A finished port that has no tile is left alone, so none is made just to be taken away.
    if (gone) {
        if (tile) {
            // Out of the map first, so that the layout due below does not place a tile that is
            // about to go.
            tiles_.erase(port);
            tile->deleteLater();
            tilesDue_.start();
        }
        return;
    }
    if (!tile) {
        tile = new StationTile(port, tilesBox_);
        tiles_[port] = tile;
        tilesDue_.start();  // once for every tile that comes at once (a station of 32 ports starting)
    }
    // The texts are set at once; the tile's place in the grid comes with the timer.
    tile->Show(TileFor(state));
}

// Places the tiles anew in as many columns as fit. It can be called at any time, since it empties
// the grid first and reads nothing from the old arrangement.
void StationWindow::LayOutTiles()
{
    const int width = AreaTiles->viewport()->width();
    // The 8 is the grid's left and right margin. A viewport of 1288 px gives 1280 / 320 = 4
    // columns, one of 1287 px gives 3, and a very narrow one still gets 1.
    tileColumns_ = std::max(1, (width - 8) / kTileWidth);
    // The layout's items go; the tiles stay.
    while (QLayoutItem* item = tilesGrid_->takeAt(0))
        delete item;
    // In the order of the run's ports, then any left over.
    std::vector<StationTile*> ordered;
    // Following the session's list keeps each port at its place in the run's order, however the
    // reports came in. Ports without a tile yet are passed over.
    for (const std::string& p : session_.Ports())
        if (StationTile* t = Tile(FromUtf8(p)))
            ordered.push_back(t);
    // Tiles whose port is not in the session's list come after the others, in the order of the
    // map.
    for (const auto& [port, tile] : tiles_)
        if (std::find(ordered.begin(), ordered.end(), tile) == ordered.end())
            ordered.push_back(tile);
    // Row by row: with 4 columns the sixth tile (i = 5) goes to row 1, column 1.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        tilesGrid_->addWidget(ordered[i], int(i) / tileColumns_, int(i) % tileColumns_);
    // The hint was taken out of the grid along with the tiles, so it is put back when there is
    // nothing else to show.
    tilesHint_->setVisible(ordered.empty());
    if (ordered.empty())
        tilesGrid_->addWidget(tilesHint_, 0, 0, 1, tileColumns_);
    for (int c = 0; c < tileColumns_; ++c)
        tilesGrid_->setColumnStretch(c, 1);
}

// Lays the tiles out again when a new width changes the number of columns, as from 1280 px (3) to
// 1300 px (4). Other resizes are left to the grid, which stretches the tiles. The sum has to stay
// the same as in LayOutTiles, or the two would disagree on when a column fits.
bool StationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AreaTiles->viewport() && event->type() == QEvent::Resize &&
        std::max(1, (AreaTiles->viewport()->width() - 8) / kTileWidth) != tileColumns_)
        LayOutTiles();
    return QMainWindow::eventFilter(watched, event);
}

// Takes in the report of one unit: a strip on its tile if another unit was swapped out, then the
// counters and the records. The tile may be gone by now, which just drops the strip; the unit is
// counted all the same.
void StationWindow::UnitFinished(const UnitReport& report)
{
    // The unit swapped out stays in sight until the worker clicks it away.
    if (const QString strip = SwappedOutStrip(report); !strip.isEmpty())
        if (StationTile* tile = Tile(FromUtf8(report.record.port)))
            tile->ShowStrip(strip);
    counters_.Count(report.record.result);
    ShowCounters();
    recordsDue_.start();
}

// An idle window closes at once. With the station running the user is asked first, and a refusal
// keeps everything as it is. A busy session is then told to stop, and the close is put off until
// it has.
void StationWindow::closeEvent(QCloseEvent* event)
{
    // Once closing_ is set, a further close does not ask again.
    if (session_.State() == StationSession::Phase::Running && !closing_ && !MayInterrupt(Tr("关闭窗口"))) {
        event->ignore();
        return;
    }
    if (session_.Busy()) {
        // The units at hand are recorded as interrupted; the window closes once they are.
        closing_ = true;
        // closing_ is set before this call, so that SessionStopped finds it even if the session
        // stops within Stop. The reason is matched word for word by the table in
        // station_texts.cpp.
        session_.Stop("the station window was closed");
        // Asked again, because Stop may have finished at once, and then the window can close now.
        // Otherwise this event is ignored and SessionStopped sends a new one.
        if (session_.Busy()) {
            event->ignore();
            return;
        }
    }
    closing_ = false;
    // Saved here as well as at each start, so fields changed since the last start are kept.
    RememberSetup();
    event->accept();
}

// Brings up the one station window, making it if there is none, and loads the station file if a
// name is given. The window has no parent and deletes itself on closing, so a caller must not keep
// the pointer beyond that.
StationWindow* ShowStationWindow(const QString& stationFile)
{
    // The QPointer turns null when the closed window is deleted, and the next call then makes a
    // new one. A close that was ignored deletes nothing, so the same window comes to the front
    // again.
    static QPointer<StationWindow> window;
    if (!window) {
        window = new StationWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!stationFile.isEmpty())
        window->OpenStationFile(stationFile);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
