// The electron-diffraction plane file: keyword settings, plane lines with and without their
// optional items, centring letters, scaling, order, labels and the limits of the block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "tests/viewers/reciprocal/proc/files_test_support.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace {

using namespace Halbus;
using Halbus_Test::Folder;

// A plane as the test expects it: lengths, angle, reference angle, letter.
struct Plane {
    float u1, u2, angle, ref;
    char letter;
};

class PlaneFile : public ::testing::Test {
protected:
    // Settings read from one file stay in the shared state for the next, so each test starts from
    // a reset.
    void SetUp() override { Halbus_Test::Reset_State(); }
    // The text goes through a real file and unit. A fatal assertion here leaves only this helper,
    // so after a failed open the calling test still runs on with the old state.
    void Read(const std::string& text) {
        Folder::Write("planes.eld", text);
        const int unit = runtime::Free_Unit();
        ASSERT_TRUE(runtime::Open(unit, "planes.eld").ok());
        READ_INPUT_ED(unit);
        runtime::Close(unit);
    }
    // Planes are compared in stored order, after scaling, centring and sorting. The count is
    // asserted first, so the loop never compares entries beyond the planes read.
    static void Expect_Planes(const std::vector<Plane>& expected) {
        ASSERT_EQ(Shared_State().N_ED_PLANES, int(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const Ed_Plane_Type& p = Shared_State().ED_PLANES[i];
            EXPECT_NEAR(p.U1_Module, expected[i].u1, 1e-5);
            EXPECT_NEAR(p.U2_Module, expected[i].u2, 1e-5);
            EXPECT_NEAR(p.U1_U2_Angle, expected[i].angle, 1e-3);
            EXPECT_NEAR(p.Ref_Angle, expected[i].ref, 1e-5);
            EXPECT_EQ(p.Cent_Type, expected[i].letter);
            EXPECT_TRUE(p.Selected);
        }
    }
    Folder folder_;
};

TEST_F(PlaneFile, PlaneLines) {
    struct Case {
        const char* what;
        std::string text;
        // In stored order, which differs from the order of the lines once sorting moves a plane.
        std::vector<Plane> planes;
    };
    // Angle between u1 and the diagonal u1 + u2 of the centred net 0.2 by 0.15: atan2(0.15, 0.2)
    // is about 36.87 degrees. The diagonal's length is sqrt(0.04 + 0.0225) = 0.25, and u1 is
    // stored doubled as 0.4.
    const double c_angle = std::atan2(0.15, 0.2) * 180.0 / 3.14159265358979323846;
    // A missing reference angle is 0 on the first line and otherwise ten more than that of the
    // line before, so 35 is followed by 45. It is given in file order, before sorting, which is
    // why sorted planes can show 20, 10, 0. Letter C stores 2 u1 and the diagonal, L doubles u1
    // alone, and both then become P, while a given lower-case p is kept. A camera constant after
    // the block still scales its planes: 0.1 and 0.5 become 0.2 and 1.0.
    const std::vector<Case> cases{
        {"reference angles by default", "reciprocal_bases\n0.1 0.5 90\n0.2 0.5 90\n0.3 0.5 90\n",
         {{0.1f, 0.5f, 90, 0, 'P'}, {0.2f, 0.5f, 90, 10, 'P'}, {0.3f, 0.5f, 90, 20, 'P'}}},
        {"a default after a given angle", "reciprocal_bases\n0.1 0.5 90 35\n0.2 0.5 90\n",
         {{0.1f, 0.5f, 90, 35, 'P'}, {0.2f, 0.5f, 90, 45, 'P'}}},
        // The reference angle left out: the letter is the centring, the angle its default.
        {"three numbers and a letter", "reciprocal_bases\n0.2 0.3 75 C\n",
         {{0.4f, std::sqrt(0.13f), float(std::atan2(0.3, 0.2) * 180.0 / 3.14159265358979323846), 0, 'P'}}},
        {"three numbers and a doubling", "reciprocal_bases\n0.1 0.5 90 35\n0.2 0.3 80 L\n",
         {{0.1f, 0.5f, 90, 35, 'P'}, {0.4f, 0.3f, 80, 45, 'P'}}},
        {"a centred net is stored by its primitive basis", "Reciprocal_Bases\n0.2 0.15 90 12 C\n",
         {{0.4f, 0.25f, float(c_angle), 12, 'P'}}},
        {"lower-case letters", "reciprocal_bases\n0.2 0.15 90 12 c\n0.3 0.4 70 13 p\n0.1 0.4 70 14 l\n",
         {{0.2f, 0.4f, 70, 14, 'P'}, {0.3f, 0.4f, 70, 13, 'p'}, {0.4f, 0.25f, float(c_angle), 12, 'P'}}},
        {"a doubled net", "reciprocal_bases\n0.2 0.3 80 5 L\n", {{0.4f, 0.3f, 80, 5, 'P'}}},
        {"free format with commas", "reciprocal_bases\n0.2, 0.3, 80, 5, P\n", {{0.2f, 0.3f, 80, 5, 'P'}}},
        {"sorted by u1, the leading run by u2",
         "reciprocal_bases\n0.3 0.5 90\n0.2 0.6 90\n0.2 0.4 90\n",
         {{0.2f, 0.4f, 90, 20, 'P'}, {0.2f, 0.6f, 90, 10, 'P'}, {0.3f, 0.5f, 90, 0, 'P'}}},
        {"only the leading run is sorted by u2",
         "reciprocal_bases\n0.3 0.9 90\n0.1 0.5 90\n0.3 0.2 90\n",
         {{0.1f, 0.5f, 90, 10, 'P'}, {0.3f, 0.9f, 90, 0, 'P'}, {0.3f, 0.2f, 90, 20, 'P'}}},
        {"a block to the end of the file", "reciprocal_bases\n0.1 0.5 90\n0.2 0.5 90", {{0.1f, 0.5f, 90, 0, 'P'}, {0.2f, 0.5f, 90, 10, 'P'}}},
        {"no block", "camera_constant 1\n0.1 0.5 90\n", {}},
        {"blank and comment lines inside the block are skipped",
         "reciprocal_bases\n\n0.1 0.5 90\n\n   \t\n! next zone\n  # and one more\n0.2 0.5 90\n\n0.3 0.5 90 5\nend_reciprocal_bases\n",
         {{0.1f, 0.5f, 90, 0, 'P'}, {0.2f, 0.5f, 90, 10, 'P'}, {0.3f, 0.5f, 90, 5, 'P'}}},
        {"a line without numbers ends the block", "reciprocal_bases\n0.1 0.5 90\nend_reciprocal_bases\n0.2 0.5 90\n",
         {{0.1f, 0.5f, 90, 0, 'P'}}},
        {"a second block starts anew", "reciprocal_bases\n0.1 0.5 90\nend_reciprocal_bases\n\nreciprocal_bases\n0.7 0.5 90\n",
         {{0.7f, 0.5f, 90, 0, 'P'}}},
        {"a file that stops reading",
         "reciprocal_bases\n0.1 0.5 90\nend_reciprocal_bases\nend_reciprocal_bases\nreciprocal_bases\n0.7 0.5 90\n",
         {{0.1f, 0.5f, 90, 0, 'P'}}},
        {"keywords after the block are still read", "reciprocal_bases\n0.1 0.5 90\n\nend_reciprocal_bases\ncamera_constant 2\n",
         {{0.2f, 1.0f, 90, 0, 'P'}}},
        {"numbers before the label", "reciprocal_bases\n0.1 0.5 90 3 ! zone [001], tilt 3\n",
         {{0.1f, 0.5f, 90, 3, 'P'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp ran only once for the whole table. Without this reset the camera constant 2 of one
        // case would double the lengths of the next.
        Halbus_Test::Reset_State();
        Read(c.text);
        Expect_Planes(c.planes);
    }
}

// The plane with u1 0.3 comes first in the file but is stored second, and its label has to move
// with it.
TEST_F(PlaneFile, LabelsTravelWithTheirPlanes) {
    Halbus_State& state = Shared_State();
    Read("reciprocal_bases\n0.3 0.5 90 ! third\n0.1 0.5 90\n");
    ASSERT_EQ(state.N_ED_PLANES, 2);
    // The default label gives the position of the line in the file, 2, not the slot it was sorted
    // into.
    EXPECT_EQ(state.ED_PLANE_LABELS[0], " Input plane number:   2");
    EXPECT_EQ(state.ED_PLANE_LABELS[1], "third");
    Read("reciprocal_bases\n0.3 0.5 90 !" + std::string(200, 'x') + "\n");
    // A label of 200 characters is cut to 80.
    EXPECT_EQ(state.ED_PLANE_LABELS[0], std::string(80, 'x'));
}

TEST_F(PlaneFile, FortyPlanesAtMost) {
    Halbus_State& state = Shared_State();
    std::string text = "reciprocal_bases\n";
    // The u1 values rise from 0.01 to 0.41, so sorting leaves the file order and slot 39 holds the
    // fortieth line.
    for (int i = 1; i <= 41; ++i) text += std::to_string(0.01 * i) + " 0.5 90\n";
    // Placed after the surplus line to show that reading goes on past it.
    text += "camera_constant 2\n";
    Read(text);
    ASSERT_EQ(state.N_ED_PLANES, 40);
    // 0.40 times the camera constant 2 gives 0.80; the 41st line would have given 0.82.
    EXPECT_NEAR(state.ED_PLANES[39].U1_Module, 0.80f, 1e-5);  // the 41st line is no plane
    EXPECT_FLOAT_EQ(state.CAMERA_CONSTANT, 2.0f);
}

TEST_F(PlaneFile, SettingsScaleAndLastFromFileToFile) {
    Halbus_State& state = Shared_State();
    // Also covers a leading comment line, an indented keyword and mixed case.
    Read("! settings\n  Camera_Constant 2.0\nmax_unindexed 3\nangular_tolerance 1.5\nreciprocal_length_tolerance 0.01\n"
         "reciprocal_bases\n0.1 0.2 60 5\n");
    Expect_Planes({{0.2f, 0.4f, 60, 5, 'P'}});
    EXPECT_EQ(state.MAX_UNINDEXED, 3);
    EXPECT_FLOAT_EQ(state.ANGULAR_TOLERANCE, 1.5f);
    EXPECT_FLOAT_EQ(state.RECIPROCAL_LENGTH_TOLERANCE, 0.01f);

    Read("reciprocal_bases\n0.1 0.2 60 5\n");  // the camera constant of the first file
    Expect_Planes({{0.2f, 0.4f, 60, 5, 'P'}});

    // Each keyword has a value that cannot be used: a word, a fraction where a whole number is
    // needed, or nothing. The settings must fall back to their defaults and not keep the 2.0, 3,
    // 1.5 and 0.01 of the first file.
    Read("camera_constant two\nmax_unindexed 2.5\nangular_tolerance\nreciprocal_length_tolerance x\n");
    EXPECT_FLOAT_EQ(state.CAMERA_CONSTANT, 1.0f);
    EXPECT_EQ(state.MAX_UNINDEXED, 0);
    EXPECT_FLOAT_EQ(state.ANGULAR_TOLERANCE, 3.0f);
    EXPECT_FLOAT_EQ(state.RECIPROCAL_LENGTH_TOLERANCE, 0.002f);
    // A file without a block clears the plane left by the read before.
    EXPECT_EQ(state.N_ED_PLANES, 0);
}

TEST_F(PlaneFile, MalformedFiles) {
    Halbus_State& state = Shared_State();
    // The junk case passes its length, 24, because the text starts with a null character that
    // would otherwise end the string at once.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty", ""},
        {"junk", std::string("\x00\xff\xfe reciprocal_bases\n\x01\x02\x03", 24)},
        {"truncated plane line", "reciprocal_bases\n0.1 0.5 90\n0.2 0."},
        {"oversized line", "reciprocal_bases\n" + std::string(100000, '9') + " 0.5 90\n0.1 0.2 90\n"},
        {"numbers beyond single precision", "reciprocal_bases\n1e40 0.5 90\n0.1 0.2 90\n"},
        {"junk in the block", "reciprocal_bases\n0.1 0.2 90\n$%^# 0.1\n0.3 0.2 90\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        Halbus_Test::Reset_State();
        Read(text);
        ASSERT_GE(state.N_ED_PLANES, 0);
        // No case may yield two planes. In the last one, for example, the 0.3 line after the junk
        // must not be stored beside the 0.1 line.
        ASSERT_LE(state.N_ED_PLANES, 1);
        // 1e40 is above the largest float, about 3.4e38, and must not be stored as an infinite
        // length.
        for (int i = 0; i < state.N_ED_PLANES; ++i) EXPECT_TRUE(std::isfinite(state.ED_PLANES[std::size_t(i)].U1_Module));
    }
}

}  // namespace
