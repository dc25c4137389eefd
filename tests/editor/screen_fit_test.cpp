// The window on the screen it is given (KX9_TEST_SCREEN, QT_SCALE_FACTOR; CTest runs these
// tests also on 1024 x 768 and on 1366 x 768 at 125 %, in Chinese and in English): it opens
// within the screen, at its own size where there is room, and on every page, with every panel a
// page can show, each control is visible or can be scrolled into view, and no two controls
// overlap. A dock, opened, covers no control of the port bar, the command group or the terminal.
#include "page_driver.h"
#include "window_fixture.h"

#include "editor/tools/tool_wiring.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct View {
    const char* name;
    std::function<void(TMainForm&)> open;
};

// By the entry's place: the kind list's words are translated.
void ShowChannelKind(TMainForm& f, ChannelKind kind, std::optional<OneNetProt> onenet = std::nullopt)
{
    f.pgc1->setCurrentWidget(f.ts3);
    f.rbNetChEnable->click();
    PickAt(f.ComboBoxNetChType, ToByte(kind));
    if (onenet)
        PickAt(f.ComboBoxNetChOneNETProt, ToByte(*onenet));
}

const View kViews[] = {
    {"ports", [](TMainForm& f) { f.pgc1->setCurrentWidget(f.ts2); }},
    {"basic", [](TMainForm& f) { f.pgc1->setCurrentWidget(f.ts1); }},
    {"socket", [](TMainForm& f) { ShowChannelKind(f, ChannelKind::Socket); }},
    {"mqtt", [](TMainForm& f) { ShowChannelKind(f, ChannelKind::Mqtt); }},
    {"http", [](TMainForm& f) { ShowChannelKind(f, ChannelKind::Http); }},
    {"alibaba", [](TMainForm& f) { ShowChannelKind(f, ChannelKind::Ali); }},
    {"onenet dtu", [](TMainForm& f) { ShowChannelKind(f, ChannelKind::OneNet, OneNetProt::Dtu); }},
    {"onenet mqtt", [](TMainForm& f) { ShowChannelKind(f, ChannelKind::OneNet, OneNetProt::Mqtt); }},
    {"onenet modbus", [](TMainForm& f) { ShowChannelKind(f, ChannelKind::OneNet, OneNetProt::Modbus); }},
    {"flows",
     [](TMainForm& f) {
         f.pgc1->setCurrentWidget(f.ts4);
         f.rbFlowChEnable->click();
     }},
    {"tasks with 24 commands",
     [](TMainForm& f) {
         f.pgc1->setCurrentWidget(f.TabSheet1);
         f.RadioButtonAutoTaskComEnable->click();
         for (int i = 0; i < 24; ++i)
             f.ButtonAutoTaskAdd->click();
     }},
};

// What a user works with or reads: buttons, lists, edits, labels, tab bars. Not the parts of
// those (a list's edit, a scroll area's bars), nor the banner, which the window cuts at the right
// when it is narrow.
bool IsControl(const QWidget* w)
{
    if (!(qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
          qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
          qobject_cast<const QTextEdit*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QTabBar*>(w)))
        return false;
    // The tabs of the docks tabbed together: the window keeps them while the docks are closed.
    if (qobject_cast<const QTabBar*>(w) && qobject_cast<const QMainWindow*>(w->parentWidget()))
        return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QStatusBar*>(p) || p->objectName() == QLatin1String("Banner"))
            return false;
    }
    return !(qobject_cast<const QLabel*>(w) && static_cast<const QLabel*>(w)->text().isEmpty());
}

std::string Describe(const QWidget* w)
{
    std::string text = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        text += " " + w->objectName().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        text += " \"" + label->text().toStdString() + "\"";
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text += " \"" + button->text().toStdString() + "\"";
    return text;
}

// The innermost scroll area whose content holds w, or nullptr.
const QScrollArea* AreaOf(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (const auto* area = qobject_cast<const QScrollArea*>(p);
            area && area->widget() && area->widget()->isAncestorOf(w))
            return area;
    }
    return nullptr;
}

// The part of w that can be seen now, in window coordinates: w's rectangle cut by every widget
// it lies in, by the window and by the screen's available area.
QRect SeenRect(const QWidget* w)
{
    const QWidget* window = w->window();
    QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    const QRect screen = window->screen()->availableGeometry();
    return seen & QRect(window->mapFromGlobal(screen.topLeft()), screen.size());
}

