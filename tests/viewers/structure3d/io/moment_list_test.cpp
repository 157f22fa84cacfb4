// The moment list against a listing built here from the moment formula
// m = Re(S exp(-2 pi i (k.t + phase))) and the cell's axis directions, with its columns checked
// character by character (numbers compared to the last printed decimal).
#include "viewers/structure3d/io/moment_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;
constexpr double Pi = 3.14159265358979323846;

// Pads on the right with blanks. The width is compared before subtracting because the sizes are
// unsigned: a text longer than the width would otherwise wrap to a huge count. Such a text is
// returned unchanged.
std::string Padded(std::string text, std::size_t width) {
    text.append(width > text.size() ? width - text.size() : 0, ' ');
    return text;
}

// Right-aligned fixed-point text: F(0.5, 9, 3) is four blanks and 0.500. The width is a minimum,
// so a longer number widens its column instead of being cut to it.
std::string F(double v, int w, int d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", w, d, v);
    return buffer;
}
// Right-aligned integer with a minimum width: I(-1, 4) gives two blanks and -1.
std::string I(int v, int w) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%*d", w, v);
    return buffer;
}

// Lines equal column by column: the same blanks, and words that are the same text or numbers
// within the last printed decimal (so that -0.000 and 0.000 match).
void Expect_Same_Listing(const std::string& actual, const std::vector<std::string>& expected) {
    // A failed ASSERT leaves this function but not the test that called it, so checks after the
    // call still run.
    const auto lines = test_support::Split_Lines(actual);
    ASSERT_EQ(lines.size(), expected.size()) << actual;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& a = lines[n];
        const std::string& e = expected[n];
        SCOPED_TRACE("line " + std::to_string(n + 1) + ": [" + a + "] expected [" + e + "]");
        // Equal lengths also keep e[i] in range below, where the loop is bounded by a.size()
        // alone.
        ASSERT_EQ(a.size(), e.size());
        std::size_t i = 0;
        while (i < a.size()) {
            // A blank on one side must be a blank on the other, so a value shifted by one column
            // fails even when its digits agree.
            if (a[i] == ' ' || e[i] == ' ') {
                ASSERT_EQ(a[i], e[i]);
                ++i;
                continue;
            }
            // find returns npos for the last word of a line; the minimum turns that into the end
            // of the line.
            const std::size_t end_a = std::min(a.find(' ', i), a.size());
            const std::size_t end_e = std::min(e.find(' ', i), e.size());
            ASSERT_EQ(end_a, end_e);
            const std::string wa = a.substr(i, end_a - i), we = e.substr(i, end_e - i);
            if (wa != we) {
                char* rest_a = nullptr;
                char* rest_e = nullptr;
                // Differing words pass only if strtod consumes both completely. A translation such
                // as "-1," leaves its comma over, so translations, labels and operator texts must
                // match exactly.
                const double va = std::strtod(wa.c_str(), &rest_a), ve = std::strtod(we.c_str(), &rest_e);
                ASSERT_TRUE(*rest_a == '\0' && *rest_e == '\0') << wa << " / " << we;
                // One step of the third decimal plus a little room for binary rounding: 2.000
                // against 2.001 passes, 2.000 against 2.002 fails.
                EXPECT_NEAR(va, ve, 0.0011) << wa << " / " << we;
            }
            i = end_a;
        }
    }
}

