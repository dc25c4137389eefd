// The window as it is created: every area, caption, list, initial value and visibility.
#include "window_fixture.h"

#include "editor/titles.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTextEdit>

#include <optional>

namespace {

// Compares the newly created window with tables of expected controls, then checks sizes and
// positions. Each Expect row names a control, and CheckAll looks it up by that name and reads it
// through TextOf, EntriesOf and PositionOf, which try the possible control types in turn. Columns
// left at their default are skipped, except for the hidden flag and the masked echo. The tables
// cover the frame and the pages; the tests around them add what a row cannot express, such as
// fonts, a long generated list and the geometry.
constexpr int kNone = -2;  // a column that a row does not check

// One control: its text (list text, edit text, caption), its entries (list items, tab texts;
// "|" between them), selected position, checked state, own hidden flag, masked echo.
struct Expect {
    const char* name;
    // nullptr means not checked, while "" demands an empty text; the same holds for the entries.
    const char* text = nullptr;
    const char* entries = nullptr;
    // kNone is -2 because -1 is a real position: ComboBoxPort is expected to have no entry
    // selected.
    int position = kNone;
    int checked = kNone;
    // This is the control's own flag, not whether a user can see it. EditNetChMQTTPsw is not
    // marked hidden although the panel it belongs to is.
    bool hidden = false;
    bool masked = false;
};

QString TextOf(QObject* o)
{
    // A list is asked through its own Text(), which can differ from the selected entry:
    // ComboBoxNetChMQTTAddIMEI shows "否" at position -1.
    if (auto* l = qobject_cast<TEditList*>(o))
        return l->Text();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    // Push buttons, radio buttons and check boxes all derive from QAbstractButton, so one cast
    // serves the three.
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    // QPlainTextEdit is not derived from QTextEdit, so both need a cast of their own.
    if (auto* m = qobject_cast<QPlainTextEdit*>(o))
        return m->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(o))
        return t->toPlainText();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    // Reached when a row expects a text from a control that has none; this value makes the
    // comparison fail visibly, where an empty one would match "".
    return "<no text>";
}

// Gives no value for a control without entries, so that it can be told from a list that is just
// empty, such as ComboBoxPort.
std::optional<QStringList> EntriesOf(QObject* o)
{
    QStringList out;
    if (auto* l = qobject_cast<TEditList*>(o)) {
        for (int i = 0; i < l->count(); ++i)
            out << l->itemText(i);
    } else if (auto* t = qobject_cast<TTabControl*>(o)) {
        for (int i = 0; i < t->Bar()->count(); ++i)
            out << t->Bar()->tabText(i);
    } else if (auto* w = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < w->count(); ++i)
            out << w->tabText(i);
    } else {
        return std::nullopt;
    }
    return out;
}

int PositionOf(QObject* o)
{
    if (auto* l = qobject_cast<TEditList*>(o))
        return l->Position();
    if (auto* t = qobject_cast<TTabControl*>(o))
        return t->TabIndex();
    if (auto* w = qobject_cast<QTabWidget*>(o))
        return w->currentIndex();
    // Differs from every position a row can ask for, so asking for the position of another kind of
    // control fails.
    return kNone;
}

// Shared by the port bar's baud list and the one on the serial port page; counted from 0, 9600 is
// position 3 in both.
const char* const kBauds = "1200|2400|4800|9600|14400|19200|28800|38400|57600|115200|230400|460800|921600";
// The channel page and the flow page have the same seven tabs.
const char* const kChannels = "通道1|通道2|通道3|通道4|通道5|通道6|通道7";

