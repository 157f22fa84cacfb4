/*
 * Checks the element rows, the colour and radius lookups by symbol, and the conversion of a vector
 * to length, azimuth and elevation. The table tests index the rows directly, while the lookup test
 * goes through symbol text, including padded, capital and unknown forms. The angle tests compare
 * fixed cases and then rebuild vectors from the returned angles.
 */
#include "viewers/structure3d/scene/element_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "viewers/structure3d/scene/element_table_data.hpp"

namespace {

using Scenexa::Colour4;
using Scenexa::Vec3f;

// Checked at compile time. The tests find a row at index Z - 1, so radon, Z = 86, sits in the last
// slot, 85.
static_assert(Scenexa::Element_Table.size() == 86);

TEST(Structure3dElementTable, RowsInAtomicNumberOrder) {
    // (Z, symbol, R, G, B, radius) rows of the viewer's table, hydrogen to radon.
    const struct { int z; const char* symbol; float r, g, b, radius; } rows[] = {
        {1, "H", 0.80f, 0.80f, 0.80f, 0.37f},   {6, "C", 0.60f, 0.60f, 0.60f, 0.77f},
        {8, "O", 0.80f, 0.10f, 0.10f, 1.26f},   {26, "Fe", 0.62f, 0.31f, 0.01f, 0.75f},
        {37, "Rb", 0.55f, 0.05f, 0.59f, 1.70f}, {53, "I", 0.75f, 0.85f, 0.19f, 2.06f},
        {66, "Dy", 0.85f, 0.85f, 0.06f, 1.10f}, {74, "W", 0.75f, 0.95f, 0.79f, 0.76f},
        {85, "At", 0.15f, 0.65f, 0.89f, 0.76f}, {86, "Rn", 0.35f, 0.35f, 0.59f, 1.20f},
    };
    for (const auto& row : rows) {
        const Scenexa::Element_Row& got = Scenexa::Element_Table[row.z - 1];
        EXPECT_EQ(got.symbol, row.symbol) << row.z;
        EXPECT_EQ(got.red, row.r) << row.symbol;
        EXPECT_EQ(got.green, row.g) << row.symbol;
        EXPECT_EQ(got.blue, row.b) << row.symbol;
        EXPECT_EQ(got.radius, row.radius) << row.symbol;
    }
    // Every symbol is one capital, or a capital and a small letter, and occurs once.
    for (std::size_t i = 0; i < Scenexa::Element_Table.size(); ++i) {
        const std::string_view s = Scenexa::Element_Table[i].symbol;
        ASSERT_TRUE(s.size() == 1 || s.size() == 2) << i;
        EXPECT_TRUE(s[0] >= 'A' && s[0] <= 'Z') << s;
        if (s.size() == 2) {
            EXPECT_TRUE(s[1] >= 'a' && s[1] <= 'z') << s;
        }
        // Comparing with the earlier rows covers each pair once; row 0 has nothing to compare
        // with.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(Scenexa::Element_Table[j].symbol, s);
    }
}

TEST(Structure3dElementTable, LookupAcceptsUsualAndCapitalForms) {
    const Colour4 iron{0.62f, 0.31f, 0.01f, 1.0f};
    const Colour4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    // Grey with radius 1 is the answer for a symbol that is not found. The first letter must be a
    // capital, the second may be small or capital, and a one-letter symbol may carry a trailing
    // blank: "FE" and "O " are found, "fe" and "c " are not.
    const struct { const char* symbol; Colour4 colour; float radius; } rows[] = {
        {"Fe", iron, 0.75f}, {"FE", iron, 0.75f}, {"fe", grey, 1.0f}, {"fE", grey, 1.0f},
        {"O ", {0.80f, 0.10f, 0.10f, 1.0f}, 1.26f}, {"O", {0.80f, 0.10f, 0.10f, 1.0f}, 1.26f},
        {"Rb", {0.55f, 0.05f, 0.59f, 1.0f}, 1.70f}, {"RB", {0.55f, 0.05f, 0.59f, 1.0f}, 1.70f},
        {"C ", {0.60f, 0.60f, 0.60f, 1.0f}, 0.77f}, {"c ", grey, 1.0f},
        {"U ", grey, 1.0f}, {"D ", grey, 1.0f}, {"  ", grey, 1.0f}, {"", grey, 1.0f}, {"Xx", grey, 1.0f},
        // "CO" is cobalt (the capitals form), not carbon followed by oxygen.
        {"CO", {0.78f, 0.18f, 0.28f, 1.0f}, 0.78f}, {"Co", {0.78f, 0.18f, 0.28f, 1.0f}, 0.78f},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Scenexa::Element_Colour(row.symbol), row.colour) << '"' << row.symbol << '"';
        EXPECT_EQ(Scenexa::Element_Radius(row.symbol), row.radius) << '"' << row.symbol << '"';
    }
}

TEST(Structure3dElementTable, OrientationAnglesOfAxesAndZero) {
    // Expected slots are length, azimuth and elevation, the angles in degrees. On the z axis the
    // azimuth has no meaning and comes back as 0; the zero vector gets elevation 90, like a vector
    // along +z.
    const struct { Vec3f v, expected; } rows[] = {
        {{0, 0, 0}, {0, 0, 90}},   {{0, 0, -2}, {2, 0, -90}}, {{1, 0, 0}, {1, 0, 0}},
        {{0, 1, 0}, {1, 90, 0}},   {{-1, 0, 0}, {1, 180, 0}}, {{0, -1, 0}, {1, -90, 0}},
        {{0, 0, 3}, {3, 0, 90}},   {{1, 1, 0}, {1.4142135f, 45, 0}},
    };
    for (const auto& row : rows) {
        const Vec3f got = Scenexa::Vector_Orientation_Angles(row.v);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], row.expected[i], 2e-5) << row.v[0] << ' ' << row.v[1] << ' ' << row.v[2];
    }
}

TEST(Structure3dElementTable, OrientationTurnsXOntoTheVector) {
    // Rotating (L, 0, 0) by -elevation about y and then by azimuth about z gives v back.
    const Vec3f rows[] = {{1.0f, 2.0f, 3.0f}, {-0.5f, 0.25f, -2.0f}, {3.0f, -4.0f, 0.0f}};
    for (const Vec3f& v : rows) {
        const Vec3f a = Scenexa::Vector_Orientation_Angles(v);
        const double to_rad = 3.14159265358979 / 180.0;
        const double el = a[2] * to_rad, az = a[1] * to_rad;
        // Here x is the length of the projection on the x-y plane. For (3, -4, 0) the length is 5,
        // the elevation 0 and the azimuth about -53.13, so x is 5 and the two products are 3 and
        // -4.
        const double x = a[0] * std::cos(el), z = a[0] * std::sin(el);
        EXPECT_NEAR(x * std::cos(az), v[0], 1e-5);
        EXPECT_NEAR(x * std::sin(az), v[1], 1e-5);
        EXPECT_NEAR(z, v[2], 1e-5);
    }
}

}  // namespace
