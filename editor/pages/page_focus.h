// Keeps keyboard focus on the configuration pages when a page hides the control that has it.
#pragma once

#include <QObject>

class QTabWidget;
class QWidget;

// Left to itself, Qt hands the focus of a hidden control to the next control in the tab chain;
// behind a page's last shown control that is the PC port bar, where the user's next keystroke
// would rename the port and close it. This filter moves the focus first: to the next shown
// control of the same page, else to the tab bar of the record tabs around the hidden control,
// else to the page control's own tab bar.
class PageFocusKeeper : public QObject {
public:
    // Installs itself on the application; lives as long as the page control.
    explicit PageFocusKeeper(QTabWidget* pages);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* PageOf(QWidget* widget) const;
    QWidget* NewFocus(QWidget* hidden, QWidget* page) const;

    QTabWidget* pages_;
};
