// Site-symmetry constraints of a second-rank tensor.
#include "library/crystal/atom_lists.hpp"
#include "library/symmetry/space_group.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace LTMD_Atom_Lists;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using Six = std::array<float, 6>;
using Codes = std::array<int, 6>;

// An EXPECT is used because an ASSERT cannot stand in a function that returns a value. After a bad
// symbol the test is marked as failed but carries on with whatever group was set.
Symmetry_Group_Type Group(const char* symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
    return g;
}

// Some tests here provoke the module's error flag, so it is cleared before and after each test to
// keep them independent of their order.
class SiteConstraints : public ::testing::Test {
protected:
    void SetUp() override { Clear_Atom_Lists_Error(); }
    void TearDown() override { Clear_Atom_Lists_Error(); }
};

// Ties of the displacement tensor at special positions, as the tables of Peterse & Palm
// (1966), Acta Cryst. 20, 147, give them for the site symmetries named.
TEST_F(SiteConstraints, PatternsOfSiteSymmetries) {
    // Neither 1/3 nor 2/3 has an exact float value, so the -6m2 case also needs the site search to
    // accept coordinates that are off by rounding.
    const float third = 1.0f / 3.0f;
    // Components run in the order 11, 22, 33, 12, 13, 23. A letter in the pattern names the
    // component that is followed, a component carrying its own letter is free, and 0 marks one
    // that vanishes. The multiplier is the factor applied to the followed component.
    struct Case {
        const char* group;
        Vec3<float> x;
        const char* site;
        const char* pattern;
        Six multipliers;
    };
    // With the start values used below, "aaca00" and multipliers 1, 1, 1, 0.5 turn 0.010, 0.020,
    // 0.030, 0.004, 0.005, 0.006 into 0.010, 0.010, 0.030, 0.005, 0, 0. In the last row the 23
    // component follows 12 with the sign reversed, giving -0.004.
    const Case cases[] = {
        {"P 1", {0.1f, 0.2f, 0.3f}, "1", "abcdef", {1, 1, 1, 1, 1, 1}},
        {"P 21/c", {0.11f, 0.23f, 0.37f}, "1", "abcdef", {1, 1, 1, 1, 1, 1}},
        {"P 2/m", {0.0f, 0.0f, 0.0f}, "2/m (b unique)", "abc0e0", {1, 1, 1, 0, 1, 0}},
        {"P m m m", {0.0f, 0.0f, 0.0f}, "mmm", "abc000", {1, 1, 1, 0, 0, 0}},
        {"P 4/m m m", {0.0f, 0.0f, 0.3f}, "4mm", "aac000", {1, 1, 1, 0, 0, 0}},
        {"P 4/m m m", {0.2f, 0.2f, 0.0f}, "m.2m", "aacd00", {1, 1, 1, 1, 0, 0}},
        {"P 63/m m c", {third, 2.0f * third, 0.25f}, "-6m2", "aaca00", {1, 1, 1, 0.5f, 0, 0}},
        {"R -3 m", {0.0f, 0.0f, 0.3f}, "3m", "aaca00", {1, 1, 1, 0.5f, 0, 0}},
        {"F m -3 m", {0.0f, 0.0f, 0.0f}, "m-3m", "aaa000", {1, 1, 1, 0, 0, 0}},
        {"P 21 3", {0.1f, 0.1f, 0.1f}, "3 along [111]", "aaaddd", {1, 1, 1, 1, 1, 1}},
        {"P 21 3", {0.6f, 0.4f, -0.1f}, "3 along [1-1-1]", "aaaddd", {1, 1, 1, 1, 1, -1}},
    };
    for (const Case& c : cases) {
        const Symmetry_Group_Type g = Group(c.group);
        Six tensor = {0.010f, 0.020f, 0.030f, 0.004f, 0.005f, 0.006f};
        // The call overwrites the tensor in place, so the start values are kept to work out the
        // ties.
        const Six before = tensor;
        // Each component already has a code, so no new one is drawn and the counter must stay at
        // 6. Since code k + 1 belongs to component k, the final codes show directly which
        // component is followed.
        Codes codes = {1, 2, 3, 4, 5, 6};
        Six multipliers = {1, 1, 1, 1, 1, 1};
        int counter = 6;
        const std::string pattern = Tensor_Site_Constraints(c.x, tensor, g, counter, codes, multipliers);
        const std::string what = std::string(c.group) + " " + c.site;
        EXPECT_EQ(pattern, c.pattern) << what;
        EXPECT_EQ(multipliers, c.multipliers) << what;
        EXPECT_EQ(counter, 6) << what;
        // Each component follows the component whose letter it carries, or is 0.
        for (int k = 0; k < 6; ++k) {
            if (pattern[k] == '0') {
                EXPECT_EQ(tensor[k], 0.0f) << what << " component " << k;
                EXPECT_EQ(codes[k], 0) << what << " component " << k;
                continue;
            }
            // Letter 'a' is component 0. For P 63/m m c, component 3 carries 'a', so 0.5 x 0.010 =
            // 0.005 and code 1 are expected.
            const int anchor = pattern[k] - 'a';
            const float expected = anchor == k ? before[k] : c.multipliers[k] * before[anchor];
            EXPECT_FLOAT_EQ(tensor[k], expected) << what << " component " << k;
            EXPECT_EQ(codes[k], anchor + 1) << what << " component " << k;
        }
    }
}

