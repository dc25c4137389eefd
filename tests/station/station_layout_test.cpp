// The station window as a line sees it on a 1366 x 768 screen: four tiles side by side, read from
// two metres (the fonts' pixel sizes), a failure's reason short with its stage always in sight,
// and banners that wrap instead of pushing tiles and buttons off the screen.
#include "station_fixture.h"

#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>

namespace station_test {
namespace {

// The size the label's font is drawn at: as set in pixels, else as the font matched says (some
// platforms' font databases, Wine's offscreen one among them, tell no pixel size of a match).
int Pixels(const QLabel* label)
{
    const int set = label->font().pixelSize();
    return set > 0 ? set : QFontInfo(label->font()).pixelSize();
}

// Whether w shows whole inside the window.
bool WhollyShown(const QWidget* w, const QWidget* window)
{
    const QRect in(w->mapTo(window, QPoint(0, 0)), w->size());
    return w->isVisible() && window->rect().contains(in);
}

TEST_F(StationFixture, FourTilesOnA1366By768ScreenAreReadableFromTwoMetres)
{
    window->resize(1366, 728);
    const std::vector<std::string> imeis = {"861234567898001", "861234567898002", "861234567898003", "861234567898004"};
    WriteValues({imeis[0], imeis[1], imeis[2]});
    std::vector<std::string> ports = {Demo(imeis[0]), Demo(imeis[1], ":restart=0:store-other"),
                                      Demo(imeis[2], ":error"), Demo(imeis[3])};
    for (const std::string& p : ports)
        Tick(p);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return TileSays(ports[0], "完成") && TileSays(ports[1], "失败") && TileSays(ports[2], "失败"); },
        kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(ports[3], "失败"); }, kPatienceMs));

    for (const std::string& p : ports) {
        SCOPED_TRACE(p);
        StationTile* tile = window->Tile(Q(p));
        ASSERT_TRUE(tile);
        EXPECT_GE(Pixels(tile->LabelState), 40);
        for (const QLabel* l : {tile->LabelImei, tile->LabelDetail, tile->LabelStage, tile->LabelNext})
            EXPECT_GE(Pixels(l), 24) << l->objectName().toStdString();
        // Every tile in sight, side by side, none scrolled away.
        EXPECT_TRUE(WhollyShown(tile, window.get()));
        EXPECT_TRUE(tile->visibleRegion().boundingRect() == tile->rect());
    }
    EXPECT_EQ(window->AreaTiles->verticalScrollBar()->maximum(), 0);

    // A verification's reason: its count and first two fields, and its stage on a line of its own.
    StationTile* other = window->Tile(Q(ports[1]));
    EXPECT_TRUE(other->View().detail.contains(QRegularExpression("^[0-9]+项与写入的不同：[^/]+、[^/]+ 等，详见记录$")))
        << other->View().detail.toStdString();
    EXPECT_EQ(other->View().stage, "失败阶段：回读校验");
    EXPECT_TRUE(other->LabelStage->isVisible());
    EXPECT_TRUE(WhollyShown(other->LabelStage, other));
    EXPECT_TRUE(other->LabelDetail->toolTip().startsWith("回读校验不一致，")) << "the whole reason at hand";

    // A banner of any length wraps: the window keeps its width, the export button stays in sight.
    window->LabelSpool->setText(QString(300, QChar(0x8bb0)));
    window->LabelSpool->show();
    QCoreApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    EXPECT_EQ(window->width(), 1366);
    EXPECT_TRUE(WhollyShown(window->ButtonExport, window.get()));
    EXPECT_TRUE(WhollyShown(window->Tile(Q(ports[3])), window.get()));
    if (qEnvironmentVariableIsSet("KX9_STATION_GRAB"))
        window->grab().save(qEnvironmentVariable("KX9_STATION_GRAB"));
}

}  // namespace
}  // namespace station_test
