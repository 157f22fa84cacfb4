// Reordering of the whole reflection list by an index sort of one key, and of single arrays.
#include "calculator/reflections/reorder_arrays.hpp"

#include <numeric>

#include "calculator/shared/calculator_state.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "tests/calculator/reflections/reflection_list_fixture.hpp"

namespace {

using namespace Calculator;
using Reflection_Test::Has_Line;
using Reflection_Test::Reflection_List;

// Sorts a small reflection list by one key and checks that the arrays of a reflection stay
// together. The tests load rows into Shared_State().HKL_ARRAYS, build an index, pass it to
// SORT_ARRAYS with the key array, then read the arrays or the log back. An index describes the
// order the list has at that moment, so it is built after loading and again after a sort. The last
// test drives the single-array helpers on plain vectors, without the shared list.
class Reorder_Arrays : public Reflection_List {};

// Gives the index 1, 2, ..., n; positions count from 1. With "+" it leaves the order alone, with
// "-" it reverses it.
std::vector<int> Identity(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1);
    return v;
}

TEST_F(Reorder_Arrays, Every_Array_Moves_With_Its_Reflection) {
    Load({{1, 0, 0, 50, 5, 1, 0.30f}, {2, 0, 0, 10, 1, 2, 0.10f}, {3, 0, 0, 30, 3, 3, 0.20f}});
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    // Sort by d (descending stl), then by stl: both must leave each position one reflection.
    std::vector<int> order(3);
    // The d values are 0.5/stl, here 1.67, 5 and 2.5, so the ascending index is 1, 3, 2.
    LTMD_Numerics::Sort_Index_Real(A.d_hkl, 3, order);
    SORT_ARRAYS("sort_d", "+", order, A.d_hkl, "no_out");
    EXPECT_EQ(A.h[0], 1);
    EXPECT_EQ(A.h[1], 3);
    EXPECT_EQ(A.h[2], 2);
    // The list now holds stl 0.30, 0.20, 0.10, so a new index is needed: 3, 2, 1. The old one
    // would refer to positions that have since changed.
    LTMD_Numerics::Sort_Index_Real(A.sinTheta_lambda, 3, order);
    SORT_ARRAYS("sort_stl", "+", order, A.sinTheta_lambda, "no_out");
    const int expected_h[3] = {2, 3, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        const int original = expected_h[i] - 1;  // row index of the loaded reflection
        EXPECT_EQ(A.h[i], expected_h[i]);
        // F2 and I_ hold the same number for a loaded reflection, so a difference here means that
        // one array was left behind.
        EXPECT_FLOAT_EQ(A.F2[i], A.I_[i]);
        EXPECT_FLOAT_EQ(A.d_hkl[i], 0.5f / A.sinTheta_lambda[i]);
        EXPECT_FLOAT_EQ(A.Theta_hkl[i], 10.0f * A.sinTheta_lambda[i]);
        EXPECT_EQ(A.code[i], expected_h[i]);
        EXPECT_EQ(A.HKL_line[i], "line" + std::to_string(original));
        EXPECT_EQ(A.HKL_string[i], "text" + std::to_string(original));
        EXPECT_EQ(A.HKL_flag[i][2], original + 2);
        EXPECT_FLOAT_EQ(A.cos_dir[i][5], static_cast<float>(original) + 0.5f);
    }
}

TEST_F(Reorder_Arrays, Descending_Reverses_The_Index_And_Rows_Move_Whole) {
    Load({{1, 1, 1, 1, 1}, {2, 2, 2, 2, 1}, {3, 3, 3, 3, 1}, {4, 4, 4, 4, 1}});
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const std::vector<int> order = Identity(4);
    SORT_ARRAYS("sort_int", "+", order, A.I_, "no_out");
    EXPECT_EQ(A.h[0], 1);
    // I_ is both the key and one of the list's arrays. A reversal undoes itself, so moving it
    // twice would bring back 1, 2, 3, 4 while h reads 4, 3, 2, 1.
    SORT_ARRAYS("sort_int", "-", order, A.I_, "no_out");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(A.h[i], 4 - static_cast<int>(i));
        EXPECT_FLOAT_EQ(A.I_[i], static_cast<float>(4 - i));  // the key moves once, not twice
        EXPECT_EQ(A.HKL_flag[i][0], 3 - static_cast<int>(i));
        EXPECT_FLOAT_EQ(A.cos_dir[i][1], static_cast<float>(3 - i) + 0.1f);
    }
}

