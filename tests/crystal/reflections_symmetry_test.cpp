// Regions of the Laue classes, representatives, equivalents, multiplicities, phases, metrics,
// absences, the parity test and the shell estimate.
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace LTMD_REFLECTIONS_UTILITIES;
using Hkl = Vec3<int>;

// One operator as Hand_Group takes it. The members stand in the order rotation, translation, and
// the brace lists below depend on that order.
struct Op {
    Mat3<int> r;
    Vec3<float> t;
};

// Indices multiply these matrices from the left, as a row: h' = h R. Two_Z takes (1,2,3) to
// (-1,-2,3), Two_Y to (-1,2,-3) and Two_X to (1,-2,-3); the worked values in the tests rest on
// these images.
constexpr Mat3<int> I3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat3<int> Minus = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
constexpr Mat3<int> Two_Z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
constexpr Mat3<int> Two_Y = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
constexpr Mat3<int> Two_X = {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

// Serves the inverted copies in Hand_Group: an operator (R, t) followed by an inversion at the
// origin is (-R, -t).
Mat3<int> Negative(const Mat3<int>& m) {
    Mat3<int> n{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) n[i][j] = -m[i][j];
    return n;
}

// A group record filled by hand: the reduced operators, then (centric_code 2 or 0) their
// inverted copies, then the centring copies.
Symmetry_Group_Type Hand_Group(int it, std::string laue, std::string setting, int centric_code,
                               const std::vector<Op>& reduced, const std::vector<Vec3<float>>& centring = {}) {
    // Worked count: two reduced operators with centric_code 2 give four, and one centring vector
    // then gives eight. The zero vector must not be passed as a centring, because it would repeat
    // every operator.
    Symmetry_Group_Type g;
    g.IT_Number = it;
    g.Laue_Class = std::move(laue);
    g.Setting_Choice = std::move(setting);
    g.Centric_Code = centric_code;
    // Num_Ops counts the reduced operators alone, while Multiplicity below counts the whole SYMOP
    // list. Loops over point operators and loops over all operators therefore need different
    // bounds.
    g.Num_Ops = int(reduced.size());
    std::vector<Op> ops = reduced;
    // Codes 2 and 0 append the same copies, so two records that differ in the code alone let the
    // tests compare how the library reads the code itself.
    if (centric_code != 1)
        for (const Op& o : reduced) ops.push_back({Negative(o.r), {-o.t[0], -o.t[1], -o.t[2]}});
    // The size is taken before the centring loop because ops grows inside it. With ops.size() as
    // the bound, the inner loop would never reach its end.
    const std::size_t base = ops.size();
    for (const Vec3<float>& c : centring)
        for (std::size_t i = 0; i < base; ++i) ops.push_back({ops[i].r, {ops[i].t[0] + c[0], ops[i].t[1] + c[1], ops[i].t[2] + c[2]}});
    for (const Op& o : ops) g.SYMOP.push_back({o.r, o.t});
    // Translations are stored as summed, without reduction into 0 to 1.
    g.Multiplicity = int(ops.size());
    return g;
}

// The operators come from the library here, so their order is the library's own. Tests that depend
// on a fixed operator order use Hand_Group instead.
Symmetry_Group_Type Built(const std::string& symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    return g;
}

class Reflections : public ::testing::Test {
protected:
    // The error flag is global to the library and outlives a test. Clearing it here keeps an error
    // reported on purpose in one test from failing an EXPECT_FALSE in the next.
    void SetUp() override { Clear_Reflection_Utilities_Error(); }
};

// Region routines: the cases of each class (h, its result).
TEST_F(Reflections, RegionsOfTheLaueClasses) {
    // region hides the different signatures of the routines behind one call that takes the
    // indices.
    struct Row {
        std::function<Hkl(const Hkl&)> region;
        Hkl h, expected;
    };
    // The pointer is captured by value, which is enough because the axis names are string literals
    // and live as long as the program.
    const auto mono = [](const char* axis) { return [axis](const Hkl& h) { return Laue_Region_Monoclinic(h, axis); }; };
    // For the routines that take a class text. The Laue class is bound here, so each row still
    // reads as h and its result.
    const auto with = [](Hkl (*f)(const Hkl&, std::string_view), const char* cls) {
        return [f, cls](const Hkl& h) { return f(h, cls); };
    };
    // A routine returns h or -h, whichever lies in its region, and 0,0,0 when neither does:
    // (-2,-1,-3) gives (2,1,3) for axis b, but (2,-1,3) and (-2,1,-3) both fail. Zeros also come
    // back for an axis or class the routine does not know, such as axis "d" or "6/m" in the
    // tetragonal routine. A blank axis means b, and letter case and leading blanks do not count.
    const std::vector<Row> rows = {
        {Laue_Region_Triclinic, {0, 0, -3}, {0, 0, 3}},
        {Laue_Region_Triclinic, {1, -2, 0}, {1, -2, 0}},
        {Laue_Region_Triclinic, {-1, 2, 0}, {1, -2, 0}},
        {Laue_Region_Triclinic, {0, -1, 0}, {0, 1, 0}},
        {Laue_Region_Triclinic, {0, 0, 0}, {0, 0, 0}},
        {mono("b"), {-2, -1, -3}, {2, 1, 3}},
        {mono("b"), {2, -1, 3}, {0, 0, 0}},
        {mono("b"), {-1, 0, 0}, {1, 0, 0}},
        {[](const Hkl& h) { return Laue_Region_Monoclinic(h); }, {-2, -1, -3}, {2, 1, 3}},
        {mono("  "), {-1, 0, 0}, {1, 0, 0}},
        {mono(" B"), {-1, 0, 0}, {1, 0, 0}},
        {mono("a"), {0, -5, 1}, {0, -5, 1}},
        {mono("a"), {-1, -5, 0}, {1, 5, 0}},
        {mono("a"), {1, -5, 0}, {0, 0, 0}},
        {mono("c"), {2, -1, 3}, {0, 0, 0}},
        {mono("c"), {-2, -1, -3}, {2, 1, 3}},
        {mono("c"), {-1, 0, -2}, {1, 0, 2}},
        {mono("d"), {1, 1, 1}, {0, 0, 0}},
        {Laue_Region_Orthorhombic, {-1, -2, -3}, {1, 2, 3}},
        {Laue_Region_Orthorhombic, {1, -2, 3}, {0, 0, 0}},
        {with(Laue_Region_Tetragonal, "4/mmm"), {1, 2, 3}, {0, 0, 0}},
        {with(Laue_Region_Tetragonal, "4/mmm"), {2, 1, -3}, {0, 0, 0}},
        {with(Laue_Region_Tetragonal, "4/mmm"), {-2, -1, -3}, {2, 1, 3}},
        {with(Laue_Region_Tetragonal, " 4/MMM"), {-2, -1, -3}, {2, 1, 3}},
        {with(Laue_Region_Tetragonal, "4/m"), {0, 2, 1}, {0, 2, 1}},
        {with(Laue_Region_Tetragonal, "4/m"), {2, 0, 1}, {0, 0, 0}},
        {with(Laue_Region_Tetragonal, "6/m"), {1, 1, 1}, {0, 0, 0}},
        {with(Laue_Region_Trigonal, "-3m"), {1, 2, 1}, {1, 2, 1}},
        {with(Laue_Region_Trigonal, "-3m"), {2, 1, -1}, {2, 1, -1}},
        {with(Laue_Region_Trigonal, "-3m"), {0, 0, -2}, {0, 0, 2}},
        {with(Laue_Region_Trigonal, "-31m"), {2, 1, -3}, {2, 1, -3}},
        {with(Laue_Region_Trigonal, "-31m"), {2, 0, -3}, {0, 0, 0}},
        {with(Laue_Region_Trigonal, "-3"), {-1, -1, -2}, {1, 1, 2}},
        {with(Laue_Region_Trigonal, "-3"), {1, -1, 2}, {0, 0, 0}},
        {with(Laue_Region_Trigonal, "-3m1"), {1, 0, 0}, {0, 0, 0}},
        {with(Laue_Region_Hexagonal, "6/mmm"), {2, 1, 3}, {2, 1, 3}},
        {with(Laue_Region_Hexagonal, "6/m"), {-1, -1, 0}, {1, 1, 0}},
        {with(Laue_Region_Hexagonal, ""), {1, 1, 0}, {0, 0, 0}},
        {with(Laue_Region_Cubic, "m-3"), {1, 2, 1}, {0, 0, 0}},
        {with(Laue_Region_Cubic, "m-3"), {2, 3, 1}, {2, 3, 1}},
        {with(Laue_Region_Cubic, "m-3"), {1, 1, 1}, {1, 1, 1}},
        {with(Laue_Region_Cubic, "M-3M"), {-3, -2, -1}, {3, 2, 1}},
        {with(Laue_Region_Cubic, "m-3m"), {3, 1, 2}, {0, 0, 0}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.region(r.h), r.expected) << r.h[0] << "," << r.h[1] << "," << r.h[2];
}

// Choice of the region from the record: IT number first, unique axis from Setting_Choice,
// else the exact Laue-class text; "m3m" names none.
TEST_F(Reflections, RegionOfAGroupRecord) {
    // One record is changed step by step through this test, so each check depends on the fields
    // left by the steps before it.
    Symmetry_Group_Type g;
    g.IT_Number = 12;
    for (const auto& [setting, h, expected] :
         {std::tuple{"-c1", Hkl{-1, 0, -2}, Hkl{1, 0, 2}}, std::tuple{"1", Hkl{-1, 0, 0}, Hkl{1, 0, 0}},
          std::tuple{"a1", Hkl{-1, -5, 0}, Hkl{1, 5, 0}}, std::tuple{"c1", Hkl{-1, 0, 0}, Hkl{1, 0, 0}}}) {
        // "-c1" and "c1" both select axis c and "a1" selects axis a. "1" holds no axis letter and
        // falls back to axis b.
        g.Setting_Choice = setting;
        EXPECT_EQ(Reduce_To_Laue_Asymmetric_Unit(h, g), expected) << setting;
    }
    EXPECT_EQ(Reduce_To_Laue_Asymmetric_Unit({0, 0, 0}, g), (Hkl{0, 0, 0}));
    g.IT_Number = 162;  // -31m by number, whatever the text says
    g.Laue_Class = "m-3m";
    EXPECT_EQ(Reduce_To_Laue_Asymmetric_Unit({2, 1, -3}, g), (Hkl{2, 1, -3}));
    // With number 0 the class text decides. It is still "m-3m" from above, so (-3,-2,-1) is turned
    // into its negative (3,2,1).
    g.IT_Number = 0;
    EXPECT_EQ(Reduce_To_Laue_Asymmetric_Unit({-3, -2, -1}, g), (Hkl{3, 2, 1}));
    g.Laue_Class = "m3m";
    EXPECT_EQ(Reduce_To_Laue_Asymmetric_Unit({3, 2, 1}, g), (Hkl{0, 0, 0}));
    // Setting_Choice still holds "c1" from the last pass of the loop. For this h the region table
    // above lists the same result, (2,1,3), under axis b and under axis c.
    g.Laue_Class = "2/m";
    EXPECT_EQ(Reduce_To_Laue_Asymmetric_Unit({-2, -1, -3}, g), (Hkl{2, 1, 3}));  // axis b
}

// Representatives: the first image (or its negative) that the region accepts.
TEST_F(Reflections, AsymmetricUnitReflection) {
    const Symmetry_Group_Type p21c = Hand_Group(14, "2/m", "b1", 2, {{I3, {0, 0, 0}}, {Two_Y, {0, 0.5f, 0.5f}}});
    // The identity image (1,-2,-3) lies outside the region, but its negative (-1,2,3) is accepted,
    // so the second operator is not needed.
    EXPECT_EQ(Asymmetric_Unit_Reflection({1, -2, -3}, p21c), (Hkl{-1, 2, 3}));
    // Here the identity fails both ways, with (1,2,-3) and (-1,-2,3). Two_Y then gives (-1,2,3),
    // the same representative as above.
    EXPECT_EQ(Asymmetric_Unit_Reflection({1, 2, -3}, p21c), (Hkl{-1, 2, 3}));
    // The region comes from the operators, whatever number and class text the record holds
    // (a class text that names no region once gave the image under the last operator); no
    // operator: h itself.
    Symmetry_Group_Type unnamed = p21c;
    unnamed.IT_Number = 0;
    unnamed.Laue_Class = "m3m";
    EXPECT_EQ(Asymmetric_Unit_Reflection({1, 2, -3}, unnamed), (Hkl{-1, 2, 3}));
    // SYMOP still holds its four operators. The count in Num_Ops is what marks the record as
    // having none.
    unnamed.Num_Ops = 0;
    EXPECT_EQ(Asymmetric_Unit_Reflection({1, 2, 3}, unnamed), (Hkl{1, 2, 3}));

    // Axes outside the regions' settings: a unique axis along a (cyclic exchange of the
    // indices), a fourfold along x, a twofold along a face diagonal (no class region fits:
    // the largest member of the set).
    const Mat3<int> two_diagonal = {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};
    // As a row product this takes (h,k,l) to (h,l,-k), and the inverse below takes it to (h,-l,k).
    // Applied twice, either one gives Two_X.
    const Mat3<int> four_x = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
    const Mat3<int> four_x_inverse = {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    const Symmetry_Group_Type a_axis = Hand_Group(0, "2/m", "", 2, {{I3, {0, 0, 0}}, {Two_X, {0, 0, 0}}});
    // The four rotations about x are listed in full because Hand_Group adds inversions and
    // centrings but does not multiply operators together. A missing power would leave the set
    // open, and members of one orbit could get different representatives.
    const Symmetry_Group_Type fourfold_x = Hand_Group(0, "4/m", "", 2, {{I3, {0, 0, 0}}, {four_x, {0, 0, 0}},
                                                                         {Two_X, {0, 0, 0}}, {four_x_inverse, {0, 0, 0}}});
    const Symmetry_Group_Type diagonal = Hand_Group(0, "2/m", "", 2, {{I3, {0, 0, 0}}, {two_diagonal, {0, 0, 0}}});
    EXPECT_EQ(Asymmetric_Unit_Reflection({-1, -5, 0}, a_axis), (Hkl{1, 5, 0}));
    // The set is (1,-2,3), its image (2,-1,-3) and the negatives of both. Compared index by index
    // from the left, (2,-1,-3) is the largest.
    EXPECT_EQ(Asymmetric_Unit_Reflection({1, -2, 3}, diagonal), (Hkl{2, -1, -3}));
    for (const Symmetry_Group_Type* g : {&a_axis, &fourfold_x, &diagonal}) {
        for (const Hkl& h : {Hkl{3, 1, 2}, Hkl{2, -1, 1}, Hkl{1, 0, 2}, Hkl{0, 2, -1}}) {
            const Hkl rep = Asymmetric_Unit_Reflection(h, *g);
            // A representative must already lie in the region chosen for the record, so reducing
            // it again leaves it unchanged.
            EXPECT_EQ(Reduce_To_Laue_Asymmetric_Unit(rep, *g), rep);
            // Multiplicity and not Num_Ops is the bound, so the inverted copies are tried as
            // starting points as well.
            for (int i = 0; i < g->Multiplicity; ++i) {
                const Hkl k = Hkl_Times_Integer_Matrix(h, g->SYMOP[std::size_t(i)].Rotation);
                EXPECT_EQ(Asymmetric_Unit_Reflection(k, *g), rep) << g->Laue_Class;
                EXPECT_EQ(Asymmetric_Unit_Reflection({-k[0], -k[1], -k[2]}, *g), rep) << g->Laue_Class;
            }
        }
    }

    // Every member of an orbit, and its Friedel mate, gives one representative.
    for (const char* symbol : {"P 4/m m m", "P 6/m", "P -3", "P -3 1 m", "P -3 m 1", "P 3 2 1", "P m -3", "R -3 m:R", "R 3:R",
                               "P 1 1 2/m", "F d -3 m"}) {
        // The list includes groups without a centre, such as P 3 2 1 and R 3:R. The check on -k
        // holds there too, since a representative may be the negative of an image.
        const Symmetry_Group_Type g = Built(symbol);
        for (const Hkl& h : {Hkl{3, 1, 2}, Hkl{2, -1, 1}, Hkl{1, 0, 2}, Hkl{2, 2, 1}}) {
            const Hkl rep = Asymmetric_Unit_Reflection(h, g);
            for (int i = 0; i < g.Multiplicity; ++i) {
                const Hkl k = Hkl_Times_Integer_Matrix(h, g.SYMOP[std::size_t(i)].Rotation);
                EXPECT_EQ(Asymmetric_Unit_Reflection(k, g), rep) << symbol;
                EXPECT_EQ(Asymmetric_Unit_Reflection({-k[0], -k[1], -k[2]}, g), rep) << symbol;
            }
        }
    }
}

// Equivalence: Friedel only when asked or by the group's own operators; the operator count
// follows the centre of symmetry.
TEST_F(Reflections, EquivalenceOfReflections) {
    // The class text "-1" does not make the group centric. Centric_Code 1 and the single operator
    // leave h and -h unrelated unless Friedel's law is asked for, and leaving out the last
    // argument is the same as false.
    const Symmetry_Group_Type p1 = Hand_Group(1, "-1", "", 1, {{I3, {0, 0, 0}}});
    EXPECT_FALSE(HKL_EQUIVI({1, 2, 3}, {-1, -2, -3}, p1));
    EXPECT_FALSE(HKL_EQUIVI({1, 2, 3}, {-1, -2, -3}, p1, false));
    EXPECT_TRUE(HKL_EQUIVI({1, 2, 3}, {-1, -2, -3}, p1, true));
    EXPECT_TRUE(HKL_EQUIVI({1, 2, 3}, {1, 2, 3}, p1));
    const Symmetry_Group_Type p2 = Hand_Group(3, "2/m", "b1", 1, {{I3, {0, 0, 0}}, {Two_Y, {0, 0, 0}}});
    EXPECT_TRUE(HKL_EQUIVI({1, 0, 0}, {-1, 0, 0}, p2));
    // The axis takes (1,2,3) to (-1,2,-3). (1,-2,3) is the negative of that image, so it is
    // equivalent under Friedel's law alone.
    EXPECT_FALSE(HKL_EQUIVI({1, 2, 3}, {1, -2, 3}, p2));
    EXPECT_TRUE(HKL_EQUIVI({1, 2, 3}, {1, -2, 3}, p2, true));
    // The exact image is (-0.5,0.25,-1). A difference of 0.00015 in one index still matches, while
    // 0.0003 on the next line does not.
    EXPECT_TRUE(HKL_Equivalent_Real({0.5f, 0.25f, 1}, {-0.50015f, 0.25f, -1}, p2));
    EXPECT_FALSE(HKL_Equivalent_Real({0.5f, 0.25f, 1}, {-0.5003f, 0.25f, -1}, p2));

    // mmm point operators: with the centre at the origin the inverted copies take part, and a
    // centre away from the origin (Centric_Code 0) relates h and -h just the same.
    const std::vector<Op> mmm = {{I3, {0, 0, 0}}, {Two_Z, {0, 0, 0}}, {Two_Y, {0, 0, 0}}, {Two_X, {0, 0, 0}}};
    for (const int code : {2, 0}) {
        const Symmetry_Group_Type g = Hand_Group(47, "mmm", "", code, mmm);
        // Two_X gives (1,-2,-3), and its negative is the (-1,2,3) tested here. This is why the
        // acentric group below needs Friedel's law for the same pair.
        EXPECT_TRUE(HKL_EQUIVI({1, 2, 3}, {-1, 2, 3}, g)) << code;
        EXPECT_TRUE(HKL_EQUIVI({1, 2, 3}, {-1, -2, -3}, g)) << code;
    }
    Symmetry_Group_Type acentric = Hand_Group(16, "mmm", "", 1, mmm);
    EXPECT_FALSE(HKL_EQUIVI({1, 2, 3}, {-1, 2, 3}, acentric));
    EXPECT_TRUE(HKL_EQUIVI({1, 2, 3}, {-1, 2, 3}, acentric, true));
    // Without operators not even the identity is tried, so a reflection is not equivalent to
    // itself.
    acentric.Num_Ops = 0;
    EXPECT_FALSE(HKL_EQUIVI({1, 2, 3}, {1, 2, 3}, acentric));
    EXPECT_TRUE(Integer_Hkl_Equal({1, -2, 3}, {1, -2, 3}));
    EXPECT_FALSE(Integer_Hkl_Equal({1, -2, 3}, {1, 2, 3}));
    EXPECT_TRUE(Real_Hkl_Equal({1, 2, 3}, {1.00015f, 1.99985f, 3}));
    EXPECT_FALSE(Real_Hkl_Equal({1, 2, 3}, {1.0003f, 2, 3}));
}

// Multiplicities and equivalent lists in mmm (222 with the centre): 8 for hkl, 4 for hk0,
// 2 for h00; 0,0,0 counts 1 or 2. In 222 without Friedel's law the twofold axes carry h00 onto
// -h00 and hk0 onto -h-k0, so those orbits are as large as in mmm.
TEST_F(Reflections, MultiplicitiesAndEquivalentLists) {
    // The order 1, 2z, 2y, 2x fixes the order of the equivalents expected further down. Reordering
    // these operators changes those lists but not the multiplicities.
    const std::vector<Op> mmm = {{I3, {0, 0, 0}}, {Two_Z, {0, 0, 0}}, {Two_Y, {0, 0, 0}}, {Two_X, {0, 0, 0}}};
    const Symmetry_Group_Type centric = Hand_Group(47, "mmm", "", 2, mmm);
    const Symmetry_Group_Type off_origin = Hand_Group(48, "mmm", "1", 0, mmm);
    const Symmetry_Group_Type acentric = Hand_Group(16, "mmm", "", 1, mmm);
    struct Row {
        Hkl h;
        int centric, acentric;
    };
    for (const Row& r : {Row{{1, 2, 3}, 8, 4}, Row{{1, 0, 0}, 2, 2}, Row{{1, 2, 0}, 4, 4}, Row{{0, 0, 0}, 2, 1}}) {
        EXPECT_EQ(Reflection_Multiplicity(r.h, centric, false), r.centric);
        EXPECT_EQ(Reflection_Multiplicity(r.h, off_origin, false), r.centric);
        EXPECT_EQ(Reflection_Multiplicity(r.h, acentric, false), r.acentric);
        // Friedel's law applied to 222 must give the mmm orbit, so the expected value is the
        // centric one.
        EXPECT_EQ(Reflection_Multiplicity(r.h, acentric, true), r.centric);
        const Vec3<float> real = {float(r.h[0]), float(r.h[1]), float(r.h[2])};
        EXPECT_EQ(Reflection_Multiplicity_Real(real, centric, false), r.centric);
        EXPECT_EQ(Reflection_Multiplicity_Real(real, acentric, false), r.acentric);
    }
    // The second index is close enough to zero that its sign change is not seen. The reflection
    // counts as h00 with multiplicity 2, not as hk0 with 4.
    EXPECT_EQ(Reflection_Multiplicity_Real({0.5f, 0.00009f, 0.0f}, centric, false), 2);

    // Filled with 9,9,9 so that the zeros expected after the last equivalent show that the routine
    // clears the rest of the list.
    std::vector<Hkl> list(8, Hkl{9, 9, 9});
    int n = 0;
    Equivalent_Reflections_List({1, 2, 0}, centric, false, n, list);
    ASSERT_EQ(n, 4);
    // With the centre, an image that is the negative of a listed one is passed over, and the
    // negatives follow as a block. 2z gives (-1,-2,0), the negative of the first entry, and is
    // skipped; 2y gives (-1,2,0); then come the negatives (-1,-2,0) and (1,-2,0).
    EXPECT_EQ(list, (std::vector<Hkl>{{1, 2, 0}, {-1, 2, 0}, {-1, -2, 0}, {1, -2, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    Equivalent_Reflections_List({1, 2, 3}, acentric, false, n, list);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(list[1], (Hkl{-1, -2, 3}));
    EXPECT_EQ(list[4], (Hkl{0, 0, 0}));
    Equivalent_Reflections_List({1, 2, 0}, acentric, false, n, list);
    ASSERT_EQ(n, 4);
    // Without the centre nothing is passed over as a negative, so the same four reflections stand
    // in operator order: 1, 2z, 2y, 2x.
    EXPECT_EQ(list, (std::vector<Hkl>{{1, 2, 0}, {-1, -2, 0}, {-1, 2, 0}, {1, -2, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    std::vector<Vec3<float>> real(8);
    Equivalent_Reflections_List_Real({1, 2, 3}, centric, false, n, real);
    ASSERT_EQ(n, 8);
    // Four distinct images of (1,2,3) fill places 0 to 3, so the block of negatives starts at 4
    // with -h.
    EXPECT_EQ(real[4], (Vec3<float>{-1, -2, -3}));
    EXPECT_FALSE(Reflection_Utilities_Error);

    // A list shorter than the equivalents receives what fits and reports.
    std::vector<Hkl> short_list(3);
    Equivalent_Reflections_List({1, 2, 3}, centric, false, n, short_list);
    // n is the number written, not the eight that exist. The third entry is the 2y image, so the
    // order matches that of a full list.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(short_list[2], (Hkl{-1, 2, -3}));
    EXPECT_TRUE(Reflection_Utilities_Error);
}

// Every setting of the settings table built from its Hall symbol, against cctbx's miller-set
// multiplicities (reflection_multiplicities.tsv, scripts/tables/reflection_multiplicities.py):
// with Friedel's law the orbit under the point group and -1, without it the orbit under the
// point group alone, where -h counts when a rotation carries h onto it ((1 0 0) in P 2: 2). The
// list of equivalents holds as many distinct reflections as the multiplicity says.
TEST_F(Reflections, MultiplicitiesOfEverySettingAgreeWithCctbx) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/reflection_multiplicities.tsv");
    ASSERT_TRUE(in.good());
    // Splits a field of integers and skips empty pieces. std::stoi throws on text that is not a
    // number, so a malformed table ends the test.
    const auto numbers = [](const std::string& text, char separator) {
        std::vector<int> v;
        std::istringstream row(text);
        for (std::string f; std::getline(row, f, separator);)
            if (!f.empty()) v.push_back(std::stoi(f));
        return v;
    };
    // Filled by the "reflections" line, which must come before the rows of settings: each column
    // of multiplicities is matched to it by position.
    std::vector<Hkl> reflections;
    int settings = 0;
    std::vector<std::string> failures;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        if (f[0] == "reflections") {
            std::istringstream words(f[1]);
            for (std::string w; words >> w;) {
                const std::vector<int> h = numbers(w, ',');
                reflections.push_back({h[0], h[1], h[2]});
            }
            continue;
        }
        // Field 1 is the Hall symbol, field 2 the multiplicities with Friedel's law and field 3
        // those without. std::getline yields no field after a final tab, so a row with an empty
        // last column stops here too.
        ASSERT_EQ(f.size(), 4u) << line;
        const std::vector<int> with = numbers(f[2], ','), without = numbers(f[3], ',');
        ASSERT_EQ(with.size(), reflections.size()) << line;
        ASSERT_EQ(without.size(), reflections.size()) << line;
        Symmetry_Group_Type g;
        LTMD_Space_Group_Operations::Set_SpaceGroup(f[1], g, std::nullopt, std::nullopt, "HAL");
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << f[1];
        ++settings;
        // Twice the reduced operators is the largest possible orbit, each image with its negative.
        // Centring copies repeat the same rotations and add no reflections, so they need no room.
        std::vector<Hkl> list(std::size_t(2 * g.Num_Ops));
        for (std::size_t i = 0; i < reflections.size(); ++i) {
            for (const bool friedel : {true, false}) {
                const int expected = friedel ? with[i] : without[i];
                const int m = Reflection_Multiplicity(reflections[i], g, friedel);
                int n = 0;
                Equivalent_Reflections_List(reflections[i], g, friedel, n, list);
                // The first n entries are taken, since the zeros behind them would count as
                // repeats. Sorting brings equal members together, which adjacent_find needs.
                std::vector<Hkl> members(list.begin(), list.begin() + n);
                std::sort(members.begin(), members.end());
                const bool distinct = std::adjacent_find(members.begin(), members.end()) == members.end();
                // Disagreements are collected and not asserted one by one, so a single run covers
                // the whole table and ends with one message.
                if (m != expected || n != expected || !distinct)
                    failures.push_back(f[1] + " (" + std::to_string(reflections[i][0]) + " " +
                                       std::to_string(reflections[i][1]) + " " + std::to_string(reflections[i][2]) +
                                       ") friedel " + std::to_string(friedel) + ": " + std::to_string(m) + ", list " +
                                       std::to_string(n) + (distinct ? "" : " (repeats)") + ", cctbx " +
                                       std::to_string(expected));
            }
        }
    }
    // Guards against a table that is cut short or empty, which would otherwise pass with no
    // failures.
    EXPECT_GT(settings, 600);
    // The streamed text is evaluated when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.size() << " disagreements, the first: " << failures.front();
}

// Phase under one operator, products, sin(theta)/lambda and Cartesian directions.
TEST_F(Reflections, PhasesProductsAndMetrics) {
    const Symmetry_Operator_Type op = {Two_Y, {0.0f, 0.5f, 0.0f}};
    Hkl image{};
    float phase = 0.0f;
    // The phase is 10 - 360 x 0.5 = -170, which is reported as 190.
    Equivalent_Hkl_With_Phase({0, 1, 0}, 10.0f, op, image, phase);  // h.t = 0.5
    EXPECT_EQ(image, (Hkl{0, 1, 0}));
    EXPECT_FLOAT_EQ(phase, 190.0f);
    // h.t is 3 x 0.5 = 1.5 turns, or 540 degrees. The sum of 3030 less eight full turns is 150.
    Equivalent_Hkl_With_Phase({1, 3, 2}, -30.0f, op, image, phase);  // 10 turns less 1.5: 3600 - 30 - 540
    EXPECT_EQ(image, (Hkl{-1, 3, -2}));
    EXPECT_FLOAT_EQ(phase, 150.0f);
    Vec3<float> real_image{};
    Equivalent_Hkl_With_Phase_Real({0.5f, 1.0f, 0.0f}, 0.0f, op, real_image, phase);
    EXPECT_EQ(real_image, (Vec3<float>{-0.5f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(phase, 180.0f);

    // The matrix is not symmetric, so a transposed product would show: (1,0,-1) gives row 1 less
    // row 3, which is (-6,-6,-6), where columns would give (-2,-2,-2).
    const Mat3<int> m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    EXPECT_EQ(Hkl_Times_Integer_Matrix({1, 0, -1}, m), (Hkl{-6, -6, -6}));
    EXPECT_EQ(Hkl_Times_Integer_Matrix({0, 1, 0}, m), (Hkl{4, 5, 6}));
    const Mat3<float> mf = {{{0.5f, 0, 0}, {0, 2, 0}, {1, 0, 1}}};
    EXPECT_EQ(Hkl_Times_Matrix({2, 1, 1}, mf), (Vec3<float>{2, 2, 1}));

    Cell_Type cubic;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({4, 4, 4}, {90, 90, 90}, cubic);
    // The value is 1/(2d): with d = 4 it is 0.125, and it grows in proportion to the length of the
    // index vector in a cubic cell.
    EXPECT_FLOAT_EQ(Sin_Theta_Over_Lambda({1, 0, 0}, cubic), 0.125f);
    EXPECT_FLOAT_EQ(Sin_Theta_Over_Lambda_Real({0.5f, 0.5f, 0.0f}, cubic), 0.125f * std::sqrt(0.5f));

    // Monoclinic cell (beta = 120): d(001) = c sin(beta), and 0,0,1 is along c*, normal to a and b.
    Cell_Type mono;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 120, 90}, mono);
    EXPECT_NEAR(Sin_Theta_Over_Lambda({0, 0, 1}, mono), 0.5 / (7.0 * std::sin(120.0 * 3.141592653589793 / 180.0)), 1e-6);
    const Vec3<float> u = Cartesian_Unit_Vector_Of_Integer_Hkl({0, 0, 1}, mono);
    EXPECT_NEAR(u[0] * u[0] + u[1] * u[1] + u[2] * u[2], 1.0, 1e-6);
    for (int axis = 0; axis < 2; ++axis) {
        // The columns of Cr_Orth_cel are the cell axes in Cartesian coordinates. Columns 0 and 1
        // are a and b, and c* must be normal to both.
        const Vec3<float> a = {mono.Cr_Orth_cel[0][axis], mono.Cr_Orth_cel[1][axis], mono.Cr_Orth_cel[2][axis]};
        EXPECT_NEAR(u[0] * a[0] + u[1] * a[1] + u[2] * a[2], 0.0, 1e-5) << axis;
    }
    // The direction does not depend on the length of h, so 0,0,2.5 gives the same unit vector as
    // 0,0,1.
    const Vec3<float> v = Cartesian_Unit_Vector_Of_Hkl({0.0f, 0.0f, 2.5f}, mono);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], u[i], 1e-6);
    // The zero reflection has no direction, and the result is the zero vector and not a division
    // by zero.
    EXPECT_EQ(Cartesian_Unit_Vector_Of_Integer_Hkl({0, 0, 0}, mono), (Vec3<float>{0, 0, 0}));
}

// Absences from the operators that fix h: a C-centring and a 21 axis along b; the phase
// tolerance 2e-4; real indices.
TEST_F(Reflections, SystematicAbsences) {
    const Symmetry_Group_Type c2m = Built("C 1 2/m 1");
    // The centring (1/2,1/2,0) fixes every h. Its phase is half a turn for (1,0,0), which is
    // absent, and a full turn for (1,1,0), which is not.
    EXPECT_TRUE(Is_Absent_Reflection({1, 0, 0}, c2m));
    EXPECT_FALSE(Is_Absent_Reflection({1, 1, 0}, c2m));
    const Symmetry_Group_Type screw = Hand_Group(4, "2/m", "b1", 1, {{I3, {0, 0, 0}}, {Two_Y, {0, 0.5f, 0}}});
    EXPECT_TRUE(Is_Absent_Reflection({0, 1, 0}, screw));
    EXPECT_TRUE(Is_Absent_Reflection({0, 3, 0}, screw));
    EXPECT_FALSE(Is_Absent_Reflection({0, 2, 0}, screw));
    // The axis takes (1,1,0) to (-1,1,0). The operator does not fix h, so its half-turn phase is
    // not considered.
    EXPECT_FALSE(Is_Absent_Reflection({1, 1, 0}, screw));
    EXPECT_TRUE(Is_Absent_Reflection_Real({0.0f, 0.5f, 0.0f}, screw));
    // The image has -0.0001 as its first index, which still counts as the same reflection, so the
    // half-turn phase makes it absent.
    EXPECT_TRUE(Is_Absent_Reflection_Real({0.0001f, 1.0f, 0.0f}, screw));
    EXPECT_FALSE(Is_Absent_Reflection_Real({0.0f, 2.0f, 0.0f}, screw));
    // Phases 0.99995 (an integer within 2e-4) and 0.9997 (not) for 0,1,0.
    for (const auto& [t, absent] : {std::pair{0.99995f, false}, std::pair{0.9997f, true}}) {
        const Symmetry_Group_Type g = Hand_Group(4, "2/m", "b1", 1, {{I3, {0, 0, 0}}, {Two_Y, {0, t, 0}}});
        EXPECT_EQ(Is_Absent_Reflection({0, 1, 0}, g), absent) << t;
    }
    // With no operators there is nothing that could make a reflection absent.
    Symmetry_Group_Type empty;
    EXPECT_FALSE(Is_Absent_Reflection({0, 1, 0}, empty));
}

TEST_F(Reflections, ParityAgainstAVector) {
    Vector_List_Type half;
    half.Count = 1;
    half.Enabled = true;
    // One column holds one vector, with its components in rows 0 to 2. With three rows the test
    // asks for a half-integer product: 0.5 and 1.5 pass below, and 1 does not.
    half.Vectors = LTMD::Matrix<float>(3, 1);
    half.Vectors(0, 0) = 0.5f;
    EXPECT_TRUE(Hkl_Vector_Parity_Test({1, 0, 0}, half));
    EXPECT_TRUE(Hkl_Vector_Parity_Test({3, 2, 1}, half));
    EXPECT_FALSE(Hkl_Vector_Parity_Test({2, 0, 0}, half));
    Vector_List_Type four = half;
    // A fourth row selects the test for its vector: 0 asks for an integer product h.v and 1 for a
    // half-integer one.
    four.Vectors = LTMD::Matrix<float>(4, 1);
    four.Vectors(0, 0) = 0.5f;
    four.Vectors(3, 0) = 0.0f;  // integer test
    EXPECT_FALSE(Hkl_Vector_Parity_Test({1, 0, 0}, four));
    EXPECT_TRUE(Hkl_Vector_Parity_Test({2, 0, 0}, four));
    four.Vectors(3, 0) = 1.0f;  // half-integer test
    EXPECT_TRUE(Hkl_Vector_Parity_Test({1, 0, 0}, four));
    half.Enabled = false;
    EXPECT_FALSE(Hkl_Vector_Parity_Test({1, 0, 0}, half));
    // Switched on again so that the empty list is checked by itself. Either a disabled list or a
    // count of zero gives false.
    half.Enabled = true;
    half.Count = 0;
    EXPECT_FALSE(Hkl_Vector_Parity_Test({1, 0, 0}, half));
}

// 8 x 0.125 x 1.05 x 4 pi x 1000 / 3 = 4398.2; less the inner sphere 3874; among 8 equivalents 1099.
TEST_F(Reflections, ShellEstimate) {
    EXPECT_EQ(Reflections_In_Shell_Estimate(0.5f, 1000.0f), 4398);
    // The inner sphere is taken off without the factor 1.05: 4398.2 - 523.6 = 3874.6, cut to 3874.
    EXPECT_EQ(Reflections_In_Shell_Estimate(0.5f, 1000.0f, 0.25f), 3874);
    // With a multiplicity the estimate is doubled and then divided by it: 2 x 4398.2 / 8 = 1099.6,
    // cut to 1099. A multiplicity of 0 counts as 1 in the next line, which leaves the doubled
    // value.
    EXPECT_EQ(Reflections_In_Shell_Estimate(0.5f, 1000.0f, std::nullopt, 8), 1099);
    EXPECT_EQ(Reflections_In_Shell_Estimate(0.5f, 1000.0f, std::nullopt, 0), 2 * 4398);
    // The estimate bounds the real count: P 1, a = b = c = 10 (V = 1000), s up to 0.5.
    int count = 0;
    // For this cell s is the length of (h,k,l) divided by 20, so s up to 0.5 means a sum of
    // squares up to 100, and no index can pass 10. The origin is not a reflection and is left out.
    for (int h = -10; h <= 10; ++h)
        for (int k = -10; k <= 10; ++k)
            for (int l = -10; l <= 10; ++l)
                if ((h || k || l) && h * h + k * k + l * l <= 100) ++count;
    EXPECT_LE(count, 4398);
    // The sphere holds about 4189 points, so an estimate 5 percent higher must stay above the
    // count without exceeding it by much.
    EXPECT_GT(count, 4398 * 0.9);
    // The product is far beyond the range of int, so the result is held at INT_MAX.
    EXPECT_EQ(Reflections_In_Shell_Estimate(1000.0f, 1.0e9f), INT_MAX);
}

}  // namespace