// A row with a name alone, such as Image1, still requires that the control exists, is not hidden
// and is enabled. pgc1 at position 1 means the window opens on 串口参数, not on the first page.
const Expect kFrame[] = {
    {.name = "Image1"},
    {.name = "Image2", .hidden = true},
    {.name = "RichEdit1"},
    {.name = "LabelReaet", .text = "", .hidden = true},
    {.name = "ComboBoxPort", .text = "", .entries = "", .position = -1},
    {.name = "ButtonOpen", .text = "打开串口"},
    {.name = "ComboBoxBaud", .text = "9600", .entries = kBauds, .position = 3},
    {.name = "ComboBoxData", .text = "8", .entries = "7|8", .position = 1},
    {.name = "ComboBoxCheck", .text = "NONE", .entries = "NONE|ODD|EVEN", .position = 0},
    {.name = "ComboBoxStop", .text = "1", .entries = "1|2", .position = 0},
    {.name = "pgc1", .text = nullptr, .entries = "基本参数|串口参数|网络通道参数|数据流|自动采集任务", .position = 1},
    {.name = "grp1", .text = ""},
    {.name = "ButtonAqImei", .text = "查询IMEI号"},
    {.name = "ButtonWriteConfig", .text = "写入配置"},
    {.name = "ButtonReadConfig", .text = "读取配置"},
    {.name = "ButtonReset", .text = "恢复出厂设置"},
    {.name = "ButtonReadStrong", .text = "查询信号强度"},
    {.name = "ButtonReadVer", .text = "查询固件版本"},
    {.name = "ButtonReadICCID", .text = "查询ICCID号"},
    {.name = "ButtonReadProjname", .text = "查询项目名称"},
    {.name = "ButtonReadPosition", .text = "查询基站定位"},
    {.name = "ButtonReadVoltage", .text = "查询VBATT电压"},
    {.name = "ButtonExport", .text = "导出配置参数"},
    {.name = "ButtonImport", .text = "导入配置参数"},
    {.name = "CheckBoxVerifyWrite", .text = "写入后回读校验", .checked = 1},
    {.name = "grp2", .text = ""},
    {.name = "CheckBoxTimeStep", .text = "时间戳", .checked = 0},
    {.name = "CheckBoxRxHex", .text = "HEX", .checked = 0},
    {.name = "lblRxcount"},
    {.name = "ButtonClear", .text = "清除接收"},
    {.name = "ButtonResetCounter", .text = "复位计数"},
    {.name = "redt1", .text = ""},
    {.name = "redt2", .text = ""},
    {.name = "CheckBoxTxHex", .text = "HEX", .checked = 0},
    {.name = "lblTxcount"},
    {.name = "Button2", .text = "清除发送"},
    {.name = "ButtonSend", .text = "发送"},
};

// The parity list here runs EVEN|ODD|NONE and starts at 2, while the port bar's runs NONE|ODD|EVEN
// and starts at 0, so a position must not be carried from one to the other. ComboBoxSetCom485D
// leaves its entries out because the test for these pages checks them by index.
const Expect kBasicAndPortPages[] = {
    {.name = "ComboBoxMode", .text = "透传", .entries = "单片机控制|透传", .position = 1},
    {.name = "ComboBoxImei", .text = "不加", .entries = "不加|加", .position = 0},
    {.name = "ComboBoxconvert", .text = "不换", .entries = "不换|转换", .position = 0},
    {.name = "CheckBoxReg", .text = "允许", .checked = 1},
    {.name = "EditReg", .text = ""},
    {.name = "EditVer", .text = "1"},
    {.name = "EditMaxflow", .text = "0"},
    {.name = "EditComTimeout", .text = "80"},
    {.name = "EditNetTimeout", .text = "0"},
    {.name = "ComboBoxLog", .text = "关闭", .entries = "关闭|开启", .position = 0},
    {.name = "tbcCom", .text = nullptr, .entries = "串口1|串口2", .position = 0},
    {.name = "rbSetComEnable", .text = "启用", .checked = 1},
    {.name = "rbSetComDisable", .text = "不启用", .checked = 0},
    {.name = "pnlComEnable"},
    {.name = "ComboBoxSetComPort", .text = "9600", .entries = kBauds, .position = 3},
    {.name = "ComboBoxSetComData", .text = "8", .entries = "7|8", .position = 1},
    {.name = "ComboBoxSetComCheck", .text = "NONE", .entries = "EVEN|ODD|NONE", .position = 2},
    {.name = "ComboBoxSetComStop", .text = "1", .entries = "1|2", .position = 0},
    {.name = "ComboBoxSetCom485D", .text = "", .entries = nullptr, .position = 0},
};

