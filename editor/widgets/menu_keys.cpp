#include "editor/widgets/menu_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>

namespace {

// The window's style, with the menu bar's keyboard mode on Alt alone switched on wherever the
// platform's style leaves it off.
class AltNavigationStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// F10 does what Alt alone does; Enter or Space on an entry without a menu (关于) chooses it, as on
// an entry with one it opens the menu.
class MenuKeysFilter : public QObject {
public:
    explicit MenuKeysFilter(QMainWindow* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        QMenuBar* bar = window_->menuBar();
        if (!widget || widget->window() != window_ || QApplication::activePopupWidget() ||
            key->modifiers() != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_F10) {
            // Alt pressed and released alone, as the menu bar hears it from the keyboard.
            for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent alt(type, Qt::Key_Alt, Qt::AltModifier);
                alt.ignore();
                QCoreApplication::sendEvent(widget, &alt);
            }
            return true;
        }
        const bool choose = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        QAction* active = bar->activeAction();
        if (choose && watched == bar && bar->hasFocus() && active && !active->menu()) {
            QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &leave);  // the focus goes back first
            active->trigger();
            return true;
        }
        return false;
    }

private:
    QMainWindow* window_;
};

}  // namespace

void EnableMenuKeys(QMainWindow& window)
{
    QMenuBar* bar = window.menuBar();
    auto* style = new AltNavigationStyle(QApplication::style()->name());
    style->setParent(bar);
    bar->setStyle(style);
    qApp->installEventFilter(new MenuKeysFilter(&window));
}