// The listing of the scene's magnetic atoms, written out from the layout and the formula.
std::vector<std::string> Expected_Atom_Blocks(const std::array<Vec3f, 3>& axes) {
    std::vector<std::string> lines;
    // The box is dereferenced unchecked, so a test sets it before calling this. The k-vectors must
    // be stored too as soon as an atom with terms has a translation inside the box.
    const Scene_Box_Type box = *Scene_Part().Scene_Box;
    // Both limits count as inside, so a coordinate exactly on a box face is listed.
    const auto inside = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
    for (const Magnetic_Atom& atom : Objects_Part().Magnetic_Atom_List) {
        lines.push_back(Padded("Atom : " + atom.label, 17) + Padded(atom.symbol, 2));
        lines.push_back(std::string(84, '-'));
        lines.push_back("        x        y        z        Translation    k MSYM     m(a)     m(b)     m(c)     Mtot");
        for (std::size_t p = 0; p < atom.orbit_positions.size(); ++p) {
            const Vec3f x = atom.orbit_positions[p];
            // The position line comes before the box test, so a position with no translation in
            // the box still has its line.
            lines.push_back(F(x[0], 9, 3) + F(x[1], 9, 3) + F(x[2], 9, 3));
            // The nesting fixes the order of the blocks: tz runs fastest, tx slowest. For a
            // coordinate from 0 up to but not including 1, the range -3 to 4 finds all
            // translations as long as the box limits lie from -3 to below 5.
            for (int tx = -3; tx <= 4; ++tx)
                for (int ty = -3; ty <= 4; ++ty)
                    for (int tz = -3; tz <= 4; ++tz) {
                        if (!inside(x[0] + tx, box.xmin, box.xmax) || !inside(x[1] + ty, box.ymin, box.ymax) ||
                            !inside(x[2] + tz, box.zmin, box.zmax))
                            continue;
                        // The text up to the closing bracket takes 30 + 16 = 46 characters. The
                        // padding to 110 makes these the longest lines of the listing, which the
                        // cubic test uses to count them.
                        lines.push_back(Padded(std::string(30, ' ') + "(" + I(tx, 4) + "," + I(ty, 4) + "," +
                                                   I(tz, 4) + ")",
                                               110));
                        // Summed unrounded in double precision, so the sums and the total do not
                        // pick up the rounding of the printed terms.
                        double sum[3] = {0.0, 0.0, 0.0};
                        for (const Moment_Term& term : atom.moment_terms) {
                            // k_index counts from 1, the vector from 0.
                            const Vec3f k = (*Objects_Part().Magnetic_Description.k_vectors)[term.k_index - 1];
                            // The angle uses the lattice translation and not the atom's position.
                            // With k = (0, 0, 0.5), tz = 1 and phase 0 it is -pi, the factor is
                            // -1, and a coefficient of 2 gives a moment of -2.
                            const double psi = -2.0 * Pi * (k[0] * tx + k[1] * ty + k[2] * tz + term.phase);
                            const std::complex<double> factor(std::cos(psi), std::sin(psi));
                            // The 46 blanks end where the translation's bracket ended; the two
                            // numbers of width 5 then bring the moment columns to offset 56, where
                            // the rule and the sums also start.
                            std::string line = std::string(46, ' ') + I(term.k_index, 5) + I(term.operator_set, 5);
                            for (int a = 0; a < 3; ++a) {
                                // The coefficient is the one stored for orbit position p, so the
                                // operator's effect on the moment is taken from the atom and not
                                // worked out again here.
                                const std::complex<double> s(term.image_coefficients[p][a]);
                                const double m = (s * factor).real();
                                sum[a] += m;
                                line += F(m, 9, 3);
                            }
                            lines.push_back(line);
                        }
                        lines.push_back(std::string(56, ' ') + std::string(36, '-'));
                        double cartesian[3] = {0.0, 0.0, 0.0};
                        // axes[a][c] is Cartesian component c of axis direction a. In the
                        // hexagonal cell, sums of (1, 1, 0) become (0.5, 0.866, 0) with length 1;
                        // the root of the summed squares of the crystal components would give
                        // 1.414.
                        for (int a = 0; a < 3; ++a)
                            for (int c = 0; c < 3; ++c) cartesian[c] += sum[a] * axes[a][c];
                        const double total = std::sqrt(cartesian[0] * cartesian[0] + cartesian[1] * cartesian[1] +
                                                       cartesian[2] * cartesian[2]);
                        lines.push_back(std::string(56, ' ') + F(sum[0], 9, 3) + F(sum[1], 9, 3) + F(sum[2], 9, 3) +
                                        F(total, 9, 3));
                    }
        }
    }
    return lines;
}

// Each array holds a single entry, matching n = 1, and refers to the first k-vector and the first
// operator set. The arrays are locals, so they exist only until this function returns.
Magnetic_Atom One_Term_Atom(const char* label, const Vec3f& position, const Complex3& s, float phase) {
    const int k_index[] = {1};
    const int set[] = {1};
    const Complex3 coefficient[] = {s};
    const float phases[] = {phase};
    const Colour4 colour[] = {{1.0f, 0.0f, 0.0f, 1.0f}};
    return Make_Magnetic_Atom({.label = label, .symbol = "Fe", .position = position, .k_index = k_index,
                               .operator_set = set, .coefficient = coefficient, .phase = phases, .colour = colour,
                               .moment_scale = 1.0f, .hidden = false, .total_moment = false, .n = 1});
}

// A cell with the given unit axis directions (the columns of N) and nothing else.
void Set_Axes(const std::array<Vec3f, 3>& axes) {
    // The lengths and right angles stay the same for every set of axes, the hexagonal one
    // included; the geometry under test is carried by N alone.
    Scene_Cell_Type cell;
    cell.a = cell.b = cell.c = 5.0f;
    cell.alpha = cell.beta = cell.gamma = 90.0f;
    // The indices swap because an axis is a column of N: the hexagonal b = (-0.5, 0.866, 0) goes
    // to N[0][1] and N[1][1].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cell.N[i][j] = axes[j][i];
    Scene_Part().Scene_Cell = cell;
}

