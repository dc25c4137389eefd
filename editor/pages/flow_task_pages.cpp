// Data-flow and automatic-task pages.
#include "editor/main_window.h"

#include "editor/pages/field_labels.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/memo.h"
#include "editor/pages/page_kit.h"
#include "editor/widgets/prompter.h"
#include "editor/widgets/tab_control.h"
#include "link/text_codec.h"
#include "model/model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace {

// Command row n (1..24) is row panel Panel(n+1), edit Edit(n+1), delete button Button(n+2).
using PanelMember = QWidget* TMainForm::*;
using EditMember = QLineEdit* TMainForm::*;
using ButtonMember = QPushButton* TMainForm::*;
using Handler = void (TMainForm::*)();

struct TaskRow {
    PanelMember panel;
    EditMember edit;
    ButtonMember button;
    Handler click;
};

// clang-format off
#define KX9_ROW(p, e, b) {&TMainForm::Panel##p, &TMainForm::Edit##e, &TMainForm::Button##b, &TMainForm::Button##b##Click}
const std::array<TaskRow, kMaxTaskCmds> kRows = {{
    KX9_ROW(2, 2, 3),    KX9_ROW(3, 3, 4),    KX9_ROW(4, 4, 5),    KX9_ROW(5, 5, 6),
    KX9_ROW(6, 6, 7),    KX9_ROW(7, 7, 8),    KX9_ROW(8, 8, 9),    KX9_ROW(9, 9, 10),
    KX9_ROW(10, 10, 11), KX9_ROW(11, 11, 12), KX9_ROW(12, 12, 13), KX9_ROW(13, 13, 14),
    KX9_ROW(14, 14, 15), KX9_ROW(15, 15, 16), KX9_ROW(16, 16, 17), KX9_ROW(17, 17, 18),
    KX9_ROW(18, 18, 19), KX9_ROW(19, 19, 20), KX9_ROW(20, 20, 21), KX9_ROW(21, 21, 22),
    KX9_ROW(22, 22, 23), KX9_ROW(23, 23, 24), KX9_ROW(24, 24, 25), KX9_ROW(25, 25, 26),
}};
#undef KX9_ROW
// clang-format on

constexpr int kRowHeight = 21;
constexpr int kRowPitch = 24;

}  // namespace

// ---- Data-flow page ----------------------------------------------------------------------------

