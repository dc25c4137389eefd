// Start-up state of the shell, banner, counters, About, contact-box links, error box, Qt's own
// texts in Chinese.
#include "window_fixture.h"

#include "editor/titles.h"
#include "link/link_state.h"
#include "link/serial_component.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

using ShellTest = WindowFixture;

// The intervals are in milliseconds, so Timer1 is due every 5 seconds. The timers are checked
// right after the fixture's set-up, without running the event loop first, so they have to be
// started by then.
TEST_F(ShellTest, TimersRunAtTheirIntervals)
{
    const std::pair<QTimer*, int> timers[] = {{form->tmr1, 100}, {form->Timer1, 5000}, {form->Timer2, 500}};
    for (auto [timer, interval] : timers) {
        EXPECT_TRUE(timer->isActive()) << timer->objectName().toStdString();
        EXPECT_EQ(timer->interval(), interval) << timer->objectName().toStdString();
    }
}

// The labels are waited for, not read at once: qWaitFor() runs the event loop until the text
// matches, and gives up after its default of 5 seconds. A new count is not expected to show until
// timers have had a chance to run.
TEST_F(ShellTest, CountersAndOpenButtonFollowTheLinkWithinATick)
{
    EXPECT_FALSE(form->YbCommDevice1->Active());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->lblTxcount->text() == "TX:0"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->lblRxcount->text() == "RX:0"; }));
    EXPECT_EQ(form->ButtonOpen->text(), "打开串口");
    // The counters are set by hand with the port closed, so this checks the display alone and
    // needs no traffic.
    TxByteCount = 5;
    RxByteCount = -3;  // shown signed, as counted
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->lblTxcount->text() == "TX:5"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->lblRxcount->text() == "RX:-3"; }));
}

TEST_F(ShellTest, BannerPicturesAlternate)
{
    // isHidden() reads the picture's own flag. isVisible() would also be false for a picture whose
    // window or page is not showing, and so could not tell the two pictures apart.
    ASSERT_FALSE(form->Image1->isHidden());
    ASSERT_TRUE(form->Image2->isHidden());
    const QRect place = form->Image1->geometry();
    EXPECT_EQ(form->Image1->pixmap().size(), QSize(878, 117));
    EXPECT_EQ(form->Image2->pixmap().size(), QSize(878, 117));
    // The handler is called directly, and nothing here runs the event loop, so Timer1 cannot slip
    // in a swap of its own. Image1 is hidden after ticks 1 and 3, Image2 after tick 2.
    for (int tick = 1; tick <= 3; ++tick) {
        form->Timer1Timer();
        EXPECT_EQ(form->Image1->isHidden(), tick % 2 == 1) << tick;
        EXPECT_EQ(form->Image2->isHidden(), tick % 2 == 0) << tick;
        EXPECT_EQ(form->Image2->geometry(), place);  // the same place
    }
    // The swap is what Timer1 runs.
    form->Timer1->start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Image1->isHidden(); }));
    form->Timer1->stop();
    EXPECT_FALSE(form->Image2->isHidden());
}

TEST_F(ShellTest, CtrlAOpensTheAboutBoxFromAnywhereInTheWindow)
{
    EXPECT_EQ(form->MenuAbout->text(), "关于");
    // A button, a single-line edit and a rich-text edit. The two edits matter most, because Ctrl+A
    // normally means "select all" there and would be used up before the window saw it.
    QWidget* focusTargets[] = {form->ButtonSend, form->EditComTimeout, form->RichEdit1};
    for (QWidget* target : focusTargets) {
        // Clearing the record lets the count of 1 below stand for this key press alone. No answers
        // are scripted, so the box returns OK and the loop goes on.
        prompter.boxes.clear();
        form->activateWindow();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(prompter.boxes.size(), 1u) << target->objectName().toStdString();
        const auto& box = prompter.boxes[0];
        EXPECT_EQ(box.caption, QString::fromUtf8(kApplicationTitle));
        EXPECT_EQ(box.icon, Prompter::None);
        EXPECT_FALSE(box.okCancel);
        EXPECT_FALSE(box.text.isEmpty());
        EXPECT_FALSE(box.text.contains('\n'));
    }
    EXPECT_EQ(form->EditComTimeout->text(), "80");  // nothing selected and typed over
}

