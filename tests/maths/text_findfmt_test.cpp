// Free-format line reader: formats built from data lines, error codes and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/maths/text_utilities.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

using namespace LTMD_Text_Utilities;

namespace {

const auto& St = FindFMT_State;

class FindFmt : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_FindFMT_State();
        FindFMT_State.FindFMT_Error_Code = 0;
    }
    void TearDown() override {
        for (int u : opened_) runtime::Close(u);
    }
    int open(const std::string& path) {
        int unit = 0;
        Find_Free_Unit(unit);
        EXPECT_TRUE(runtime::Open(unit, path).ok());
        opened_.push_back(unit);
        return unit;
    }
    // FindFMT on a line the caller holds (unit 0), format text of 256 columns.
    static std::string format_of(const std::string& descriptor, std::string line, std::size_t length = 256) {
        std::string format;
        FindFMT(0, line, descriptor, format, length);
        return format;
    }
    std::vector<int> opened_;
};

}  // namespace

TEST_F(FindFmt, FormatsForGoodLines) {
    struct Case { const char* descriptor; const char* line; const char* format; };
    const Case cases[] = {
        {"IF3", "  12  3.5 abc", "(i4,f5.0,tr1,a3)"},
        {"III", "1 2", "(i1,i2,i1)"},          // the missing number is read from one blank column
        {"F", "1.5E-3", "(f6.0)"},
        {"F", "-1.5d+03", "(f8.0)"},
        {"IF", "3-2.5", "(i1,f4.0)"},          // the sign ends one number and begins the next
        {"3I", "abc 5", "(a3,i2)"},
        {"if", "7 8 rest of line", "(i1,f2.0)"},  // lower-case descriptor; the rest is ignored
        {"I2", "4", "(i1,tr1,a2)"},
        {"9fffff", "Si1  0.1 0.2 0.3 0.5 0.01", "(a3,f5.0,f4.0,f4.0,f4.0,f5.0)"},
        {"EI", "Label 3", "(a5,i2)"},
        {"I9", "1    ab", "(i1,tr4,a2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_of(c.descriptor, c.line), c.format) << c.descriptor << " on '" << c.line << "'";
        EXPECT_EQ(St.FindFMT_Error_Code, 0) << c.descriptor << " on '" << c.line << "'";
        EXPECT_EQ(St.FindFMT_Message_Count, 0);
    }
}

TEST_F(FindFmt, ErrorCodes) {
    struct Case { const char* descriptor; const char* line; int code; };
    const Case cases[] = {
        {"I", " 1.5", 3},       {"F", "1.5E- x", 12}, {"F", "1..5", 4},   {"F", "E5", 11},
        {"I", "1E5", 5},        {"3I", "abcd 5", 10}, {"Z", "1", 6},      {"F", "1.5x", 7},
        {"F", "1e-e", 11},      {"F", "1ee", 4},      {"F", "1e--", 4},   {"I", "- 5", 12},
        {"II", "1 2x", 7},      {"IF", "12 3.4 5", 0},
        // A sign that ends the line is followed by the blanks of the fixed-length line.
        {"EI", "LabLa +", 12},  {"F", "-", 12},       {"F", "1.5E-", 12}, {"I", " 5 -", 0},
        // A second sign, exponent or point in the exponent, and an exponent without a digit
        // before it: numbers the built format could not read.
        {"I", "--5", 4},        {"I", "+-5", 4},      {"F", " -+1.5", 4}, {"F", "1e5e", 4},
        {"F", "1E5d2", 4},      {"F", "1e5.2", 4},    {"F", "-.e5", 11},  {"F", ".E5", 11},
    };
    for (const auto& c : cases) {
        format_of(c.descriptor, c.line);
        EXPECT_EQ(St.FindFMT_Error_Code, c.code) << c.descriptor << " on '" << c.line << "'";
    }
}

// A line FindFMT accepts is read by the format it built, and the values are the numbers as
// written (the lines it must refuse are in the table of error codes).
TEST_F(FindFmt, AcceptedLinesReadWithTheirFormat) {
    struct Case { const char* line; double value; };
    const Case reals[] = {{"1.5", 1.5},   {"-1.5e+3", -1500}, {"+.5", 0.5}, {"5.", 5},  {"1d2", 100},
                          {"-0.25E-1", -0.025}, {"7", 7},     {"1.5-", 1.5}, {"3E1", 30}};
    for (const auto& c : reals) {
        const std::string format = format_of("F", c.line);
        ASSERT_EQ(St.FindFMT_Error_Code, 0) << c.line;
        float x = -777.0f;
        EXPECT_TRUE(runtime::Read(c.line, format, x).ok()) << c.line << " with " << format;
        EXPECT_FLOAT_EQ(x, float(c.value)) << c.line;
    }
}

TEST_F(FindFmt, MessageLinesMarkTheFailingColumn) {
    Reset_FindFMT_State(41);
    EXPECT_EQ(format_of("I", " 1.5"), "()");
    EXPECT_EQ(St.FindFMT_Error_Code, 3);
    ASSERT_EQ(St.FindFMT_Message_Count, 4);
    EXPECT_EQ(St.FindFMT_Message_Lines[0], " FindFMT: integer field found real !");
    EXPECT_EQ(St.FindFMT_Message_Lines[1], " ' 1.5'");
    EXPECT_EQ(St.FindFMT_Message_Lines[2], " ---^");  // the caret in column 5, under the point
    EXPECT_EQ(St.FindFMT_Message_Lines[2].find('^'), 4u);
    EXPECT_EQ(St.FindFMT_Message_Lines[3], " => Please check your input file at line:     42 !");

    // A failure at the first character gives the short marker.
    format_of("F", "x");
    EXPECT_EQ(St.FindFMT_Error_Code, 7);
    EXPECT_EQ(St.FindFMT_Message_Lines[2], "   ^----");
}

TEST_F(FindFmt, BlankDescriptorAndEmptyFields) {
    std::string line = "1 2";
    std::string format;
    FindFMT(0, line, "   ", format, 256);
    EXPECT_EQ(St.FindFMT_Error_Code, 1);
    EXPECT_EQ(format, "()");
    EXPECT_EQ(St.FindFMT_Message_Lines[0], " FindFMT: empty format descriptor (0 field) !");
    EXPECT_EQ(St.FindFMT_Message_Count, 3);  // no marker line at position 0

    // A numeric field without characters: code 8 and no message line.
    Reset_FindFMT_State();
    format_of("I", "");
    EXPECT_EQ(St.FindFMT_Error_Code, 8);
    EXPECT_EQ(St.FindFMT_Message_Count, 0);

    // A blank line given for a text field: the field keeps its maximum width.
    EXPECT_EQ(format_of("3", ""), "(a3)");
}

TEST_F(FindFmt, TabsBetweenFields) {
    std::string line = "1\t2";
    std::string format;
    FindFMT(0, line, "II", format, 256);
    EXPECT_EQ(St.FindFMT_Error_Code, 0);
    EXPECT_EQ(format, "(i1,i2)");
    EXPECT_EQ(line, "1 2");  // the tab opening the field became a blank

    // A tab in column 1 or after blanks separates like a blank: no empty field read as zero,
    // no later value shifted into the wrong item.
    struct Case {
        const char* line;
        const char* descriptor;
        const char* format;
    } cases[] = {
        {"\t5", "I", "(i2)"},
        {"\t 0\t 7", "II", "(i3,i3)"},
        {"1.5 \t1.54 0.5", "FFF", "(f3.0,f6.0,f4.0)"},
        {"1 \t\t2", "II", "(i1,i4)"},
        {"PB \tS 0.5", "44F", "(a2,tr2,a1,f4.0)"},
    };
    for (const Case& c : cases) {
        std::string l = c.line;
        std::string f;
        FindFMT(0, l, c.descriptor, f, 256);
        EXPECT_EQ(St.FindFMT_Error_Code, 0) << c.line;
        EXPECT_EQ(f, c.format) << c.line;
    }
    // After a sign a tab is still an incomplete number.
    line = "-\t5";
    FindFMT(0, line, "I", format, 256);
    EXPECT_EQ(St.FindFMT_Error_Code, 12);
}

TEST_F(FindFmt, FormatTextTooShort) {
    EXPECT_EQ(format_of("FFF", "1 2 3", 6), "(f1.0,");
    EXPECT_EQ(St.FindFMT_Error_Code, 9);
    EXPECT_EQ(St.FindFMT_Message_Lines[0], " FindFMT: format string length exceeded !");
    EXPECT_EQ(format_of("FFF", "1 2 3", 15), "(f1.0,f2.0,f2.0");
    EXPECT_EQ(St.FindFMT_Error_Code, 9);
    EXPECT_EQ(format_of("FFF", "1 2 3", 16), "(f1.0,f2.0,f2.0)");
    EXPECT_EQ(St.FindFMT_Error_Code, 0);
}

TEST_F(FindFmt, ReadsFromAUnitSkippingComments) {
    const int unit = open(std::string(REFINORA_TEST_DATA) + "/text_findfmt_comments.dat");
    Reset_FindFMT_State(10);
    std::string line, format;
    FindFMT(unit, line, "I", format, 256);
    EXPECT_EQ(St.FindFMT_Error_Code, 0);
    EXPECT_EQ(format, "(i1)");
    EXPECT_EQ(line, "5");
    EXPECT_EQ(St.FindFMT_Line_Number, 13);

    // At the end: code -1, "()" and the end-of-file line after the lines in use.
    FindFMT(unit, line, "I", format, 256);
    EXPECT_EQ(St.FindFMT_Error_Code, -1);
    EXPECT_EQ(format, "()");
    ASSERT_EQ(St.FindFMT_Message_Count, 1);
    EXPECT_EQ(St.FindFMT_Message_Lines[0], " => Non FATAL End of file !,  logical unit: " +
                                               std::string(unit < 10 ? "   " : "  ") + std::to_string(unit));
    // Ends of file accumulate but never beyond the five lines of the list.
    for (int k = 0; k < 8; ++k) FindFMT(unit, line, "I", format, 256);
    EXPECT_EQ(St.FindFMT_Message_Count, 5);
    Advance_FindFMT_Line_Count(4);
    EXPECT_EQ(St.FindFMT_Line_Number, 14 + 8 + 4);
}

TEST_F(FindFmt, EchoesEveryLineRead) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string echo_path = (dir / "text_findfmt_echo.txt").string();
    const int unit = open(std::string(REFINORA_TEST_DATA) + "/text_findfmt_comments.dat");
    int echo = 0;
    Find_Free_Unit(echo);
    runtime::Open_Options out;
    out.status = runtime::Status::Replace;
    out.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(echo, echo_path, out).ok());
    opened_.push_back(echo);
    std::string line, format;
    FindFMT(unit, line, "I", format, 256, echo);
    runtime::Close(echo);
    std::ifstream in(echo_path);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "! comment\n\n5\n");
    std::filesystem::remove(echo_path);
}