// The listing is written from scene and object state that outlives a single test, so that state is
// emptied both before and after each one. A test fills in the parts it needs and calls Listing
// last.
class Structure3dMomentList : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Cell and box become empty, not default: a test with atoms sets its own box, and the test of
    // absent parts relies on there being no cell.
    static void Clear() {
        Free_Magnetic_Description();
        Objects_Part().Magnetic_Atom_List.clear();
        Scene_Part().Scene_Cell.reset();
        Scene_Part().Scene_Box.reset();
    }
    static std::string Listing() {
        std::ostringstream out;
        Write_Moment_List(out);
        return out.str();
    }
};

// A description is stored here on purpose: without atoms its lattice, k-vector and operator
// headings must not appear either.
TEST_F(Structure3dMomentList, NoMagneticAtomsGiveOneLine) {
    const std::vector<Vec3f> k = {{0.0f, 0.0f, 0.5f}};
    const std::vector<std::string> symm = {"x,y,z"};
    Store_Magnetic_Description("P", k, symm, {{"u,v,w,0.0"}}, 1, 1, 1);
    EXPECT_EQ(Listing(), "No moments found\n");
}

TEST_F(Structure3dMomentList, CubicCellWithHalfPropagationAlongC) {
    Objects_State& objects = Objects_Part();
    const std::vector<Vec3f> k = {{0.0f, 0.0f, 0.5f}};
    const std::vector<std::string> symm = {"x,y,z"};
    Store_Magnetic_Description("P", k, symm, {{"u,v,w,0.0"}}, 1, 1, 1);
    const std::array<Vec3f, 3> cubic = {Vec3f{1, 0, 0}, Vec3f{0, 1, 0}, Vec3f{0, 0, 1}};
    Set_Axes(cubic);
    Set_Default_Box();
    objects.Magnetic_Atom_List.push_back(One_Term_Atom("Fe1", {0.1f, 0.1f, 0.1f}, {{{2.0f, 0.0f}, {}, {}}}, 0.0f));
    objects.Magnetic_Atom_List.push_back(One_Term_Atom("Fe2", {0.5f, 0.5f, 0.5f}, {{{2.0f, 0.0f}, {}, {}}}, 0.0f));
    // The expected blocks are built by looping over these same positions, so an empty orbit would
    // shorten both listings alike. This check rules that out.
    ASSERT_EQ(objects.Magnetic_Atom_List[0].orbit_positions.size(), 1u);

    // The separator lines hold one blank and are not empty, and the trailing blanks of the
    // operator lines (to 85 and 80 columns) are part of the comparison.
    std::vector<std::string> expected = {" Magnetic lattice type : P",
                                         " ",
                                         " Magnetic k-vectors :",
                                         "   0.000   0.000   0.500",
                                         " ",
                                         " Symmetry operations :",
                                         Padded("SYMM x,y,z", 85),
                                         Padded("u,v,w,0.0", 80),
                                         " "};
    // Called after the atoms, cell and box are in place, because it reads the shared state.
    const auto blocks = Expected_Atom_Blocks(cubic);
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    const std::string listing = Listing();
    Expect_Same_Listing(listing, expected);

    // (0.1, 0.1, 0.1) lies in the default box under the eight translations of 0 and 1 on each
    // axis, (0.5, 0.5, 0.5) under none but 0; the odd translation along c turns the moment.
    const auto lines = test_support::Split_Lines(listing);
    // One counter per atom heading, raised for each translation line, which is recognised by its
    // length of 110.
    std::vector<int> blocks_per_atom;
    for (const std::string& line : lines) {
        if (line.starts_with("Atom : ")) blocks_per_atom.push_back(0);
        if (line.size() == 110 && !blocks_per_atom.empty()) ++blocks_per_atom.back();
    }
    EXPECT_EQ(blocks_per_atom, (std::vector<int>{8, 1}));
    const std::string block_001 = Padded(std::string(30, ' ') + "(   0,   0,   1)", 110);
    // Finds the first match, which belongs to Fe1, since Fe2 is listed for translation 0 alone.
    const auto at = std::find(lines.begin(), lines.end(), block_001);
    ASSERT_NE(at, lines.end());
    // After the translation line come the term, the rule and the sums, hence at[1] and at[3]. The
    // 19 characters are k (5), MSYM (5) and m(a) (9). These literal values check the sign
    // independently of the formula in the helper.
    EXPECT_EQ(at[1].substr(46, 19), "    1    1   -2.000");
    EXPECT_EQ(at[3].substr(56, 9), "   -2.000");
    // The total starts at 56 + 3 * 9 = 83. It is a length, so it stays positive where m(a) is -2.
    EXPECT_EQ(at[3].substr(83), "    2.000");
}