// Of the kind panels, pnlNetChSOCKET alone has no hidden flag of its own, as SOCKET is the first
// kind; it is out of sight just because pnlNetChEnable is hidden. Of the task rows, the first
// (Panel2) and the last (Panel25) stand for the rest.
const Expect kChannelFlowTaskPages[] = {
    {.name = "tbcNet", .text = nullptr, .entries = kChannels, .position = 0},
    {.name = "rbNetChEnable", .text = "启用", .checked = 0},
    {.name = "rbNetChDisable", .text = "不启用", .checked = 1},
    {.name = "pnlNetChEnable", .hidden = true},
    {.name = "ComboBoxNetChType", .text = "SOCKET", .entries = "SOCKET|MQTT|HTTP|阿里云|ONENET", .position = 0},
    {.name = "pnlNetChSOCKET"},
    {.name = "pnlNetChMQTT", .hidden = true},
    {.name = "pnlNetChHTTP", .hidden = true},
    {.name = "pnlNetChALI", .hidden = true},
    {.name = "pnlNetChOneNET", .hidden = true},
    {.name = "pnlNetChBAIDU", .hidden = true},
    {.name = "pnlNetChTENGX", .hidden = true},
    {.name = "ComboBoxNetChSOCKETProt", .text = "tcp", .entries = "tcp|udp", .position = 0},
    {.name = "EditNetChSOCKETHart", .text = "0"},
    {.name = "EditNetChSOCKETHartStep", .text = "0"},
    {.name = "EditNetChSOCKETPort", .text = ""},
    {.name = "LabelSSL", .text = "SSL："},
    {.name = "ComboBoxNetChSOCKETSSL", .text = "不启用", .entries = "不启用|启用", .position = 0},
    {.name = "EditNetChMQTTHartStep", .text = "300"},
    {.name = "EditNetChMQTTTaskStep", .text = "1800"},
    {.name = "EditNetChMQTTPsw", .text = "", .masked = true},
    {.name = "ComboBoxNetChMQTTType", .text = "持久会话", .entries = "持久会话|离线自动销毁", .position = 0},
    {.name = "ComboBoxNetChMQTTAddIMEI", .text = "否", .entries = "是|否", .position = -1},
    {.name = "ComboBoxNetChMQTTTrans", .text = "tcp", .entries = "tcp|tcp_ssl", .position = 0},
    {.name = "ComboBoxNetChHTTPMethod", .text = "get", .entries = "get|post", .position = 0},
    {.name = "EditNetChHTTPTimeout", .text = "30"},
    {.name = "ComboBoxNetChHTTPType", .text = "urlencode", .entries = "urlencode|json|stream", .position = 0},
    {.name = "EditNetChHTTPBasic", .text = "", .masked = true},
    {.name = "CheckBoxNetChHTTPcode", .text = "code", .checked = 0},
    {.name = "CheckBoxNetChHTTPhead", .text = "head", .checked = 0},
    {.name = "CheckBoxNetChHTTPbody", .text = "body", .checked = 0},
    {.name = "ComboBoxNetChALIRegType", .text = "自动注册", .entries = "自动注册|一型一密|一机一密", .position = 0},
    {.name = "EditNetChALIActive", .text = "300"},
    {.name = "EditNetChALIAddrCODE", .text = "cn-shanghai"},
    {.name = "lbl74", .text = "AccessKey ID："},
    {.name = "lbl75", .text = "AccessKey Secret："},
    {.name = "EditNetChALIAccessID", .text = "", .masked = true},
    {.name = "EditNetChALIAccessSecr", .text = "", .masked = true},
    {.name = "EditNetChALIVer", .text = "基础版", .entries = "基础版|高级版", .position = 0},
    {.name = "ComboBoxNetChOneNETProt", .text = "DTU", .entries = "DTU|MQTT|MODBUS", .position = 0},
    {.name = "EditOnenetDtuEAlive", .text = "300"},
    {.name = "EditOnenetDtuPort", .text = "1811"},
    {.name = "ComboBoxOnenetMqttDataform", .text = "1", .entries = "1|3|4", .position = 0},
    {.name = "EditOnenetModbusAPIKey", .text = "", .masked = true},
    {.name = "tbcFlow", .text = nullptr, .entries = kChannels, .position = 0},
    {.name = "rbFlowChEnable", .text = "启用", .checked = 0},
    {.name = "rbFlowChDisable", .text = "不启用", .checked = 1},
    {.name = "pnlFlowEnable", .hidden = true},
    {.name = "MemoFlowUp", .text = ""},
    {.name = "MemoFlowDown", .text = ""},
    {.name = "tbcAutoTaskCom", .text = nullptr, .entries = "串口1|串口2", .position = 0},
    {.name = "RadioButtonAutoTaskComEnable", .text = "启用", .checked = 0},
    {.name = "RadioButtonAutoTaskComDisable", .text = "不启用", .checked = 1},
    {.name = "PanelAutoTask", .hidden = true},
    {.name = "EditAutotaskDelay", .text = ""},
    {.name = "ButtonAutoTaskAdd", .text = " 添加执行指令"},
    {.name = "Panel2", .hidden = true},
    {.name = "Edit2", .text = ""},
    {.name = "Button3", .text = "X"},
    {.name = "Panel25", .hidden = true},
    {.name = "Edit25", .text = ""},
    {.name = "Button26", .text = "X"},
};

