// Columns covered by numeric format texts.
#include <gtest/gtest.h>

#include <string>

#include "library/maths/text_utilities.hpp"

namespace {

using namespace LTMD_Text_Utilities;

const std::string Illegal = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";

struct Format_Columns : ::testing::Test {
    void SetUp() override { Clear_Text_Utilities_Error(); }
    void TearDown() override { Clear_Text_Utilities_Error(); }
};

TEST_F(Format_Columns, CountsRepeatTimesWidth) {
    struct Case { const char* format; int columns; };
    const Case cases[] = {
        {"(3F10.4,2X,I5)", 37}, {"( f8.3 , i4 )", 12}, {"(E12.5)", 12},       {"(2G15.7)", 30},
        // A scale factor covers no column: the records gfortran writes with these formats are
        // 20, 20, 18 and 24 characters long.
        {"(1PE12.5,F8.2)", 20}, {"(-2PE12.5,F8.2)", 20}, {"(1pg15.7,i3)", 18}, {"(I12,2F6.1)", 24},
        {"  (I5)", 5},          {"[I5,2i3]", 11},      // the end characters are dropped, whatever they are
        {"(X,I4)", 4},          {"(10X,2E9.2)", 28},   {"(I 1 0)", 10},        // blanks are closed up
        {"(F2147483647)", 2147483647},
    };
    for (const auto& c : cases) {
        Clear_Text_Utilities_Error();
        int columns = -1;
        NumCol_from_NumFmt(c.format, columns);
        EXPECT_EQ(columns, c.columns) << c.format;
        EXPECT_FALSE(Text_Utilities_Error) << c.format;
    }
}

TEST_F(Format_Columns, IllegalFormats) {
    const char* formats[] = {
        "(A10)",        "(3F10.4,A10)", // an item without F, I, G, E or X spoils the whole format
        "(X)",          "(F8.3,/,I4)", "(F8.3,)", "()", "", "(", "(2(F8.3))", "(I5",  // totals of 0
        // Widths and counts that are not whole positive numbers within the integer range, and
        // totals beyond it: formats gfortran refuses too, no count of columns to give.
        "(F-5.2)", "(-3F4)", "(0I4,I2)", "(I99999999999)", "(F99999999999)", "(I2147483648)",
        "(I2147483647,I2)", "(2*3F4)", "(3XI2)", "(PF8.2)",
        "(F0.2,I3)",  // a width of 0 writes as few characters as the value needs: no fixed columns
        "(1P,F8.2)",  // a scale factor as an item of its own
    };
    for (const char* format : formats) {
        Clear_Text_Utilities_Error();
        int columns = -1;
        NumCol_from_NumFmt(format, columns);
        EXPECT_EQ(columns, 0) << format;
        EXPECT_TRUE(Text_Utilities_Error) << format;
        EXPECT_EQ(Text_Utilities_Error_Message, Illegal) << format;
    }
}

TEST_F(Format_Columns, ErrorPairIsNotClearedOnEntry) {
    Set_Text_Utilities_Error("earlier");
    int columns = 0;
    NumCol_from_NumFmt("(F8.3)", columns);
    EXPECT_EQ(columns, 8);
    EXPECT_TRUE(Text_Utilities_Error);
    EXPECT_EQ(Text_Utilities_Error_Message, "earlier");
}

}  // namespace