void TMainForm::BuildFlowPage(QWidget* page)
{
    QWidget* content = nullptr;
    tbcFlow = MakeTabPage(page, "tbcFlow", TabCaptionsOf(Page::Flows, kChannelCount), &content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    rbFlowChEnable = MakeRadio(content, "rbFlowChEnable", CaptionOf(&DATAFLOW::Enable), false);
    rbFlowChDisable = MakeRadio(content, "rbFlowChDisable", tr("不启用"), true);
    column->addLayout(RadioRow(rbFlowChEnable, rbFlowChDisable));

    pnlFlowEnable = MakePanel(content, "pnlFlowEnable");
    column->addWidget(pnlFlowEnable);
    column->addStretch(1);
    auto* memos = new QVBoxLayout(pnlFlowEnable);
    memos->setContentsMargins(6, 0, 6, 0);
    const QFont memoFont = LayoutFont(QStringLiteral("MS Sans Serif"), 10);
    MemoFlowUp = MakeMemo(pnlFlowEnable, "MemoFlowUp");
    MemoFlowDown = MakeMemo(pnlFlowEnable, "MemoFlowDown");
    memos->addWidget(new QLabel(LabelOf(&DATAFLOW::Up), pnlFlowEnable));
    memos->addWidget(MemoFlowUp);
    memos->addWidget(new QLabel(LabelOf(&DATAFLOW::Down), pnlFlowEnable));
    memos->addWidget(MemoFlowDown);
    for (QPlainTextEdit* memo : {MemoFlowUp, MemoFlowDown}) {
        memo->setFont(memoFont);
        memo->setFixedHeight(137);
        memo->setMinimumWidth(240);
    }
    pnlFlowEnable->hide();

    ConnectHandler(tbcFlow, &TTabControl::Changing, this, &TMainForm::tbcFlowChanging);
    ConnectHandler(tbcFlow, &TTabControl::Changed, this, &TMainForm::tbcFlowChange);
    ConnectRadio(rbFlowChEnable, this, &TMainForm::rbFlowChEnableClick);
    ConnectRadio(rbFlowChDisable, this, &TMainForm::rbFlowChDisableClick);
}

void TMainForm::CaptureFlowTab()
{
    DATAFLOW& flow = DataFlow[static_cast<std::size_t>(tbcFlow->TabIndex())];
    flow.Enable = rbFlowChEnable->isChecked() ? 1 : 0;
    flow.Up = ToModelLines(MemoText(MemoFlowUp));
    flow.Down = ToModelLines(MemoText(MemoFlowDown));
}

void TMainForm::ShowFlowTab()
{
    const DATAFLOW& flow = DataFlow[static_cast<std::size_t>(tbcFlow->TabIndex())];
    rbFlowChEnable->setChecked(flow.Enable != 0);
    rbFlowChDisable->setChecked(flow.Enable == 0);
    SetMemoText(MemoFlowUp, FromModelLines(flow.Up));
    SetMemoText(MemoFlowDown, FromModelLines(flow.Down));
    pnlFlowEnable->setVisible(rbFlowChEnable->isChecked());
}

void TMainForm::tbcFlowChanging() { CaptureFlowTab(); }
void TMainForm::tbcFlowChange() { ShowFlowTab(); }
void TMainForm::rbFlowChEnableClick() { pnlFlowEnable->show(); }
void TMainForm::rbFlowChDisableClick() { pnlFlowEnable->hide(); }

// ---- Automatic-task page -----------------------------------------------------------------------

void TMainForm::BuildTaskPage(QWidget* page)
{
    QWidget* content = nullptr;
    tbcAutoTaskCom = MakeTabPage(page, "tbcAutoTaskCom", TabCaptionsOf(Page::Tasks, kPortCount), &content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    RadioButtonAutoTaskComEnable =
        MakeRadio(content, "RadioButtonAutoTaskComEnable", CaptionOf(&AUTOTASK::Enable), false);
    RadioButtonAutoTaskComDisable = MakeRadio(content, "RadioButtonAutoTaskComDisable", tr("不启用"), true);
    column->addLayout(RadioRow(RadioButtonAutoTaskComEnable, RadioButtonAutoTaskComDisable));

    PanelAutoTask = MakePanel(content, "PanelAutoTask");
    column->addWidget(PanelAutoTask, 1);
    column->addStretch();  // keeps the radio pair at the top while the panel is hidden
    auto* panel = new QVBoxLayout(PanelAutoTask);
    panel->setContentsMargins(6, 0, 6, 0);

    auto* delayLine = new QHBoxLayout;
    EditAutotaskDelay = MakeEdit(PanelAutoTask, "EditAutotaskDelay");
    EditAutotaskDelay->setMaximumWidth(80);
    ButtonAutoTaskAdd = MakeButton(PanelAutoTask, "ButtonAutoTaskAdd", tr(" 添加执行指令"));
    delayLine->addWidget(new QLabel(LabelOf(&AUTOTASK::Delay), PanelAutoTask));
    delayLine->addWidget(EditAutotaskDelay);
    delayLine->addWidget(new QLabel(tr("单位mS，范围1-10000"), PanelAutoTask));
    delayLine->addSpacing(12);
    delayLine->addWidget(ButtonAutoTaskAdd);
    delayLine->addStretch(1);
    panel->addLayout(delayLine);

    // The 24 rows live in a scroll box in fixed order; they are only shown and hidden.
    ScrollBox1 = new QScrollArea(PanelAutoTask);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Twelve rows where there is room (the page gives it its height); a few on a small screen.
    ScrollBox1->setMinimumHeight(5 * kRowPitch);
    auto* rowsArea = new QWidget;
    auto* rows = new QVBoxLayout(rowsArea);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRowPitch - kRowHeight);

    QFont xFont = LayoutFont(QStringLiteral("隶书"), 14);
    xFont.setBold(true);
    for (int n = 1; n <= kMaxTaskCmds; ++n) {
        const TaskRow& r = kRows[static_cast<std::size_t>(n - 1)];
        const QByteArray panelName = "Panel" + QByteArray::number(n + 1);
        const QByteArray editName = "Edit" + QByteArray::number(n + 1);
        const QByteArray buttonName = "Button" + QByteArray::number(n + 2);

        QWidget* row = MakePanel(rowsArea, panelName.constData());
        row->setFixedHeight(kRowHeight);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* label = new QLabel(FromUtf8(TaskCommandLabel(n - 1)), row);
        label->setMinimumWidth(44);
        QLineEdit* edit = MakeEdit(row, editName.constData());
        QPushButton* button = MakeButton(row, buttonName.constData(), QStringLiteral("X"));
        button->setFont(xFont);
        QPalette red = button->palette();
        red.setColor(QPalette::ButtonText, Qt::red);
        button->setPalette(red);
        button->setFixedSize(kRowHeight, kRowHeight);
        line->addWidget(label);
        line->addWidget(edit, 1);
        line->addWidget(button);
        rows->addWidget(row);
        row->hide();

        this->*r.panel = row;
        this->*r.edit = edit;
        this->*r.button = button;
        ConnectHandler(button, &QPushButton::clicked, this, r.click);
    }
    rows->addStretch(1);
    ScrollBox1->setWidget(rowsArea);
    SeeThrough(ScrollBox1);
    panel->addWidget(ScrollBox1, 1);
    PanelAutoTask->hide();

    ConnectHandler(tbcAutoTaskCom, &TTabControl::Changing, this, &TMainForm::tbcAutoTaskComChanging);
    ConnectHandler(tbcAutoTaskCom, &TTabControl::Changed, this, &TMainForm::tbcAutoTaskComChange);
    ConnectRadio(RadioButtonAutoTaskComEnable, this, &TMainForm::RadioButtonAutoTaskComEnableClick);
    ConnectRadio(RadioButtonAutoTaskComDisable, this, &TMainForm::RadioButtonAutoTaskComDisableClick);
    ConnectHandler(ButtonAutoTaskAdd, &QPushButton::clicked, this, &TMainForm::ButtonAutoTaskAddClick);
}

namespace {

AUTOTASK& TaskOf(const TTabControl* tabs) { return AutoTask[static_cast<std::size_t>(tabs->TabIndex())]; }

// CmdCount may come from a document; the rows stop at 24 whatever it says.
int RowCount(const AUTOTASK& task) { return task.CmdCount < kMaxTaskCmds ? task.CmdCount : kMaxTaskCmds; }

}  // namespace

void TMainForm::ShowTaskRows()
{
    const int count = RowCount(TaskOf(tbcAutoTaskCom));
    for (int n = 1; n <= kMaxTaskCmds; ++n)
        (this->*kRows[static_cast<std::size_t>(n - 1)].panel)->setVisible(n <= count);
}

void TMainForm::CaptureTaskRows()
{
    AUTOTASK& task = TaskOf(tbcAutoTaskCom);
    const int count = RowCount(task);
    for (int n = 1; n <= kMaxTaskCmds; ++n) {
        const TaskRow& r = kRows[static_cast<std::size_t>(n - 1)];
        const bool used = n <= count;
        (this->*r.panel)->setVisible(used);
        task.Cmds[static_cast<std::size_t>(n - 1)] = used ? ToModelText((this->*r.edit)->text()) : std::string();
    }
}

void TMainForm::LoadTaskRows()
{
    const AUTOTASK& task = TaskOf(tbcAutoTaskCom);
    ShowText(EditAutotaskDelay, FromModelText(task.Delay));
    // Edits of hidden rows are left alone.
    const int count = RowCount(task);
    for (int n = 1; n <= count; ++n)
        ShowText(this->*kRows[static_cast<std::size_t>(n - 1)].edit,
                 FromModelText(task.Cmds[static_cast<std::size_t>(n - 1)]));
}

void TMainForm::CaptureTaskTab()
{
    AUTOTASK& task = TaskOf(tbcAutoTaskCom);
    task.Enable = RadioButtonAutoTaskComEnable->isChecked() ? 1 : 0;
    task.Delay = ToModelText(EditAutotaskDelay->text());
    CaptureTaskRows();
}

void TMainForm::ShowTaskTab()
{
    const AUTOTASK& task = TaskOf(tbcAutoTaskCom);
    RadioButtonAutoTaskComEnable->setChecked(task.Enable != 0);
    RadioButtonAutoTaskComDisable->setChecked(task.Enable == 0);
    ShowText(EditAutotaskDelay, FromModelText(task.Delay));
    PanelAutoTask->setVisible(task.Enable != 0);
    ShowTaskRows();
    LoadTaskRows();
}

void TMainForm::DeleteTaskRow(int n)
{
    AUTOTASK& task = TaskOf(tbcAutoTaskCom);
    // Only a visible row has a delete button to click.
    if (n < 1 || n > RowCount(task))
        return;
    CaptureTaskRows();  // the slots hold what the rows show, typed text included
    task.CmdCount = static_cast<Byte>(RowCount(task) - 1);
    for (int i = n - 1; i < task.CmdCount; ++i)
        task.Cmds[static_cast<std::size_t>(i)] = task.Cmds[static_cast<std::size_t>(i) + 1];
    task.Cmds[task.CmdCount].clear();
    ShowTaskRows();
    LoadTaskRows();
}

void TMainForm::ButtonAutoTaskAddClick()
{
    AUTOTASK& task = TaskOf(tbcAutoTaskCom);
    if (task.CmdCount >= kMaxTaskCmds) {
        Prompt().Show(tr("提示"), tr("最多只能添加24条命令！"), Prompter::Information, false);
        return;
    }
    // The new row starts empty; its text reaches the model at the next capture.
    (this->*kRows[task.CmdCount].edit)->clear();
    ++task.CmdCount;
    ShowTaskRows();
}

void TMainForm::tbcAutoTaskComChanging() { CaptureTaskTab(); }
void TMainForm::tbcAutoTaskComChange() { ShowTaskTab(); }
void TMainForm::RadioButtonAutoTaskComEnableClick() { PanelAutoTask->show(); }
void TMainForm::RadioButtonAutoTaskComDisableClick() { PanelAutoTask->hide(); }

void TMainForm::Button3Click() { DeleteTaskRow(1); }
void TMainForm::Button4Click() { DeleteTaskRow(2); }
void TMainForm::Button5Click() { DeleteTaskRow(3); }
void TMainForm::Button6Click() { DeleteTaskRow(4); }
void TMainForm::Button7Click() { DeleteTaskRow(5); }
void TMainForm::Button8Click() { DeleteTaskRow(6); }
void TMainForm::Button9Click() { DeleteTaskRow(7); }
void TMainForm::Button10Click() { DeleteTaskRow(8); }
void TMainForm::Button11Click() { DeleteTaskRow(9); }
void TMainForm::Button12Click() { DeleteTaskRow(10); }
void TMainForm::Button13Click() { DeleteTaskRow(11); }
void TMainForm::Button14Click() { DeleteTaskRow(12); }
void TMainForm::Button15Click() { DeleteTaskRow(13); }
void TMainForm::Button16Click() { DeleteTaskRow(14); }
void TMainForm::Button17Click() { DeleteTaskRow(15); }
void TMainForm::Button18Click() { DeleteTaskRow(16); }
void TMainForm::Button19Click() { DeleteTaskRow(17); }
void TMainForm::Button20Click() { DeleteTaskRow(18); }
void TMainForm::Button21Click() { DeleteTaskRow(19); }
void TMainForm::Button22Click() { DeleteTaskRow(20); }
void TMainForm::Button23Click() { DeleteTaskRow(21); }
void TMainForm::Button24Click() { DeleteTaskRow(22); }
void TMainForm::Button25Click() { DeleteTaskRow(23); }
void TMainForm::Button26Click() { DeleteTaskRow(24); }