class LayoutTest : public WindowFixture {
protected:
    void CheckAll(const Expect* begin, const Expect* end)
    {
        for (const Expect* e = begin; e != end; ++e) {
            // Adds the control's name to the failures of this round, since the checks below do not
            // print it.
            SCOPED_TRACE(e->name);
            QObject* o = form->findChild<QObject*>(QString::fromLatin1(e->name));
            // Ends CheckAll at the first missing control, so the rows after it are not checked in
            // that run.
            ASSERT_NE(o, nullptr);
            if (e->text) {
                EXPECT_EQ(TextOf(o), QString::fromUtf8(e->text));
            }
            if (e->entries) {
                EXPECT_EQ(EntriesOf(o).value_or(QStringList{"<none>"}).join('|'), QString::fromUtf8(e->entries));
            }
            if (e->position != kNone) {
                EXPECT_EQ(PositionOf(o), e->position);
            }
            if (e->checked != kNone) {
                // The cast result is used unchecked: a row that sets checked has to name a button,
                // a radio button or a check box.
                EXPECT_EQ(qobject_cast<QAbstractButton*>(o)->isChecked(), e->checked == 1);
            }
            auto* w = qobject_cast<QWidget*>(o);
            ASSERT_NE(w, nullptr);
            // isHidden is true for a control hidden itself, not for one whose parent is hidden.
            // isVisible would report all controls on pages other than the current one as not
            // shown.
            EXPECT_EQ(w->isHidden(), e->hidden);
            EXPECT_TRUE(w->isEnabled());
            if (auto* edit = qobject_cast<QLineEdit*>(o)) {
                // Checked for every line edit, so a row without .masked also states that the text
                // is readable on screen.
                EXPECT_EQ(edit->echoMode() == QLineEdit::Password, e->masked);
            }
        }
    }
};

TEST_F(LayoutTest, FrameAndRightColumn)
{
    EXPECT_EQ(form->windowTitle(), "Qelvar KX9-LA&LB参数设置软件V1.2  20201022");
    EXPECT_EQ(form->MenuAbout->text(), "关于");
    EXPECT_EQ(form->MenuAbout->shortcut(), QKeySequence("Ctrl+A"));
    // The same fact as position 1 in the pgc1 row, here tied to the page object itself.
    EXPECT_EQ(form->pgc1->currentWidget(), form->ts2);
    EXPECT_FALSE(form->RichEdit1->isReadOnly());
    EXPECT_TRUE(form->redt1->isReadOnly());
    EXPECT_FALSE(form->redt2->isReadOnly());
    EXPECT_TRUE(form->LabelReaet->font().bold());
    // The label is hidden and empty at the start, so its bold red look is checked here through its
    // font and palette.
    EXPECT_EQ(form->LabelReaet->palette().color(QPalette::WindowText), QColor(Qt::red));
    CheckAll(std::begin(kFrame), std::end(kFrame));
}