// The log's menu names only keys that do what its entries say: Ctrl+A stays 关于.
TEST_F(ShellTest, TheLogsMenuShowsOnlyTheKeysThatWork)
{
    QList<QKeySequence> windowKeys;
    for (const QAction* action : form->findChildren<QAction*>())
        windowKeys += action->shortcuts();
    // This guards the loop further down: if Ctrl+A were not a shortcut of the window, comparing
    // the menu's keys with windowKeys would prove nothing about it.
    ASSERT_TRUE(windowKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_A)));

    // The log needs some text, or "select all" at the end could not leave a selection.
    form->redt1->setPlainText(QStringLiteral("（line）"));
    // Whichever window is active: Qt's own menu leaves out a key only while it sees the window
    // take it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    std::unique_ptr<QMenu> menu(form->CreateLogContextMenu(QPoint(1, 1)));
    // The entry is found by its object name, since its caption changes with the language.
    QAction* selectAll = menu->findChild<QAction*>("select-all");
    ASSERT_NE(selectAll, nullptr);
    EXPECT_FALSE(selectAll->text().contains('\t')) << selectAll->text().toStdString();
    int keysShown = 0;
    for (const QAction* action : menu->actions()) {
        // Qt puts a menu entry's key after a tab in its text. In "复制(&C)\tCtrl+C" the tab is at
        // index 6, so mid(7) gives "Ctrl+C". Entries without a tab show no key and are skipped.
        const qsizetype tab = action->text().indexOf('\t');
        if (tab < 0)
            continue;
        // The count shows that the loop compared something; a menu that showed no keys at all
        // would otherwise pass.
        ++keysShown;
        const QKeySequence shown(action->text().mid(tab + 1), QKeySequence::NativeText);
        EXPECT_FALSE(windowKeys.contains(shown)) << action->text().toStdString();
    }
    EXPECT_GE(keysShown, 1);  // Ctrl+C still

    // The entry itself still works.
    selectAll->trigger();
    EXPECT_TRUE(form->redt1->textCursor().hasSelection());
}

// The menus from the keyboard, their captions as they are.
TEST_F(ShellTest, F10OrAltAloneFocusesTheMenuBar)
{
    QMenuBar* bar = form->menuBar();
    QStringList captions;
    for (const QAction* action : bar->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"关于", "生产", "视图"}));
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"F10", Qt::Key_F10, Qt::NoModifier}, {"Alt", Qt::Key_Alt, Qt::AltModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        form->activateWindow();
        // The focus starts on a known widget so that, after Escape, the test can tell that it went
        // back to where it was.
        form->ButtonSend->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->ButtonSend->hasFocus(); }));
        // keyClick() sends the press and the release with no other key between them, which is what
        // makes Alt count as pressed alone.
        QTest::keyClick(form->ButtonSend, k.key, k.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->hasFocus(); }));
        EXPECT_EQ(bar->activeAction(), bar->actions().first());
        QTest::keyClick(bar, Qt::Key_Right);
        EXPECT_EQ(bar->activeAction(), bar->actions().at(1));
        QTest::keyClick(bar, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->ButtonSend->hasFocus(); }));
    }
    // Enter on 关于 opens it; Down on 生产 opens its menu.
    QTest::keyClick(form->ButtonSend, Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->hasFocus(); }));
    prompter.boxes.clear();
    // 关于 is an entry of the bar without a menu below it, so Return runs it at once, and its box is
    // recorded before the next line.
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->ButtonSend->hasFocus(); }));
    QTest::keyClick(form->ButtonSend, Qt::Key_F10);
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->MenuProduction->isVisible(); }));
    // An open popup goes on taking keyboard and mouse input, so it is closed before the test ends.
    form->MenuProduction->close();
}

// Clicks the contact box at a character of its text.
class ContactBoxTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // This opener stands in for the desktop's: the address is recorded and no browser starts.
        // It is set after the base class's SetUp because it goes to the fixture's form.
        form->SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return false;  // a failing request is ignored
        });
    }

    // Clicks the character at index `position` of the document. The box's own text cursor moves
    // there too, so a test that wants to type must place the cursor and type before calling this.
    void ClickAt(int position, Qt::MouseButton button = Qt::LeftButton)
    {
        QTextCursor cursor(form->RichEdit1->document());
        cursor.setPosition(position);
        form->RichEdit1->setTextCursor(cursor);
        // Scrolling has to come before measuring: cursorRect() gives viewport coordinates, which
        // shift when the box scrolls.
        form->RichEdit1->ensureCursorVisible();
        cursor.setPosition(position + 1);
        // Middle of the character that starts at `position`.
        const QRect after = form->RichEdit1->cursorRect(cursor);
        cursor.setPosition(position);
        const QRect before = form->RichEdit1->cursorRect(cursor);
        // The click lands halfway between the caret positions before and after the character: with
        // x at 40 and 48 it goes to 44. A click on the edge could count for the neighbour. Both
        // positions must be on the same line for the middle to make sense.
        const QPoint p((before.x() + after.x()) / 2, before.center().y());
        QTest::mouseClick(form->RichEdit1->viewport(), button, {}, p);
    }

    // Index of the first match, or -1 if the text is not there. It can serve as a document
    // position because toPlainText() gives one character for each position.
    int PositionOf(const QString& text) const { return static_cast<int>(form->RichEdit1->toPlainText().indexOf(text)); }

    std::vector<QUrl> opened;
};

