// The report of G_k: standard form, phase correction, characters and the listing to the column.
#include "tools/modalis/report/irreps_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <set>
#include <string>
#include <vector>

#include "report_fixture.hpp"

namespace {

using namespace report_test;

class Irreps_Report : public Report_Fixture {};

// P2_1/c (unique axis b) at k = (0, 0, 1/2): the screw axis and the inversion anticommute in
// the projective representation (the c glide squares to the translation (0, 0, 1), factor -1),
// so G_k has one irrep of dimension 2: D(2_1) = diag(1, -1), D(-1) = [[0, 1], [1, 0]],
// D(c) = D(2_1) D(-1). The inversion and the glide are given with translations outside the
// cell, and their matrices with the phase that goes with the given translations.
void Fill_P21c_Z() {
    State().Kvec = {0.0f, 0.0f, 0.5f};
    State().Num_Irreps = 1;
    State().Irrep_Dims[0] = 2;
}

TEST_F(Irreps_Report, P21c_at_Z_listing_to_the_column_and_representation) {
    Fill_P21c_Z();
    Add_Op("x,y,z");
    Add_Op("-x,y+1/2,-z+1/2");
    Add_Op("-x,-y,-z+1");       // s = (0, 0, -1): phase correction -1/2
    Add_Op("x,-y+1/2,z-1/2");   // s = (0, 0, +1): phase correction +1/2
    Set_Entry(1, 1, 1, 1, 1, 0);
    Set_Entry(1, 1, 2, 2, 1, 0);
    Set_Entry(2, 1, 1, 1, 1, 0);
    Set_Entry(2, 1, 2, 2, 1, 0.5f);
    Set_Entry(3, 1, 1, 2, 1, 0.5f);  // [[0, -1], [-1, 0]] for the given -x,-y,-z+1
    Set_Entry(3, 1, 2, 1, 1, 0.5f);
    Set_Entry(4, 1, 1, 2, 1, 0.5f);  // [[0, -1], [1, 0]] for the given x,-y+1/2,z-1/2
    Set_Entry(4, 1, 2, 1, 1, 0.0f);

    const std::vector<std::string> lines = Run_Report();
    const std::vector<std::string> expected = {
        "",
        " ---------------------------------------------------------- ",
        " => Number of elements of G_k:   4",
        " => Number of irreducible representations of G_k:   1",
        " => Dimensions:  2",
        "",
        " => Symmetry elements of G_k and irreps:",
        "    Symmetry elements reduced to the standard form (positive translations < 1) ",
        "    The matrices of IRreps have been multiplied by the appropriate phase factor",
        "",
        " -> SYMM_K( 1):  x,y,z                    :   1            ->  h1           Int. symbol: 1",
        "    Phase factor for correcting input data:  0.0000",
        "    Matrix of IRrep( 1):",
        "                      1   0 ",
        "                      0   1 ",
        " -> SYMM_K( 2):  -x,y+1/2,-z+1/2          :   2 ( 0, y, 0) ->  h3           Int. symbol: 2 (0,1/2,0) 0,y,1/4",
        "    Phase factor for correcting input data:  0.0000",
        "    Matrix of IRrep( 1):",
        "                      1   0 ",
        "                      0  -1 ",
        " -> SYMM_K( 3):  -x,-y,-z                 :  -1            -> h25           Int. symbol: -1 0,0,0",
        "    Phase factor for correcting input data: -0.5000",
        "    Matrix of IRrep( 1):",
        "                      0   1 ",
        "                      1   0 ",
        " -> SYMM_K( 4):  x,-y+1/2,z+1/2           :   m ( x, 0, z) -> h27           Int. symbol: c x,1/4,z",
        "    Phase factor for correcting input data:  0.5000",
        "    Matrix of IRrep( 1):",
        "                      0   1 ",
        "                     -1   0 ",
        "",
        "",
        "    =============================================================================",
        "    Writing of Irreps matrices in symbolic form:  Module:Phase (fractions of 2pi)",
        "    Numeric values of symbols a,b,c,d, ... are given at the end of the table     ",
        "    =============================================================================",
        "   ",
        "   In this section the translations associated to Seitz symbols are simplified as",
        "      1/2  1/3  2/3  1/4  3/4  1/6  5/6  1/8  3/8  5/8  7/8",
        "        p    q    r    s    t    u    v    w    x    y    z",
        "   ",
        "    The rotational part of Seitz symbols contains information about the orientation as ",
        "   defined in Kovalev. The international symbols may be truncated (for format reasons) in",
        "   the table below. The complete international symbols can be found in the previous list.",
        std::string(70, '-'),
        "  Ireps               Symmetry operators ->",
        "    v     1             2 (0,1/2,0) 0,-1 0,0,0      c x,1/4,z     ",
        "    v     {1|000}       {2_0y0|0pp}   {-1|000}      {m_x0z|0pp}   ",
        "    v        Symm( 1)      Symm( 2)      Symm( 3)      Symm( 4)   ",
        std::string(70, '-'),
        "",
        " IRrep( 1):  1     0       1     0       0     1       0     1",
        "             0     1       0    -1       1     0      -1     0",
        " ",
        " ",
        " --------------------------------------------------------------",
        " List of constants and phase factors defined in the above table",
        " --------------------------------------------------------------",
        " ",
        " The propagation vector is k=( 0.00000, 0.00000, 0.50000)",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines[43].size(), 89u);  // the note naming the tables keeps its length

    const std::vector<std::string> texts(State().Op_Texts.begin(), State().Op_Texts.begin() + 4);
    EXPECT_EQ(texts, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}));
    EXPECT_EQ(std::vector<int>(State().Op_Determinants.begin(), State().Op_Determinants.begin() + 4),
              (std::vector<int>{1, 1, -1, -1}));
    // Characters by hand: 2 at the identity, 0 elsewhere (traceless diag(1,-1) and off-diagonal).
    const float chi[4] = {2, 0, 0, 0};
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(State().Irrep_Char_Re[0][std::size_t(n)], chi[n], 1e-6f) << n;
        EXPECT_NEAR(State().Irrep_Char_Im[0][std::size_t(n)], 0.0f, 1e-6f) << n;
    }
    Expect_Projective_Law();
    Expect_Character_Orthogonality();
}

