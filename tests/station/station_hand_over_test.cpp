// The station hands every finished unit over as the set-up says: a file per attempt in a folder;
// a hand-over that cannot be used refuses the start.
#include "station_fixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>

namespace station_test {
namespace {

TEST_F(StationFixture, EveryFinishedUnitIsHandedOverToTheFolder)
{
    const std::string a = "861234567899201", b = "861234567899202";
    WriteValues({a, b});
    QDir(dir.path()).mkdir("mes");
    window->EditHandOver->setText(Path("mes"));
    const std::string first = Demo(a), second = Demo(b);
    Tick(first);
    Tick(second);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(first, "完成") && TileSays(second, "完成"); }, kPatienceMs));
    QStringList files;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            files = QDir(Path("mes")).entryList({"*.json"}, QDir::Files, QDir::Name);
            return files.size() == 2;
        },
        kPatienceMs));
    std::set<std::string> imeis;
    for (const QString& name : files) {
        QFile f(Path("mes") + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray json = f.readAll();
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        EXPECT_EQ(o.value("result").toString(), "done");
        EXPECT_EQ(o.value("work_order").toString(), "WO-7");
        imeis.insert(o.value("imei").toString().toStdString());
        EXPECT_FALSE(json.contains(QByteArray::fromStdString(Secret(o.value("imei").toString().toStdString()))));
    }
    EXPECT_EQ(imeis, (std::set<std::string>{a, b}));
}

TEST_F(StationFixture, AHandOverThatCannotBeUsedRefusesTheStart)
{
    WriteValues({"861234567899203"});
    window->EditHandOver->setText(Path("no-such-folder"));
    Tick(Demo("861234567899203"));
    EXPECT_FALSE(Start());
    ASSERT_FALSE(prompter.boxes.empty());
    EXPECT_TRUE(prompter.boxes.back().text.contains(QString::fromUtf8("交接：")))
        << prompter.boxes.back().text.toStdString();
}

}  // namespace
}  // namespace station_test
