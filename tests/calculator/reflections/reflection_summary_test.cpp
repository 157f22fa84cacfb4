// The summary that ends every reflection-file load.
#include "calculator/reflections/reflection_summary.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/reflections/reflection_list_fixture.hpp"

namespace {

using namespace Calculator;
using Reflection_Test::Has_Line;
using Reflection_Test::Reflection_List;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class Reflection_Summary : public Reflection_List {};

TEST_F(Reflection_Summary, One_Reflection) {
    Load({{1, 2, 3, 100.0f, 10.0f, 0, 0.25f}});
    // Set to what the one reflection gives: 100 / 10 = 10 lies above both limits.
    Shared_State().KEYWORD_FLAGS.n_ref_2sig = 1;
    Shared_State().KEYWORD_FLAGS.n_ref_3sig = 1;
    Shared_State().KEYWORD_FLAGS.HKL_FILE_HKL = true;
    // Starts as true, so the check after the call shows that a successful summary leaves it alone.
    bool ok = true;
    END_READ_DATA_FILE(ok);
    EXPECT_TRUE(ok);
    const std::vector<std::string> log = Log();
    for (const char* line : {"  >> Total number of reflections:                 1",
                             "  >> Number of reflections with I > 2sig.:        1",
                             "  >> Number of reflections with I < 0.   :        0",
                             "                           . h_min, h_max:    1     1",
                             "                           . l_min, l_max:    3     3",
                             "                           . Max. of intensity:          100.00",
                             "                           . <sig>            :           10.00",
                             "                           . <F2/sig>         :           10.00",
                             "                           . <F2>/<sig>       :           10.00"})
        EXPECT_TRUE(Has_Line(log, line)) << line;
    for (const std::string& line : log) {
        // The sixth value of the row is 0 here, and without a scan number the line is left out.
        EXPECT_EQ(line.find("number of scans"), std::string::npos);
        EXPECT_EQ(line.find("STL_min"), std::string::npos);  // no cell
        EXPECT_EQ(line.find("==>"), std::string::npos);      // a .hkl file is its own copy
    }
}

TEST_F(Reflection_Summary, Scans_Ranges_Copy_And_Raw_Scaling) {
    // The sixth value of a row is its scan number, and the largest, 7, is printed. The seventh is
    // sin(theta)/lambda, and d = 1 / (2 x) turns 0.1 into 5 and 0.5 into 1, so the smallest value
    // gives the largest d.
    Load({{1, 0, 0, 4.0f, 2.0f, 7, 0.1f}, {-3, 5, 0, 8.0f, 0.0f, 1, 0.5f}});
    // The ranges in sin(theta)/lambda and d are printed only when a cell is known.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().KEYWORD_FLAGS.HKL_FILE_RAW = true;
    Shared_State().KEYWORD_FLAGS.DIV_10 = 1;
    Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX = "data_raw.hkl";
    bool ok = true;
    END_READ_DATA_FILE(ok);
    const std::vector<std::string> log = Log();
    // The mean F2 is (4 + 8) / 2 = 6. The mean sigma counts the zero as well, (2 + 0) / 2 = 1, so
    // <F2>/<sig> is 6. In <F2/sig> only 4 / 2 = 2 remains.
    for (const char* line : {"                           . number of scans:   7",
                             "                           . h_min, h_max:   -3     1",
                             // The zero sigma is left out of <F2/sig> rather than making it infinite.
                             "                           . <F2/sig>         :            2.00",
                             "                           . <F2>/<sig>       :            6.00",
                             "                           . STL_min, STL_max (A-1)     :   0.100   0.500",
                             "                           . d_min, d_max (A)           :   1.000   5.000",
                             "   ==> data_raw.hkl FILE has been created (SHELX format)",
                             " >> F2 and sigmas have been divided by 10** 1"})
        EXPECT_TRUE(Has_Line(log, line)) << line;
    // The cell alone is not enough for the theta range, which needs a wavelength too.
    for (const std::string& line : log) EXPECT_EQ(line.find("theta_min"), std::string::npos);  // no wavelength
}

TEST_F(Reflection_Summary, An_Empty_Load_Fails_After_The_Total) {
    Load({});
    // Starts as true, so the false after the call can only come from the summary itself.
    bool ok = true;
    END_READ_DATA_FILE(ok);
    EXPECT_FALSE(ok);
    const std::vector<std::string> log = Log();
    // Two lines in all: the summary has to stop after the total, before any minimum, maximum or
    // mean, since a mean over no reflections would divide by zero.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(Has_Line(log, "  >> Total number of reflections:                 0"));
}

}  // namespace