// P2_1 (unique axis b) at k = (0, 0.27, 0), inside the zone: G_k = {1, 2_1}, D(2_1)^2 =
// exp(2 pi i 0.27), so the two irreps have D(2_1) = exp(i pi 0.27) and exp(i pi 1.27). The
// screw is given as -x,y-1/2,-z, whose matrices carry the factor exp(-2 pi i 0.27) of the
// translation (0, -1, 0) from the reduced operator; the report's correction k.s = +0.27 brings
// them back to the reduced -x,y+1/2,-z, which only works with D({1|t}) = exp(+2 pi i k.t).
TEST_F(Irreps_Report, Incommensurate_k_correction_keeps_the_projective_law) {
    State().Kvec = {0.0f, 0.27f, 0.0f};
    Add_Op("x,y,z");
    Add_Op("-x,y-1/2,-z");
    State().Num_Irreps = 2;
    State().Irrep_Dims[0] = State().Irrep_Dims[1] = 1;
    Set_Entry(1, 1, 1, 1, 1, 0);
    Set_Entry(1, 2, 1, 1, 1, 0);
    Set_Entry(2, 1, 1, 1, 1, 0.135f - 0.27f);
    Set_Entry(2, 2, 1, 1, 1, 0.635f - 0.27f);
    const std::vector<std::string> lines = Run_Report();

    EXPECT_FLOAT_EQ(State().Group_Translations[1][1], 0.5f);
    EXPECT_FLOAT_EQ(State().Op_K_Phase[1], 0.27f);
    EXPECT_NEAR(State().Irrep_Phase[1][0][0][0], 0.135f, 1e-6f);
    EXPECT_NEAR(State().Irrep_Phase[1][1][0][0], 0.635f, 1e-6f);
    EXPECT_GE(Find_Line(lines, "    Phase factor for correcting input data:  0.2700"), 0);
    // Neither phase is a fraction of the table: the entries are written with their decimals.
    EXPECT_GE(Find_Line(lines, "                      0.6613+0.7501i "), 0);
    EXPECT_GE(Find_Line(lines, "                     -0.6613-0.7501i "), 0);
    Expect_Projective_Law();
    Expect_Character_Orthogonality();
}