TEST_F(LayoutTest, CommandButtonsAreThreeRowsOfFourEqualButtons)
{
    // The order in the array is the expected order on screen: rows from top to bottom, buttons
    // from left to right.
    const QPushButton* rows[3][4] = {
        {form->ButtonAqImei, form->ButtonWriteConfig, form->ButtonReadConfig, form->ButtonReset},
        {form->ButtonReadStrong, form->ButtonReadVer, form->ButtonReadICCID, form->ButtonReadProjname},
        {form->ButtonReadPosition, form->ButtonReadVoltage, form->ButtonExport, form->ButtonImport},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const QPushButton* b = rows[r][c];
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_EQ(b->size(), QSize(105, 25));
            // Comparing with the first button of the row requires one exact height, so a button
            // that is a pixel off fails.
            EXPECT_EQ(b->y(), rows[r][0]->y());
            if (c > 0) {
                // x() and y() are relative to the parent widget, so these comparisons hold for
                // buttons that share one parent.
                EXPECT_GT(b->x(), rows[r][c - 1]->x());
            }
            if (r > 0) {
                EXPECT_GT(b->y(), rows[r - 1][c]->y());
            }
        }
}

TEST_F(LayoutTest, BasicAndDeviceSerialPortPages)
{
    CheckAll(std::begin(kBasicAndPortPages), std::end(kBasicAndPortPages));
    const TEditList* dir = form->ComboBoxSetCom485D;
    // The 131 entries are one empty, "disable" and pio0 to pio128, which is 1 + 1 + 129.
    ASSERT_EQ(dir->count(), 131);
    EXPECT_EQ(dir->itemText(0), "");
    EXPECT_EQ(dir->itemText(1), "disable");
    EXPECT_EQ(dir->itemText(2), "pio0");
    // A pin number n stands at position n + 2, so pio128 is at 130, the last one.
    EXPECT_EQ(dir->itemText(130), "pio128");
}

TEST_F(LayoutTest, ChannelFlowAndTaskPages)
{
    CheckAll(std::begin(kChannelFlowTaskPages), std::end(kChannelFlowTaskPages));
}

TEST_F(LayoutTest, AreasSitWhereTheLayoutPutsThemAndNothingOverlaps)
{
    // The areas have different parents, so their own coordinates cannot be compared; each is
    // mapped to the window first.
    const auto rectOf = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    const QRect banner = rectOf(form->Image1), contact = rectOf(form->RichEdit1), pages = rectOf(form->pgc1),
                commands = rectOf(form->grp1), traffic = rectOf(form->grp2), port = rectOf(form->ButtonOpen);
    EXPECT_EQ(banner.size(), QSize(878, 117));
    EXPECT_EQ(contact.size(), QSize(177, 92));
    // QRect::right() is the last column inside, left + width - 1. For the banner of width 878 that
    // is left + 877, so the contact box starts at left + 878 or later and shares no pixel with it.
    EXPECT_GT(contact.left(), banner.right());
    EXPECT_GT(pages.top(), banner.bottom());
    // A lower bound, not a fixed size: the pages may be wider than 597, while the banner and the
    // contact box are held to exact sizes.
    EXPECT_GE(pages.width(), 597);
    EXPECT_GT(commands.left(), pages.right());
    // The right column is stacked: the port bar with ButtonOpen, then the command group, then the
    // traffic group, each starting below the end of the one before.
    EXPECT_GT(commands.top(), port.bottom());
    EXPECT_GT(traffic.top(), commands.bottom());
    // The traffic group is the lowest area, so if it ends within the central widget, nothing in
    // that column is cut off at the bottom.
    EXPECT_LE(traffic.bottom(),
              form->centralWidget()->mapTo(form.get(), QPoint(0, 0)).y() + form->centralWidget()->height());

    // Every label in the port bar gets the width of its text.
    for (QLabel* label : form->ButtonOpen->parentWidget()->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
}

}  // namespace
