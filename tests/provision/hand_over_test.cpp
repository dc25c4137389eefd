// The hand-over of finished attempts: the JSON of a record, a folder after several units, and an
// HTTP receiver in the test (127.0.0.1) that fails, is down, and comes back.
#include "provision/hand_over.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#ifdef KX9_HAVE_NETWORK
#include <QTcpServer>
#include <QTcpSocket>
#endif
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {

constexpr int kPatienceMs = 30000;  // failure guard only

// Makes a record whose fields all follow from n, so that tests can tell attempts apart and know
// their order in time. For n = 1 the attempt starts with 00000001, began at 08:11:02.125 and
// lasted 40001 ms. n has to be a single digit, as it is appended to fixed text to form an
// eight-digit group, a minute and a 15-digit IMEI. Stage and reason stay empty.
UnitRecord Attempt(int n, const char* result = "done")
{
    UnitRecord r;
    r.attempt = "0000000" + std::to_string(n) + "-aaaa-bbbb-cccc-dddddddddddd";
    r.started = "2025-01-31T08:1" + std::to_string(n) + ":02.125Z";
    r.ended = "2025-01-31T08:1" + std::to_string(n) + ":42.000Z";
    r.station = "line-1";
    r.port = "COM3";
    r.imei = "86123456789000" + std::to_string(n);
    r.result = result;
    r.durationMs = 40000 + n;
    r.workOrder = "WO-7";
    r.credentialFingerprint = "pbkdf2$fingerprint";
    return r;
}

#ifdef KX9_HAVE_NETWORK
// A receiver of POSTs that answers from a script (then 200), and keeps the bodies it answered 2xx.
class Receiver {
public:
    // Port 0 lets the system choose a free port. A given port brings the receiver back at an
    // address already handed out.
    bool Listen(quint16 port = 0) { return server_.listen(QHostAddress::LocalHost, port); }
    quint16 Port() const { return server_.serverPort(); }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/records").arg(Port()); }
    void Close() { server_.close(); }

    // Reads each connection until one whole request is there, then answers it and closes. The
    // answer comes from script while that has entries. Everything runs in the test's event loop,
    // so nothing is answered unless the test is waiting in qWaitFor or the like.
    Receiver()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                // One buffer per connection, since a request may arrive in several pieces. The
                // lambda shares ownership of it, so it lives as long as the connection to the
                // socket's signal.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    // The headers are not complete yet; the next readyRead continues with the same
                    // buffer.
                    if (end < 0)
                        return;
                    // Header names are case-insensitive, so the search is done on a lower-case
                    // copy. The body is later cut from the original bytes.
                    const QByteArray head = buffer->left(end).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    // 15 is the length of "content-length:". From "content-length: 12" followed by
                    // a line end, the cut yields " 12", which is trimmed and read as 12. Without
                    // the header the body counts as empty.
                    const int length =
                        at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toInt();
                    // The 4 is the blank line after the headers. Nothing is answered or counted
                    // before the whole body is in.
                    if (buffer->size() < end + 4 + length)
                        return;
                    const int status = script.empty() ? 200 : script.front();
                    if (!script.empty())
                        script.pop_front();
                    // Counts refused requests too, so a test can tell retries from deliveries.
                    ++requests;
                    if (status / 100 == 2)
                        accepted.push_back(buffer->mid(end + 4, length));
                    // Connection: close makes the sender open a new connection for its next
                    // request, so a buffer never holds more than one.
                    s->write("HTTP/1.1 " + QByteArray::number(status) +
                             " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
                // The socket is deleted from the event loop and not at once, because it is still
                // emitting this signal.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    std::deque<int> script;
    std::vector<QByteArray> accepted;
    int requests = 0;

private:
    QTcpServer server_;
};

// Text that is not JSON gives an empty string, so a comparison with an attempt fails instead of
// crashing.
std::string AttemptOf(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object().value("attempt").toString().toStdString();
}

#endif

TEST(HandOver, TheJsonIsTheRecordTypedWithItsSchemaAndNoCredential)
{
    UnitRecord r = Attempt(1, "failed");
    r.stage = "verify";
    const QByteArray json = HandOverJson(r);
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(o.value("schema").toString().toStdString(), kHandOverSchema);
    // One member more than there are record columns, so the count breaks when a column is added to
    // one side alone.
    EXPECT_EQ(std::size_t(o.size()), RecordColumns().size() + 1);
    // toInteger gives 0 for a string, so this also proves that the duration is a JSON number.
    EXPECT_EQ(o.value("duration_ms").toInteger(), 40001);
    EXPECT_EQ(o.value("started_at").toString(), "2025-01-31T08:11:02.125Z");
    EXPECT_EQ(o.value("stage").toString(), "verify");
    // An empty text becomes null but stays present: a missing member would be undefined, for which
    // isNull is false.
    EXPECT_TRUE(o.value("reason").isNull());
    EXPECT_FALSE(o.contains("credential_fingerprint"));
    EXPECT_FALSE(json.contains("pbkdf2"));
    // The start time without its dashes and colons, then the attempt. Windows allows no colon in a
    // file name, and with the time in front, sorting by name sorts by time.
    EXPECT_EQ(HandOverFileName(r), "20250131T081102.125Z_00000001-aaaa-bbbb-cccc-dddddddddddd.json");

    std::string error;
    for (const char* bad : {"http://user:pw@127.0.0.1/x", "/no/such/folder/here", ""})
        EXPECT_FALSE(ParseHandOverTarget(bad, error)) << bad;
    // A web address is accepted exactly when HandOverByUrl says that this build can deliver to
    // one.
    EXPECT_EQ(ParseHandOverTarget("https://mes.example/records", error).has_value(), HandOverByUrl());
}

TEST(HandOver, AFolderGetsOneFilePerAttemptInTimeOrderNeverOverwritten)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("out");
    std::string error;
    const auto target = ParseHandOverTarget(dir.filePath("out").toStdString(), error);
    ASSERT_TRUE(target) << error;
    {
        auto hand = HandOver::Open(*target, dir.filePath("spool.sqlite").toStdString(), error);
        ASSERT_TRUE(hand) << error;
        // Given out of order on purpose; the listing by name below has to bring them back into the
        // order of time.
        for (int n : {3, 1, 2})
            hand->Give(Attempt(n, n == 2 ? "interrupted" : "done"));
        hand->Give(Attempt(1));  // the same attempt again: the file stays as it is
        UnitRecord changed = Attempt(3);
        changed.result = "failed";
        hand->Give(changed);  // another text under the same name: a file of its own
        // Gives the hand-over time to write everything before it is destroyed at the end of the
        // block.
        ASSERT_TRUE(hand->Drain(std::chrono::milliseconds(kPatienceMs))) << hand->LastProblem();
    }
    // Hidden files are listed as well, so that a leftover temporary file with a leading dot would
    // spoil the count.
    const QStringList files = QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Five calls of Give leave four files: three attempts, none for the repeated one, one more for
    // the changed text.
    ASSERT_EQ(files.size(), 4) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].startsWith("20250131T081102.125Z_"));
    EXPECT_TRUE(files[1].startsWith("20250131T081202.125Z_"));
    EXPECT_TRUE(files[2].startsWith("20250131T081302.125Z_"));
    // chopped(5) takes off ".json". The second name goes on with "_2" where the first has its dot,
    // and the dot sorts before the underscore.
    EXPECT_TRUE(files[3].startsWith(files[2].chopped(5) + "_2"));  // after the first of its name
    QFile third(dir.filePath("out/" + files[2]));
    ASSERT_TRUE(third.open(QIODevice::ReadOnly));
    // The first text is still in place, although a later one for the same attempt said failed.
    EXPECT_EQ(QJsonDocument::fromJson(third.readAll()).object().value("result").toString(), "done");
}

