#include "refinement/model/site_constraints.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
namespace SG = LTMD_Space_Group_Operations;
using Six = std::array<float, 6>;

SG::Symmetry_Group_Type Group(const std::string& symbol) {
    SG::Symmetry_Group_Type g;
    SG::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(SG::Space_Group_Error) << symbol << ": " << SG::Space_Group_Error_Message;
    return g;
}

TEST(SitePositions, CodesByTheSymmetryOfTheSite) {
    struct Case {
        const char* group;
        Vec3<float> x;
        Vec3<float> codes;
        int lcode_before;
        Vec3<float> expect;
        int lcode_after;
    } cases[] = {
        // General position: every bare multiplier numbered, multiplier kept.
        {"P -1", {0.11f, 0.23f, 0.37f}, {1.0f, 1.0f, 0.5f}, 10, {111.0f, 121.0f, 130.5f}, 13},
        // Negative multiplier and a coded coordinate kept as they are.
        {"P -1", {0.11f, 0.23f, 0.37f}, {-1.5f, 41.0f, 0.0f}, 5, {-61.5f, 41.0f, 0.0f}, 6},
        // Fourfold axis 0,0,z: x and y fixed, z numbered; the numbers of x and y stay unused.
        {"P 4", {0.0f, 0.0f, 0.31f}, {1.0f, 1.0f, 1.0f}, 0, {0.0f, 0.0f, 31.0f}, 3},
        // Threefold axis x,x,x: y and z follow x.
        {"P 2 3", {0.17f, 0.17f, 0.17f}, {1.0f, 1.0f, 1.0f}, 10, {111.0f, 111.0f, 111.0f}, 13},
        // Mirror x,2x,z: y follows x with twice its multiplier.
        {"P 63/m m c", {0.17f, 0.34f, 0.06f}, {1.0f, 1.0f, 1.0f}, 0, {11.0f, 12.0f, 31.0f}, 3},
        // Mirror x,-x,z: y follows x with the opposite multiplier.
        {"P 63 m c", {0.17f, -0.17f, 0.06f}, {1.0f, 1.0f, 1.0f}, 0, {11.0f, -11.0f, 31.0f}, 3},
        // The multiplier of a tie is x's own times the factor.
        {"P 63/m m c", {0.17f, 0.34f, 0.06f}, {0.5f, 1.0f, 0.5f}, 0, {10.5f, 11.0f, 30.5f}, 3},
        // Inversion point of -4: everything fixed.
        {"P -4", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0, {0.0f, 0.0f, 0.0f}, 3},
        // Inversion point of -3.
        {"P -3", {0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 1.0f}, 0, {0.0f, 0.0f, 0.0f}, 3},
        // A tie takes x's code whatever its own: x fixed -> y fixed; x refined -> y refined with x.
        {"P 4 m m", {0.21f, 0.21f, 0.3f}, {0.0f, 1.0f, 1.0f}, 0, {0.0f, 0.0f, 21.0f}, 2},
        {"P 4 m m", {0.21f, 0.21f, 0.3f}, {1.0f, 0.0f, 0.0f}, 0, {11.0f, 11.0f, 0.0f}, 1},
        // Mirror x,y,y: z follows y although x is a parameter of its own.
        {"P m -3 m", {0.11f, 0.29f, 0.29f}, {1.0f, 1.0f, 1.0f}, 0, {11.0f, 21.0f, 21.0f}, 3},
        // Sites where a later element of the stabiliser fixes what an earlier one left free.
        {"P 2 2 2", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0, {0.0f, 0.0f, 0.0f}, 3},
        {"P 4/m m m", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0, {0.0f, 0.0f, 0.0f}, 3},
        {"P 4/m m m", {0.23f, 0.23f, 0.5f}, {1.0f, 1.0f, 1.0f}, 0, {11.0f, 11.0f, 0.0f}, 3},
        {"P -4 2 m", {0.5f, 0.5f, 0.27f}, {1.0f, 1.0f, 1.0f}, 0, {0.0f, 0.0f, 31.0f}, 3},
        // Sites whose element texts alone would tie wrongly: the site operators decide.
        {"P 6/m m m", {0.4f, 0.2f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0, {11.0f, 10.5f, 0.0f}, 3},
        {"P -4 3 m", {0.2f, -0.2f, -0.2f}, {1.0f, 1.0f, 1.0f}, 0, {11.0f, -11.0f, -11.0f}, 3},
        // Fixed codes stay fixed and take no number.
        {"P 4/m m m", {0.23f, 0.31f, 0.5f}, {0.0f, 0.0f, 0.0f}, 7, {0.0f, 0.0f, 0.0f}, 7},
    };
    for (const Case& c : cases) {
        const SG::Symmetry_Group_Type g = Group(c.group);
        int lcode = c.lcode_before;
        Vec3<float> codes = c.codes;
        Get_atompos_ctr(c.x, g, lcode, codes);
        const std::string what = std::string(c.group) + " at " + std::to_string(c.x[0]) + "," +
                                 std::to_string(c.x[1]) + "," + std::to_string(c.x[2]);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(codes[std::size_t(i)], c.expect[std::size_t(i)]) << what << " code " << i;
        EXPECT_EQ(lcode, c.lcode_after) << what;
    }
}

TEST(SitePositions, GivenStabilizerIsUsedAndTheListingShowsTheAnalysis) {
    const SG::Symmetry_Group_Type g = Group("P 4/m m m");
    const Vec3<float> x = {0.0f, 0.5f, 0.0f};
    // A stabiliser holding the identity alone makes the site general, whatever the position.
    Site_Stabilizer_Type identity_only;
    identity_only.Count = 1;
    identity_only.Operator_Indices[0] = 1;
    int lcode = 0;
    Vec3<float> codes = {1.0f, 1.0f, 1.0f};
    Get_atompos_ctr(x, g, lcode, codes, &identity_only);
    EXPECT_EQ(codes, (Vec3<float>{11.0f, 21.0f, 31.0f}));

    test_support::Report_File listing(41, "site_positions_" + std::to_string(::getpid()));
    ASSERT_TRUE(listing.opened());
    lcode = 0;
    codes = {1.0f, 1.0f, 1.0f};
    Get_atompos_ctr(x, g, lcode, codes, nullptr, 41);
    const std::string out = listing.Output();
    EXPECT_NE(out.find(" => Atom Position:   0.00000   0.50000   0.00000"), std::string::npos) << out;
    EXPECT_NE(out.find(" => List of symmetry element of the stabilizer without identity:"), std::string::npos);
    EXPECT_NE(out.find("     Operator  2: -x,y,z"), std::string::npos) << out;
    EXPECT_NE(out.find("     Codes positions:       0.00      0.00      0.00"), std::string::npos) << out;
    EXPECT_NE(out.find("     Codes   string : (   0   0   0 )"), std::string::npos) << out;
    EXPECT_EQ(out.find("Codes from the site operators"), std::string::npos) << out;

    // At 2x,x,0 of 6/mmm the mirror x,y,0 rewrites the "2a" of the twofold axis: the code string
    // says y = x, the site operators y = x/2, and the listing shows both.
    test_support::Report_File hexagonal(41, "site_positions_6_" + std::to_string(::getpid()));
    ASSERT_TRUE(hexagonal.opened());
    codes = {1.0f, 1.0f, 1.0f};
    lcode = 0;
    Get_atompos_ctr({0.4f, 0.2f, 0.0f}, Group("P 6/m m m"), lcode, codes, nullptr, 41);
    const std::string out6 = hexagonal.Output();
    EXPECT_NE(out6.find("     Codes   string : (   a   a   0 )"), std::string::npos) << out6;
    EXPECT_NE(out6.find("     Codes from the site operators: (   a  0.5a   0 )"), std::string::npos) << out6;

    // At the inversion point of -4 the element text alone fixes the site: no correction.
    test_support::Report_File rotoinversion(41, "site_positions_4_" + std::to_string(::getpid()));
    ASSERT_TRUE(rotoinversion.opened());
    codes = {1.0f, 1.0f, 1.0f};
    Get_atompos_ctr({0, 0, 0}, Group("P -4"), lcode, codes, nullptr, 41);
    const std::string out4 = rotoinversion.Output();
    EXPECT_NE(out4.find("ssymb:  0    0    0"), std::string::npos) << out4;
    EXPECT_EQ(out4.find("Codes from the site operators"), std::string::npos) << out4;
}

TEST(SiteBetas, CodesValuesAndNumbersBySiteSymmetry) {
    const Six b = {0.011f, 0.007f, 0.005f, 0.002f, 0.003f, 0.001f};
    struct Case {
        const char* group;
        Vec3<float> x;
        Six codes;
        int lcode_before;
        Six expect_codes;
        Six expect_betas;
        int lcode_after;
    } cases[] = {
        // 6/mmm: b22 = b11, b12 = b11/2, b13 = b23 = 0; numbers 22, 24, 25, 26 left unused.
        {"P 6/m m m", {0, 0, 0}, {1, 1, 1, 1, 1, 1}, 20, {211, 211, 231, 210.5f, 0, 0}, {b[0], b[0], b[2], b[0] / 2, 0, 0}, 26},
        // 4/mmm (tetragonal, aac000).
        {"P 4/m m m", {0, 0, 0}, {11, 21, 31, 41, 51, 61}, 6, {11, 11, 31, 0, 0, 0}, {b[0], b[0], b[2], 0, 0, 0}, 6},
        // A tied component is refined exactly when its source is: b22 follows b11's code, also
        // when its own code was 0, and stays fixed when b11 is fixed.
        {"P 4/m m m", {0, 0, 0}, {11, 0, 31, 0, 0, 0}, 6, {11, 11, 31, 0, 0, 0}, {b[0], b[0], b[2], 0, 0, 0}, 6},
        {"P 4/m m m", {0, 0, 0}, {0, 21, 31, 0, 0, 0}, 6, {0, 0, 31, 0, 0, 0}, {b[0], b[0], b[2], 0, 0, 0}, 6},
        // m-3m: aaa000.
        {"P m -3 m", {0, 0, 0}, {1, 1, 1, 1, 1, 1}, 0, {11, 11, 11, 0, 0, 0}, {b[0], b[0], b[0], 0, 0, 0}, 6},
        // Threefold axis along [111]: aaaddd.
        {"P 2 3", {0.2f, 0.2f, 0.2f}, {1, 1, 1, 1, 1, 1}, 0, {11, 11, 11, 41, 41, 41}, {b[0], b[0], b[0], b[3], b[3], b[3]}, 6},
        // Twofold axis along b (monoclinic unique axis b): abc0e0.
        {"P 1 2 1", {0, 0.3f, 0}, {1, 1, 1, 1, 1, 1}, 0, {11, 21, 31, 0, 51, 0}, {b[0], b[1], b[2], 0, b[4], 0}, 6},
        // General position: a negative multiplier turns into the symmetry factor +1.
        {"P 1", {0.1f, 0.2f, 0.3f}, {0, 0, 0, -31.5f, 0, 0}, 9, {0, 0, 0, 31, 0, 0}, b, 9},
    };
    for (const Case& c : cases) {
        const SG::Symmetry_Group_Type g = Group(c.group);
        int lcode = c.lcode_before;
        Six codes = c.codes, betas = b;
        get_atombet_ctr(c.x, betas, g, lcode, codes);
        for (int k = 0; k < 6; ++k) {
            EXPECT_FLOAT_EQ(codes[std::size_t(k)], c.expect_codes[std::size_t(k)]) << c.group << " code " << k;
            EXPECT_FLOAT_EQ(betas[std::size_t(k)], c.expect_betas[std::size_t(k)]) << c.group << " beta " << k;
        }
        EXPECT_EQ(lcode, c.lcode_after) << c.group;
    }
}

TEST(SiteBetas, AllCodesZeroChangesNothingAndTheListingShowsTheAnalysis) {
    const SG::Symmetry_Group_Type g = Group("P 6/m m m");
    const Six b = {0.011f, 0.007f, 0.005f, 0.002f, 0.003f, 0.001f};
    Six betas = b, codes{};
    int lcode = 4;
    get_atombet_ctr({0, 0, 0}, betas, g, lcode, codes);
    EXPECT_EQ(betas, b);
    EXPECT_EQ(codes, Six{});
    EXPECT_EQ(lcode, 4);

    test_support::Report_File listing(42, "site_betas_" + std::to_string(::getpid()));
    ASSERT_TRUE(listing.opened());
    codes = {1, 1, 1, 1, 1, 1};
    get_atombet_ctr({0, 0, 0}, betas, g, lcode, codes, nullptr, 42);
    const std::string out = listing.Output();
    EXPECT_NE(out.find("     Codes on Betas       :     51.00    51.00    71.00    50.50     0.00     0.00"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("     Codes and multipliers:  aaca00   1.0   1.0   1.0   0.5   0.0   0.0"), std::string::npos) << out;
    EXPECT_NE(out.find("     Beta_TOT matrix:"), std::string::npos) << out;
}

TEST(SiteBetas, BisoToBetasIsAQuarterOfTheReciprocalMetric) {
    struct Case {
        Vec3<float> lengths, angles;
        float biso, code;
        Six expect_betas, expect_codes;
    };
    // Hexagonal a = 3: a*^2 = 4 / (3 a^2), gamma* = 60 degrees, so b12 = B a*^2 cos(60) / 4.
    const float hex = 4.0f / 27.0f;
    const Case cases[] = {
        {{4, 4, 4}, {90, 90, 90}, 1.0f, 0.0f, {1.0f / 64, 1.0f / 64, 1.0f / 64, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {{4, 4, 4}, {90, 90, 90}, 2.0f, 41.0f, {2.0f / 64, 2.0f / 64, 2.0f / 64, 0, 0, 0}, {41, 1, 1, 1, 1, 1}},
        {{3, 3, 5}, {90, 90, 120}, 1.0f, 1.0f, {hex / 4, hex / 4, 1.0f / 100, hex / 8, 0, 0}, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Phase[1] = Phase_Record{};
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(c.lengths, c.angles, Phase[1].Cell, "A");
        Six betas{}, codes{};
        Biso_To_Betas(Process_Job, 2, c.biso, c.code, betas, codes);
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(betas[std::size_t(k)], c.expect_betas[std::size_t(k)], 1e-7) << c.lengths[0] << " beta " << k;
            EXPECT_FLOAT_EQ(codes[std::size_t(k)], c.expect_codes[std::size_t(k)]) << k;
        }
    }
}

}  // namespace
