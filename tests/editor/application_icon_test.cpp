// The product's icon, rendered from its drawing by the build, is the icon of the main window and
// of every other window, in every size that the build rendered.
#include "window_fixture.h"

#include <QIcon>
#include <QMessageBox>

namespace {

using ApplicationIconTest = WindowFixture;

TEST_F(ApplicationIconTest, EveryWindowCarriesTheProductIconInEveryRenderedSize)
{
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side << " pixels missing";
    // Drawn, not blank: the badge's blue fills the middle of the smallest size too.
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    EXPECT_GT(qAlpha(small.pixel(8, 3)), 200);

    EXPECT_EQ(form->windowIcon().cacheKey(), icon.cacheKey());
    QMessageBox box;
    EXPECT_EQ(box.windowIcon().cacheKey(), icon.cacheKey());
}

}  // namespace