TEST_F(FindFmt, ReadErrorOnAnUnconnectedUnit) {
    std::string line = "old", format;
    FindFMT(321, line, "I", format, 256);
    EXPECT_LT(St.FindFMT_Error_Code, -100);
    EXPECT_EQ(format, "()");
    EXPECT_EQ(St.FindFMT_Message_Lines[0].rfind(" FindFMT: data line FORTRAN read error nber:", 0), 0u);
}

TEST_F(FindFmt, ErrorLinesForLongLinesAndOtherCodes) {
    FindFMT_State.FindFMT_Error_Code = 10;
    const std::string long_line = std::string(140, 'x');
    FindFMT_Error_Lines(long_line, 5);
    EXPECT_EQ(St.FindFMT_Message_Lines[1], " " + std::string(131, 'x'));  // cut at 132 columns
    EXPECT_EQ(St.FindFMT_Message_Lines[2], " ----^");
    EXPECT_EQ(St.FindFMT_Message_Lines[2].find('^'), 5u);  // under character 5 (column 6)

    FindFMT_State.FindFMT_Error_Code = 13;
    FindFMT_Error_Lines("abc", 0);
    EXPECT_EQ(St.FindFMT_Message_Count, 2);
    EXPECT_EQ(St.FindFMT_Message_Lines[0], " FMT decode error number:13");

    FindFMT_State.FindFMT_Error_Code = 0;
    Reset_FindFMT_State();
    FindFMT_Error_Lines("abc", 2);
    EXPECT_EQ(St.FindFMT_Message_Count, 0);
}

TEST_F(FindFmt, PartsOnTheirOwn) {
    int code = 99, pos = 0;
    Next_Field_Type_Code(code, "iFe", pos, 3);
    EXPECT_EQ(code, -1);
    Next_Field_Type_Code(code, "iFe", pos, 3);
    EXPECT_EQ(code, -2);
    Next_Field_Type_Code(code, "iFe", pos, 3);
    EXPECT_EQ(code, 62);
    Next_Field_Type_Code(code, "iFe", pos, 3);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(St.FindFMT_Error_Code, 0);

    int fpos = 1;
    std::string format = "()";
    Append_FindFMT_Field(-1, 123, fpos, format, 64);
    Append_FindFMT_Field(48 + 12, 45, fpos, format, 64);
    Append_FindFMT_Field(-2, 1000, fpos, format, 64);
    EXPECT_EQ(format, "(i123,tr45,a12,f1000.0,");
    EXPECT_EQ(fpos, int(format.size()));
}
