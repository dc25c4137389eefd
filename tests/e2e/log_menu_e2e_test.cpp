// The log saved through its menu after a session with the device, all of it in the real boxes,
// menus and dialogs as a user meets them: a read, the About box, a verified write with its
// verdict, an export and an import, then a right click on the log, "保存日志…", a name and Enter.
// The window lives on, and its log menu opens again.
#include "device_fixture.h"
#include "user_steps.h"

#include "editor/widgets/prompter.h"

#include <QPointer>

namespace {

using namespace user_steps;

class LogMenuE2E : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        form->Timer2->setInterval(50);  // the restart in a tenth of its time
        SetFileDialogRunner(nullptr);
    }
    // Runs what the user starts, answering what comes up with the steps, until all are done.
    void Do(const std::function<void()>& start, std::vector<Steps::Step> steps)
    {
        Steps user(std::move(steps));
        start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return user.Done() && !QApplication::activeModalWidget(); }, kPatienceMs));
    }
};

TEST_F(LogMenuE2E, TheLogSavedThroughItsMenuAfterASessionLeavesTheWindowWorking)
{
    Connect({"--restart-s", "0"});
    SetPrompter(nullptr);  // the real boxes from here on
    const QString exported = dir_.filePath(QStringLiteral("exported.txt"));
    const QString saved = dir_.filePath(QStringLiteral("log.txt"));

    Do([&] { Click(form->ButtonReadConfig); }, {AcceptMessageBox()});  // the warning, then the read
    ASSERT_SOON(Log().contains(QStringLiteral("config,writeconfig,")) || Log().contains(QStringLiteral("\"conf\"")));
    Do([&] { form->MenuAbout->trigger(); }, {AcceptMessageBox()});
    WaitedOutTheCountdown();
    // The warning, then the verdict of the read-back.
    Do([&] { Click(form->ButtonWriteConfig); }, {AcceptMessageBox(), AcceptMessageBox()});
    Do([&] { Click(form->ButtonExport); }, {AcceptDialogWith(exported)});
    Do([&] { Click(form->ButtonImport); }, {AcceptDialogWith(exported)});

    QPointer<QMenu> menu;
    Do([&] { RightClick(form->redt1); }, {ChooseFromMenu(form->ActionSaveLog, &menu), AcceptDialogWith(saved)});
    ASSERT_SOON(QFile::exists(saved));
    EXPECT_SOON(menu.isNull() || !menu->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("config,readconfig")));

    // Still there to use: the menu opens again, Esc closes it.
    Do([&] { RightClick(form->redt1); },
       {{[] { return QApplication::activePopupWidget() != nullptr; },
         [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); }}});
    EXPECT_FALSE(QApplication::activePopupWidget());
}

}  // namespace