// Translations brought into [0, 1) by steps of 1, the shift s kept for k.s.
TEST_F(Irreps_Report, Standard_form_of_the_translations) {
    struct Row {
        float t, reduced, shift;
    };
    const Row rows[] = {{-0.25f, 0.75f, 1}, {1.0f, 0.0f, -1}, {2.5f, 0.5f, -2}, {0.9999f, 0.9999f, 0},
                        {-1.0f, 0.0f, 1},   {0.0f, 0.0f, 0},  {-2.75f, 0.25f, 3}};
    State().Kvec = {0.5f, 0.25f, 0.1f};
    State().Num_Irreps = 1;
    State().Irrep_Dims[0] = 1;
    for (const Row& row : rows) {
        Add_Op({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {row.t, row.t, row.t});
        Set_Entry(State().Num_Ops, 1, 1, 1, 1, 0);
    }
    Run_Report();
    for (int n = 0; n < State().Num_Ops; ++n) {
        const Row& row = rows[n];
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(State().Group_Translations[std::size_t(n)][std::size_t(i)], row.reduced) << row.t;
        EXPECT_NEAR(State().Op_K_Phase[std::size_t(n)], 0.85f * row.shift, 1e-6f) << row.t;
        // The 1-dim entry 1 of each operator now carries the phase k.s in [0, 1).
        const float expected = 0.85f * row.shift - std::floor(0.85f * row.shift);
        EXPECT_NEAR(State().Irrep_Phase[std::size_t(n)][0][0][0], expected, 1e-5f) << row.t;
    }
}

// k = (1/2, 0, 0) and s = (1, 0, 0): every nonzero entry changes sign; an operator already
// in the cell keeps its values, but stored phases 1.25 and -0.25 become 0.25 and 0.75.
TEST_F(Irreps_Report, Sign_change_at_the_zone_boundary_and_phase_reduction) {
    State().Kvec = {0.5f, 0.0f, 0.0f};
    Add_Op("x,y,z");
    Add_Op("x-1,y,z");
    State().Num_Irreps = 1;
    State().Irrep_Dims[0] = 2;
    Set_Entry(1, 1, 1, 1, 1, 1.25f);
    Set_Entry(1, 1, 2, 2, 1, -0.25f);
    Set_Entry(2, 1, 1, 1, 1, 0.0f);
    Set_Entry(2, 1, 1, 2, 0.5f, 0.0f);
    Set_Entry(2, 1, 2, 1, -2.0f, 0.0f);
    Set_Entry(2, 1, 2, 2, 1, 0.25f);
    const std::vector<std::string> lines = Run_Report();

    EXPECT_FLOAT_EQ(State().Irrep_Phase[0][0][0][0], 0.25f);
    EXPECT_FLOAT_EQ(State().Irrep_Phase[0][0][1][1], 0.75f);
    const int second = Find_Prefix(lines, " -> SYMM_K( 2):  x,y,z ");
    ASSERT_GE(second, 0);
    EXPECT_EQ(lines[std::size_t(second + 1)], "    Phase factor for correcting input data:  0.5000");
    EXPECT_EQ(lines[std::size_t(second + 3)], "                     -1  -0.5000 ");
    EXPECT_EQ(lines[std::size_t(second + 4)], "                      2  -i ");
    const int first = Find_Prefix(lines, " -> SYMM_K( 1):  x,y,z ");
    EXPECT_EQ(lines[std::size_t(first + 3)], "                      i   0 ");
    EXPECT_EQ(lines[std::size_t(first + 4)], "                      0  -i ");
    // Characters from the corrected matrices: i - i = 0 and -1 - i.
    EXPECT_NEAR(State().Irrep_Char_Re[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(State().Irrep_Char_Im[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(State().Irrep_Char_Re[0][1], -1.0f, 1e-6f);
    EXPECT_NEAR(State().Irrep_Char_Im[0][1], -1.0f, 1e-6f);
}

// P6 at k = 0 on hexagonal axes: six 1-dim irreps chi_m(6^n) = exp(2 pi i m n / 6). The
// registry gives 1/6 " a", 1/3 " b", and 2/3 and 5/6 (half a turn from them) "-a" and "-b".
TEST_F(Irreps_Report, P6_gamma_symbols_table_and_orthogonality) {
    LTMD_Space_Group_Operations::Current_Hexagonal_Axes = true;
    const Mat3<int> six = {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};  // x-y,x,z
    Mat3<int> power = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    State().Num_Irreps = 6;
    for (int n = 1; n <= 6; ++n) {
        Add_Op(power, {0.0f, 0.0f, 0.0f});
        for (int m = 0; m < 6; ++m) {
            State().Irrep_Dims[std::size_t(m)] = 1;
            Set_Entry(n, m + 1, 1, 1, 1, float((m * (n - 1)) % 6) / 6.0f);
        }
        Mat3<int> next{};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                for (int c = 0; c < 3; ++c) next[a][b] += six[a][c] * power[c][b];
        power = next;
    }
    const std::vector<std::string> lines = Run_Report();

    ASSERT_EQ(State().Num_Phases, 4);
    const std::vector<std::string> symbols(State().Phase_Symbols.begin(), State().Phase_Symbols.begin() + 4);
    EXPECT_EQ(symbols, (std::vector<std::string>{" a", " b", "-a", "-b"}));
    EXPECT_EQ(State().Op_Seitz_Symbols[1], "{6+_00z|000}");
    EXPECT_EQ(State().Op_Seitz_Symbols[3], "{2_00z|000}");
    const int table = Find_Prefix(lines, " IRrep( 2):");
    ASSERT_GE(table, 0);
    EXPECT_EQ(lines[std::size_t(table)],
              " IRrep( 2):     1             a             b            -1            -a            -b");
    EXPECT_GE(Find_Line(lines, "  Phase factor:  a = exp{2.pi.i. 0.16667} = ( 0.50000, 0.86603)     Exponent(fraction 2pi) = 1/6"), 0);
    EXPECT_GE(Find_Line(lines, "  Phase factor: -b = exp{2.pi.i. 0.83333} = ( 0.50000,-0.86603)     Exponent(fraction 2pi) = 5/6"), 0);
    EXPECT_GE(Find_Line(lines, "                      0.5000+0.8660i "), 0);
    Expect_Character_Orthogonality();
    Expect_Projective_Law();
}

// The 48 rotations of m-3m at k = 0 with the unit irrep: one row of 48 cells of 12 characters,
// each followed by two blanks; determinants against the sign of each signed permutation.
TEST_F(Irreps_Report, Forty_eight_operators_one_row) {
    const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    const int parity[6] = {1, 1, 1, -1, -1, -1};
    std::vector<int> determinants;
    State().Num_Irreps = 1;
    State().Irrep_Dims[0] = 1;
    for (int p = 0; p < 6; ++p) {
        for (int signs = 0; signs < 8; ++signs) {
            Mat3<int> r{};
            int det = parity[p];
            for (int i = 0; i < 3; ++i) {
                const int sign = (signs >> i & 1) ? -1 : 1;
                r[i][perms[p][i]] = sign;
                det *= sign;
            }
            Add_Op(r, {0.0f, 0.0f, 0.0f});
            Set_Entry(State().Num_Ops, 1, 1, 1, 1, 0);
            determinants.push_back(det);
        }
    }
    ASSERT_EQ(State().Num_Ops, 48);
    const std::vector<std::string> lines = Run_Report();

    EXPECT_EQ(std::vector<int>(State().Op_Determinants.begin(), State().Op_Determinants.end()), determinants);
    const int table = Find_Prefix(lines, " IRrep( 1):");
    ASSERT_GE(table, 0);
    std::string row = " IRrep( 1):";
    for (int n = 0; n < 48; ++n) row += "     1        ";
    while (row.back() == ' ') row.pop_back();
    EXPECT_EQ(lines[std::size_t(table)], row);
    EXPECT_GE(Find_Line(lines, std::string(49 * 14, '-')), 0);
    const std::set<std::string> seitz(State().Op_Seitz_Symbols.begin(), State().Op_Seitz_Symbols.end());
    EXPECT_EQ(seitz.size(), 48u);  // every rotation found in the reference table, all distinct
    EXPECT_EQ(State().Op_Seitz_Symbols[0], "{1|000}");
    Expect_Character_Orthogonality();
}

// Bounds of the working group the report handles: a fatal end with the reason on the console.
TEST_F(Irreps_Report, Bounds_end_the_run_with_a_message) {
    struct Case {
        const char* what;
        int ops, irreps, dim;
        float t;
        const char* message;
    };
    const Case cases[] = {
        {"49 operators", 49, 1, 1, 0.0f, "49 operators"},
        {"25 irreps", 1, 25, 1, 0.0f, "25 irreps"},
        {"dimension 7", 1, 1, 7, 0.0f, "dimension 7"},
        {"dimension 0", 1, 1, 0, 0.0f, "dimension 0"},
        {"infinite translation", 1, 1, 1, INFINITY, "cannot be reduced"},
        {"huge translation", 1, 1, 1, 1.0e30f, "cannot be reduced"},
    };
    for (const Case& c : cases) {
        State().Num_Ops = c.ops;
        State().Num_Irreps = c.irreps;
        State().Irrep_Dims.fill(c.dim);
        State().Group_Translations[0] = {c.t, 0.0f, 0.0f};
        testing::internal::CaptureStdout();
        EXPECT_THROW(Run_Report(), Fatal_End) << c.what;
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find(c.message), std::string::npos) << c.what << ": " << console;
    }
}

// Entry texts: integers with a sign place, four decimals otherwise; "i" alone for +-1 times i.
TEST(Matrix_Entry_Text, Forms_of_the_entries) {
    const float saved = LTMD_Numerics::Numerics_Tolerance;
    LTMD_Numerics::Set_Comparison_Tolerance(Modalis::Input_Tolerance);
    struct Row {
        float re, im;
        const char* text;
    };
    const Row rows[] = {
        {1, 0, " 1"},          {-1, 0, "-1"},         {0, 0, " 0"},           {0.5f, 0, " 0.5000"},
        {-0.5f, 0, "-0.5000"}, {0, 1, " i"},          {0, -1, "-i"},          {1, 1, " 1+i"},
        {-1, 1, "-1+i"},       {1, -1, " 1-i"},       {-1, -1, "-1-i"},       {0, 2, " 2i"},
        {0, -2, "-2i"},        {2, -3, " 2-3i"},      {0.0004f, -1, " -i"},   {-0.0004f, 1, " i"},
        {0.5f, 0.866f, " 0.5000+0.8660i"},            {-0.5f, -0.866f, "-0.5000-0.8660i"},
        {0.5f, -0.866f, " 0.5000-0.8660i"},           {-0.5f, 0.866f, "-0.5000+0.8660i"},
        // An imaginary part that is no integer keeps its decimals beside an integer real part.
        {0, 0.866f, " 0.0000+0.8660i"},               {1, -0.3f, " 1.0000-0.3000i"},
        {-1, 0.3f, "-1.0000+0.3000i"},
    };
    for (const Row& row : rows) EXPECT_EQ(Modalis::Matrix_Entry_Text(row.re, row.im), row.text) << row.re << " " << row.im;
    LTMD_Numerics::Numerics_Tolerance = saved;
}

TEST(Report_Tables, Letters_of_fractions_and_phases) {
    using namespace Modalis;
    ASSERT_EQ(Translation_Letters.size(), Fraction_Texts.size());
    EXPECT_EQ(Fraction_Texts[0], "1/2");
    EXPECT_EQ(Translation_Letters[0], 'p');
    EXPECT_EQ(Phase_Letters.size(), std::size_t(Max_Phase_Letters));
    EXPECT_EQ(Phase_Letters.find_first_of("ijl"), std::string_view::npos);
}

}  // namespace
