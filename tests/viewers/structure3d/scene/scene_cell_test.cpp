// The cell metric against the metric tensor and volume formula computed here in double
// precision, the box with its centre, size, faces and axis segments, and the scene's group
// from a symbol, from generators and from a rejected symbol. No OpenGL context is current:
// the list names stay 0 and the geometry is read from the records.
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Scenexa;

// Empties the records and clears the values that the scene keeps between calls. Several tests
// depend on a missing cell or box, since that is what makes the code under test create a default.
void Reset_Scene_Frame() {
    Scene_State& scene = Scene_Part();
    scene.Scene_Cell.reset();
    scene.Scene_Axes.reset();
    scene.Scene_Box.reset();
    scene.Scene_Group.reset();
    scene.Box_Centre = {0.0f, 0.0f, 0.0f};
    scene.Box_Size = 0.0;
    scene.Box_Changed = scene.Cell_Changed = scene.Group_Changed = false;
}

// Resets on both sides of a test, so that it neither sees an earlier scene nor leaves its own
// behind.
class Structure3dSceneCell : public ::testing::Test {
protected:
    void SetUp() override { Reset_Scene_Frame(); }
    void TearDown() override { Reset_Scene_Frame(); }
};

constexpr double Pi = 3.14159265358979323846;

// Expected values are computed in double from the same six cell constants, while the scene stores
// floats; the tolerances therefore scale with the size of the quantity.
TEST_F(Structure3dSceneCell, TriclinicMetricMatchesTheMetricTensor) {
    Scene_State& scene = Scene_Part();
    const double a = 5.1, b = 6.3, c = 7.7, alpha = 81.0, beta = 96.5, gamma = 109.0;
    Set_Scene_Cell({5.1f, 6.3f, 7.7f}, {81.0f, 96.5f, 109.0f});
    ASSERT_TRUE(scene.Scene_Cell.has_value());
    ASSERT_TRUE(scene.Scene_Axes.has_value());
    EXPECT_TRUE(scene.Cell_Changed);
    const double ca = std::cos(alpha * Pi / 180), cb = std::cos(beta * Pi / 180),
                 cg = std::cos(gamma * Pi / 180);
    // General volume formula. With three right angles the cosines vanish and a * b * c remains.
    const double volume = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    EXPECT_NEAR(scene.Scene_Cell->volume, volume, 1e-4 * volume);

    // M^T M is the metric tensor; x along a, y in the a-b plane.
    const double G[3][3] = {{a * a, a * b * cg, a * c * cb},
                            {a * b * cg, b * b, b * c * ca},
                            {a * c * cb, b * c * ca, c * c}};
    const Mat3f& M = scene.Scene_Cell->M;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // M is indexed by row, then column, and its columns are the cell vectors. The sum is
            // the dot product of columns i and j, so i = j = 0 gives a squared.
            double g = 0;
            for (int k = 0; k < 3; ++k) g += double(M[k][i]) * M[k][j];
            EXPECT_NEAR(g, G[i][j], 1e-4 * c * c) << i << "," << j;
        }
    // The metric tensor is the same for any rotated cell, so it does not fix the orientation.
    // These exact zeros do: a has no y or z part and b has no z part. The positive M[2][2] then
    // puts c on the +z side.
    EXPECT_EQ(M[1][0], 0.0f);
    EXPECT_EQ(M[2][0], 0.0f);
    EXPECT_EQ(M[2][1], 0.0f);
    EXPECT_GT(M[2][2], 0.0f);
    // Below the diagonal M is zero, so its determinant is the product of the diagonal, and it
    // equals the cell volume.
    const double det = double(M[0][0]) * M[1][1] * M[2][2];
    EXPECT_NEAR(det, volume, 1e-4 * volume);

    // N holds the unit directions of M's columns.
    const std::array<double, 3> lengths{a, b, c};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(scene.Scene_Cell->N[i][j], M[i][j] / lengths[j], 1e-5) << i << "," << j;

    // Conversions go through M.
    const Vec3f p = Frac_To_Cart({0.25f, -0.5f, 1.5f});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], 0.25 * M[i][0] - 0.5 * M[i][1] + 1.5 * M[i][2], 1e-4);
    // Takes whole cell translations, here one a, minus two b and three c, and must agree with the
    // same combination of M's columns.
    const Vec3f t = Lattice_Vector_To_Cart({1, -2, 3});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], M[i][0] - 2 * M[i][1] + 3 * M[i][2], 1e-4);
}

