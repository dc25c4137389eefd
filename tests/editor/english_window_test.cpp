// The window in English: no Chinese is left in what the pages and the window's frame show, their
// lists, tool tips and menus, nor in the boxes they raise. Device data is not translated (the
// window opens without any); the language menu names each language in its own script.
#include "page_driver.h"
#include "shown_texts.h"
#include "window_fixture.h"

#include "app/language.h"
#include "document/document.h"
#include "document/field_table.h"
#include "document/format.h"
#include "editor/session/status_bar.h"
#include "editor/session/write_texts.h"
#include "link/reply_router.h"
#include "link/text_codec.h"
#include "link/busy_countdown.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Not walked: the language menu, in both scripts by design.
const char* const kExemptNames[] = {"MenuLanguage"};

bool IsExempt(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        for (const char* name : kExemptNames) {
            if (o->objectName() == QLatin1String(name))
                return true;
        }
    }
    return false;
}

class EnglishWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        app = qobject_cast<TApplication*>(qApp);
        ASSERT_NE(app, nullptr);
        before = app->Language();
        app->UseLanguage(UiLanguage::English);
        WindowFixture::SetUp();
        OfferLanguages(*form, UiLanguage::English);
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        app->UseLanguage(before);
    }

    // "where: text" for every Chinese text outside the exempt parts.
    std::vector<std::string> ChineseLeft() const
    {
        std::vector<std::string> found;
        const auto check = [&](const QObject* where, const QStringList& texts) { NoteChinese(where, texts, found); };
        check(form.get(), TextsOf(form.get()));
        for (const QWidget* w : form->findChildren<QWidget*>()) {
            if (!IsExempt(w))
                check(w, TextsOf(w));
        }
        for (const QAction* a : form->findChildren<QAction*>()) {
            if (!IsExempt(a) && !(a->menu() && IsExempt(a->menu())))
                check(a, {a->text(), a->toolTip(), a->statusTip()});
        }
        for (const auto& box : prompter.boxes) {
            check(form.get(), {box.caption, box.text});
        }
        return found;
    }

    TApplication* app = nullptr;
    UiLanguage before = UiLanguage::Chinese;
};

// Every panel of every page is made with the window, hidden or not, so one walk sees them all;
// the texts that change later (the Alibaba credential captions, the open button, the busy label) are walked in
// each of their states, and the boxes the pages and the frame raise are raised once each.
TEST_F(EnglishWindowTest, NoChineseIsLeftInThePagesTheFrameOrTheirBoxes)
{
    form->tmr1Timer();
    EXPECT_EQ(form->ButtonReadConfig->text(), "Read config");
    EXPECT_EQ(form->ButtonOpen->text(), "Open port");
    std::vector<std::string> found = ChineseLeft();

    OpenPage(form->ts3);
    form->rbNetChEnable->click();
    PickAt(form->ComboBoxNetChType, ToByte(ChannelKind::Ali));
    for (int kind = 0; kind < form->ComboBoxNetChALIRegType->count(); ++kind) {
        PickAt(form->ComboBoxNetChALIRegType, kind);
        for (const std::string& line : ChineseLeft())
            found.push_back(line);
    }

    // The boxes: a slow baud rate raising the frame time-out, switching port 1 off, a 25th
    // command, opening no port, About.
    OpenPage(form->ts2);
    PickAt(form->ComboBoxSetComPort, 1);  // 2400
    EXPECT_EQ(form->EditComTimeout->text(), "200");
    prompter.answers = {Prompter::Cancel};
    form->rbSetComDisable->click();
    OpenPage(form->TabSheet1);
    form->RadioButtonAutoTaskComEnable->click();
    for (int i = 0; i < 25; ++i)
        form->ButtonAutoTaskAdd->click();
    form->ComboBoxPort->SetText(QString());
    form->ButtonOpen->click();
    form->MenuAbout->trigger();
    EXPECT_GE(prompter.boxes.size(), 5u);
    // The busy label as a send starts its countdown.
    StartSendCountdown();
    form->Timer2Timer();
    EXPECT_EQ(form->LabelReaet->text(), "Communicating 5S");
    for (const std::string& line : ChineseLeft())
        found.push_back(line);

    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    EXPECT_TRUE(found.empty()) << "Chinese left in English:" << Joined(found);
}

// The status bar and the device session's boxes and log notes, made with the arguments they
// carry, which stay as they are.
TEST_F(EnglishWindowTest, TheStatusBarAndTheSessionSpeakEnglish)
{
    LinkBarState watching{false, "COM3", "9600,N,8,1", true, 598, 1, 0};
    LinkBarState flapped{true, "COM3", "9600,N,8,1", false, 0, 3, 3};
    const struct {
        QString got;
        const char* expected;
    } cases[] = {
        {PortStateText(LinkBarState{}), "Port closed"},
        {PortStateText(watching), "Port COM3 lost, waiting for it to come back (9:58 left)"},
        {PortStateText(flapped), "Port COM3 open (9600,N,8,1), lost 3 times, reconnected 3 times"},
        {TrafficText(92160, 14), "In 92.2 KB/s  Out 14 B/s"},
        {ReadBackText(true, 27), "Read-back check: the unit is restarting, reading in 27 s"},
        {ReadFailureText(ReadError(ReadError::Kind::Incomplete, std::string(kIncompleteMessage))),
         "The configuration data is incomplete; no parameter was read!"},
        {FromUtf8(UnreadEntryNote(2, "%1\x01")),
         "Network channels / Ch 3: type \"%1\\x01\" not recognised; this channel's parameters were not read"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));

    const std::string_view sessionTexts[] = {
        kWriteRefusedText,       kWriteVerifiedText,     kWriteMismatchText,       kReadBackSilentText,
        kReadBackUnreadableText, kReadBackOtherUnitText, kReadBackUnconfirmedText, kNoImeiBeforeWriteText,
        kCredentialDiffers,      kNoReplyNote,           kReadBackPortClosedNote,  kReadBackCancelledNote,
        kWriteCancelledNote,
    };
    std::vector<std::string> found;
    for (const std::string_view text : sessionTexts)
        NoteChinese(form.get(), {QCoreApplication::translate(kSessionTextContext, text.data())}, found);
    NoteChinese(form.get(), {QCoreApplication::translate(kMessageContext, kDocumentIncompleteText.data())}, found);
    EXPECT_TRUE(found.empty()) << "Chinese left in English:" << Joined(found);
}

}  // namespace
