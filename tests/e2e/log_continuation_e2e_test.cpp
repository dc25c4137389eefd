// What a device sends without a pause is one entry of the log, however many packages the size
// limit cuts it into: one line unbroken in the log, in a copy and in the saved log, in text and in
// hexadecimal; a header (time stamps on) only after a pause.
#include "device_fixture.h"

#include "editor/widgets/file_dialogs.h"
#include "link/hex_rules.h"
#include "link/traffic_log.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The device side of a port inside the program, driven by the test.
class Talker : public VirtualPort {
public:
    static inline Talker* live = nullptr;
    void open() override { live = this; }
    void close() override
    {
        if (Talker::live == this)
            Talker::live = nullptr;
    }
    void write(const QByteArray&) override {}
    void Says(const QByteArray& data) { emit received(data); }
};

class LogContinuationE2E : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        TYbCommDevice::RegisterVirtualPort("TALKER", "TALKER", [] { return std::make_unique<Talker>(); });
        OpenPort("TALKER");
        ASSERT_NE(Talker::live, nullptr);
    }
    void TearDown() override
    {
        DeviceFixture::TearDown();
        TYbCommDevice::RegisterVirtualPort("TALKER", "TALKER", nullptr);
    }

    // What the log shows of data, one line per line the device sent.
    static QString Shown(const QByteArray& data, bool hex)
    {
        if (hex)
            return QString::fromLatin1(HexDataLine(data.toStdString()));
        QString text = QString::fromLatin1(data);
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    QString Saved()
    {
        const QString path = dir_.filePath(QStringLiteral("log.txt"));
        SetFileDialogRunner([path](QFileDialog&) { return path; });
        form->ActionSaveLog->trigger();
        QFile file(path);
        QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
#ifdef Q_OS_WIN
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // saved with the line ends Notepad shows
#endif
        return text;
    }
    QString Copied()
    {
        form->redt1->selectAll();
        form->redt1->copy();
        return QGuiApplication::clipboard()->text();
    }
};

QByteArray Lines(int count, int length)
{
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        QByteArray line = QByteArray::number(i) + ':';
        line.append(length - line.size(), char('a' + i % 26));
        data += line + "\r\n";
    }
    return data;
}

TEST_F(LogContinuationE2E, DataSentWithoutAPauseIsOneEntryInTheLogItsCopyAndItsSavedText)
{
    const struct {
        const char* what;
        QByteArray data;
    } bursts[] = {
        {"one line of 300000 characters", QByteArray(300000, 'x')},
        {"300 lines of 100 characters", Lines(300, 100)},
    };
    for (const bool hex : {false, true}) {
        for (const auto& burst : bursts) {
            SCOPED_TRACE(std::string(burst.what) + (hex ? " in hexadecimal" : " in text"));
            form->ButtonClear->click();
            form->CheckBoxRxHex->setChecked(hex);
            Talker::live->Says(burst.data);
            const QString expected = Shown(burst.data, hex);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Log().size() >= expected.size(); }, kPatienceMs));
            EXPECT_SOON(form->YbCommDevice1->BytesReceived() >= quint64(burst.data.size()));
            EXPECT_TRUE(Log() == expected) << Log().size() << " characters against " << expected.size();
            EXPECT_TRUE(Copied() == expected);
            EXPECT_TRUE(Saved() == (expected.endsWith(QLatin1Char('\n')) ? expected : expected + QLatin1Char('\n')));
        }
    }
}

TEST_F(LogContinuationE2E, WithTimeStampsAPauseStartsANewHeader)
{
    form->CheckBoxTimeStep->setChecked(true);
    const QByteArray first(9000, 'a'), second(5000, 'b');
    Talker::live->Says(first);
    ASSERT_SOON(Log().contains(QString(9000, QLatin1Char('a'))));
    Talker::live->Says(second);
    ASSERT_SOON(Log().contains(QString(5000, QLatin1Char('b'))));
    const QStringList lines = Log().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << Log().left(200).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(">[Rx->][")));
    EXPECT_EQ(lines[1], QString(9000, QLatin1Char('a')));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(">[Rx->][")));
    EXPECT_EQ(lines[3], QString(5000, QLatin1Char('b')));
}

}  // namespace