TEST_F(Structure3dSceneCell, CubicAndHexagonalCells) {
    Scene_State& scene = Scene_Part();
    Set_Scene_Cell({10.0f, 10.0f, 10.0f}, {90.0f, 90.0f, 90.0f});
    EXPECT_NEAR(scene.Scene_Cell->volume, 1000.0f, 1e-2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(scene.Scene_Cell->M[i][j], i == j ? 10.0f : 0.0f, 1e-5);
    // The default box (made by the cell) centres on the cell and spans 1.3 cells.
    ASSERT_TRUE(scene.Scene_Box.has_value());
    // A box made as a by-product of setting the cell does not raise the flag.
    EXPECT_FALSE(scene.Box_Changed);
    // The default limits -0.15 and 1.15 have their middle at 0.5, or 5 in a cell of 10. Their span
    // of 1.3 gives the size 13.
    for (const float x : scene.Box_Centre) EXPECT_NEAR(x, 5.0f, 1e-4);
    EXPECT_NEAR(scene.Box_Size, 13.0, 1e-4);

    // The second cell reuses the records: corner B of a hexagonal cell.
    Set_Scene_Cell({3.0f, 3.0f, 5.0f}, {90.0f, 90.0f, 120.0f});
    const Vec3f corner_b = Frac_To_Cart({0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(corner_b[0], -1.5f, 1e-5);
    EXPECT_NEAR(corner_b[1], 2.598076f, 1e-5);
    EXPECT_NEAR(corner_b[2], 0.0f, 1e-5);
    // The area of the base is 3 * 3 * sin 120, and the volume is about 38.97.
    EXPECT_NEAR(scene.Scene_Cell->volume, 3.0 * 3.0 * 5.0 * std::sqrt(3.0) / 2.0, 1e-3);
}

TEST_F(Structure3dSceneCell, InvalidCellsChangeNothing) {
    Scene_State& scene = Scene_Part();
    // Before any cell: conversions copy and the refused cell still makes the default box.
    Set_Scene_Cell({0.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    // The refused lengths leave no cell record at all, rather than one with unusable values.
    EXPECT_FALSE(scene.Scene_Cell.has_value());
    EXPECT_FALSE(scene.Cell_Changed);
    ASSERT_TRUE(scene.Scene_Box.has_value());
    // With no cell, fractional coordinates count as Cartesian ones, so the size is the bare span
    // 1.15 + 0.15.
    EXPECT_NEAR(scene.Box_Size, 1.3, 1e-6);
    const Vec3f copy = Frac_To_Cart({0.1f, 0.2f, 0.3f});
    EXPECT_EQ(copy, (Vec3f{0.1f, 0.2f, 0.3f}));

    Set_Scene_Cell({4.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 90.0f});
    // Cleared after the valid cell, so that a flag raised by a refused one would be noticed.
    scene.Cell_Changed = false;
    // A copy, because the record in the scene is what the calls below might alter.
    const Scene_Cell_Type before = *scene.Scene_Cell;
    // Each case breaks one condition for a cell: positive and finite lengths and angles, and a
    // positive value under the volume's root. For 170, 40, 40 that value is about -2.3; for a
    // gamma of 180 with two right angles it is 0.
    struct Case {
        const char* what;
        Vec3f lengths, angles;
    } cases[] = {
        {"zero length", {4, 0, 6}, {90, 90, 90}},
        {"negative length", {-4, 5, 6}, {90, 90, 90}},
        {"zero angle", {4, 5, 6}, {90, 0, 90}},
        {"NaN length", {4, 5, std::nanf("")}, {90, 90, 90}},
        {"infinite angle", {4, 5, 6}, {90, 90, INFINITY}},
        // Angles that close no cell: alpha > beta + gamma leaves nothing under the root.
        {"impossible angles", {4, 5, 6}, {170, 40, 40}},
        {"flat gamma", {4, 5, 6}, {90, 90, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Scene_Cell(c.lengths, c.angles);
        EXPECT_FALSE(scene.Cell_Changed);
        EXPECT_EQ(scene.Scene_Cell->a, before.a);
        EXPECT_EQ(scene.Scene_Cell->M, before.M);
        EXPECT_EQ(scene.Scene_Cell->volume, before.volume);
    }
}

TEST_F(Structure3dSceneCell, BoxLimitsCentreSizeAndFaces) {
    Scene_State& scene = Scene_Part();
    Set_Scene_Cell({2.0f, 3.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    scene.Box_Changed = false;
    Set_Box_Limits(-0.5f, 1.5f, 0.0f, 1.0f, 0.25f, 0.75f);
    EXPECT_TRUE(scene.Box_Changed);
    EXPECT_EQ(scene.Scene_Box->xmin, -0.5f);
    EXPECT_EQ(scene.Scene_Box->zmax, 0.75f);
    // The middle of each range times the cell length: 0.5 * 2, 0.5 * 3 and 0.5 * 4.
    EXPECT_NEAR(scene.Box_Centre[0], 1.0f, 1e-5);
    EXPECT_NEAR(scene.Box_Centre[1], 1.5f, 1e-5);
    EXPECT_NEAR(scene.Box_Centre[2], 2.0f, 1e-5);
    EXPECT_NEAR(scene.Box_Size, 4.0, 1e-5);  // 2 x 2 along a beats 1 x 3 and 0.5 x 4

    // Points on a face count as inside, at the lower and the upper limits alike. These limits are
    // exact in binary, so the comparison on the face does not depend on rounding.
    struct Case {
        Vec3f p;
        bool inside;
    } cases[] = {
        {{0.0f, 0.5f, 0.5f}, true},    {{-0.5f, 0.0f, 0.25f}, true}, {{1.5f, 1.0f, 0.75f}, true},
        {{1.51f, 0.5f, 0.5f}, false},  {{0.0f, -0.01f, 0.5f}, false}, {{0.0f, 0.5f, 0.76f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Inside_Box(c.p), c.inside) << c.p[0] << " " << c.p[1] << " " << c.p[2];

    // A minimum above its maximum: nothing inside on that axis, negative extent.
    Set_Box_Limits(1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(Inside_Box({0.5f, 0.5f, 0.5f}));
    // The extents are signed: -2, -3 and -4 here. Even the largest of them is below zero, so
    // callers can meet a negative size.
    EXPECT_LT(scene.Box_Size, 0.0);

    // The default box raises no flag.
    scene.Box_Changed = false;
    Set_Default_Box();
    EXPECT_FALSE(scene.Box_Changed);
    EXPECT_EQ(scene.Scene_Box->xmin, -0.15f);
    EXPECT_EQ(scene.Scene_Box->ymax, 1.15f);
}

TEST_F(Structure3dSceneCell, InsideBoxAndSegmentsMakeTheDefaultBox) {
    Scene_State& scene = Scene_Part();
    // Neither a cell nor a box exists yet. The query makes the default box first and then tests
    // the point, which lies on two of its limits.
    EXPECT_TRUE(Inside_Box({-0.15f, 1.15f, 0.0f}));
    ASSERT_TRUE(scene.Scene_Box.has_value());
    EXPECT_FALSE(scene.Box_Changed);
    // Removed again, so that Box_Axis_Segments has to make the default box by itself.
    scene.Scene_Box.reset();

    const Vec3f p{0.2f, 0.4f, 0.6f};
    // The result holds two ends per axis, at 2 * axis and 2 * axis + 1, lower limit first. A
    // nonzero component asks for a segment through p along that axis; its size and sign do not
    // matter, as -2 shows. A zero component leaves both ends at the origin.
    const auto ends = Box_Axis_Segments(p, {1.0f, 0.0f, -2.0f});
    ASSERT_TRUE(scene.Scene_Box.has_value());
    EXPECT_EQ(ends[0], (Vec3f{-0.15f, 0.4f, 0.6f}));
    EXPECT_EQ(ends[1], (Vec3f{1.15f, 0.4f, 0.6f}));
    EXPECT_EQ(ends[2], (Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ends[3], (Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ends[4], (Vec3f{0.2f, 0.4f, -0.15f}));
    EXPECT_EQ(ends[5], (Vec3f{0.2f, 0.4f, 1.15f}));

    Set_Box_Limits(-1.0f, 2.0f, -3.0f, 4.0f, -5.0f, 6.0f);
    const auto y_only = Box_Axis_Segments(p, {0.0f, 0.5f, 0.0f});
    EXPECT_EQ(y_only[0], (Vec3f{}));
    EXPECT_EQ(y_only[2], (Vec3f{0.2f, -3.0f, 0.6f}));
    EXPECT_EQ(y_only[3], (Vec3f{0.2f, 4.0f, 0.6f}));
    EXPECT_EQ(y_only[5], (Vec3f{}));
}

TEST_F(Structure3dSceneCell, ArrayConversionConvertsTheFirstColumns) {
    Set_Scene_Cell({2.0f, 2.0f, 2.0f}, {90.0f, 90.0f, 90.0f});
    const std::vector<Vec3f> input{{0.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    // The value -7 marks untouched entries: the count of 2 must leave the third alone.
    std::vector<Vec3f> output(3, Vec3f{-7.0f, -7.0f, -7.0f});
    Frac_To_Cart_Array(output, input, 2);
    EXPECT_NEAR(output[0][0], 1.0f, 1e-6);
    EXPECT_NEAR(output[1][1], 2.0f, 1e-6);
    EXPECT_EQ(output[2], (Vec3f{-7.0f, -7.0f, -7.0f}));
    // Zero and negative counts convert nothing.
    Frac_To_Cart_Array(output, input, 0);
    Frac_To_Cart_Array(output, input, -3);
    EXPECT_EQ(output[2], (Vec3f{-7.0f, -7.0f, -7.0f}));
    // A count beyond the arrays stops at their end.
    std::vector<Vec3f> short_output(1);
    // The output has one entry, the input three and the count asks for five, so a single vector is
    // converted.
    Frac_To_Cart_Array(short_output, input, 5);
    EXPECT_NEAR(short_output[0][0], 1.0f, 1e-6);
}

TEST_F(Structure3dSceneCell, GroupFromSymbolGeneratorsAndFallback) {
    Scene_State& scene = Scene_Part();
    Set_Scene_Group("P 21/c");
    ASSERT_TRUE(scene.Scene_Group.has_value());
    EXPECT_TRUE(scene.Group_Changed);
    EXPECT_EQ(scene.Scene_Group->IT_Number, 14);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 4);

    scene.Group_Changed = false;
    Set_Scene_Group("F m -3 m");
    EXPECT_EQ(scene.Scene_Group->IT_Number, 225);
    // The 48 operations of the point group times the 4 lattice points of an F lattice.
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 192);
    EXPECT_EQ(scene.Scene_Group->Num_Lattice_Points, 4);
    EXPECT_TRUE(scene.Group_Changed);

    // Generators closed into a group.
    const std::vector<std::string> generators{"-x,y+1/2,-z+1/2", "-x,-y,-z"};
    // With an empty symbol the group comes from the generators. A screw axis and an inversion
    // multiply to the glide x,-y+1/2,z+1/2; together with the identity that makes four operations.
    Set_Scene_Group("", generators, 2);
    EXPECT_EQ(scene.Scene_Group->IT_Number, 14);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 4);
    EXPECT_EQ(scene.Scene_Group->Hall_Symbol, "-P 2ybc");

    // A count beyond the texts passed reads only those texts.
    Set_Scene_Group("", generators, 40);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 4);

    // A fixed operator list, taken as given.
    const std::vector<std::string> fixed{"x,y,z", "-x,-y,-z"};
    // The last argument, false, turns off the closing of the list. The two operators stay as they
    // are and in their order, so the inversion is at index 1.
    Set_Scene_Group("P", fixed, 2, false);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 2);
    ASSERT_EQ(scene.Scene_Group->SYMOP.size(), 2u);
    EXPECT_EQ(scene.Scene_Group->SYMOP[1].Rotation[0][0], -1);
    EXPECT_EQ(scene.Scene_Group->SYMOP[1].Rotation[2][2], -1);

    // Texts the library refuses leave the scene in P 1, flag raised.
    struct Case {
        const char* what;
        std::string symbol;
        std::vector<std::string> generators;
    } refused[] = {
        {"unknown symbol", "Q 99/z", {}},
        {"singular generator", "", {"x,x,z"}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Starts from a group other than P 1, so that the result below cannot be left over from
        // the previous case.
        Set_Scene_Group("F d -3 m");
        scene.Group_Changed = false;
        if (c.generators.empty())
            Set_Scene_Group(c.symbol);
        else
            Set_Scene_Group(c.symbol, c.generators, int(c.generators.size()));
        EXPECT_TRUE(scene.Group_Changed);
        EXPECT_EQ(scene.Scene_Group->IT_Number, 1);
        EXPECT_EQ(scene.Scene_Group->Multiplicity, 1);
    }
}

TEST_F(Structure3dSceneCell, DefaultGroupIsP1) {
    Scene_State& scene = Scene_Part();
    Set_Default_Group();
    ASSERT_TRUE(scene.Scene_Group.has_value());
    // Falling back to the default group counts as a change, unlike making the default box.
    EXPECT_TRUE(scene.Group_Changed);
    EXPECT_EQ(scene.Scene_Group->IT_Number, 1);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 1);
    EXPECT_EQ(scene.Scene_Group->HM_Symbol, "P 1");
}

}  // namespace