TEST_F(Structure3dMomentList, TermsSumAndTotalIsTheCartesianLength) {
    Objects_State& objects = Objects_Part();
    // Two operators, a quarter propagation vector and a complex term with a phase, in a
    // hexagonal cell: the sum of the crystal-axis components is listed as it is, Mtot through
    // the axis directions a = (1, 0, 0) and b = (-1/2, sqrt 3 / 2, 0).
    const std::vector<Vec3f> k = {{0.0f, 0.0f, 0.25f}};
    const std::vector<std::string> symm = {"x,y,z", "-x,-y,z"};
    Store_Magnetic_Description("P", k, symm, {{"u,v,w,0.0"}, {"-u,-v,w,0.0"}}, 1, 2, 1);
    const std::array<Vec3f, 3> hexagonal = {Vec3f{1, 0, 0}, Vec3f{-0.5f, std::sqrt(3.0f) / 2.0f, 0},
                                            Vec3f{0, 0, 1}};
    Set_Axes(hexagonal);
    // For the position (0.2, 0.3, 0.4) this box admits tz = 0 and tz = 1 (z = 0.4 and 1.4), so the
    // quarter propagation vector is seen at two different angles.
    Set_Box_Limits(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 2.0f);

    const int k_index[] = {1, 1};
    const int set[] = {1, 1};
    // Real and imaginary parts are mixed so that the sign of the exponent matters. At tz = 1 with
    // phase 0 the factor is -i: a component of 0.5i gives +0.5, where the opposite sign would give
    // -0.5, and a real 1.5 gives 0.
    const Complex3 coefficient[] = {{{{1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 0.0f}}},
                                    {{{0.0f, 0.0f}, {1.5f, 0.0f}, {0.0f, 0.5f}}}};
    const float phase[] = {0.1f, 0.0f};
    const Colour4 colour[] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    // total_moment is set, yet the expected listing still has a line for each term. It also
    // applies no scale of its own to the stored coefficients.
    objects.Magnetic_Atom_List.push_back(
        Make_Magnetic_Atom({.label = "Mn1", .symbol = "Mn", .position = {0.2f, 0.3f, 0.4f}, .k_index = k_index,
                            .operator_set = set, .coefficient = coefficient, .phase = phase, .colour = colour,
                            .moment_scale = 2.0f, .hidden = false, .total_moment = true, .n = 2}));
    ASSERT_EQ(objects.Magnetic_Atom_List[0].orbit_positions.size(), 2u);
    ASSERT_EQ(objects.Magnetic_Atom_List[0].moment_terms.size(), 2u);

    std::vector<std::string> expected = {" Magnetic lattice type : P",
                                         " ",
                                         " Magnetic k-vectors :",
                                         "   0.000   0.000   0.250",
                                         " ",
                                         " Symmetry operations :",
                                         Padded("SYMM x,y,z", 85),
                                         Padded("u,v,w,0.0", 80),
                                         Padded("SYMM -x,-y,z", 85),
                                         Padded("-u,-v,w,0.0", 80),
                                         " "};
    const auto blocks = Expected_Atom_Blocks(hexagonal);
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    Expect_Same_Listing(Listing(), expected);
}

TEST_F(Structure3dMomentList, AbsentPartsAndAtomsWithoutTerms) {
    // No lattice, no propagation vectors, no operators and no cell: the headings go, the blank
    // lines stay; an atom without terms lists its translations with a total of zeros; negative
    // translations keep four columns each.
    Set_Box_Limits(-1.2f, 0.5f, 0.0f, 0.5f, 2.0f, 2.5f);
    // Filled in by hand, with an orbit position but no terms, so no stored k-vector or operator is
    // needed.
    Magnetic_Atom atom;
    atom.label = "Co1";
    atom.symbol = "Co";
    atom.orbit_positions = {{0.1f, 0.1f, 0.1f}};
    Objects_Part().Magnetic_Atom_List.push_back(atom);

    const std::vector<std::string> expected = {
        " ",
        " ",
        " ",
        "Atom : Co1       Co",
        std::string(84, '-'),
        "        x        y        z        Translation    k MSYM     m(a)     m(b)     m(c)     Mtot",
        "    0.100    0.100    0.100",
        Padded(std::string(30, ' ') + "(  -1,   0,   2)", 110),
        std::string(56, ' ') + std::string(36, '-'),
        std::string(56, ' ') + "    0.000    0.000    0.000    0.000",
        Padded(std::string(30, ' ') + "(   0,   0,   2)", 110),
        std::string(56, ' ') + std::string(36, '-'),
        std::string(56, ' ') + "    0.000    0.000    0.000    0.000",
    };
    // Compared exactly, without the tolerance of the other listings: with no terms the sums are
    // plain zeros.
    EXPECT_EQ(test_support::Split_Lines(Listing()), expected);
}

}  // namespace