TEST_F(ContactBoxTest, LeftClickOnAWebAddressOpensIt)
{
    ASSERT_FALSE(form->RichEdit1->isReadOnly());
    const int https = PositionOf("https://www.example.com");
    const int www = PositionOf("www.example.com/kx9");
    ASSERT_GE(https, 0);
    ASSERT_GE(www, 0);
    // Offsets 3 and 5 fall inside the addresses, on the "p" of "https" and the "x" of "example": a
    // click on an inner character opens the whole address.
    ClickAt(https + 3);
    ClickAt(www + 5);
    ClickAt(0);                                  // plain text
    ClickAt(https + 3, Qt::RightButton);         // not the left button
    ClickAt(PositionOf("support@example.com"));  // no web address
    // Five clicks, two requests. The first request was answered with false, and the second still
    // came through.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl("https://www.example.com"));
    EXPECT_EQ(opened[1], QUrl("http://www.example.com/kx9"));
}

TEST_F(ContactBoxTest, AnEditedAddressOpensAsEdited)
{
    QTextCursor cursor(form->RichEdit1->document());
    // "example.com" has 11 characters, so the cursor stands between it and "/kx9", and the typed
    // text lands in the middle of the address.
    cursor.setPosition(PositionOf("example.com/kx9") + 11);
    form->RichEdit1->setTextCursor(cursor);
    form->RichEdit1->setFocus();
    QTest::keyClicks(form->RichEdit1, "/docs");  // www.example.com/docs/kx9
    ClickAt(PositionOf("www.example.com/docs"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("http://www.example.com/docs/kx9"));
}

TEST_F(ShellTest, AnExceptionLeavingAHandlerIsShownAndTheProgramGoesOn)
{
    struct Thrower : QObject {
        bool event(QEvent*) override { throw PortError("COM7: 拒绝访问"); }
    } thrower;
    QEvent event(QEvent::User);
    // sendEvent() delivers through the application object, which is where the exception has to be
    // caught. The result is false because the event was not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].caption, QString::fromUtf8(kApplicationTitle));
    EXPECT_EQ(prompter.boxes[0].text, "COM7: 拒绝访问");
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Error);

    // The wrapper around every handler of the window: nothing reaches the toolkit, an error of
    // unknown kind shows with an empty text.
    Guarded([] { throw 42; });
    // The record is not cleared in between, so the second box is at index 1.
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[1].text, "");
    EXPECT_EQ(prompter.boxes[1].icon, Prompter::Error);
}

}  // namespace

namespace {

// Qt's own texts are Chinese like the window: a standard button, a file dialog, the context menu
// of an edit (the log's too, with its own entry).
TEST_F(ShellTest, QtsOwnTextsAreChinese)
{
    const auto* app = qobject_cast<TApplication*>(qApp);
    ASSERT_NE(app, nullptr);
    // This comes first because missing translations would make the caption checks below fail too,
    // and the message names the folders searched.
    EXPECT_FALSE(app->QtTranslations().isEmpty()) << "looked in " << QtTranslationFolders().join(", ").toStdString();

    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "取消");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), "保存");

    QFileDialog dialog(form.get());
    // A native dialog is drawn by the platform and has no Qt button box for findChild() to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* cancel = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->button(QDialogButtonBox::Cancel)->text(), "取消");

    std::unique_ptr<QMenu> menu(form->CreateLogContextMenu(QPoint(1, 1)));
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << action->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("复制(&C)\tCtrl+C"))) << entries.join('|').toStdString();
    // The log's own entry comes after Qt's standard ones, so it is looked for in last place.
    EXPECT_EQ(entries.last(), QStringLiteral("保存日志…"));
}

}  // namespace
