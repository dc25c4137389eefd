// Where records go: a file, or a PostgreSQL URL taken apart.
#include "provision/records_location.h"

#include <gtest/gtest.h>

namespace {

// Accepted URLs are shown with the scheme postgresql, even when written as postgres, and without
// the password. The rest stays as typed: no default port is added to db/line1, and a
// percent-encoded socket directory remains encoded.
TEST(RecordsLocation, ParsesFilesAndPostgresUrlsAndNeverShowsThePassword)
{
    const struct {
        const char* text;
        const char* display;  // nullptr: refused
        // Defaults to an empty text so that the accepted rows can leave it out.
        const char* error = "";
    } cases[] = {
        {"kx9-records.sqlite", "kx9-records.sqlite"},
        {"postgresql://kx9@db.example.net:5433/line1", "postgresql://kx9@db.example.net:5433/line1"},
        {"postgres://kx9:s%3Acret@db:5432/line1", "postgresql://kx9@db:5432/line1"},
        {"postgresql://kx9:p@ss@db/line1", "postgresql://kx9@db/line1"},
        {"postgresql://kx9@%2Ftmp%2Fpg:6001/line1", "postgresql://kx9@%2Ftmp%2Fpg:6001/line1"},
        {"postgresql://kx9@[::1]:5432/line1?sslmode=require", "postgresql://kx9@[::1]:5432/line1?sslmode=require"},
        {"postgresql://db/line1?password=x", nullptr, "a password does not go into the URL's parameters"},
        {"postgresql://db/line1?options=-c%20x", nullptr, "unknown connection parameter 'options'"},
        {"postgresql://db/line1?sslmode=a%20b", nullptr, "holds a space"},
        {"postgresql://db:99999/line1", nullptr, "the port is not a number"},
        // A raw / in the password cuts the URL early: say how to write it.
        {"postgresql://kx9:pa/ss@db:5432/line1", nullptr, "percent-encoded (%2F for /, %40 for @)"},
        {"postgresql://kx9:p@ss/w@db/line1", nullptr, "percent-encoded (%2F for /, %40 for @)"},
        {"postgresql://kx9:pa%2Fss@db/line1", "postgresql://kx9@db/line1"},
        {"postgresql://db:5432", nullptr, "the URL names no database"},
        {"", nullptr, "--records needs a file name"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto where = ParseRecordsLocation(c.text, error);
        if (!c.display) {
            EXPECT_FALSE(where) << c.text;
            // The table holds the telling part of each message, so a substring is searched for
            // rather than the whole text compared.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
            continue;
        }
        ASSERT_TRUE(where) << c.text << ": " << error;
        EXPECT_EQ(where->Display(), c.display);
    }
    std::string error;
    // The password itself contains an @, so the host must start after the last one: kx9:p@ss is
    // the login and db the host. Display() drops the password, so the parsed fields are checked
    // directly to show that it was split off whole.
    const auto where = ParseRecordsLocation("postgresql://kx9:p@ss@db:6001/line1", error);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->password, "p@ss");
    EXPECT_EQ(where->user, "kx9");
    EXPECT_EQ(where->host, "db");
    EXPECT_EQ(where->port, 6001);
}

}  // namespace
