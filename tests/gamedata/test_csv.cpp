/*
 * Pins down the CSV dialect the game's tables are written in. A table of parameterised cases feeds
 * text to ParseText and compares the rows kept and the error text; separate tests cover the
 * header, index errors, number conversion and loading by file name. On a syntax error the parser
 * keeps the rows completed before it, so each failing case lists those rows as well as the
 * message.
 */
#include "TestEnv.h"

#include "gamedata/CSVParser.h"

using CSVParser::Csv;

namespace {
// The tests compare these messages in full, so a change of wording or spacing in the parser must
// be made here too.
const std::string kBlankLine = "语法错误：有空行";
const std::string kBadQuote = "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
const std::string kLoneCr = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
const std::string kUnclosed = "语法错误： 引号字段未闭合";

// Copies the rows into plain vectors so that one EXPECT_EQ compares the whole table.
std::vector<std::vector<std::string>> grid(const Csv& c) {
    std::vector<std::vector<std::string>> g;
    for (const auto& r : c.rows()) g.push_back(r.values());
    return g;
}

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> rows;
    std::string error;
};

class CsvScan : public ::testing::TestWithParam<ScanCase> {};

// Rows and error are both checked in every case: LastCrDropsRow, for one, loses a row without
// reporting any error.
TEST_P(CsvScan, RowsAndError) {
    const ScanCase& c = GetParam();
    Csv csv;
    csv.ParseText(c.text);
    EXPECT_EQ(grid(csv), c.rows);
    EXPECT_EQ(csv.getErrorMessage(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvScan,
    ::testing::Values(
        ScanCase{"QuotedComma", "a,b\r\n1,\"x,y\"\r\n", {{"a", "b"}, {"1", "x,y"}}, ""},
        ScanCase{"DoubledQuotes", "\"\"\"hi\"\"\"\r\n", {{"\"hi\""}}, ""},
        ScanCase{"EmptyMiddle", "1,,3\r\n", {{"1", "", "3"}}, ""},
        ScanCase{"TrailingComma", "1,", {{"1", ""}}, ""},
        ScanCase{"NoFinalLineEnd", "a\r\nb", {{"a"}, {"b"}}, ""},
        ScanCase{"FinalCrLfAddsNoRow", "a\r\nb\r\n", {{"a"}, {"b"}}, ""},
        ScanCase{"LoneLfIsData", "1,2\n3,4\r\n", {{"1", "2\n3", "4"}}, ""},
        ScanCase{"QuoteInUnquotedIsData", "ab\"c\r\n", {{"ab\"c"}}, ""},
        ScanCase{"QuotedLineBreak", "\"a\r\nb\",c\r\n", {{"a\r\nb", "c"}}, ""},
        ScanCase{"QuotedAfterComma", "1,\"q\"\r\n", {{"1", "q"}}, ""},
        ScanCase{"EmptyQuoted", "\"\",x", {{"", "x"}}, ""},
        ScanCase{"TextAfterClosingQuote", "h\r\n\"ab\"c\r\nz\r\n", {{"h"}}, kBadQuote},
        ScanCase{"CrWithoutLf", "a\r\nb\rc\r\n", {{"a"}}, kLoneCr},
        ScanCase{"BlankLine", "a\r\n\r\nb\r\n", {{"a"}}, kBlankLine},
        ScanCase{"BlankLineAtStart", "\r\na\r\n", {}, kBlankLine},
        ScanCase{"TrailingEmptyLine", "a\r\n\r\n", {{"a"}}, kBlankLine},
        ScanCase{"UnclosedQuote", "a\r\n\"bc", {{"a"}}, kUnclosed},
        ScanCase{"LastCrDropsRow", "a\r\nb\r", {{"a"}}, ""},
        ScanCase{"Empty", "", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Csv, HeaderIsRowZeroAndRowsPointAtIt) {
    Csv csv;
    csv.ParseText("id,hp\r\n7,9\r\n");
    ASSERT_EQ(csv.getHeader(), (std::vector<std::string>{"id", "hp"}));
    EXPECT_EQ(csv[1].header(), &csv.getHeader());
    Csv copy = csv;
    // The copied rows must point at the copy's own header, or they would dangle once the source is
    // destroyed.
    EXPECT_EQ(copy[1].header(), &copy.getHeader());
    EXPECT_EQ(copy[1][1], "9");
}

TEST(Csv, HeaderNotSetWhenStoppedBeforeTheEnd) {
    Csv csv;
    // The blank second line stops the scan with input left over: row 0 is kept, but the header is
    // not set and the row's header pointer stays null.
    csv.ParseText("id,hp\r\n\r\n1,2\r\n");
    EXPECT_EQ(csv.getRowCount(), 1u);
    EXPECT_TRUE(csv.getHeader().empty());
    EXPECT_EQ(csv[0].header(), nullptr);
    // An error found on the very last byte still leaves a header.
    csv.ParseText("id\r\n\r");
    // Reusing the same object also shows that a second ParseText replaces the first result.
    EXPECT_EQ(csv.getErrorMessage(), kBlankLine);
    EXPECT_EQ(csv.getHeader(), (std::vector<std::string>{"id"}));
}

TEST(Csv, IndexErrorsCarryTheirTexts) {
    Csv csv;
    csv.ParseText("a,b\r\n");
    try {
        (void)csv[1];
        FAIL() << "no error for a missing row";
    } catch (const CSVParser::Error& e) {
        EXPECT_STREQ(e.what(), "can't return this row (doesn't exist)");
    }
    try {
        (void)csv[0][2];
        FAIL() << "no error for a missing field";
    } catch (const CSVParser::Error& e) {
        EXPECT_STREQ(e.what(), "can't return this value (doesn't exist)");
    }
}

// Conversion skips leading blanks, takes the longest number at the front and ignores the rest;
// with no number there the result is 0.
TEST(Csv, LeadingNumberRule) {
    EXPECT_EQ(Csv::toInt("  42abc"), 42);
    EXPECT_EQ(Csv::toInt("-7|3"), -7);
    EXPECT_EQ(Csv::toInt("+5"), 5);
    EXPECT_EQ(Csv::toInt("x1"), 0);
    EXPECT_EQ(Csv::toInt(""), 0);
    // Values outside the int range stop at its limits instead of wrapping.
    EXPECT_EQ(Csv::toInt("99999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    EXPECT_EQ(Csv::toInt("-99999999999"), -2147483647 - 1);
    EXPECT_FLOAT_EQ(Csv::toFloat(" 1.5x"), 1.5f);
    EXPECT_FLOAT_EQ(Csv::toFloat("2e2"), 200.0f);
    // An exponent mark without digits is left out of the number.
    EXPECT_FLOAT_EQ(Csv::toFloat("3e"), 3.0f);
    EXPECT_FLOAT_EQ(Csv::toFloat(".25"), 0.25f);
    EXPECT_FLOAT_EQ(Csv::toFloat("inf"), 0.0f);
    // Hexadecimal is not recognised: the number ends after the first 0.
    EXPECT_FLOAT_EQ(Csv::toFloat("0x10"), 0.0f);
}

} // namespace

class CsvFile : public DataTest {};

// A missing file behaves like empty text: no rows, no header and no error message.
TEST_F(CsvFile, LoadsThroughSearchPathsAndMissingIsEmpty) {
    writeAsset("data/t.csv", "h\r\n1\r\n");
    Csv csv("data/t.csv");
    EXPECT_EQ(csv.getRowCount(), 2u);
    Csv missing("data/none.csv");
    EXPECT_EQ(missing.getRowCount(), 0u);
    EXPECT_TRUE(missing.getHeader().empty());
    EXPECT_TRUE(missing.getErrorMessage().empty());
}