TEST_F(SiteConstraints, NewCodesComeFromTheCounterBeforeTheTies) {
    const Symmetry_Group_Type g = Group("P 4/m m m");
    Six tensor = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    // Zero means that a component has no code yet, so the call has to draw codes from the counter.
    Codes codes{};
    Six multipliers = {1, 1, 1, 1, 1, 0.005f};  // a multiplier of 0.005 gets no code
    int counter = 7;
    Tensor_Site_Constraints({0.0f, 0.0f, 0.3f}, tensor, g, counter, codes, multipliers);
    // Components 0 to 4 take 8 to 12 and the sixth takes none. The ties come afterwards: component
    // 1 gives up 9 for 8, and components 3 and 4 drop 11 and 12. The counter does not go back, so
    // the codes in use can have gaps.
    EXPECT_EQ(counter, 12);
    EXPECT_EQ(codes, (Codes{8, 8, 10, 0, 0, 0}));
    EXPECT_EQ(tensor, (Six{0.01f, 0.01f, 0.03f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(SiteConstraints, GivenStabiliserIsUsedAndBounded) {
    const Symmetry_Group_Type g = Group("P 4/m m m");
    Six tensor = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    Codes codes = {1, 2, 3, 4, 5, 6};
    Six multipliers = {1, 1, 1, 1, 1, 1};
    int counter = 6;
    // Operator numbers count from 1, and 1 is the identity.
    const std::array<int, 1> identity = {1};
    // The identity alone leaves the origin of P 4/m m m unconstrained.
    EXPECT_EQ(Tensor_Site_Constraints({0.0f, 0.0f, 0.0f}, tensor, g, counter, codes, multipliers, 1,
                                      std::span<const int>(identity)),
              "abcdef");
    EXPECT_FALSE(Atom_Lists_Error);

    std::array<int, 60> many{};
    // The numbers cycle through 1 to 16, so the first 48 entries name each operator three times.
    // Cutting off the last 12 loses no symmetry, and the pattern is still that of the full site.
    for (int k = 0; k < 60; ++k) many[k] = 1 + k % 16;
    EXPECT_EQ(Tensor_Site_Constraints({0.0f, 0.0f, 0.0f}, tensor, g, counter, codes, multipliers, 60,
                                      std::span<const int>(many)),
              "aac000");
    EXPECT_TRUE(Atom_Lists_Error);  // 60 operators given, 48 taken

    Clear_Atom_Lists_Error();
    const std::array<int, 2> outside = {1, 17};  // P 4/m m m has 16 operators
    // Operator 17 does not exist, so only the identity acts. The tensor still holds the equal and
    // zero components left by the previous call, yet the pattern is "abcdef": it comes from the
    // operators, not from the values.
    EXPECT_EQ(Tensor_Site_Constraints({0.0f, 0.0f, 0.0f}, tensor, g, counter, codes, multipliers, 2,
                                      std::span<const int>(outside)),
              "abcdef");
    EXPECT_TRUE(Atom_Lists_Error);
}

TEST_F(SiteConstraints, Listing) {
    // The unit number must match the last argument of the call below, or the listing would not
    // land in this file.
    test_support::Report_File report(73, "atoms_constraints");
    ASSERT_TRUE(report.opened());
    const Symmetry_Group_Type g = Group("P 4/m m m");
    Six tensor = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    Codes codes{};
    Six multipliers = {1, 1, 1, 1, 1, 1};
    int counter = 7;
    // The two empty options leave the stabiliser to be found from the position. The codes are
    // first drawn as 8 to 13 and then tied, which gives the 8 8 10 of the listing.
    Tensor_Site_Constraints({0.0f, 0.0f, 0.3f}, tensor, g, counter, codes, multipliers, std::nullopt, std::nullopt, 73);
    const std::string output = report.Output();
    // Site 4mm has eight operators: S = 8 diag((17 + 13)/2, (17 + 13)/2, 11).
    EXPECT_EQ(output,
              "     Codes on TensVal       :      8    8   10    0    0    0\n"
              "     Codes and multipliers:  a a c 0 0 0   1.000  1.000  1.000  0.000  0.000  0.000\n"
              "     Tensor_TOT matrix:  \n"
              "                          120.0000      0.0000      0.0000\n"
              "                            0.0000    120.0000      0.0000\n"
              "                            0.0000      0.0000     88.0000\n");
}

// Wyckoff sites of fourteen groups (hexagonal, rhombohedral, cubic, origin choice 1), moved to
// exactly 1.0 or into other cells, from data/site_tensor_reference.py: the constrained tensor
// is invariant under cctbx's site-symmetry operators and has as many free codes as cctbx
// counts independent components. A site outside the cell or at 1.0 once lost its stabiliser
// (the operators needing a lattice translation of 2 were not found) and stayed unconstrained.
TEST_F(SiteConstraints, SitesInAnyCellAgreeWithCctbx) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/site_tensor_reference.txt");
    ASSERT_TRUE(in.good());
    // Each group is built once and reused, as many rows share a symbol.
    std::map<std::string, Symmetry_Group_Type> groups;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A row holds the symbol, which may be several words, then a bar, three coordinates, a
        // bar, the number of independent components, a bar, and the rotation matrices. The words
        // are joined again with single blanks.
        std::istringstream fields(line);
        std::string symbol, word;
        while (fields >> word && word != "|") symbol += (symbol.empty() ? "" : " ") + word;
        Vec3<float> x;
        int independent = 0;
        fields >> x[0] >> x[1] >> x[2] >> word >> independent >> word;
        std::vector<int> r;
        // Reading goes on until no integer is left; nine integers make one matrix, stored row by
        // row.
        for (int v; fields >> v;) r.push_back(v);
        ASSERT_TRUE(!r.empty() && r.size() % 9 == 0) << line;
        ++rows;
        if (!groups.count(symbol)) groups[symbol] = Group(symbol.c_str());
        // Six different values, none of them zero, so that a tensor left unconstrained does not
        // pass the invariance check by accident.
        Six tensor = {0.0131f, 0.0217f, 0.0093f, 0.0021f, -0.0017f, 0.0034f};
        Codes codes{};
        Six multipliers = {1, 1, 1, 1, 1, 1};
        int counter = 0;
        const std::string pattern = Tensor_Site_Constraints(x, tensor, groups[symbol], counter, codes, multipliers);
        const std::set<int> free(codes.begin(), codes.end());
        // Tied components share a code and vanishing ones have 0, so the distinct nonzero codes
        // are the free parameters. Codes 1, 1, 3, 0, 0, 0 form the set {0, 1, 3}, which counts as
        // 3 - 1 = 2.
        EXPECT_EQ(int(free.size()) - int(free.count(0)), independent) << line << " pattern " << pattern;
        const double b[3][3] = {{tensor[0], tensor[3], tensor[4]}, {tensor[3], tensor[1], tensor[5]},
                                {tensor[4], tensor[5], tensor[2]}};
        for (std::size_t o = 0; o < r.size(); o += 9)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    // Element (i, j) of R B R^T, with R starting at offset o; invariance means
                    // that it equals B itself.
                    double image = 0.0;
                    for (int k = 0; k < 3; ++k)
                        for (int l = 0; l < 3; ++l) image += r[o + 3 * i + k] * b[k][l] * r[o + 3 * j + l];
                    // Float rounding of values near 0.02 is about 1e-9, so 1e-7 leaves room for it
                    // while staying far below the smallest start value, 0.0017.
                    EXPECT_NEAR(image, b[i][j], 1e-7) << line << " pattern " << pattern;
                }
    }
    EXPECT_GT(rows, 100);  // the fixture was found and read
}

}  // namespace
