// The record of one reflection in a sorted or shell output file, in the loaded file's layout.
#include "calculator/reflections/sorted_records.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/reflections/reflection_list_fixture.hpp"

namespace {

using namespace Calculator;
using Reflection_Test::Reflection_List;

// Writes the record of one reflection under each kind of loaded file and compares the output with
// the expected lines. Each case puts its values and the format flags into the shared state, asks
// Sorted_File_Divisor for the scale of the list and hands that scale to WRITE_SORTED_FILE. The
// divisor has to come after the flags and the list, since it is worked out from them. A second
// test checks the number field that grows when a value does not fit.
class Sorted_Records : public Reflection_List {};

TEST_F(Sorted_Records, Layout_Of_Each_Kind_Of_Loaded_File) {
    struct Case {
        const char* name;
        bool cos, m91, m95;
        float F2;
        // Goes into HKL_line: the m91 form ends its line with this text, and an empty one adds
        // nothing.
        const char* kept;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"plain", false, false, false, 1234.5f, "", {"   1  -2   3 1234.50   12.34   5"}},
        // Too wide for F8.2: the list is written divided by ten, in the SHELX columns.
        {"plain wide", false, false, false, 123456.0f, "", {"   1  -2   312345.60    1.23   5"}},
        {"cosines", true, false, false, 1234.5f, "",
         {"   1  -2   3 1234.50   12.34   5-0.10000 0.00000 0.20000 0.30000 0.40000 0.50000"}},
        {"m91", false, true, false, 123456.0f, "      7  8", {"   1  -2   3 123456.0     12.3      7  8"}},
        {"m91 blank", false, true, false, 1234.5f, "", {"   1  -2   3   1234.5     12.3"}},
        {"m95", false, false, true, 1234.5f, "", {"     4   1  -2   3  -0.10   0.00   0.20   0.30   0.123450E+04   0.123400E+02     0.400 5 6", ""}},
    };
    for (const Case& c : cases) {
        // GoogleTest has run SetUp once before the body; it runs again here so that the fixture is
        // set up before each case puts in its own values.
        SetUp();
        Load({{1, -2, 3, c.F2, 12.34f, 5}});
        Shared_State().HKL_ARRAYS.cos_dir[0] = {-0.1f, 0.0f, 0.2f, 0.3f, 0.4f, 0.5f};
        Shared_State().HKL_ARRAYS.HKL_flag[0] = {4, 5, 6};
        Shared_State().HKL_ARRAYS.HKL_line[0] = c.kept;
        Shared_State().KEYWORD_FLAGS.with_dir_cos = c.cos;
        Shared_State().KEYWORD_FLAGS.HKL_FILE_M91 = c.m91;
        Shared_State().KEYWORD_FLAGS.HKL_FILE_M95 = c.m95;
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(SORTED_FILE_UNIT, "out.hkl", options).ok());
        int power = 0;
        std::string columns;
        // 123456.00 needs nine characters, one more than F8.2 has, so the plain list is divided by
        // ten: 12345.60, and 12.34 becomes 1.23. The m91 case has the same intensity and keeps it
        // undivided.
        const float divisor = Sorted_File_Divisor(power, columns);
        WRITE_SORTED_FILE(1, divisor);
        WRITE_SORTED_FILE(2, divisor);  // beyond the list: nothing
        WRITE_SORTED_FILE(0, divisor);
        (void)runtime::Close(SORTED_FILE_UNIT);
        EXPECT_EQ(Calculator_Test::Read_Lines(folder_.path() / "out.hkl"), c.lines) << c.name;
    }
}

TEST(Widening_Field, Fits_Or_Widens) {
    // 99999.99 fills the eight characters exactly. 100000.00 and -10000.00 need nine, and come out
    // with a blank in front, which keeps them apart from the field before.
    EXPECT_EQ(Widening_F(99999.99f, 8, 2), "99999.99");
    EXPECT_EQ(Widening_F(100000.0f, 8, 2), " 100000.00");
    EXPECT_EQ(Widening_F(-10000.0f, 8, 2), " -10000.00");
    EXPECT_EQ(Widening_F(5.0f, 8, 2), "    5.00");
}

}  // namespace