#ifdef KX9_HAVE_NETWORK
TEST(HandOver, AUrlThatFailsTwiceGetsEveryAttemptOnceInOrder)
{
    QTemporaryDir dir;
    Receiver receiver;
    ASSERT_TRUE(receiver.Listen());
    receiver.script = {500, 500};
    std::string error;
    auto hand = HandOver::Open(*ParseHandOverTarget(receiver.Url().toStdString(), error),
                               dir.filePath("spool.sqlite").toStdString(), error);
    ASSERT_TRUE(hand) << error;
    // Short delays keep the retries within milliseconds.
    hand->SetRetry(std::chrono::milliseconds(10), std::chrono::milliseconds(40));
    for (int n : {1, 2, 3})
        hand->Give(Attempt(n));
    // Both conditions are needed: the receiver notes a body before the sender has seen the answer
    // and taken the attempt off its queue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.accepted.size() == 3 && hand->Waiting() == 0; }, kPatienceMs))
        << hand->LastProblem();
    // Two refused requests and three accepted ones. The first attempt is repeated until it gets
    // through, and the others wait behind it.
    EXPECT_EQ(receiver.requests, 5);
    for (int n : {1, 2, 3})
        EXPECT_EQ(AttemptOf(receiver.accepted[std::size_t(n - 1)]), Attempt(n).attempt);
}

TEST(HandOver, AReceiverDownDuringTheRunGetsTheAttemptsOnceItIsUp)
{
    QTemporaryDir dir;
    const std::string spool = dir.filePath("spool.sqlite").toStdString();
    Receiver receiver;
    ASSERT_TRUE(receiver.Listen());
    // Port and address are taken before Close, because a closed server reports port 0.
    const quint16 port = receiver.Port();
    const std::string url = receiver.Url().toStdString();
    receiver.Close();
    std::string error;
    {
        auto hand = HandOver::Open(*ParseHandOverTarget(url, error), spool, error);
        ASSERT_TRUE(hand) << error;
        hand->SetRetry(std::chrono::milliseconds(10), std::chrono::milliseconds(40));
        for (int n : {1, 2})
            hand->Give(Attempt(n));
        // A problem has been noted and both attempts are still queued, so a failed delivery does
        // not drop one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !hand->LastProblem().empty() && hand->Waiting() == 2; }, kPatienceMs));
        hand->Give(Attempt(3));
        ASSERT_TRUE(QTest::qWaitFor([&] { return hand->Waiting() == 3; }, kPatienceMs));
    }
    // Up again, and the next start delivers what waited, in order.
    ASSERT_TRUE(receiver.Listen(port));
    // The same spool file as before and no call of Give: what arrives now can only come from the
    // file.
    auto hand = HandOver::Open(*ParseHandOverTarget(url, error), spool, error);
    ASSERT_TRUE(hand) << error;
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.accepted.size() == 3 && hand->Waiting() == 0; }, kPatienceMs))
        << hand->LastProblem();
    for (int n : {1, 2, 3})
        EXPECT_EQ(AttemptOf(receiver.accepted[std::size_t(n - 1)]), Attempt(n).attempt);
    // The tries made while the receiver was closed never reached it, so exactly three requests
    // mean that none was sent twice.
    EXPECT_EQ(receiver.requests, 3);
}

#endif

}  // namespace
