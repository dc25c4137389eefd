// The values file of provisioning: RFC 4180 CSV keyed by IMEI or ICCID, every fault found before
// the first unit.
#include "provision/values_file.h"

#include <gtest/gtest.h>

namespace {

TEST(ValuesFile, ReadsQuotedCellsLineBreaksAndABom)
{
    const ValuesParse parse = ParseValues(
        "\xEF\xBB\xBF imei ,topic,note\r\n"
        "861234567890001,\"a,b\",\"say \"\"hi\"\"\"\r\n"
        "\n"
        ",,\n"  // a row a spreadsheet leaves empty
        "861234567890002,\"two\r\nlines\",\xE5\x8C\x97\xE4\xBA\xAC\n"
        "861234567890003\n");
    ASSERT_TRUE(parse.table) << parse.error;
    const ValuesTable& t = *parse.table;
    // The byte order mark and the spaces around imei are gone from the name; left in place, either
    // would keep the key column from being recognised.
    EXPECT_EQ(t.columns, (std::vector<std::string>{"imei", "topic", "note"}));
    EXPECT_EQ(t.KeyName(), "imei");
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{"861234567890001", "a,b", "say \"hi\""}));
    EXPECT_EQ(t.rows[1].line, 5u);
    EXPECT_EQ(t.rows[1].cells[1], "two\r\nlines");
    EXPECT_EQ(t.rows[1].cells[2], "\xE5\x8C\x97\xE4\xBA\xAC");
    EXPECT_EQ(t.rows[2].line, 7u);
    EXPECT_EQ(t.rows[2].cells, (std::vector<std::string>{"861234567890003", "", ""}));  // missing cells are empty
    ASSERT_NE(t.Find("861234567890002"), nullptr);
    EXPECT_EQ(t.Find("861234567890002")->line, 5u);
    EXPECT_EQ(t.Find("861234567890009"), nullptr);
}

TEST(ValuesFile, KeyedByIccidWhenThereIsNoImeiColumn)
{
    // The key column need not come first: cells[0] is the name column here. The first ICCID ends
    // in a small f in the file and is looked up with a capital F, so the case of that digit must
    // not matter.
    const ValuesParse parse = ParseValues("name,iccid\nx,8986012345678901234f\ny,89860123456789012345\n");
    ASSERT_TRUE(parse.table) << parse.error;
    EXPECT_EQ(parse.table->KeyName(), "iccid");
    ASSERT_NE(parse.table->Find("8986012345678901234F"), nullptr);
    EXPECT_EQ(parse.table->Find("8986012345678901234F")->cells[0], "x");
    EXPECT_NE(parse.table->Find("89860123456789012345"), nullptr);
}

TEST(ValuesFile, RefusesAFileWithAFaultNamingItsLine)
{
    const struct {
        const char* csv;
        const char* error;
    } cases[] = {
        {"imei,a\n861234567890001,\xC4\xE3\n", "line 2: the text is not UTF-8"},  // GBK bytes
        {"imei,a\n861234567890001,\xE5\x8C\x97\n861234567890002,\xC0\xAF\n", "line 3: the text is not UTF-8"},
        {"imei,a\n861234567890001,\xED\xA0\x80\n", "line 2: the text is not UTF-8"},      // a surrogate
        {"imei,a\n861234567890001,\xF4\x90\x80\x80\n", "line 2: the text is not UTF-8"},  // past U+10FFFF
        {"imei,a\n861234567890001,\xE5\x8C", "line 2: the text is not UTF-8"},            // cut at the end
        {"imei,a\n861234567890001,\"open\n", "line 2: a quoted value is not closed"},
        {"imei,a\n861234567890001,x\"y\n", "line 2: a double quote inside a value that is not quoted"},
        {"imei,a\n861234567890001,\"x\"y\n", "line 2: text after the closing quote"},
        {"serial,a\n1,2\n", "line 1: the header has neither an imei nor an iccid column"},
        {"imei,a,a\n", "line 1: the column 'a' is named twice"},
        {"imei,,b\n", "line 1: column 2 of the header has no name"},
        {"imei,${x}\n", "holds {, } or $"},
        {"imei,a\n861234567890001,1,2\n", "line 2: 3 values, but the header names 2 columns"},
        {"imei,a\n8.61235E+14,1\n", "line 2: '8.61235E+14' is not an IMEI (15 digits)"},
        {"iccid\n8986012345678901\n", "line 2: '8986012345678901' is not an ICCID"},
        {"imei,a\n\n,x\n", "line 3: the imei is empty"},
        {"imei\n861234567890001\n861234567890002\n861234567890001\n",
         "line 4: the imei 861234567890001 is on line 2 already"},
        {"", "the file holds no header row"},
        // Texts of the file in a message keep it on one line and never drive the terminal.
        {"imei,\"a\r\n\x1b[2J$\"\n", "line 1: the column name 'a\\x0d\\x0a\\x1b[2J$' holds {, } or $"},
        {"imei,\"b\nc\",\"b\nc\"\n", "line 1: the column 'b\\x0ac' is named twice"},
        {"imei\n\"\x1b]0;x\x07\"\n", "line 2: '\\x1b]0;x\\x07' is not an IMEI"},
    };
    for (const auto& c : cases) {
        const ValuesParse parse = ParseValues(c.csv);
        // A fault anywhere withholds the whole table, so the good rows before it cannot be used by
        // mistake.
        EXPECT_FALSE(parse.table) << c.csv;
        EXPECT_NE(parse.error.find(c.error), std::string::npos) << c.csv << " gave: " << parse.error;
    }
}

}  // namespace

// Header names are compared without case, for the key column as well as the others. KeyName()
// gives the small form even when the header says IMEI, and Column() returns a position counted
// from 0, so Broker is 1.
TEST(ValuesFile, ColumnNamesMatchWithoutRegardToCase)
{
    const ValuesParse parse = ParseValues("IMEI,Broker\r\n861234567890001,mqtt.example\r\n");
    ASSERT_TRUE(parse.table) << parse.error;
    EXPECT_TRUE(parse.table->KeyIsImei());
    EXPECT_EQ(parse.table->KeyName(), "imei");
    EXPECT_EQ(parse.table->Column("broker"), 1u);
    EXPECT_EQ(parse.table->Column("BROKER"), 1u);
    ASSERT_TRUE(parse.table->Find("861234567890001"));
    // Names that differ in case alone would be one column to a lookup, so they are refused as a
    // duplicate just like two equal names.
    const ValuesParse twice = ParseValues("imei,Broker,broker\n861234567890001,a,b\n");
    EXPECT_FALSE(twice.table);
    EXPECT_EQ(twice.error, "line 1: the column 'broker' is named twice");
    const ValuesParse iccid = ParseValues("ICCID,x\n89860123456789012345,a\n");
    ASSERT_TRUE(iccid.table) << iccid.error;
    EXPECT_FALSE(iccid.table->KeyIsImei());
}
