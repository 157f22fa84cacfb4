/*
 * Checks the sorting of three crystal dimensions and the volume and equivalent radius derived from
 * them. Each test writes SIZE into the shared state, calls a routine and reads the results back
 * from the same structure. The mode text decides whether the report is printed, while the values
 * are computed either way. A CIF block is requested according to its own flag, independent of the
 * report.
 */
#include "calculator/geometry/crystal_size.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/geometry/content_test_support.hpp"

namespace {

using namespace Calculator;

class CrystalSize : public Calculator_Test::Content_Test {};

TEST_F(CrystalSize, SortedDimensionsAreTheMinimumMedianAndMaximum) {
    struct Case {
        std::array<float, 3> size;
        float min, mid, max;
    };
    // The cases cover distinct values and ties: two equal small ones, two equal large ones and all
    // three equal. A tie must fill two results with the same value.
    const std::vector<Case> cases = {
        {{0.30f, 0.20f, 0.10f}, 0.10f, 0.20f, 0.30f}, {{0.2f, 0.1f, 0.1f}, 0.1f, 0.1f, 0.2f},
        {{0.1f, 0.2f, 0.1f}, 0.1f, 0.1f, 0.2f},       {{0.1f, 0.2f, 0.2f}, 0.1f, 0.2f, 0.2f},
        {{0.05f, 0.4f, 0.2f}, 0.05f, 0.2f, 0.4f},     {{0.3f, 0.3f, 0.3f}, 0.3f, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        Shared_State().CELL_AND_BEAM_DATA.SIZE = c.size;
        GET_CRYSTAL_SIZE_MIN_MAX();
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MIN, c.min);
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MID, c.mid);
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SIZE_MAX, c.max);
    }
}

TEST_F(CrystalSize, ReportInEitherCaseAndSilentRun) {
    const std::vector<std::string> expected = Calculator_Test::Fixture_Lines("crystal_size_report.txt");
    for (const char* mode : {"out", "OUT", "Out"}) {
        Shared_State().CELL_AND_BEAM_DATA.SIZE = {0.30f, 0.20f, 0.10f};
        EXPECT_EQ(Screen([mode] { CRYSTAL_VOLUME_CALCULATION(mode); }), expected) << mode;
    }
    // A mode that is empty or only the beginning of the word, such as ou, stays silent. Both
    // results are set to zero before each call, so the values checked must come from that call.
    for (const char* mode : {"no_out", "", "ou"}) {
        Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_VOLUME = 0.0f;
        Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_REQ = 0.0f;
        EXPECT_TRUE(Screen([mode] { CRYSTAL_VOLUME_CALCULATION(mode); }).empty()) << mode;
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_VOLUME, 0.006f, 1e-7f);
        // The radius is that of a sphere of equal volume: 0.3 * 0.2 * 0.1 = 0.006, and the cube
        // root of 3 * 0.006 / (4 pi) is 0.11273.
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_REQ, 0.11273f, 1e-5f);
    }
    EXPECT_TRUE(Calculator_Test::Cif_Blocks().empty());
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    CRYSTAL_VOLUME_CALCULATION("no_out");
    EXPECT_EQ(Calculator_Test::Cif_Blocks(), (std::vector<std::string>{"CRYSTAL_INFORMATION"}));
}

TEST_F(CrystalSize, RadiusIsTheRealCubeRoot) {
    Shared_State().CELL_AND_BEAM_DATA.SIZE = {0.0f, 0.0f, 0.0f};
    CRYSTAL_VOLUME_CALCULATION("no_out");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_VOLUME, 0.0f);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_REQ, 0.0f);
    // One negative edge gives the volume -0.008 and a radius near -0.12407. A power with exponent
    // 1/3 would give NaN for a negative base, so the sign has to survive the root.
    Shared_State().CELL_AND_BEAM_DATA.SIZE = {-0.2f, 0.2f, 0.2f};
    CRYSTAL_VOLUME_CALCULATION("no_out");
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_REQ, -std::cbrt(3.0 * 0.008 / (4.0 * M_PI)), 1e-6);
}

}  // namespace
