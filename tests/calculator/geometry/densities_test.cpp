/*
 * Checks atomic densities, the mass density and the estimate of Z, which depend on the cell
 * volume, the content and the molecular weight in the shared state. The estimate writes Z and the
 * atom numbers and then has the content rebuilt through an action hook, which the fixture replaces
 * by a counter. Missing input must leave the stored results unchanged and give a message. Turning
 * the screen off silences the reports but not the calculation.
 */
#include "calculator/geometry/densities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "tests/calculator/geometry/content_test_support.hpp"

namespace {

using namespace Calculator;

// Counts the calls of the hook. It is global, so SetUp sets it to zero for each test.
int content_rebuilt = 0;
void Count_Content() { ++content_rebuilt; }

class Densities : public Calculator_Test::Content_Test {
  protected:
    // The base set-up runs first to bring the shared state to its start-up values, and the hook is
    // installed on top of that. TearDown goes the opposite way.
    void SetUp() override {
        Content_Test::SetUp();
        content_rebuilt = 0;
        Shared_State().ACTIONS.GET_CONTENT = Count_Content;
    }
    void TearDown() override {
        Shared_State().ACTIONS.GET_CONTENT = nullptr;
        Content_Test::TearDown();
    }
};

TEST_F(Densities, AtomicDensitiesPerSpeciesAndTotal) {
    Shared_State().CONTENT_DATA.nb_types = 2;
    Shared_State().CONTENT_DATA.TYPE[0] = "C";
    Shared_State().CONTENT_DATA.TYPE[1] = "H";
    Shared_State().CONTENT_DATA.NUMBER[0] = 24.0f;
    Shared_State().CONTENT_DATA.NUMBER[1] = 48.0f;
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 1000.0f;
    EXPECT_EQ(Screen([] { ATOMIC_DENSITY_CALCULATION(); }), Calculator_Test::Fixture_Lines("densities_atomic.txt"));
    // A volume of 1000 cubic angstroms is 1e-21 cubic centimetres, so 24 atoms give 2.4e22 per
    // cubic centimetre. Neighbouring floats of this size lie about 2e15 apart, hence the seemingly
    // large tolerance.
    EXPECT_NEAR(Shared_State().NB_AT[0], 2.4e22f, 1e17f);
    EXPECT_NEAR(Shared_State().NB_AT[1], 4.8e22f, 1e17f);

    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    // Cleared so that the value checked below must come from the silent run.
    Shared_State().NB_AT.fill(0.0f);
    EXPECT_TRUE(Screen([] { ATOMIC_DENSITY_CALCULATION(); }).empty());
    EXPECT_NEAR(Shared_State().NB_AT[0], 2.4e22f, 1e17f);
}

TEST_F(Densities, DensityFromZWeightAndVolume) {
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
    Shared_State().CONTENT_DATA.MOLECULE.weight = 100.16f;
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 1000.0f;
    EXPECT_EQ(Screen([] { DENSITY_CALCULATION(); }), Calculator_Test::Fixture_Lines("densities_density.txt"));
    // The divisor is 0.6022, from Avogadro's number and the change to cubic centimetres, times the
    // volume of 1000. The density is about 0.665.
    EXPECT_NEAR(Shared_State().CONTENT_DATA.MOLECULE.density, 4.0f * 100.16f / 602.2f, 1e-5f);
}

TEST_F(Densities, UnknownVolumeGivesNoInfiniteDensity) {
    Shared_State().CONTENT_DATA.nb_types = 1;
    Shared_State().CONTENT_DATA.TYPE[0] = "C";
    Shared_State().CONTENT_DATA.NUMBER[0] = 24.0f;
    Shared_State().CONTENT_DATA.MOLECULE.weight = 100.16f;
    // The volume is a divisor in both routines, and dividing by zero would store infinity. Each
    // one prints its message instead and leaves its result at zero.
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 0.0f;
    const auto atomic = Screen([] { ATOMIC_DENSITY_CALCULATION(); });
    const auto density = Screen([] { DENSITY_CALCULATION(); });
    EXPECT_EQ(atomic, (std::vector<std::string>{"", "    ! Cell volume not known: no atomic density !", ""}));
    EXPECT_EQ(density, (std::vector<std::string>{"", "    ! Cell volume not known: no density !", ""}));
    EXPECT_EQ(Shared_State().NB_AT[0], 0.0f);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.density, 0.0f);
}

TEST_F(Densities, EstimatedZIsTheNearestWholeNumberAndOneAtLeast) {
    struct Case {
        float volume;
        float weight;
        float z;
    };
    // 0.90345 V / M: 9.02, 4.0, 2.49, 2.6, 0.3
    const std::vector<Case> cases = {{1000.0f, 100.16f, 9.0f}, {400.0f, 90.345f, 4.0f}, {249.0f, 90.345f, 2.0f},
                                     {260.0f, 90.345f, 3.0f}, {30.0f, 90.345f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // A successful estimate sets this flag, and a set flag blocks the next estimate, so it has
        // to be cleared for each case.
        Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = false;
        Shared_State().CELL_AND_BEAM_DATA.Z_unit = 1.0f;
        Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = c.volume;
        Shared_State().CONTENT_DATA.MOLECULE.weight = c.weight;
        Shared_State().CONTENT_DATA.nb_types = 2;
        Shared_State().STO[0] = 6.0f;
        Shared_State().STO[1] = 12.0f;
        EXPECT_TRUE(Screen([] { ESTIMATE_ZUNIT(); }).empty());
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, c.z);
        // The numbers per cell are the formula numbers times the new Z: 6 * 9 = 54 in the first
        // case.
        EXPECT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 6.0f * c.z);
        EXPECT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 12.0f * c.z);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    }
    // The content is rebuilt exactly once for each estimate.
    EXPECT_EQ(content_rebuilt, int(cases.size()));

    // The density that follows the first estimate.
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 10.0f;
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 1000.0f;
    Shared_State().CONTENT_DATA.MOLECULE.weight = 100.16f;
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    EXPECT_TRUE(Screen([] { DENSITY_CALCULATION(); }).empty());
    // 10 * 100.16 / 602.2 = 1.663. The CIF block is requested even though the screen is off.
    EXPECT_NEAR(Shared_State().CONTENT_DATA.MOLECULE.density, 1.663f, 5e-4f);
    EXPECT_EQ(Calculator_Test::Cif_Blocks(), (std::vector<std::string>{"CRYSTAL_DENSITY"}));
}

TEST_F(Densities, GivenZOrMissingWeightIsNotReplaced) {
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 1000.0f;
    Shared_State().CONTENT_DATA.MOLECULE.weight = 100.16f;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 1.0f;
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true;  // ZUNIT 1 typed by the user
    ESTIMATE_ZUNIT();
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 1.0f);

    // The 1 a chemical formula assumed is replaced, and the estimate is a Z known for good.
    Shared_State().KEYWORD_FLAGS.Z_ASSUMED = true;
    ESTIMATE_ZUNIT();
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 9.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.Z_ASSUMED);
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 1.0f;
    content_rebuilt = 0;

    // With the flag cleared, the missing weight is the only thing left that can prevent the
    // estimate.
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = false;
    Shared_State().CONTENT_DATA.MOLECULE.weight = 0.0f;
    const auto lines = Screen([] { ESTIMATE_ZUNIT(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"", "    ! Cell volume or molecular weight not known: Z not estimated !", ""}));
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 1.0f);
    // A failed estimate must not claim that Z is known, so a later call can still estimate it once
    // the weight is there.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    EXPECT_EQ(content_rebuilt, 0);
}

}  // namespace
