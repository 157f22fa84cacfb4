// The data format of the integrated-intensity files: columns, real fields and validity of
// formats, and the reading of single fields as Fortran's formatted input reads them.
#include "refinement/setup/integrated_intensity_file_format.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace Refinement_Setup::Intensity_Format;

// Compiles format strings into field layouts and reads single fields by offset and width, each
// from a table of cases plus a few direct checks. The first test covers the layout totals and the
// refused formats. The second builds its fields by hand, so it does not depend on the format
// compiler.
TEST(IntensityDataFormat, ColumnsRealFieldsAndValidity) {
    struct Case {
        const char* format;
        bool valid;
        // Skipped columns count in the width but not as fields: (3i4,x,2f8.2) gives 12 + 1 + 16 =
        // 29 columns, 5 fields and 2 reals.
        int columns, fields, reals;
    };
    for (const Case& c : {
             Case{"(3i4,2f13.4,i3,4f8.4)", true, 73, 10, 6},
             Case{"(4i4,2f13.4,i3,4f8.4)", true, 77, 11, 6},
             Case{"( 3I4 , 2F10.2 , I3 )", true, 35, 6, 2},
             Case{"(2x,i2,2i4,1x,2f7.1,i3,3f8.2)", true, 54, 9, 5},
             Case{"(3i4,2(f8.2,1x),i3,3e10.3)", true, 63, 9, 5},
             Case{"(3i4,2f8.2,i3,3e12.4e2,g10.3,2d9.2)", true, 95, 12, 8},
             Case{"(3i4,x,2f8.2)", true, 29, 5, 2},
             Case{"(3i4,2a8,i3)", false, 0, 0, 0},
             Case{"(3i4,2f8.2,/,i3)", false, 0, 0, 0},
             Case{"(3i4,t20,2f8.2)", false, 0, 0, 0},
             Case{"(3i4,2f8)", false, 0, 0, 0},
             Case{"(3i0,2f8.2)", false, 0, 0, 0},
             Case{"(3i4,2f8.2", false, 0, 0, 0},
             Case{"(3i4,2f8.2))", false, 0, 0, 0},
             Case{"()", false, 0, 0, 0},
             Case{"(99999i4)", false, 0, 0, 0},
             Case{"(300i1)", false, 0, 0, 0},  // more fields than a 200-column line holds
         }) {
        const Data_Format f = Compile_Data_Format(c.format);
        EXPECT_EQ(f.valid, c.valid) << c.format;
        // The zeros in the refused rows are only fillers; the totals are compared for valid
        // formats alone.
        if (!c.valid) continue;
        EXPECT_EQ(f.columns, c.columns) << c.format;
        EXPECT_EQ(f.count, c.fields) << c.format;
        // F, E, G and D fields all count as real: 2 + 3 + 1 + 2 = 8 in the row with g10.3.
        EXPECT_EQ(f.real_fields, c.reals) << c.format;
    }
}

TEST(IntensityDataFormat, FieldsReadAsFormattedInput) {
    struct Case {
        const char* text;  // the field's columns
        // Applies only when the text has no point: 125-2 with one decimal is 12.5 x 10^-2 = 0.125,
        // while 12.3 stays 12.3 with two.
        int decimals;
        bool ok;
        float value;
    };
    for (const Case& c : {Case{"    1234", 2, true, 12.34f}, Case{"    12.3", 2, true, 12.3f},
                          Case{"        ", 2, true, 0.0f}, Case{" 1 2 3 4", 2, true, 12.34f},
                          Case{"  -1.5E2", 2, true, -150.0f}, Case{"   125-2", 1, true, 0.125f},
                          Case{" 1.5D+01", 3, true, 15.0f}, Case{"    +7.0", 0, true, 7.0f},
                          Case{"  1.2.3 ", 2, false, 0.0f}, Case{"   abc  ", 2, false, 0.0f},
                          Case{"  1.0E  ", 2, false, 0.0f}, Case{"  1e9999", 2, false, 0.0f},
                          Case{"     nan", 2, false, 0.0f}, Case{"     -  ", 2, false, 0.0f}}) {
        const Data_Field field{true, 0, 8, c.decimals};
        // No row expects -99, so a blank field passes only if the reader really stores 0.
        float v = -99.0f;
        EXPECT_EQ(Read_Real_Field(c.text, field, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.text;
        }
    }
    // Integers: blanks ignored, a whole number in a real field, nothing else.
    const Data_Field i4{false, 0, 4, 0}, f8{true, 0, 8, 0};
    int n = -1;
    EXPECT_TRUE(Read_Integer_Field(" -12", i4, n));
    EXPECT_EQ(n, -12);
    // Blanks are dropped, not taken as zeros, which would give 1020.
    EXPECT_TRUE(Read_Integer_Field("1 2 ", i4, n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(Read_Integer_Field(" 1.5", i4, n));
    EXPECT_TRUE(Read_Integer_Field("     30.", f8, n));
    EXPECT_EQ(n, 30);
    // A fraction is refused, not truncated to 30.
    EXPECT_FALSE(Read_Integer_Field("    30.5", f8, n));
    // Columns beyond the line read as blanks: a field past the end is zero.
    float v = -1.0f;
    // The field starts at offset 4, past both characters, yet the read succeeds and replaces the
    // -1.
    EXPECT_TRUE(Read_Real_Field("12", Data_Field{true, 4, 8, 2}, v));
    EXPECT_FLOAT_EQ(v, 0.0f);
}

}  // namespace