class ScreenFitTest : public WindowFixture {
protected:
    std::vector<QWidget*> Controls() const
    {
        std::vector<QWidget*> controls;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (w->isVisible() && IsControl(w))
                controls.push_back(w);
        }
        return controls;
    }

    // Each control, scrolled into view by every scroll area it lies in, is seen whole.
    void ExpectEachReachable(const char* view)
    {
        for (QWidget* w : Controls()) {
            // The whole control, not only its text cursor as ensureWidgetVisible would.
            for (const QScrollArea* a = AreaOf(w); a; a = AreaOf(a)) {
                const QPoint centre = w->mapTo(a->widget(), w->rect().center());
                const_cast<QScrollArea*>(a)->ensureVisible(centre.x(), centre.y(), w->width() / 2 + 1,
                                                           w->height() / 2 + 1);
            }
            QCoreApplication::processEvents();
            const QRect whole(w->mapTo(form.get(), QPoint(0, 0)), w->size());
            EXPECT_EQ(SeenRect(w), whole) << view << ": " << Describe(w) << " cannot be brought into view";
        }
    }

    // No two controls lie on each other: those in one scroll area's content (or in none) by
    // where the layout puts them, the others by what is seen of them.
    void ExpectNoOverlap(const char* view)
    {
        const std::vector<QWidget*> controls = Controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                QWidget* a = controls[i];
                QWidget* b = controls[j];
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                const QScrollArea* area = AreaOf(a);
                QRect ra, rb;
                if (area == AreaOf(b)) {
                    QWidget* frame = area ? area->widget() : form.get();
                    ra = QRect(a->mapTo(frame, QPoint(0, 0)), a->size());
                    rb = QRect(b->mapTo(frame, QPoint(0, 0)), b->size());
                } else {
                    ra = SeenRect(a);
                    rb = SeenRect(b);
                }
                EXPECT_FALSE(ra.intersects(rb)) << view << ": " << Describe(a) << " and " << Describe(b) << " overlap";
            }
        }
    }
};

// A caption is never cut: a button, check box, radio button or one-line label is at least as
// wide as its text needs (in English the texts are longer than the Chinese ones). In Chinese the
// controls of a fixed size (the command buttons' 105 px, the task rows' "X") keep the size the
// window has always given them, whatever the platform's font makes of their captions.
void ExpectCaptionsWhole(const std::vector<QWidget*>& controls, const char* view)
{
    const bool chinese = qobject_cast<TApplication*>(qApp)->Language() == UiLanguage::Chinese;
    for (const QWidget* w : controls) {
        if (chinese && w->minimumSize() == w->maximumSize())
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        int needed = 0;
        if (const auto* button = qobject_cast<const QPushButton*>(w))
            // The text itself, as a small fixed button (the rows' "X") holds it without the style's margins.
            needed = button->fontMetrics().horizontalAdvance(button->text()) + 4;
        else if (qobject_cast<const QAbstractButton*>(w) || (label && !label->wordWrap()))
            needed = w->minimumSizeHint().width();
        EXPECT_GE(w->width(), needed) << view << ": " << Describe(w) << " is cut";
    }
}

TEST_F(ScreenFitTest, TheWindowOpensWithinTheScreenAtItsOwnSizeWhereThereIsRoom)
{
    QCoreApplication::processEvents();
    const QRect available = form->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form->frameGeometry()))
        << "window " << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " on "
        << available.width() << "x" << available.height();
    const int chrome = form->menuBar()->height() + form->statusBar()->height() +
                       (form->frameGeometry().height() - form->geometry().height());
    const bool room = available.width() >= 1068 + (form->frameGeometry().width() - form->geometry().width()) &&
                      available.height() >= 635 + chrome;
    if (room) {
        EXPECT_EQ(form->centralWidget()->size(), QSize(1068, 635));
        EXPECT_GE(form->pgc1->width(), 597);
    }
    // The terminal is never crushed: the log and the send box keep room for a few lines.
    EXPECT_GE(form->redt1->height(), form->redt1->minimumHeight());
    EXPECT_GE(form->redt2->height(), form->redt2->minimumHeight());
}

TEST_F(ScreenFitTest, EveryControlOfEveryPageCanBeReachedAndNoneOverlaps)
{
    for (const View& view : kViews) {
        SCOPED_TRACE(view.name);
        view.open(*form);
        QCoreApplication::processEvents();
        ExpectNoOverlap(view.name);
        ExpectEachReachable(view.name);
        ExpectCaptionsWhole(Controls(), view.name);
    }
}

TEST_F(ScreenFitTest, ADockOpenedCoversNoControlOfThePortBarTheCommandsOrTheTerminal)
{
    QCoreApplication::processEvents();
    QWidget* portBar = Find<QWidget>("PortBar");
    ASSERT_NE(portBar, nullptr);
    const QWidget* areas[] = {portBar, form->grp1, form->grp2};
    for (QAction* action : {form->tools->ActionDeviceStatus, form->tools->ActionQuickCommands}) {
        SCOPED_TRACE(action->text().toStdString());
        action->trigger();
        QDockWidget* dock =
            action == form->tools->ActionDeviceStatus ? form->tools->DockDeviceStatus : form->tools->DockQuickCommands;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dock->window()));
        QCoreApplication::processEvents();
        const QRect dockOnScreen(dock->mapToGlobal(QPoint(0, 0)), dock->size());
        for (QWidget* w : Controls()) {
            if (!std::any_of(std::begin(areas), std::end(areas), [&](const QWidget* a) { return a->isAncestorOf(w); }))
                continue;
            const QRect whole(w->mapTo(form.get(), QPoint(0, 0)), w->size());
            EXPECT_EQ(SeenRect(w), whole) << Describe(w) << " is cut";
            EXPECT_FALSE(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(dockOnScreen))
                << Describe(w) << " is under the dock";
        }
        action->trigger();
        EXPECT_TRUE(dock->isHidden());
    }
    // Closed, the pages have their width back.
    QCoreApplication::processEvents();
    EXPECT_GE(form->pgc1->minimumWidth(), 300);
}

}  // namespace