TEST_F(Reorder_Arrays, Progress_Lines_Every_Thousand_And_A_Closing_Line) {
    struct Case {
        int n;
        const char* mode;
        int lines;
    };
    // One line per full thousand plus one: 999 gives 0 + 1, and 2000 gives 2 + 1.
    for (const Case c : {Case{999, "out", 1}, Case{2000, "out", 3}, Case{2000, "output", 3}, Case{2000, "no_out", 0}}) {
        // GoogleTest runs SetUp once per test, so the loop repeats it for a fresh fixture in each
        // case.
        SetUp();
        std::vector<Reflection_Test::Row> rows;
        for (int i = 0; i < c.n; ++i) rows.push_back({i % 7, -2, 5, 1.0f, 1.0f, 0, 0.41234f});
        Load(rows);
        (void)Log();
        SORT_ARRAYS("sort_stl", "+", Identity(c.n), Shared_State().HKL_ARRAYS.sinTheta_lambda, c.mode);
        const std::vector<std::string> log = Log();
        int progress = 0;
        for (const std::string& line : log)
            if (line.find("   ...") != std::string::npos) ++progress;
        EXPECT_EQ(progress, c.lines) << c.n << " " << c.mode;
    }
    // Position 2000 of the last case with "out": the layout of the line.
    SetUp();
    // Identical rows make the printed indices and key independent of the position.
    std::vector<Reflection_Test::Row> rows(2000, {3, -2, 5, 1.0f, 1.0f, 0, 0.41234f});
    Load(rows);
    (void)Log();
    SORT_ARRAYS("sort_stl", "+", Identity(2000), Shared_State().HKL_ARRAYS.sinTheta_lambda, "out");
    EXPECT_TRUE(Has_Line(Log(), "   ...  2000 ...   Sintheta/lambda =    0.41234  (   3  -2   5)"));
}

TEST_F(Reorder_Arrays, Labels_And_Overflowing_Key) {
    Load({{1, 2, 3, 123456.0f, 1.0f}});
    SORT_ARRAYS("theta", "+", Identity(1), Shared_State().HKL_ARRAYS.Theta_hkl, "out");
    SORT_ARRAYS("sort_int", "+", Identity(1), Shared_State().HKL_ARRAYS.I_, "out");
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Has_Line(log, "   ...     1 ...    =    0.00000  (   1   2   3)"));
    // With five decimals 123456.00000 needs twelve characters; the field has ten, so it is filled
    // with asterisks.
    EXPECT_TRUE(Has_Line(log, "   ...     1 ...   Intensity = **********  (   1   2   3)"));
}

TEST_F(Reorder_Arrays, A_Bad_Index_Or_Direction_Leaves_The_List) {
    Load({{1, 0, 0, 1, 1}, {2, 0, 0, 2, 1}});
    // Not a permutation: applying it would duplicate reflection 1 and lose reflection 2. The next
    // call has a valid index that would swap the two, but an unknown direction.
    const std::vector<int> repeated{1, 1};
    SORT_ARRAYS("sort_d", "+", repeated, Shared_State().HKL_ARRAYS.d_hkl, "no_out");
    SORT_ARRAYS("sort_d", "x", std::vector<int>{2, 1}, Shared_State().HKL_ARRAYS.d_hkl, "no_out");
    EXPECT_EQ(Shared_State().HKL_ARRAYS.h[0], 1);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.h[1], 2);
}

TEST(Ordered_Arrays, Both_Directions) {
    std::vector<int> ints{10, 20, 30};
    const std::vector<int> order{2, 3, 1};
    ORDERED_INT_ARRAY(3, ints, order, "+");
    EXPECT_EQ(ints, (std::vector<int>{20, 30, 10}));
    ints = {10, 20, 30};
    // "-" reads the index from its end, 1, 3, 2, which gives 10, 30, 20. The helper works in
    // place, hence the reset above.
    ORDERED_INT_ARRAY(3, ints, order, "-");
    EXPECT_EQ(ints, (std::vector<int>{10, 30, 20}));
    std::vector<float> reals{1.5f, 2.5f, 3.5f};
    ORDERED_REAL_ARRAY(3, reals, order, "-");
    EXPECT_EQ(reals, (std::vector<float>{1.5f, 3.5f, 2.5f}));
}

}  // namespace
