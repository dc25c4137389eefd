// A row of tabs over one shared content area: the tabs select which record the content shows.
#pragma once

#include <QStringList>
#include <QWidget>

class QTabBar;

class TTabControl : public QWidget {
    Q_OBJECT
public:
    explicit TTabControl(const QStringList& tabs, QWidget* parent = nullptr);

    int TabIndex() const { return index_; }
    // Switches as the user would: Changing, then Changed. No-op for the current or a bad index.
    void SetTabIndex(int index);

    QTabBar* Bar() const { return bar_; }
    // The area under the tabs that every tab shares; put the page's controls here. It scrolls
    // when it does not fit.
    QWidget* Content() const { return content_; }

signals:
    // The switch is about to happen; TabIndex() still names the tab being left.
    void Changing(int oldIndex);
    void Changed(int newIndex);

private:
    void BarChanged(int newIndex);

    QTabBar* bar_ = nullptr;
    QWidget* content_ = nullptr;
    int index_ = 0;
};
