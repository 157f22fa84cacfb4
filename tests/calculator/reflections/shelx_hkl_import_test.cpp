// The SHELX .hkl file of the P4P job appended to import.cif as a reflection loop.
#include "calculator/reflections/shelx_hkl_import.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/program_stop.hpp"
#include "tests/calculator/reflections/reflection_list_fixture.hpp"

namespace {

using namespace Calculator;
using Reflection_Test::Has_Line;
using Reflection_Test::Reflection_List;

// Appends a SHELX reflection file to import.cif and checks the loop that results. READ_SHELX_HKL
// is called twice: "cos" examines the file and sets with_dir_cos, then "data" copies the records
// in the layout that this flag selects. The input is job.HKL, named after the P4P file, unless the
// command line gives a name. Formats, names and the flag live in the shared state, so SetUp gives
// the first two known values before each test.
class Shelx_Hkl_Import : public Reflection_List {
  protected:
    void SetUp() override {
        Reflection_List::SetUp();
        Shared_State().SETTINGS_DATA.hkl_format = "(3I4,2F8.2,I4,6F8.5)";
        Shared_State().SETTINGS_DATA.hkl_format_SHELX = "(3I4,2F8.2,I4,6F8.5)";
        Shared_State().COMMAND_LINE_FLAGS.ARG_HKL_FILE_NAME.clear();
        Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "job.p4p";
    }
    // Starts from an empty import.cif, so the returned lines are those of the loop alone. The
    // "cos" call must come first because the "data" call depends on the flag it sets.
    std::vector<std::string> Loop() {
        Calculator_Test::Write_File("import.cif", "");
        READ_SHELX_HKL("cos");
        READ_SHELX_HKL("data");
        return Calculator_Test::Read_Lines(folder_.path() / "import.cif");
    }
};

TEST_F(Shelx_Hkl_Import, Six_Values_Per_Line) {
    // The junk line is skipped and the copy goes on, but 0 0 0 ends it, so 5 5 5 is not written
    // and two reflections remain.
    Calculator_Test::Write_File("job.HKL", "   1   2   3  100.00    5.00   1\n"
                                           "junk\n"
                                           "  -1   0   4 123456.00  10.00   2\n"
                                           "   0   0   0    0.00    0.00   0\n"
                                           "   5   5   5    1.00    1.00   1\n");
    (void)Log();
    const std::vector<std::string> lines = Loop();
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.with_dir_cos);
    // Without cosines the heading has 12 lines instead of 18, and a reflection takes one line
    // instead of two.
    ASSERT_EQ(lines.size(), 12u + 2u);
    EXPECT_EQ(lines[2], "#                   HKL DATA from SADABS                                     #");
    EXPECT_EQ(lines[12], "   1    2    3   100.00     5.00    1");
    // 123456.00 is nine characters long and pushes the later fields out of their columns, so only
    // the indices are compared.
    EXPECT_EQ(lines[13].substr(0, 14), "  -1    0    4");
    EXPECT_TRUE(Has_Line(Log(), "  >> Line 2 of job.HKL cannot be read: it is skipped."));
}

TEST_F(Shelx_Hkl_Import, Cosines_And_The_Short_Format_Replaced) {
    // This format has neither the code nor the cosines. Reading must replace it with the long one,
    // or the cosines in the file would go unseen.
    Shared_State().SETTINGS_DATA.hkl_format = "(3I4,2F8.2)";
    Calculator_Test::Write_File("job.HKL",
                                "   1   2   3  100.00    5.00   1-0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"
                                "\n"
                                "   2   2   3  100.00    5.00   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n");
    const std::vector<std::string> lines = Loop();
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, "(3I4,2F8.2,I4,6F8.5)");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.with_dir_cos);
    ASSERT_EQ(lines.size(), 18u + 2u);  // the blank line ends the copy
    EXPECT_EQ(lines[17], "_refln_nonius_diffracted_cos_cstar");
    EXPECT_EQ(lines[19], "-0.10000  0.20000  0.30000  0.40000  0.50000  0.60000");
}

TEST_F(Shelx_Hkl_Import, Missing_Or_Unreadable_Files_Stop) {
    // No job.HKL has been written yet; the stop reaches the test as an exception.
    EXPECT_THROW(READ_SHELX_HKL("cos"), Calculator_Stop);
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case c : {Case{"empty", ""}, Case{"junk", "a b c d\n"}, Case{"truncated", "   1   2"}}) {
        Calculator_Test::Write_File("job.HKL", c.text);
        if (std::string(c.name) == "truncated") {
            // A short record reads as padded with blanks: no stop, no cosines.
            EXPECT_NO_THROW(READ_SHELX_HKL("cos")) << c.name;
            EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.with_dir_cos);
        } else {
            EXPECT_THROW(READ_SHELX_HKL("cos"), Calculator_Stop) << c.name;
        }
    }
    // A name from the command line wins even though a P4P name is still set.
    Shared_State().COMMAND_LINE_FLAGS.ARG_HKL_FILE_NAME = "given.hkl";
    EXPECT_EQ(P4P_Hkl_File_Name(), "given.hkl");
    Shared_State().COMMAND_LINE_FLAGS.ARG_HKL_FILE_NAME.clear();
    Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "noext";
    EXPECT_EQ(P4P_Hkl_File_Name(), "HKL");
}

}  // namespace
