// The window in English: no Chinese is left in what the pages and the window's frame show, their
// lists, tool tips and menus, nor in the boxes they raise. Device data is not translated (the
// window opens without any); the language menu names each language in its own script.
#include "page_driver.h"
#include "shown_texts.h"
#include "window_fixture.h"

#include "app/language.h"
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

// Not walked: the language menu, in both scripts by design, and what is not translated yet: the
// status bar's texts, made with the device session (as are its notes in the log, which this walk
// does not raise). As each is translated it leaves this list.
const char* const kExemptNames[] = {"MenuLanguage", "StatusPort", "StatusTraffic", "StatusReadBack"};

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

}  // namespace
