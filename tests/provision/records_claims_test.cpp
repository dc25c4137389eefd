// How a database failure is taken (refused or away), and the claims of units at work: one
// station at a time per IMEI, given back by its own attempt only, taken over once stale.
#include "provision/records.h"
#include "provision/records_check.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// For PostgreSQL, connection errors arrive with the same type and no code whether the server is
// down or rejects the login, so the message text has to decide. Where a SQLSTATE is present the
// rows expect 42501, 25006 and 53100 to be refusals, and 57P01, 08006 and 40P01 to be a database
// that is away. A deadlock belongs to the second group because the same statement can succeed when
// tried again.
TEST(TroubleOf, TellsARefusalFromADatabaseThatIsAway)
{
    const struct {
        // The driver changes the meaning of the other fields: a ConnectionError from SQLite with
        // code 14 is a refusal, while PostgreSQL's "timeout expired" with the same type is not.
        bool postgres;
        QSqlError::ErrorType type;
        const char* text;
        const char* code;
        StoreTrouble trouble;
    } cases[] = {
        {true, QSqlError::ConnectionError, "could not connect to server: Connection refused", "",
         StoreTrouble::Unreachable},
        {true, QSqlError::ConnectionError, "timeout expired", "", StoreTrouble::Unreachable},
        {true, QSqlError::ConnectionError, "FATAL: password authentication failed for user \"kx9\"", "",
         StoreTrouble::Refused},
        {true, QSqlError::ConnectionError, "FATAL: database \"line9\" does not exist", "", StoreTrouble::Refused},
        {true, QSqlError::StatementError, "permission denied for table kx9_unit_records", "42501",
         StoreTrouble::Refused},
        {true, QSqlError::StatementError, "cannot execute INSERT in a read-only transaction", "25006",
         StoreTrouble::Refused},
        {true, QSqlError::StatementError, "could not extend file: No space left on device", "53100",
         StoreTrouble::Refused},
        {true, QSqlError::StatementError, "server closed the connection unexpectedly", "", StoreTrouble::Unreachable},
        {true, QSqlError::StatementError, "terminating connection due to administrator command", "57P01",
         StoreTrouble::Unreachable},
        {true, QSqlError::StatementError, "connection failure", "08006", StoreTrouble::Unreachable},
        {true, QSqlError::StatementError, "deadlock detected", "40P01", StoreTrouble::Unreachable},
        {false, QSqlError::StatementError, "database is locked", "5", StoreTrouble::Unreachable},
        {false, QSqlError::StatementError, "attempt to write a readonly database", "8", StoreTrouble::Refused},
        {false, QSqlError::ConnectionError, "unable to open database file", "14", StoreTrouble::Refused},
        {false, QSqlError::StatementError, "database or disk is full", "13", StoreTrouble::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The first argument is the driver's own text and stays empty, so the classification has
        // to work from the database text, the type and the native code.
        const QSqlError e(QString(), QString::fromUtf8(c.text), c.type, QString::fromLatin1(c.code));
        EXPECT_EQ(TroubleOf(e, c.postgres), c.trouble);
        const std::string said = FailureText(e, c.postgres);
        // Compares two booleans, so it checks both directions: a refusal must start with this
        // prefix, and an unreachable database must not.
        EXPECT_EQ(said.starts_with("the database refuses ["), c.trouble == StoreTrouble::Refused) << said;
    }
}

TEST(UnitClaim, OneStationAtATimeUntilItGivesTheUnitBackOrItsClaimGoesStale)
{
    // Declared before the stores, so it is destroyed after them and the directory is removed once
    // both have closed the file.
    QTemporaryDir dir;
    RecordsLocation where;
    where.path = dir.filePath("records.sqlite").toStdString();
    std::string error;
    // Two stores open on one file play the two stations, pc-a and pc-b; what one claims, the other
    // has to see through the file.
    auto a = RecordStore::Open(where, true, error);
    ASSERT_TRUE(a) << error;
    auto b = RecordStore::Open(where, true, error);
    ASSERT_TRUE(b) << error;
    const std::string imei = "861234567890001";
    // Gives a UTC time the stated number of minutes in the past: at(5) subtracts 300 seconds.
    // Claims carry their own time, so a test can make an old one without waiting.
    const auto at = [](int minutesAgo) {
        return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs).toStdString();
    };
    UnitClaim holder;

    ASSERT_EQ(a->Claim({imei, "pc-a", "COM3", "t1", at(0)}, holder, error), ClaimOutcome::Taken) << error;
    ASSERT_EQ(b->Claim({imei, "pc-b", "COM4", "t2", at(0)}, holder, error), ClaimOutcome::Held);
    EXPECT_EQ(holder.station, "pc-a");
    EXPECT_EQ(holder.port, "COM3");
    // Another attempt's release leaves the claim; its own gives it back.
    ASSERT_TRUE(b->Release(imei, "t2", error));
    // Attempt t2 was turned away and holds nothing. Its release still reports success, but pc-a's
    // claim under t1 must survive it, so pc-b is refused once more.
    EXPECT_EQ(b->Claim({imei, "pc-b", "COM4", "t3", at(0)}, holder, error), ClaimOutcome::Held);
    ASSERT_TRUE(a->Release(imei, "t1", error));
    EXPECT_EQ(b->Claim({imei, "pc-b", "COM4", "t4", at(0)}, holder, error), ClaimOutcome::Taken);

    // The port that held it takes it again after its station restarted; another station only
    // once the claim is stale.
    EXPECT_EQ(b->Claim({imei, "pc-b", "COM4", "t5", at(0)}, holder, error), ClaimOutcome::Taken);
    const std::string other = "861234567890002";
    // The claim is made one minute older than the stale limit, as at() counts in minutes, so pc-b
    // may take it over right away.
    ASSERT_EQ(a->Claim({other, "pc-a", "COM3", "t6", at(int(kClaimStaleAfter.count()) + 1)}, holder, error),
              ClaimOutcome::Taken);
    EXPECT_EQ(b->Claim({other, "pc-b", "COM4", "t7", at(0)}, holder, error), ClaimOutcome::Taken);
    // After the takeover pc-a gets no privilege from having held the unit before: the fresh claim
    // t7 stands, and the holder reported back is that attempt, not the replaced t6.
    EXPECT_EQ(a->Claim({other, "pc-a", "COM3", "t8", at(0)}, holder, error), ClaimOutcome::Held);
    EXPECT_EQ(holder.token, "t7");
}

}  // namespace
