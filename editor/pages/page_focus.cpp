#include "editor/pages/page_focus.h"

#include "editor/widgets/tab_control.h"

#include <QApplication>
#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

PageFocusKeeper::PageFocusKeeper(QTabWidget* pages) : QObject(pages), pages_(pages) { qApp->installEventFilter(this); }

bool PageFocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // The hide event reaches the widget before Qt looks for the next focus.
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    auto* hidden = static_cast<QWidget*>(watched);
    // Only a widget hidden itself: its children get hide events too, and so does everything
    // when the window closes.
    if (!hidden->isHidden())
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != hidden && !hidden->isAncestorOf(focus)))
        return false;
    if (QWidget* page = PageOf(hidden))
        NewFocus(hidden, page)->setFocus(Qt::OtherFocusReason);
    return false;
}

QWidget* PageFocusKeeper::PageOf(QWidget* widget) const
{
    for (; widget; widget = widget->parentWidget()) {
        if (pages_->indexOf(widget) >= 0)
            return widget;
    }
    return nullptr;
}

QWidget* PageFocusKeeper::NewFocus(QWidget* hidden, QWidget* page) const
{
    // The hidden widget's children still count as visible at this moment: skip them.
    for (QWidget* w = hidden->nextInFocusChain(); w && w != hidden; w = w->nextInFocusChain()) {
        if (hidden->isAncestorOf(w))
            continue;
        if (!page->isAncestorOf(w))
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled())
            return w;
    }
    for (QWidget* w = hidden->parentWidget(); w && w != page; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<TTabControl*>(w))
            return tabs->Bar();
    }
    return pages_->tabBar();
}
