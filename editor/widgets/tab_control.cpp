#include "editor/widgets/tab_control.h"

#include "editor/pages/layout_kit.h"

#include <QFrame>
#include <QTabBar>
#include <QVBoxLayout>

TTabControl::TTabControl(const QStringList& tabs, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    bar_ = new QTabBar(this);
    bar_->setObjectName(QStringLiteral("tabs"));
    bar_->setExpanding(false);
    bar_->setDrawBase(false);
    for (const QString& t : tabs)
        bar_->addTab(t);
    layout->addWidget(bar_);

    // The tabs stay where they are while the content under them scrolls, when the window is too
    // small for it.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* fill = new QVBoxLayout(frame);
    fill->setContentsMargins(1, 1, 1, 1);
    content_ = ScrollingContent(frame);
    fill->addWidget(content_->parentWidget()->parentWidget());
    layout->addWidget(frame, 1);

    index_ = bar_->currentIndex();
    connect(bar_, &QTabBar::currentChanged, this, &TTabControl::BarChanged);
}

void TTabControl::SetTabIndex(int index)
{
    if (index < 0 || index >= bar_->count() || index == index_)
        return;
    bar_->setCurrentIndex(index);
}

void TTabControl::BarChanged(int newIndex)
{
    if (newIndex < 0 || newIndex == index_)
        return;
    emit Changing(index_);  // index_ still names the tab being left
    index_ = newIndex;
    emit Changed(newIndex);
}
