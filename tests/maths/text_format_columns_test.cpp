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
        {"(1PE12.5,F8.2)", 8},  // the scale factor makes its item unreadable: it adds 0
        {"  (I5)", 5},          {"[I5,2i3]", 11},      // the end characters are dropped, whatever they are
        {"(X,I4)", 4},          {"(10X,2E9.2)", 28},   {"(I 1 0)", 10},        // blanks are closed up
        {"(2*3F4)", 9},         // a list-directed repeat: "2*3 4" reads 3 and 3
        {"(F99999999999)", 999999999},  // only the first 10 characters of an item count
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
