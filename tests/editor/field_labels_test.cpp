// Every field of the field table is labelled on its page of the real window exactly as the table
// says, so that the configuration check and kx9ctl diff name what the user sees.
#include "window_fixture.h"

#include "document/field_table.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

class FieldLabels : public WindowFixture {
protected:
    // Every field of R has its label on a QLabel, and its caption (if any) on a button, inside the
    // widget named `where`. Labels are taken for a record as the window starts (Alibaba: "自动注册").
    template <class R>
    void ExpectLabelled(const char* where)
    {
        SCOPED_TRACE(where);
        auto* area = Find<QWidget>(where);
        ASSERT_TRUE(area);
        QStringList labels, captions;
        for (QLabel* label : area->findChildren<QLabel*>())
            labels << label->text();
        for (QAbstractButton* button : area->findChildren<QAbstractButton*>())
            captions << button->text();
        const R start{};
        for (const Field<R>& f : FieldsOf<R>()) {
            SCOPED_TRACE(std::string(f.name));
            ++fields;
            if (!f.LabelIn(start).empty()) {
                EXPECT_TRUE(labels.contains(Utf8(f.LabelIn(start)))) << "no label " << f.LabelIn(start);
            }
            if (!f.caption.empty()) {
                EXPECT_TRUE(captions.contains(Utf8(f.caption))) << "no control captioned " << f.caption;
            }
        }
    }

    int fields = 0;
};

TEST_F(FieldLabels, EveryTableLabelStandsOnItsPage)
{
    ExpectLabelled<BASICPAR>("ts1");
    ExpectLabelled<COMPAR>("ts2");
    ExpectLabelled<NETPAR>("ts3");
    ExpectLabelled<SOCKET>("pnlNetChSOCKET");
    ExpectLabelled<MQTT>("pnlNetChMQTT");
    ExpectLabelled<HTTP>("pnlNetChHTTP");
    ExpectLabelled<ALI>("pnlNetChALI");
    ExpectLabelled<OneNET>("pnlNetChOneNET");
    ExpectLabelled<OneNET::DTU>("PanelOnetDtu");
    ExpectLabelled<OneNET::MQTT>("PanelOnetMqtt");
    ExpectLabelled<OneNET::MODBUS>("PanelOnetModbus");
    ExpectLabelled<DATAFLOW>("ts4");
    ExpectLabelled<AUTOTASK>("TabSheet1");
    EXPECT_GT(fields, 90);

    // The command rows, the captions of the Alibaba credential rows, the pages and their tabs.
    for (int i = 0; i < kMaxTaskCmds; ++i)
        EXPECT_TRUE(Find<QWidget>(qPrintable(QStringLiteral("Panel%1").arg(i + 2)))
                        ->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)
                        ->text() == Utf8(TaskCommandLabel(i)));
    for (Byte reg = 0; reg < 3; ++reg) {
        form->ComboBoxNetChALIRegType->SetPosition(reg);
        form->ComboBoxNetChALIRegTypeChange();
        const AliCredentialCaptions captions = AliCredentialCaptionsFor(reg);
        if (!captions.accessId.empty()) {
            EXPECT_EQ(form->lbl74->text(), Utf8(captions.accessId));
        }
        EXPECT_EQ(form->lbl75->text(), Utf8(captions.accessSecret));
    }
    const Page pages[] = {Page::Basic, Page::Ports, Page::Channels, Page::Flows, Page::Tasks};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form->pgc1->tabText(i), Utf8(PageCaption(pages[i])));
    const std::pair<TTabControl*, Page> tabs[] = {{form->tbcCom, Page::Ports},
                                                  {form->tbcNet, Page::Channels},
                                                  {form->tbcFlow, Page::Flows},
                                                  {form->tbcAutoTaskCom, Page::Tasks}};
    for (const auto& [control, page] : tabs)
        for (int i = 0; i < control->Bar()->count(); ++i)
            EXPECT_EQ(control->Bar()->tabText(i), Utf8(TabCaption(page, i)));
}

// The lookup by model location that the pages use.
TEST(FieldTable, FindsFieldsByTheirMember)
{
    EXPECT_EQ(FieldOf(&MQTT::Psw).label, "MQTT密码：");
    EXPECT_TRUE(FieldOf(&MQTT::Psw).credential);
    EXPECT_EQ(FieldOf(&OneNET::MQTT::Dataform).carry, Carry::BareName);
    EXPECT_EQ(FieldOf(&HTTP::FilterHead).caption, "head");
    EXPECT_THROW(FieldOf(&AUTOTASK::CmdCount), std::logic_error);  // not a carried field of its own
}

}  // namespace
